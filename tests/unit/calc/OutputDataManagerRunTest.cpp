#include "EngineTables.h"
#include "RecordingMessageService.h"
#include "calc/COutputDataManager.h"
#include "datastore/CSekouPackageData.h"
#include "platform/AppError.h"
#include "platform/Conversions.h"

#include <gtest/gtest.h>

namespace {
constexpr double kJobX = -150000.0;
constexpr double kJobY = 20000.0;

// Every haul table with the given band lines.
QStringList AllHaulTables(const QStringList &bands)
{
    QStringList lines;
    for (const char *name : {"直接掘削積込み10t DID無", "直接掘削積込み10t DID有", "10t DID無",
                             "10t DID有", "4t DID無", "4t DID有", "2t DID無 機械", "2t DID有 機械",
                             "2t DID無 人力", "2t DID有 人力", "切削10t DID無", "切削10t DID有"})
        lines << Q("[") + Q(name) + Q("]") << bands;
    return lines;
}

// Unit price of the dump truck = truck price 1 of the class (quantities 0, 0, 1, 0).
void WriteLabourTables(const EngineTables &t, const char *truckPrice, const QStringList &bands)
{
    t.Prices("0", {Q("0"), Q("0")}, {Q(truckPrice), Q(truckPrice), Q(truckPrice)},
             {Q("0"), Q("0"), Q("0")});
    t.Quantities("0\n0\n1\n0\n");
    t.HaulTables(AllHaulTables(bands));
}

QString Line(const char *code, const char *items, const char *name, const char *fee,
             const char *unit = "t", const char *source = "資料")
{
    return SiteLine(Q(code), Q(items), Q(name), Q(fee), Q(unit), Q(source));
}

// Names and totals in display order.
QString Shown(CDisplayCalcResultList *list)
{
    QStringList shown;
    for (list->First(); !list->IsEnd(); list->Next())
        shown << QStringLiteral("%1:%2").arg(list->Current()->GetName()).arg(list->Current()->GetTotal());
    return shown.join(QLatin1Char(' '));
}
} // namespace

TEST(COutputDataManager, LabourCoefficientAndRoundingByCostItemAndHaulType)
{
    EngineTables t;
    WriteLabourTables(t, "10001", {Q("0,1")});
    COutputDataManager driver;
    const struct {
        int costItem;
        int haulType;
        qint32 expected;
    } cases[] = {
        // 1.37 for the first cost item: f 13,701.
        {0, 0, 138},
        {0, 1, 1371},
        {0, 2, 1371},
        {0, 3, 1371},
        // 1.3 otherwise: f 13,001; 4 t and 2 t up to 10 yen, 10 t work up to 100 yen.
        {1, 0, 131},
        {1, 1, 1301},
        {1, 2, 1301},
        {1, 3, 1301},
        {2, 0, 131},
        {2, 1, 1301},
        {2, 2, 1301},
        {2, 3, 131},
        // Road-surface cutting: 1.0, f 10,001.
        {2, 4, 101},
    };
    for (const auto &c : cases) {
        driver.SetBugakariConditions(0, true, c.costItem, c.haulType);
        EXPECT_EQ(driver.Method(), 0);
        EXPECT_EQ(driver.CurrentSiteList(), driver.SiteList(c.costItem));
        EXPECT_EQ(driver.BugakariHaulCost(10.0), c.expected) << c.costItem << "/" << c.haulType;
    }
    EXPECT_THROW(driver.SetBugakariConditions(0, true, 0, 4), IndexError); // no quantities
}

