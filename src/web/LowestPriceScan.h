#pragma once

#include <QString>

#include <vector>

// The results table as the lowest-price run sees it: rows numbered 1, 2, ... in display order
// (the order by amount), the haul-distance text of a row ("0" while it has none) and its site
// name, and the one action of the run, which fetches a row's road distance.
class LowestPriceTable
{
public:
    virtual ~LowestPriceTable() = default;
    virtual QString HaulDistanceText(int row) const = 0;
    virtual QString Name(int row) const = 0;
    // Makes row the selected one and fetches its road distance, quietly. On success the row's
    // haul distance is set and the table re-priced and re-ordered, so rows may have moved; on
    // failure nothing changed.
    virtual void FetchRoadDistance(int row) = 0;
    // Fetches the road distances of several rows in one request and re-prices the table once;
    // a row whose distance did not come stays without one. Answers false, having changed
    // nothing, when no such request can be made or it failed as a whole.
    virtual bool FetchRoadDistances(const std::vector<int> &rows)
    {
        (void)rows;
        return false;
    }
};

struct LowestPriceOutcome {
    bool aborted = false;     // three attempts in a row failed
    int attempts = 0;         // road distances asked for
    int failures = 0;         // of those, the ones that brought no distance
    int togetherRequests = 0; // requests for several rows at once
    int togetherRows = 0;     // rows asked for in them
};

// Failed attempts in a row after which the run gives up.
inline constexpr int LowestPriceFailureLimit = 3;

// Gives each of the top n rows a road distance. Where the table can fetch several rows at
// once, every row of the top n without a distance is asked for in one request, again for the
// rows that entered the top n since, until no row is left that was not asked for so; a row
// whose distance did not come that way is then fetched alone, as below.
//
// One by one: the rows are scanned from the top; a row
// without a haul distance is fetched; after a success the table has been re-ordered and the
// scan starts again at row 1, a failed row is passed over for the rest of that scan. The run
// ends when a scan reaches past row n, or after three failures in a row. A haul-distance text
// that is not a number is a ConversionError.
LowestPriceOutcome RunLowestPriceScan(LowestPriceTable &table, int n);
