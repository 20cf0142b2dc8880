/*
 * Runs the whole screening on small generated tables: site and coordinate tables go in, and rows
 * with distance in km, direction and, in the last test, haul cost, total and rank come out. The
 * driver reads its tables while it is constructed, so each test writes them first. After that a
 * cost item and the job site coordinates must be set before Calculate, whose result list is walked
 * with a cursor.
 */
#include "EngineTables.h"
#include "RecordingMessageService.h"
#include "calc/COutputDataManager.h"
#include "datastore/CBugakariList.h"
#include "datastore/CEnDecryption.h"
#include "datastore/CSyobunjoList.h"
#include "calc/CJobSiteCoordinatesData.h"
#include "platform/Conversions.h"

#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace {
constexpr double kJobX = -150000.0; // metres, northwards
constexpr double kJobY = 20000.0;   // metres, eastwards

// Sites placed around the job site, offsets in metres (north, east).
struct Placed {
    const char *name;
    double north;
    double east;
};

// Writes one cost item list from the placed sites. A site and its coordinates are joined by the
// generated code C1, C2 and so on, and offsets become absolute: (-5000, -5000) is written as
// -155000, 15000.
void WriteSites(const EngineTables &t, std::initializer_list<Placed> sites)
{
    // The site table starts with a heading line, the coordinate table has none.
    QStringList lines{Q("見出し")};
    QStringList coordinates;
    int n = 0;
    for (const Placed &p : sites) {
        const QString code = QStringLiteral("C%1").arg(++n);
        lines << SiteLine(code, Q("ｺﾝｸﾘｰﾄ塊"), Q(p.name), QStringLiteral("1000"));
        coordinates << QStringLiteral("%1,%2,%3,%4")
                           .arg(n)
                           .arg(code, FloatToText(kJobX + p.north), FloatToText(kJobY + p.east));
    }
    t.CostItems();
    t.Sites(lines);
    t.Coordinates(coordinates);
}

// What is compared for a row: the distance in km, although the sites are placed in metres, and the
// direction name.
struct Shown {
    double distance;
    QString direction;
};

// Keyed by site name, so the list's order is lost and rows of equal name would collapse into one.
// The walk leaves the list's cursor at the end.
QMap<QString, Shown> Rows(CDisplayCalcResultList *list)
{
    QMap<QString, Shown> rows;
    for (list->First(); !list->IsEnd(); list->Next())
        rows.insert(list->Current()->GetName(),
                    {list->Current()->GetStraightDistance(), list->Current()->GetDirection()});
    return rows;
}
} // namespace

TEST(COutputDataManager, ListsSitesWithinSixtyKilometresAfterRounding)
{
    EngineTables t;
    WriteSites(t, {{"同地", 0, 0},
                   {"北端", 60040, 0}, // 60.04 km: listed as 60.0
                   {"圏外", 60050, 0}, // 60.05 km rounds to 60.1: not listed
                   {"南", -10000, 0},
                   {"東", 0, 20000},
                   {"西", 0, -30000},
                   {"南西", -5000, -5000}, // 7.07 km
                   {"北東", 1000, 1000}});
    // Has to exist before the driver, because missing tables are reported while the driver loads.
    RecordingMessageService messages;
    COutputDataManager driver;
    driver.SelectCostItem(0);
    driver.SetJobSiteCoordinates(35.0, 135.5, kJobX, kJobY);
    EXPECT_EQ(driver.JobSite().GetX(), QStringLiteral("-150000"));
    const auto rows = Rows(driver.Calculate(false));
    // A site on the job site itself has angle 0, which belongs to the west sector. The diagonal
    // ones round from 7.07 to 7.1 and from 1.41 to 1.4.
    const QMap<QString, Shown> expected{
        {Q("同地"), {0.0, Q("西")}}, {Q("北端"), {60.0, Q("北")}}, {Q("南"), {10.0, Q("南")}}, {Q("東"), {20.0, Q("東")}}, {Q("西"), {30.0, Q("西")}}, {Q("南西"), {7.1, Q("南西")}}, {Q("北東"), {1.4, Q("北東")}}};
    // Stops here on a difference, since looking up an absent name below would only yield a default
    // value.
    ASSERT_EQ(rows.keys(), expected.keys());
    for (auto e = expected.cbegin(); e != expected.cend(); ++e) {
        EXPECT_EQ(rows[e.key()].distance, e.value().distance) << e.key().toStdString();
        EXPECT_EQ(rows[e.key()].direction, e.value().direction) << e.key().toStdString();
    }
    // Ordered by distance after ranking (the default sort mode).
    CDisplayCalcResultList *list = driver.ResultList();
    list->First();
    EXPECT_EQ(list->Current()->GetName(), Q("同地"));
    // The four price files, "DSP2" and "DB01" are missing.
    EXPECT_EQ(messages.messages.size(), 6u);
}

