#pragma once

#include "datastore/CSyobunjoData.h"

#include <QHash>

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

    void First() { cursor_ = 0; }
    bool IsEnd() const { return cursor_ >= sites_.size(); }
    bool Next();
    CSyobunjoData *Current() const { return IsEnd() ? nullptr : sites_[cursor_].get(); }

    // The first site in list order whose X and Y equal x and y exactly, or nullptr. The
    // cursor is left on the site found, or past the last site, as a search from the first
    // site would leave it; the answer comes from an index, not a walk.
    CSyobunjoData *FindByCoordinates(double x, double y);

private:
    void Load(int costItem, const CSyobunjoSource &source);

    struct CoordinateKey {
        double x;
        double y;
        bool operator==(const CoordinateKey &other) const { return x == other.x && y == other.y; }
    };
    friend size_t qHash(const CoordinateKey &key, size_t seed) noexcept;

    QString entry_;
    std::vector<std::unique_ptr<CSyobunjoData>> sites_;
    size_t cursor_ = 0;
    QHash<CoordinateKey, size_t> firstSiteAt_; // coordinates -> first site index
};
