#include "web/LowestPriceScan.h"

#include "platform/Conversions.h"

#include <set>

namespace {
bool HasNoHaulDistance(const LowestPriceTable &table, int row)
{
    return TextToDouble(table.HaulDistanceText(row)) == 0.0;
}
} // namespace

LowestPriceOutcome RunLowestPriceScan(LowestPriceTable &table, int n)
{
    LowestPriceOutcome outcome;
    std::set<QString> askedTogether;
    for (;;) {
        std::vector<int> rows;
        for (int row = 1; row <= n; ++row) {
            if (HasNoHaulDistance(table, row) && askedTogether.insert(table.Name(row)).second)
                rows.push_back(row);
        }
        if (rows.empty() || !table.FetchRoadDistances(rows))
            break;
        ++outcome.togetherRequests;
        outcome.togetherRows += static_cast<int>(rows.size());
    }
    int failuresInARow = 0;
    for (int row = 1; row <= n; ++row) {
        if (HasNoHaulDistance(table, row)) {
            const QString name = table.Name(row);
            table.FetchRoadDistance(row);
            ++outcome.attempts;
            // The row failed when it is still there, still without a distance. A success has
            // re-ordered the table: scan again from the top (row becomes 1 after the step).
            if (HasNoHaulDistance(table, row) && table.Name(row) == name) {
                ++outcome.failures;
                ++failuresInARow;
            } else {
                failuresInARow = 0;
                row = 0;
            }
        }
        if (failuresInARow == LowestPriceFailureLimit) {
            outcome.aborted = true;
            break;
        }
    }
    return outcome;
}
