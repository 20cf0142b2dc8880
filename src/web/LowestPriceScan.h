#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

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
    bool stopped = false;     // the user stopped the run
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
// ends when a scan reaches past row n, or after three failures in a row.
//
// stopRequested, when given, is asked before each fetch: once it answers true the run ends
// there (stopped), the site being worked on having been finished. Once the program is closing
// no further fetch starts (ProgramClosing is thrown). A haul-distance text that is not a
// number is a ConversionError.
LowestPriceOutcome RunLowestPriceScan(LowestPriceTable &table, int n,
                                      const std::function<bool()> &stopRequested = {});

// The top n rows at the end of a run: how many carry a haul distance, and the names of those
// still on their straight-line distance, in row order.
struct LowestPriceTally {
    int rows = 0;
    int withDistance = 0;
    QStringList without;
};
LowestPriceTally TallyTopRows(const LowestPriceTable &table, int n);

// The texts of the run's end. seconds: whole seconds the run took.
// Completion: "計算が完了しました。" and the time; when some top rows have no road distance, how
// many have one and the names of (at most five of) those that have none.
QString LowestPriceCompletionText(qint64 seconds, const LowestPriceTally &tally);
// The user stopped the run: the same figures after its own first line.
QString LowestPriceStoppedText(qint64 seconds, const LowestPriceTally &tally);
// Three failures in a row; reason: what the route page said about the last one, when it said
// anything (a text of RouteFailureAdvice); without one, that the route service answered too
// slowly for the wait. With a tally, the same figures follow, naming the top sites left
// without a road distance.
QString LowestPriceAbortText(const QString &reason = QString(), const LowestPriceTally *tally = nullptr);
