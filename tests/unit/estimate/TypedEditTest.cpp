// The estimator's edits of a result row: which typed haul distances and fees the pricing
// rules take, what a refusal says, and that a refused value leaves the row as priced.
#include "../calc/EngineTables.h"
#include "RecordingMessageService.h"
#include "calc/CDisplayCalcResultList.h"
#include "calc/COutputDataManager.h"
#include "estimate/CalculationRun.h"
#include "platform/Conversions.h"

#include <gtest/gtest.h>

namespace {
constexpr double kJobX = -150000.0;
constexpr double kJobY = 20000.0;

// Three sites 2, 4 and 6 km north of the job site, priced by a labour-productivity table.
struct TypedEditFixture : ::testing::Test {
    EngineTables t;
    RecordingMessageService messages;
    std::unique_ptr<COutputDataManager> driver;
    std::unique_ptr<CalculationRun> run;
    CDisplayCalcResultList *list = nullptr;

    void SetUp() override
    {
        t.CostItems("ｺﾝｸﾘｰﾄ塊\n");
        t.Sites({SiteLine(Q("A"), Q("ｺﾝｸﾘｰﾄ塊"), Q("甲"), Q("1000")),
                 SiteLine(Q("B"), Q("ｺﾝｸﾘｰﾄ塊"), Q("乙"), Q("900")),
                 SiteLine(Q("C"), Q("ｺﾝｸﾘｰﾄ塊"), Q("丙"), Q("800"))});
        t.Coordinates({QStringLiteral("0,A,%1,%2").arg(kJobX + 2000).arg(kJobY),
                       QStringLiteral("0,B,%1,%2").arg(kJobX + 4000).arg(kJobY),
                       QStringLiteral("0,C,%1,%2").arg(kJobX + 6000).arg(kJobY)});
        t.Prices("0", {Q("0"), Q("0")}, {Q("10001"), Q("10001"), Q("10001")}, {Q("0"), Q("0"), Q("0")});
        t.Quantities("0\n0\n1\n0\n");
        QStringList bands;
        for (const char *name : {"直接掘削積込み10t DID無", "直接掘削積込み10t DID有", "10t DID無", "10t DID有",
                                 "4t DID無", "4t DID有", "2t DID無 機械", "2t DID有 機械", "2t DID無 人力",
                                 "2t DID有 人力", "切削10t DID無", "切削10t DID有"})
            bands << Q("[") + Q(name) + Q("]") << Q("0,0.1") << Q("10,0.2");
        t.HaulTables(bands);
        driver = std::make_unique<COutputDataManager>();
        run = std::make_unique<CalculationRun>(*driver, false);
        driver->SetBugakariConditions(0, false, 0, 1);
        run->SetJobSite(kJobX, kJobY);
        list = run->Calculate(SortMode::ByAmount, true);
        ASSERT_EQ(list->Count(), 3);
    }
};
} // namespace

TEST_F(TypedEditFixture, EachTypedValueIsTakenOrRefusedWithTheRowKeptAsPriced)
{
    CDisplayCalcResultData &row = *list->FindByName(Q("乙"));
    // Steps on one row, each starting from the state the one before left.
    const struct {
        const char *km, *fee;
        double keptKm;
        qint32 keptFee;
        ValueSource kmSource;
        QStringList said; // pieces of the refusal message, empty when all was taken
    } steps[] = {
        {"12.5", "0", 12.5, 0, ValueSource::Typed, {}},
        // Beyond reach: the row keeps 12.5 and the message says why and what stayed.
        {"75", "0", 12.5, 0, ValueSource::Typed, {Q("運搬距離は0km以上60km以下を入力してください。"), Q("「75」は範囲外の値"), Q("元の「12.5」")}},
        {".", "0", 12.5, 0, ValueSource::Typed, {Q("「.」は数値ではない値")}},
        {"60", "0", 60.0, 0, ValueSource::Typed, {}},
        // A fee with a fraction is refused; the distance typed beside it is taken.
        {"30", "1500.5", 30.0, 0, ValueSource::Typed, {Q("処分費手入力は1円単位の0以上の整数で入力してください。"), Q("「1500.5」は小数を含む値"), Q("元の「0」")}},
        {"30", "1500", 30.0, 1500, ValueSource::Typed, {}},
        {"30", "1600.", 30.0, 1600, ValueSource::Typed, {}},
        {"30", "99999999999", 30.0, 1600, ValueSource::Typed, {Q("「99999999999」は範囲外の値"), Q("元の「1600」")}},
        // Both refused: nothing changes.
        {"61", "0.5", 30.0, 1600, ValueSource::Typed, {Q("「61」"), Q("「0.5」")}},
        // Emptied cells: back to the straight-line distance and the site's own fee.
        {"", "", 0.0, 0, ValueSource::Computed, {}},
    };
    for (const auto &s : steps) {
        const TypedEditOutcome outcome = run->ApplyTypedEdit(row, {Q(s.km), Q(s.fee)});
        const std::string step = std::string(s.km) + " / " + s.fee;
        EXPECT_EQ(row.GetHaulDistance(), s.keptKm) << step;
        EXPECT_EQ(row.GetManualDisposalFee(), s.keptFee) << step;
        EXPECT_EQ(row.GetHaulDistanceSource(), s.kmSource) << step;
        // The row is priced with what it holds.
        EXPECT_EQ(row.GetConfirmedDistance(), s.keptKm != 0.0 ? s.keptKm : row.GetStraightDistance()) << step;
        EXPECT_EQ(row.GetConfirmedDisposalFee(), s.keptFee != 0 ? s.keptFee : 900) << step;
        const QString said = outcome.refusals.join(QLatin1Char('\n'));
        EXPECT_EQ(outcome.refusals.isEmpty(), s.said.isEmpty()) << step << ": " << said.toStdString();
        for (const QString &piece : s.said)
            EXPECT_TRUE(said.contains(piece)) << step << ": " << said.toStdString();
        EXPECT_EQ(outcome.list != nullptr, outcome.refusals.size() < 2) << step;
    }
}

TEST_F(TypedEditFixture, ARoadDistanceShownAgainStaysARoadDistance)
{
    CDisplayCalcResultData &row = *list->FindByName(Q("甲"));
    row.SetHaulDistance(4.25, ValueSource::Road);
    run->Calculate(SortMode::ByAmount, false);
    // Enter in the row with the cells as shown: only the fee is new.
    run->ApplyTypedEdit(row, {FloatToText(row.GetHaulDistance()), Q("700")});
    EXPECT_EQ(row.GetHaulDistanceSource(), ValueSource::Road);
    EXPECT_EQ(row.GetDisposalFeeSource(), ValueSource::Typed);
    // The same distance written differently is no new entry either; another one is typed.
    run->ApplyTypedEdit(row, {Q("4.250"), Q("700")});
    EXPECT_EQ(row.GetHaulDistanceSource(), ValueSource::Road);
    run->ApplyTypedEdit(row, {Q("5"), Q("700")});
    EXPECT_EQ(row.GetHaulDistanceSource(), ValueSource::Typed);
}