TEST(COutputDataManager, BandEdgesOfBothMethods)
{
    EngineTables t;
    WriteLabourTables(t, "52000", {Q("0,0.35"), Q("5,0.5")});
    // The truck's ratio is the whole price, at its standard price: K = E.
    t.Packages({Q("運搬 10t 無し"), PackageRow(Q("5.0"), 0, Q("1000"), Q("100,100,0,1,0,1,52000,1,1")),
                Q("B,60,,,,2000")});
    WriteTable(t.Dat("DS24.txt"), {Q("車種1"), Q("52000"), Q("52000"), Q("1")});
    RecordingMessageService messages;
    COutputDataManager driver;
    driver.SetBugakariConditions(0, false, 1, 0); // 1.3, up to 100 yen
    driver.SetPackageConditions(Q("10t"), Q("無し"));
    driver.SetPackageDistrictPrices(0);
    EXPECT_EQ(driver.Method(), 1);
    const struct {
        double d;
        qint32 labour;
        const char *labourText;
        qint32 package;
        const char *packageText;
    } cases[] = {
        {0.0, 240, "4.999km以下", 1000, "5.0km以下"},
        {4.999, 240, "4.999km以下", 1000, "5.0km以下"},
        {4.9995, 0, "km以下", 1000, "5.0km以下"},
        {5.0, 338, "60km以下", 1000, "5.0km以下"},
        {5.0001, 338, "60km以下", 2000, "60km以下"},
        {60.0, 338, "60km以下", 2000, "60km以下"},
        {60.0001, 0, "上限値を超えています", 0, "上限値を超えています"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(driver.BugakariHaulCost(c.d), c.labour) << c.d;
        EXPECT_EQ(driver.BugakariChangeDistanceText(c.d), Q(c.labourText)) << c.d;
        EXPECT_EQ(driver.PackageHaulCost(c.d), c.package) << c.d;
        EXPECT_EQ(driver.PackageChangeDistanceText(c.d), Q(c.packageText)) << c.d;
    }
}

TEST(COutputDataManager, ABrokenBandRowSpoilsOnlyItsOwnBand)
{
    EngineTables t;
    WriteLabourTables(t, "52000", {Q("0,0.35")});
    // K = E, as above. Band rows: a price that is no number, a row of two fields, a good
    // band, then a row of blanks, which ends the search for anything beyond 30 km.
    t.Packages({Q("運搬 10t 無し"), PackageRow(Q("5"), 0, Q("1000"), Q("100,100,0,1,0,1,52000,1,1")),
                Q("B,10,,,,abc"), Q("B,20"), Q("B,30,,,,3000"), Q("   "), Q("B,60,,,,6000")});
    WriteTable(t.Dat("DS24.txt"), {Q("車種1"), Q("52000"), Q("52000"), Q("1")});
    RecordingMessageService messages;
    COutputDataManager driver;
    messages.messages.clear(); // the tables this test leaves out
    driver.SetPackageConditions(Q("10t"), Q("無し"));
    driver.SetPackageDistrictPrices(0);
    EXPECT_TRUE(messages.messages.empty()); // the package itself is found and used
    const struct {
        double d;
        qint32 cost;
        const char *text;
        int reportedLine; // 0: nothing reported
        const char *problem;
    } cases[] = {
        {3.0, 1000, "5km以下", 0, ""},
        {7.0, 0, "10km以下", 3, "単価 \"abc\" が数値ではありません"},
        {15.0, 0, "20km以下", 4, "単価の欄がありません"},
        {25.0, 3000, "30km以下", 0, ""},
        {45.0, 0, "", 6, "距離と単価の欄がありません"},
        {61.0, 0, "上限値を超えています", 0, ""},
    };
    for (const auto &c : cases) {
        for (int twice = 0; twice < 2; ++twice) {
            messages.messages.clear();
            EXPECT_EQ(driver.PackageHaulCost(c.d), c.cost) << c.d;
            EXPECT_EQ(driver.PackageChangeDistanceText(c.d), Q(c.text)) << c.d;
            if (c.reportedLine == 0 || twice == 1) { // a broken band is reported once
                EXPECT_TRUE(messages.messages.empty()) << c.d;
                continue;
            }
            ASSERT_EQ(messages.messages.size(), 1u) << c.d;
            const QString text = messages.messages[0].text;
            EXPECT_TRUE(text.contains(QStringLiteral("DSP2.txt\" の %1 行目").arg(c.reportedLine))) << c.d;
            EXPECT_TRUE(text.contains(Q(c.problem))) << text.toStdString();
            EXPECT_TRUE(text.contains(Q("この距離帯に入る処分場には運搬費を付けません"))) << c.d;
        }
    }
}

TEST(COutputDataManager, PackagePricesComeFromTheDistrictAndTheTruckClass)
{
    EngineTables t;
    // Truck class 1: 6,600 + 5,500 = 12,100, 10 % above the standard 11,000.
    t.Prices("20000", {Q("1"), Q("5000")}, {Q("1"), Q("6600"), Q("1")}, {Q("1"), Q("5500"), Q("1")});
    t.Packages({Q("運搬 4t 機械 積込 有り"),
                PackageRow(Q("60"), 1, Q("1000"), Q("30,30,40,40,20,20,11000,20000,5000"))});
    RecordingMessageService messages;
    COutputDataManager driver;
    driver.SetPackageConditions(Q("４ｔ"), Q("機械"), Q("積込"), Q("有り"));
    driver.SetPackageDistrictPrices(1);
    EXPECT_EQ(driver.PackageTable().GetTruckPrice(), 12100.0);
    EXPECT_EQ(driver.PackageTable().GetBasePrice(), 20000.0);
    EXPECT_EQ(driver.PackageTable().GetAreaPrice(), 5000.0);
    EXPECT_EQ(driver.PackageHaulCost(30), 1030);
    driver.SetPackageDistrictPrices(0); // area price 1: t3 = 0.00004
    EXPECT_EQ(driver.PackageHaulCost(30), 830);

    // A failed search keeps the package found before.
    driver.SetPackageConditions(Q("2t"), Q("無し"), Q("x"));
    EXPECT_EQ(messages.messages.back().caption, Q("単語検索エラー"));
    EXPECT_EQ(driver.PackageHaulCost(30), 830);

    // Totals: the typed fee counts even where the site's own fee is 0.
    CDisplayCalcResultData row;
    row.SetConfirmedDistance(30);
    driver.PriceRow(row);
    EXPECT_EQ(row.GetHaulCost(), 830);
    EXPECT_EQ(row.GetTotal(), 0);
    EXPECT_EQ(row.GetChangeDistanceText(), Q("60km以下"));
    row.SetManualDisposalFee(800);
    row.UpdateConfirmedDisposalFee();
    driver.PriceRow(row);
    EXPECT_EQ(row.GetTotal(), 1630);
    row.SetConfirmedDistance(61);
    driver.PriceRow(row);
    EXPECT_EQ(row.GetHaulCost(), 0);
    EXPECT_EQ(row.GetTotal(), 0);
}

// A row's price is remembered by its distance: every change of conditions must still reach
// the row's next pricing, under either method.
TEST(COutputDataManager, RowPricesFollowEveryChangeOfConditions)
{
    EngineTables t;
    t.Prices("20000", {Q("1"), Q("5000")}, {Q("1"), Q("6600"), Q("1")}, {Q("1"), Q("5500"), Q("1")});
    t.Quantities("0\n0\n1\n0\n");
    t.HaulTables(AllHaulTables({Q("0,1")}));
    t.Packages({Q("運搬 4t 機械 積込 有り"),
                PackageRow(Q("60"), 1, Q("1000"), Q("30,30,40,40,20,20,11000,20000,5000"))});
    COutputDataManager driver;
    const auto priced = [&driver](double km) {
        CDisplayCalcResultData row;
        row.SetConfirmedDistance(km);
        driver.PriceRow(row);
        return row.GetHaulCost();
    };
    driver.SetPackageConditions(Q("４ｔ"), Q("機械"), Q("積込"), Q("有り"));
    driver.SetPackageDistrictPrices(1);
    EXPECT_EQ(priced(30), 1030);
    driver.SetPackageDistrictPrices(0); // the area price changes: so does the same distance's
    EXPECT_EQ(priced(30), 830);
    // Labour method: unit price 6,600 (truck price 1), 1.37 for cost item 0, 1.3 for item 1.
    driver.SetBugakariConditions(1, false, 0, 1);
    const qint32 item0 = priced(30);
    driver.SetBugakariConditions(1, false, 1, 1);
    const qint32 item1 = priced(30);
    EXPECT_NE(item0, item1);
    EXPECT_EQ(item1, driver.BugakariHaulCost(30));
    driver.SetBugakariConditions(1, false, 0, 1);
    EXPECT_EQ(priced(30), item0);
    // Back to the package, whose prices were not changed meanwhile.
    driver.SetPackageConditions(Q("４ｔ"), Q("機械"), Q("積込"), Q("有り"));
    EXPECT_EQ(priced(30), 830);
    EXPECT_EQ(priced(30.05), 830); // off the tenths: priced on its own
    EXPECT_EQ(priced(61), 0);
}

namespace {
// Cost item 0 lists 甲, 乙, 丙; cost item 1 lists 甲 (its own fee, unit and source), 乙, 丙
// and 丁. 甲 is 2 km away, 乙 4 km, 丙 6 km, 丁 8 km.
struct RunFixture : ::testing::Test {
    EngineTables t;
    std::unique_ptr<COutputDataManager> driver;
    RecordingMessageService messages;

    void SetUp() override
    {
        t.CostItems("ｺﾝｸﾘｰﾄ塊\nｱｽﾌｧﾙﾄ塊\n");
        t.Sites({Line("A", "ｺﾝｸﾘｰﾄ塊", "甲", "1000"), Line("A", "ｱｽﾌｧﾙﾄ塊", "甲", "2000", "m3", "別"),
                 Line("B", "ｺﾝｸﾘｰﾄ塊 ｱｽﾌｧﾙﾄ塊", "乙", "900"),
                 Line("C", "ｺﾝｸﾘｰﾄ塊 ｱｽﾌｧﾙﾄ塊", "丙", "800"), Line("D", "ｱｽﾌｧﾙﾄ塊", "丁", "100")});
        QStringList coordinates;
        int km = 0;
        for (const char *code : {"A", "B", "C", "D"})
            coordinates << QStringLiteral("0,%1,%2,%3").arg(Q(code)).arg(kJobX + (km += 2) * 1000).arg(kJobY);
        t.Coordinates(coordinates);
        WriteLabourTables(t, "10001", {Q("0,1")}); // 1,371 for item 0, 1,301 for item 1 (4 t)
        driver = std::make_unique<COutputDataManager>();
        driver->SetSortMode(SortMode::ByAmount);
    }
    CDisplayCalcResultList *Run(int costItem, bool changed, double x = kJobX)
    {
        driver->SetBugakariConditions(0, false, costItem, 1);
        driver->SetJobSiteCoordinates(35, 135, x, kJobY);
        return driver->Calculate(changed);
    }
};
} // namespace

TEST_F(RunFixture, SameJobSiteKeepsTheRowsWithTheUsersValues)
{
    CDisplayCalcResultList *list = Run(0, true);
    EXPECT_EQ(Shown(list), QStringLiteral("丙:2171 乙:2271 甲:2371"));
    list->FindByName(Q("甲"))->SetManualDisposalFee(500);
    CDisplayCalcResultData *kept = list->FindByName(Q("丙"));
    kept->SetHaulDistance(70, ValueSource::Road); // a road distance beyond the tables
    list = Run(0, false);
    EXPECT_EQ(Shown(list), QStringLiteral("甲:1871 乙:2271 丙:0"));
    EXPECT_EQ(list->FindByName(Q("丙")), kept); // the same row, re-priced in place
    EXPECT_EQ(kept->GetConfirmedDistance(), 70.0);
    EXPECT_EQ(kept->GetChangeDistanceText(), Q("上限値を超えています"));
    EXPECT_EQ(kept->GetRank(), 0);
    list = Run(0, false); // a second identical run changes nothing
    EXPECT_EQ(Shown(list), QStringLiteral("甲:1871 乙:2271 丙:0"));
    EXPECT_EQ(list->FindByName(Q("甲"))->GetManualDisposalFee(), 500);
}

TEST_F(RunFixture, NewJobSiteRebuildsAndLosesTheUsersValues)
{
    CDisplayCalcResultList *list = Run(0, true);
    list->FindByName(Q("甲"))->SetManualDisposalFee(500);
    list->FindByName(Q("乙"))->SetHaulDistance(30, ValueSource::Typed);
    list = Run(0, false, kJobX + 0.001); // any change of the X text
    EXPECT_EQ(Shown(list), QStringLiteral("丙:2171 乙:2271 甲:2371"));
    EXPECT_EQ(list->FindByName(Q("乙"))->GetHaulDistance(), 0.0);
    EXPECT_EQ(list->FindByName(Q("甲"))->GetManualDisposalFee(), 0);
}

TEST_F(RunFixture, NewCostItemKeepsRowsWhenEverySiteIsRegisteredAndClearsTypedFees)
{
    CDisplayCalcResultList *list = Run(0, true);
    list->FindByName(Q("甲"))->SetManualDisposalFee(500);
    list->FindByName(Q("乙"))->SetHaulDistance(30, ValueSource::Typed);
    list = Run(1, true);
    // 丁 is registered only for the new cost item: not added. 甲 takes its new fee, keeps
    // its unit and source; the typed fee is gone, the haul distance stays.
    EXPECT_EQ(Shown(list), QStringLiteral("丙:2101 乙:2201 甲:3301"));
    const CDisplayCalcResultData *a = list->FindByName(Q("甲"));
    EXPECT_EQ(a->GetManualDisposalFee(), 0);
    EXPECT_EQ(a->GetDisposalFee(), 2000);
    EXPECT_EQ(a->GetUnit(), Q("t"));
    EXPECT_EQ(a->GetSource(), Q("資料"));
    EXPECT_EQ(list->FindByName(Q("乙"))->GetConfirmedDistance(), 30.0);
}

TEST_F(RunFixture, EachRowKnowsWhereItsHaulDistanceAndFeeCameFrom)
{
    CDisplayCalcResultList *list = Run(0, true);
    CDisplayCalcResultData *a = list->FindByName(Q("甲"));
    CDisplayCalcResultData *b = list->FindByName(Q("乙"));
    CDisplayCalcResultData *c = list->FindByName(Q("丙"));
    EXPECT_EQ(a->GetHaulDistanceSource(), ValueSource::Computed);
    EXPECT_EQ(a->GetDisposalFeeSource(), ValueSource::Computed);
    a->SetManualDisposalFee(500);
    a->SetHaulDistance(3.5, ValueSource::Typed);
    b->SetHaulDistance(4.2, ValueSource::Road);
    c->SetHaulDistance(0.0, ValueSource::Road); // no distance read: none to mark
    list = Run(0, false);                       // re-priced in place: the sources stay
    EXPECT_EQ(a->GetHaulDistanceSource(), ValueSource::Typed);
    EXPECT_EQ(a->GetDisposalFeeSource(), ValueSource::Typed);
    EXPECT_EQ(b->GetHaulDistanceSource(), ValueSource::Road);
    EXPECT_EQ(c->GetHaulDistanceSource(), ValueSource::Computed);
    // Another cost item clears the typed fees and keeps the distances with their source.
    list = Run(1, true);
    EXPECT_EQ(list->FindByName(Q("甲"))->GetDisposalFeeSource(), ValueSource::Computed);
    EXPECT_EQ(list->FindByName(Q("甲"))->GetHaulDistanceSource(), ValueSource::Typed);
    EXPECT_EQ(list->FindByName(Q("乙"))->GetHaulDistanceSource(), ValueSource::Road);
    // A new job site starts every row afresh.
    list = Run(1, false, kJobX + 0.001);
    for (list->First(); !list->IsEnd(); list->Next())
        EXPECT_EQ(list->Current()->GetHaulDistanceSource(), ValueSource::Computed) << list->Current()->GetName().toStdString();
}

TEST_F(RunFixture, NewCostItemRebuildsWhenAListedSiteIsMissing)
{
    CDisplayCalcResultList *list = Run(1, true);
    EXPECT_EQ(Shown(list), QStringLiteral("丁:1401 丙:2101 乙:2201 甲:3301"));
    list->FindByName(Q("乙"))->SetHaulDistance(30, ValueSource::Typed);
    list = Run(0, true); // 丁 is not registered for cost item 0
    EXPECT_EQ(Shown(list), QStringLiteral("丙:2171 乙:2271 甲:2371"));
    EXPECT_EQ(list->FindByName(Q("乙"))->GetHaulDistance(), 0.0);
    EXPECT_EQ(list->FindByName(Q("甲"))->GetUnit(), Q("t"));
}

TEST_F(RunFixture, UnannouncedListChangeRebuildsInsteadOfPricingAMissingSite)
{
    Run(1, true);
    driver->SelectCostItem(0); // cost item changed, but the caller says nothing changed
    CDisplayCalcResultList *list = driver->Calculate(false);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->FindByName(Q("丁")), nullptr);
}

TEST_F(RunFixture, SortModeOrdersByDistanceAfterRanking)
{
    driver->SetSortMode(SortMode::ByDistance);
    CDisplayCalcResultList *list = Run(0, true);
    EXPECT_EQ(Shown(list), QStringLiteral("甲:2371 乙:2271 丙:2171"));
    list->First();
    EXPECT_EQ(list->Current()->GetRank(), 3);
}
