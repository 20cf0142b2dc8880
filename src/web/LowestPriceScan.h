#pragma once

#include <QString>

// The results table as the lowest-price run sees it: rows numbered 1, 2, ... in display order
// (the order by amount), the haul-distance text of a row ("0" while it has none) and its site
// name, and the one action of the run, which fetches a row's road distance.
class LowestPriceTable {
public:
    virtual ~LowestPriceTable() = default;
    virtual QString HaulDistanceText(int row) const = 0;
    virtual QString Name(int row) const = 0;
    // Makes row the selected one and fetches its road distance, quietly. On success the row's
    // haul distance is set and the table re-priced and re-ordered, so rows may have moved; on
    // failure nothing changed.
    virtual void FetchRoadDistance(int row) = 0;
};

struct LowestPriceOutcome {
    bool aborted = false; // three attempts in a row failed
    int attempts = 0;     // road distances asked for
    int failures = 0;     // of those, the ones that brought no distance
};

// Failed attempts in a row after which the run gives up.
inline constexpr int LowestPriceFailureLimit = 3;

// Gives each of the top n rows a road distance: the rows are scanned from the top; a row
// without a haul distance is fetched; after a success the table has been re-ordered and the
// scan starts again at row 1, a failed row is passed over for the rest of that scan. The run
// ends when a scan reaches past row n, or after three failures in a row. A haul-distance text
// that is not a number is a ConversionError.
LowestPriceOutcome RunLowestPriceScan(LowestPriceTable &table, int n);
