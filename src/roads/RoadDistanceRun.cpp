/*
 * Replaces straight-line distances with routed ones for the cheapest rows and tells afterwards
 * where each row's distance came from. RunRoadLowestPrice fills RoadDistanceNotes while it routes
 * and re-prices; SourceOf and ReasonOf later read those notes together with the row's own distance
 * source. The notes are keyed by site name, since re-ordering moves the rows.
 */
#include "roads/RoadDistanceRun.h"

#include "calc/CDisplayCalcResultList.h"
#include "calc/Rounding.h"
#include "estimate/CalculationRun.h"

#include <algorithm>

namespace {

GeoLatLon LatLonOf(double x, double y)
{
    GeoLatLon p;
    CalculationRun::LatitudeLongitude(x, y, p.latitude, p.longitude);
    return p;
}

int Count(CDisplayCalcResultList &list)
{
    int count = 0;
    for (list.First(); !list.IsEnd(); list.Next())
        ++count;
    return count;
}

} // namespace

CDisplayCalcResultList *CalculateAfresh(CalculationRun &run, double x, double y, SortMode order)
{
    // Far beyond the reach of any site of the zone: lists nothing.
    constexpr double kNowhere = 1.0e7;
    run.SetJobSite(x + kNowhere, y);
    run.Calculate(order, false);
    run.SetJobSite(x, y);
    return run.Calculate(order, false);
}

double RoadHaulKm(double km)
{
    return RoundToDecimals(km, 1);
}

QString RoadDistanceNotes::SourceOf(const CDisplayCalcResultData &row) const
{
    switch (row.GetHaulDistanceSource()) {
    case ValueSource::Road:
        return roadKm.contains(row.GetName()) ? kRoadDataSource : QStringLiteral("道のり");
    case ValueSource::Typed:
        return QStringLiteral("手入力");
    case ValueSource::Computed:
        break;
    }
    return QStringLiteral("直線距離");
}

QString RoadDistanceNotes::ReasonOf(const CDisplayCalcResultData &row) const
{
    const QString &name = row.GetName();
    if (row.GetHaulDistanceSource() == ValueSource::Road && roadKm.contains(name))
        return QString();
    // The row's own failure comes before the general causes; a failure of the road data is given
    // for rows that have no reason of their own.
    if (reasons.contains(name))
        return reasons.value(name);
    if (row.GetHaulDistanceSource() == ValueSource::Typed)
        return QStringLiteral("運搬距離が手入力されています");
    if (!dataError.isEmpty())
        return dataError;
    return QStringLiteral("上位%1件に入りません").arg(n);
}

CDisplayCalcResultList *RunRoadLowestPrice(CalculationRun &run, const RoadRouter &router, double jobX, double jobY,
                                           int n, SortMode finalOrder, RoadDistanceNotes &notes,
                                           const std::function<bool()> &stopRequested)
{
    CDisplayCalcResultList *list = run.Reorder(SortMode::ByAmount);
    n = std::min(n, Count(*list));
    notes.n = std::max(n, 0);
    const GeoLatLon jobSite = LatLonOf(jobX, jobY);
    for (int r = 1; r <= n; ++r) {
        CDisplayCalcResultData *row = list->Row(r - 1);
        // A site right beside the job site (0.04 km) rounds to 0.0 and would still look unrouted;
        // its name in roadKm keeps it from being routed again without end.
        if (!row || row->GetHaulDistance() != 0.0 || notes.reasons.contains(row->GetName()) || notes.roadKm.contains(row->GetName()))
            continue;
        if (stopRequested && stopRequested())
            break;
        const RoadRoute route = router.Route(jobSite, LatLonOf(row->GetSiteX(), row->GetSiteY()));
        ++notes.routes;
        if (route.outcome == RoadRoute::Outcome::DataError) {
            notes.dataError = route.reason;
            break;
        }
        if (!route.Found()) {
            notes.reasons.insert(row->GetName(), route.reason);
            continue;
        }
        const double km = RoadHaulKm(route.km);
        notes.roadKm.insert(row->GetName(), km);
        list = run.ApplyHaulDistances({{row, km}});
        // The loop's ++r makes this row 1. A re-priced row may drop out of the top n and let an
        // untried one in, hence the restart. The scan still ends: each restart follows a new name
        // in roadKm, and names found there are skipped.
        r = 0; // re-ordered: scan again from the top
    }
    return finalOrder == SortMode::ByAmount ? list : run.Reorder(finalOrder);
}
