#pragma once

#include "calc/CDisplayCalcResultData.h"

#include <memory>
#include <vector>

// The rows of the results, owned, in display order, with one cursor.
class CDisplayCalcResultList {
public:
    CDisplayCalcResultList() = default;
    CDisplayCalcResultList(const CDisplayCalcResultList &) = delete;
    CDisplayCalcResultList &operator=(const CDisplayCalcResultList &) = delete;

    void Add(std::unique_ptr<CDisplayCalcResultData> row);
    // A new row at the end, with empty texts and zeros: a row cleared before is reused.
    CDisplayCalcResultData &AddNew();
    void Clear();
    int Count() const { return static_cast<int>(rows_.size()); }

    void First() { cursor_ = 0; }
    bool IsEnd() const { return cursor_ >= rows_.size(); }
    bool Next();
    CDisplayCalcResultData *Current() const { return IsEnd() ? nullptr : rows_[cursor_].get(); }

    // Row index (0-based) in display order, without moving the cursor; nullptr outside.
    CDisplayCalcResultData *Row(int index) const
    {
        return (index >= 0 && static_cast<size_t>(index) < rows_.size()) ? rows_[static_cast<size_t>(index)].get()
                                                                         : nullptr;
    }
    // The row shown on grid row n (1-based); the first row for n outside 1..Count(); nullptr
    // for an empty list. The cursor is left on the row returned.
    CDisplayCalcResultData *At(int n);
    // The first row whose name equals name exactly, or nullptr.
    CDisplayCalcResultData *FindByName(const QString &name) const;

    // Cheapest first: rows with a total, by total and then distance, ranked 1, 2, 3, ...;
    // then rows without a total, nearest first, unranked. Stable: ties keep their order.
    void RankByAmount();
    // Nearest first, stable; ranks stay as they are.
    void SortByDistance();

    // The two orders over keys alone, for rows kept elsewhere (the batch pricing): a row's
    // total and confirmed distance (DistanceKey), and its position before ordering.
    struct SortKey {
        qint32 total;
        double distance;
        size_t position; // before sorting: ties keep this order
    };
    // The order of RankByAmount; answers how many keys lead with a total (ranks 1, 2, ...).
    static size_t OrderByAmount(std::vector<SortKey> &keys);
    // The order of SortByDistance.
    static void OrderByDistance(std::vector<SortKey> &keys);
    // The distance a row sorts by: its confirmed distance, or last when that is not a number.
    static double DistanceKey(double confirmedDistance);

private:
    // Puts the rows into the order of keys (each naming a row by its position before).
    void Reorder(const std::vector<SortKey> &keys);

    std::vector<std::unique_ptr<CDisplayCalcResultData>> rows_;
    size_t cursor_ = 0;
    // Rows cleared away, kept for AddNew: a batch rebuilds the rows for every job site.
    std::vector<std::unique_ptr<CDisplayCalcResultData>> spare_;
    // Working space of the two orders, kept between runs.
    std::vector<SortKey> keys_;
    std::vector<std::unique_ptr<CDisplayCalcResultData>> sorted_;
};
