#pragma once

#include "datastore/CSyobunjoData.h"

#include <QStringList>

#include <memory>
#include <vector>

class CSyobunjoSource;

// The disposal sites that accept one cost item, in the order of their lines in the site
// table, with one cursor. Built once at start-up; afterwards only the cursor moves.
class CSyobunjoList {
public:
    // Loads the sites of cost-item index costItem (the line of section "処分費目" of
    // "SyobunjoKikakuSource.ini"), reading the site and coordinate tables itself.
    explicit CSyobunjoList(int costItem);
    // The same from tables already read once for several lists.
    CSyobunjoList(int costItem, const CSyobunjoSource &source);
    ~CSyobunjoList();
    CSyobunjoList(const CSyobunjoList &) = delete;
    CSyobunjoList &operator=(const CSyobunjoList &) = delete;

    const QString &CostItemEntry() const { return entry_; }
    int Count() const { return static_cast<int>(sites_.size()); }
    // The codes of the sites for which the coordinate table has no usable line (they stay
    // at 0, 0, which no job site is near).
    const QStringList &SitesWithoutCoordinates() const { return withoutCoordinates_; }

    void First() { cursor_ = 0; }
    bool IsEnd() const { return cursor_ >= sites_.size(); }
    bool Next();
    CSyobunjoData *Current() const { return IsEnd() ? nullptr : sites_[cursor_].get(); }

    // The first site in list order whose X and Y equal x and y exactly, or nullptr. The
    // cursor is left on the site found, or past the last site, as a search from the first
    // site would leave it; the answer comes from an index, not a walk.
    CSyobunjoData *FindByCoordinates(double x, double y);
    // A hint that FindByCoordinates(x, y) follows soon: starts loading its index slot.
    void PrefetchCoordinates(double x, double y) const;

private:
    void Load(int costItem, const CSyobunjoSource &source);

    // Open-addressing index from coordinates to the first site there: one slot read per
    // lookup in the usual case, which matters when every row of a long result is looked up.
    struct Slot {
        double x = 0.0;
        double y = 0.0;
        size_t site = kEmpty;
    };
    static constexpr size_t kEmpty = static_cast<size_t>(-1);
    size_t SlotOf(double x, double y) const;
    void BuildIndex();

    QString entry_;
    QStringList withoutCoordinates_;
    std::vector<std::unique_ptr<CSyobunjoData>> sites_;
    size_t cursor_ = 0;
    std::vector<Slot> slots_; // size a power of two, at least twice the sites
};
