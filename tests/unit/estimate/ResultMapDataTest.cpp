// The map's markers: colour by rank as the grid highlights rows, grey without a total, and the
// tooltip's name, total and distances.
#include "estimate/ResultMapData.h"
#include "calc/CDisplayCalcResultData.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// A row reads its name and unit from its registered site, which outlives it.
const CSyobunjoData *Site(const QString &unit = QString())
{
    // A deque leaves its existing elements in place when emplace_back adds one, so the pointers
    // handed out earlier stay valid. A vector could move its elements and leave older rows
    // pointing at freed memory. Static storage keeps the sites alive until the program ends,
    // longer than the rows of a test.
    static std::deque<CSyobunjoData> sites;
    return &sites.emplace_back(QString(), QString(), QStringLiteral("みどり処分場"), 0, unit, QString());
}

CDisplayCalcResultData Row(qint32 total, qint32 rank)
{
    CDisplayCalcResultData row;
    row.SetSite(Site());
    row.SetTotal(total);
    row.SetRank(rank);
    return row;
}

TEST(ResultMarkerColour, FollowsTheGridsRankHighlight)
{
    struct Case {
        qint32 total, rank;
        const char *colour;
        const char *why;
    } cases[] = {
        {5200, 1, "#ff0000", "first: red"},
        {5300, 2, "#ffc828", "second: orange (255, 200, 40)"},
        {5400, 3, "#ffff00", "third: yellow"},
        {5500, 4, "#d9ffff", "fourth: the grid's plain light cyan"},
        {9999, 27, "#d9ffff", "far down the ranking: plain"},
        {0, 0, "#a0a0a0", "no total: grey"},
        {0, 2, "#a0a0a0", "no total wins over a rank left from an earlier run"},
    };
    // The rank alone picks the colour as long as there is a total: 5500 at rank 4 and 9999 at rank
    // 27 get the same one.
    for (const Case &c : cases)
        EXPECT_EQ(ResultMarkerColour(Row(c.total, c.rank)), QLatin1String(c.colour)) << c.why;
}

TEST(ResultMarkerTooltip, NamesTotalAndTheThreeDistances)
{
    CDisplayCalcResultData row = Row(5230, 2);
    // Row() attached a site without a unit; this one replaces it, so the total reads 5230 円/m3.
    row.SetSite(Site(QStringLiteral("m3")));
    row.SetStraightDistance(12.3);
    row.SetHaulDistance(15.5, ValueSource::Typed);
    row.SetConfirmedDistance(15.5);
    EXPECT_EQ(ResultMarkerTooltip(row),
              QStringLiteral("みどり処分場\n合計：5230 円/m3（2位）\n"
                             "直接参考距離：12.3 km　運搬距離：15.5 km　確定距離：15.5 km"));

    // No haul distance is set here, so that entry reads なし while the other two still print 40,
    // without decimals.
    CDisplayCalcResultData unpriced = Row(0, 0);
    unpriced.SetStraightDistance(40);
    unpriced.SetConfirmedDistance(40);
    EXPECT_EQ(
        ResultMarkerTooltip(unpriced),
        QStringLiteral(
            "みどり処分場\n合計：なし\n直接参考距離：40 km　運搬距離：なし　確定距離：40 km"));
}

} // namespace
