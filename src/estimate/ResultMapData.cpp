/*
 * Gathers what the map page draws: the job site, the reach around it and a coloured marker with a
 * tooltip for each result row. BuildResultMap reads the job site from the driver, walks the result
 * list and converts plane coordinates to latitude and longitude through CalculationRun. ToVariant
 * then turns the finished data into nested maps and lists under the keys the page reads.
 */
#include "estimate/ResultMapData.h"

#include "calc/CDisplayCalcResultData.h"
#include "calc/CDisplayCalcResultList.h"
#include "calc/CJobSiteCoordinatesData.h"
#include "calc/COutputDataManager.h"
#include "datastore/HaulTypes.h"
#include "estimate/CalculationRun.h"
#include "platform/Conversions.h"

#include <QVariantList>

namespace {

// The grid's colours: rank highlights, the plain cell background, and grey for a row that has
// no total (the grid leaves its rank and total empty).
const QLatin1String kRank1Red("#ff0000");       // 255, 0, 0
const QLatin1String kRank2Orange("#ffc828");    // 255, 200, 40
const QLatin1String kRank3Yellow("#ffff00");    // 255, 255, 0
const QLatin1String kPlainLightCyan("#d9ffff"); // 217, 255, 255
const QLatin1String kUnpricedGrey("#a0a0a0");

QString Km(double km)
{
    return FloatToText(km) + QStringLiteral(" km");
}

} // namespace

// The total is tested before the rank, so a row without a total is grey whatever its rank says.
// Rank 0 and ranks from 4 on share the plain colour.
QString ResultMarkerColour(const CDisplayCalcResultData &row)
{
    if (row.GetTotal() == 0)
        return kUnpricedGrey;
    switch (row.GetRank()) {
    case 1:
        return kRank1Red;
    case 2:
        return kRank2Orange;
    case 3:
        return kRank3Yellow;
    default:
        return kPlainLightCyan;
    }
}

// Builds three lines: name, total, distances. A total of 12000 with unit "t" and rank 2 reads
// 合計：12000 円/t（2位）; without a unit the slash goes too, and rank 0 leaves out the brackets.
QString ResultMarkerTooltip(const CDisplayCalcResultData &row)
{
    QString total = QStringLiteral("合計：");
    if (row.GetTotal() == 0)
        total += QStringLiteral("なし");
    else
        total += QString::number(row.GetTotal()) + QStringLiteral(" 円") +
                 (row.GetUnit().isEmpty() ? QString() : QStringLiteral("/") + row.GetUnit());
    if (row.GetRank() > 0)
        total += QStringLiteral("（%1位）").arg(row.GetRank());
    // A haul distance of 0 means none was given: the straight-line distance is used.
    const QString haul =
        row.GetHaulDistance() == 0.0 ? QStringLiteral("なし") : Km(row.GetHaulDistance());
    return row.GetName() + QLatin1Char('\n') + total + QLatin1Char('\n') +
           QStringLiteral("直接参考距離：") + Km(row.GetStraightDistance()) +
           QStringLiteral("　運搬距離：") + haul + QStringLiteral("　確定距離：") +
           Km(row.GetConfirmedDistance());
}

ResultMapData BuildResultMap(const COutputDataManager &driver, CDisplayCalcResultList *list,
                             int selectedRow)
{
    ResultMapData map;
    // Set before the early returns, so reach and selection are filled even when there is nothing
    // to place.
    map.reachKm = kHaulReachKm;
    map.selectedRow = selectedRow;
    const CJobSiteCoordinatesData &job = driver.JobSite();
    double x = 0.0;
    // Both texts have to parse as numbers; with only one of them the map stays without a job site
    // and without markers.
    double y = 0.0;
    // Before the first calculation the job site has no coordinates: nothing to place.
    if (!TryTextToDouble(job.GetX(), x) || !TryTextToDouble(job.GetY(), y))
        return map;
    map.hasJobSite = true;
    CalculationRun::LatitudeLongitude(x, y, map.jobLatitude, map.jobLongitude);
    // Shows the coordinates as the job site holds them, not as reformatted numbers.
    map.jobTooltip = QStringLiteral("現場\nX：%1　Y：%2").arg(job.GetX(), job.GetY());
    if (!list)
        return map;
    int row = 0;
    // This walk moves the list's own cursor and leaves it at the end, so a caller in the middle of
    // a walk over the same list would lose its place.
    for (list->First(); !list->IsEnd(); list->Next()) {
        const CDisplayCalcResultData &result = *list->Current();
        ResultMapSite site;
        // Counted up before use, so the first marker gets 1 and 0 stays free to mean no selection
        // in selectedRow.
        site.row = ++row;
        site.name = result.GetName();
        CalculationRun::LatitudeLongitude(result.GetSiteX(), result.GetSiteY(), site.latitude,
                                          site.longitude);
        site.colour = ResultMarkerColour(result);
        site.tooltip = ResultMarkerTooltip(result);
        map.sites.append(site);
    }
    return map;
}

QVariantMap ResultMapData::ToVariant() const
{
    QVariantList rows;
    for (const ResultMapSite &s : sites)
        rows.append(QVariantMap{{QStringLiteral("row"), s.row},
                                {QStringLiteral("name"), s.name},
                                {QStringLiteral("lat"), s.latitude},
                                {QStringLiteral("lon"), s.longitude},
                                {QStringLiteral("colour"), s.colour},
                                {QStringLiteral("tooltip"), s.tooltip}});
    // Stays an invalid QVariant without a job site, which is the null the page tests for;
    // coordinates of 0, 0 would instead name a real point.
    QVariant jobSite;
    if (hasJobSite)
        jobSite = QVariantMap{{QStringLiteral("lat"), jobLatitude},
                              {QStringLiteral("lon"), jobLongitude}};
    return {{QStringLiteral("job"), jobSite},
            {QStringLiteral("jobTooltip"), jobTooltip},
            {QStringLiteral("reachKm"), reachKm},
            {QStringLiteral("selected"), selectedRow},
            {QStringLiteral("sites"), rows}};
}