TEST(COutputDataManager, DirectionSectorsIncludeTheirUpperBoundary)
{
    // Angles start at 0 for west and grow through south (90) to east (180); negative ones pass
    // through north (-90). Each of the 16 sectors is 22.5 degrees wide, and an edge belongs to the
    // sector nearer to 0: 11.25 is still west, 11.2500001 is not.
    const struct {
        double degrees;
        const char *name;
    } cases[] = {
        {0, "西"},
        {-0.0, "西"},
        {11.25, "西"},
        {11.2500001, "西南西"},
        {33.75, "西南西"},
        {33.7500001, "南西"},
        {56.25, "南西"},
        {78.75, "南南西"},
        {90, "南"},
        {101.25, "南"},
        {123.75, "南南東"},
        {146.25, "南東"},
        {168.75, "東南東"},
        {168.7500001, "東"},
        {180, "東"},
        {-1e-9, "西"},
        {-11.25, "西"},
        {-11.2500001, "西北西"},
        {-33.75, "西北西"},
        {-56.25, "北西"},
        {-78.75, "北北西"},
        {-90, "北"},
        {-101.25, "北"},
        {-123.75, "北北東"},
        {-146.25, "北東"},
        {-168.75, "東北東"},
        {-168.7500001, "東"},
        {-180, "東"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(COutputDataManager::DirectionName(c.degrees), Q(c.name)) << c.degrees;
}

// Calculate returns a list in every case, also with no cost item or an index without a list, and
// rows of an earlier calculation do not linger in it.
TEST(COutputDataManager, NoListGivesAnEmptyResult)
{
    EngineTables t;
    WriteSites(t, {{"同地", 0, 0}});
    COutputDataManager driver;
    driver.SetJobSiteCoordinates(0, 0, kJobX, kJobY);
    EXPECT_EQ(driver.Calculate(false)->Count(), 0); // nothing selected yet
    driver.SelectCostItem(0);
    EXPECT_EQ(driver.Calculate(false)->Count(), 1);
    driver.SelectCostItem(3);
    EXPECT_EQ(driver.CurrentSiteList(), nullptr);
    EXPECT_EQ(driver.Calculate(false)->Count(), 0);
    driver.SelectCostItem(-1);
    EXPECT_EQ(driver.Calculate(true)->Count(), 0);
    driver.SelectCostItem(2); // an empty list
    EXPECT_EQ(driver.Calculate(true)->Count(), 0);
}

TEST(COutputDataManager, LoadsFromEncodedTablesDecodedAtStartUp)
{
    EngineTables t;
    t.CostItems();
    WriteEncodedTable(t.Dat("ET19.txt"), {SiteLine(Q("K1"), Q("コンクリート塊"), Q("暗号"), Q("700"))});
    // The code is in lower case here and in upper case in the site table; the row expected below
    // needs the two to match regardless of case. The site lies 3000 m north of the job site.
    WriteEncodedTable(t.Dat("EC01.txt"), {QStringLiteral("1,k1,%1,%2").arg(kJobX + 3000).arg(kJobY)});
    // Every haul table with one band, and one package: tables that load without a report.
    QStringList db01;
    for (int c = 0; c < 3; ++c)
        for (int h = 0; h < 5; ++h)
            for (bool did : {false, true}) {
                // Combinations without a table have an empty name, which leaves just the two
                // brackets. Some tables serve several cost items, so a section is written once
                // only.
                const QString section = Q("[") + CBugakariList::GetTableName(did, c, h) + Q("]");
                if (section.size() > 2 && !db01.contains(section))
                    db01 << section << Q("0,1");
            }
    WriteEncodedTable(t.Dat("EB01.txt"), db01);
    WriteEncodedTable(t.Dat("ER01.txt"), {Q("基本"), Q("0")});
    WriteEncodedTable(t.Dat("ET02.txt"), {Q("地区"), Q("0")});
    WriteEncodedTable(t.Dat("ES24.txt"), {Q("車種"), Q("10000"), Q("10000"), Q("10000")});
    WriteEncodedTable(t.Dat("ES22.txt"), {Q("車種"), Q("0"), Q("0"), Q("0")});
    WriteEncodedTable(t.Dat("ESP2.txt"), {Q("題"), PackageRow(Q("60"), 0, Q("1"), Q("0,0,0,0,0,0,1,1,1"))});
    t.Quantities("0\n0\n1\n0\n");
    RecordingMessageService messages;
    std::unique_ptr<COutputDataManager> driver;
    {
        // The plain files exist only inside this block. The driver must be built between decoding
        // and deletion, and works from memory afterwards.
        CEnDecryption decoding;
        decoding.DecodeAll();
        driver = std::make_unique<COutputDataManager>();
        decoding.DeleteDecodedFiles();
    }
    EXPECT_FALSE(QFile::exists(t.Dat("DT19.txt")));
    EXPECT_TRUE(messages.messages.empty());
    // There is no SelectCostItem call in this test, so the cost item is selected through this
    // call.
    driver->SetBugakariConditions(0, false, 0, 0);
    driver->SetJobSiteCoordinates(0, 0, kJobX, kJobY);
    CDisplayCalcResultList *list = driver->Calculate(true);
    ASSERT_EQ(list->Count(), 1);
    list->First();
    const CDisplayCalcResultData *row = list->Current();
    EXPECT_EQ(row->GetName(), Q("暗号"));
    EXPECT_EQ(row->GetStraightDistance(), 3.0);
    EXPECT_EQ(row->GetDirection(), Q("北"));
    // 10,000 x 1.37 = 13,700, up to 100 yen: 137.
    EXPECT_EQ(row->GetHaulCost(), 137);
    // The disposal fee of 700 from the site table plus the haul cost of 137.
    EXPECT_EQ(row->GetTotal(), 837);
    EXPECT_EQ(row->GetRank(), 1);
    // The single band starts at 0 and has no successor, so it reaches up to the 60 km limit.
    EXPECT_EQ(row->GetChangeDistanceText(), Q("60km以下"));
}
