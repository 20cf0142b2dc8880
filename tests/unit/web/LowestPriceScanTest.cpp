// The lowest-price run's scan over a small priced table whose road distances are scripted.
#include "web/LowestPriceScan.h"
#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/ProgramClosing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

// Sites priced as fee + 1000 yen per km of the distance in force (the road distance once
// there is one, else the straight-line one) and kept in order of that amount, as the driver
// does after every re-pricing.
class PricedTable : public LowestPriceTable {
public:
    struct Site {
        QString name;
        int fee;
        double straightKm;
        std::optional<double> roadKm; // what the route page answers; nothing: it never does
        double haulKm = 0.0;          // the table's haul distance, 0 while none
    };

    explicit PricedTable(std::vector<Site> sites)
        : sites_(std::move(sites)) { Reorder(); }

    QString HaulDistanceText(int row) const override
    {
        return badText ? *badText : FloatToText(At(row).haulKm);
    }
    QString Name(int row) const override { return At(row).name; }
    void FetchRoadDistance(int row) override
    {
        fetched.push_back(At(row).name);
        if (duringFetch)
            duringFetch(static_cast<int>(fetched.size()));
        Site &site = sites_[static_cast<size_t>(row - 1)];
        if (!site.roadKm)
            return;
        site.haulKm = *site.roadKm;
        Reorder();
    }

    std::vector<QString> Names() const
    {
        std::vector<QString> names;
        for (const Site &s : sites_)
            names.push_back(s.name);
        return names;
    }
    double HaulKm(const QString &name) const
    {
        return std::find_if(sites_.begin(), sites_.end(),
                            [&](const Site &s) { return s.name == name; })
            ->haulKm;
    }

    // Fetching several rows at once: off unless together is set; a request refused as a
    // whole, or single sites whose distance does not come that way.
    bool FetchRoadDistances(const std::vector<int> &rows) override
    {
        if (!together)
            return false;
        std::vector<QString> names;
        for (int row : rows)
            names.push_back(At(row).name);
        requests.push_back(names);
        if (refuseTogether)
            return false;
        for (Site &site : sites_) {
            if (std::find(names.begin(), names.end(), site.name) != names.end() && site.roadKm &&
                !failTogether.count(site.name))
                site.haulKm = *site.roadKm;
        }
        Reorder();
        return true;
    }

    std::vector<QString> fetched;
    // Runs in each fetch (with the count of fetches so far), before its distance comes.
    std::function<void(int)> duringFetch;
    std::optional<QString> badText;
    bool together = false;
    bool refuseTogether = false;
    std::set<QString> failTogether;
    std::vector<std::vector<QString>> requests;

private:
    const Site &At(int row) const { return sites_.at(static_cast<size_t>(row - 1)); }
    static double Amount(const Site &s)
    {
        return s.fee + 1000.0 * (s.haulKm > 0 ? s.haulKm : s.straightKm);
    }
    void Reorder()
    {
        std::stable_sort(sites_.begin(), sites_.end(),
                         [](const Site &a, const Site &b) { return Amount(a) < Amount(b); });
    }
    std::vector<Site> sites_;
};

QString S(const char *name)
{
    return QString::fromUtf8(name);
}

} // namespace

TEST(LowestPriceScan, TopThreeOfFiveAllGetRoadDistances)
{
    // By straight line A < B < C < D < E; by road A grows past D, so D enters the top three.
    PricedTable table({{S("A"), 1000, 5, 30.0},
                       {S("B"), 1000, 6, 7.0},
                       {S("C"), 1000, 7, 8.0},
                       {S("D"), 1000, 9, 9.5},
                       {S("E"), 1000, 40, 41.0}});
    const LowestPriceOutcome outcome = RunLowestPriceScan(table, 3);
    EXPECT_FALSE(outcome.aborted);
    EXPECT_EQ(outcome.failures, 0);
    // A first; then B, C and D in the new order. E stays below the top three.
    EXPECT_EQ(table.fetched, (std::vector<QString>{S("A"), S("B"), S("C"), S("D")}));
    EXPECT_EQ(table.Names(), (std::vector<QString>{S("B"), S("C"), S("D"), S("A"), S("E")}));
    for (int row = 1; row <= 3; ++row)
        EXPECT_NE(table.HaulDistanceText(row), S("0")) << row;
    EXPECT_EQ(table.HaulKm(S("E")), 0.0);
}

TEST(LowestPriceScan, ASiteThatAlwaysFailsIsRetriedOncePerScan)
{
    // B (row 2) never gets a distance; every failure of it is followed by a success, so the
    // run completes with B still without one.
    PricedTable table({{S("A"), 1000, 5, 5.5},
                       {S("B"), 1000, 6, std::nullopt},
                       {S("C"), 1000, 7, 7.5},
                       {S("D"), 1000, 8, 8.5}});
    const LowestPriceOutcome outcome = RunLowestPriceScan(table, 4);
    EXPECT_FALSE(outcome.aborted);
    EXPECT_EQ(table.fetched,
              (std::vector<QString>{S("A"), S("B"), S("C"), S("B"), S("D"), S("B")}));
    EXPECT_EQ(outcome.attempts, 6);
    EXPECT_EQ(outcome.failures, 3); // three failures, never three in a row
    EXPECT_EQ(table.HaulKm(S("B")), 0.0);
    EXPECT_EQ(table.HaulKm(S("D")), 8.5);
}

TEST(LowestPriceScan, ThreeFailuresInARowAbort)
{
    // A succeeds; then B, C and D fail one after another: the run stops before E.
    PricedTable table({{S("A"), 1000, 5, 5.5},
                       {S("B"), 1000, 6, std::nullopt},
                       {S("C"), 1000, 7, std::nullopt},
                       {S("D"), 1000, 8, std::nullopt},
                       {S("E"), 1000, 9, 9.5}});
    const LowestPriceOutcome outcome = RunLowestPriceScan(table, 5);
    EXPECT_TRUE(outcome.aborted);
    EXPECT_EQ(table.fetched, (std::vector<QString>{S("A"), S("B"), S("C"), S("D")}));
    EXPECT_EQ(table.HaulKm(S("A")), 5.5); // distances read up to then stay
    EXPECT_EQ(table.HaulKm(S("E")), 0.0);
}

TEST(LowestPriceScan, NothingToDo)
{
    PricedTable table({{S("A"), 1000, 5, 5.5}, {S("B"), 1000, 6, 6.5}});
    for (int n : {0, -1, -5}) {
        EXPECT_EQ(RunLowestPriceScan(table, n).attempts, 0) << n;
        EXPECT_TRUE(table.fetched.empty());
    }
    // Rows that already carry a haul distance are passed over.
    RunLowestPriceScan(table, 2);
    table.fetched.clear();
    const LowestPriceOutcome again = RunLowestPriceScan(table, 2);
    EXPECT_EQ(again.attempts, 0);
    EXPECT_FALSE(again.aborted);
}

TEST(LowestPriceScan, AHaulDistanceThatIsNoNumberIsAnError)
{
    PricedTable table({{S("A"), 1000, 5, 5.5}});
    table.badText = S("abc");
    EXPECT_THROW(RunLowestPriceScan(table, 1), ConversionError);
}

TEST(LowestPriceScan, RowsAskedForTogetherThenTheLeftOversOneByOne)
{
    const std::vector<PricedTable::Site> sites = {{S("A"), 1000, 5, 30.0},
                                                  {S("B"), 1000, 6, 7.0},
                                                  {S("C"), 1000, 7, 8.0},
                                                  {S("D"), 1000, 9, 9.5},
                                                  {S("E"), 1000, 40, 41.0}};
    {
        SCOPED_TRACE("every distance comes: A drops out, D is asked for in a second request");
        PricedTable table(sites);
        table.together = true;
        const LowestPriceOutcome outcome = RunLowestPriceScan(table, 3);
        EXPECT_EQ(table.requests,
                  (std::vector<std::vector<QString>>{{S("A"), S("B"), S("C")}, {S("D")}}));
        EXPECT_EQ(outcome.togetherRequests, 2);
        EXPECT_EQ(outcome.togetherRows, 4);
        EXPECT_TRUE(table.fetched.empty());
        EXPECT_EQ(table.Names(), (std::vector<QString>{S("B"), S("C"), S("D"), S("A"), S("E")}));
        EXPECT_FALSE(outcome.aborted);
    }
    {
        SCOPED_TRACE("B's element fails: B alone afterwards, not asked together again");
        PricedTable table(sites);
        table.together = true;
        table.failTogether = {S("B")};
        const LowestPriceOutcome outcome = RunLowestPriceScan(table, 3);
        EXPECT_EQ(table.requests,
                  (std::vector<std::vector<QString>>{{S("A"), S("B"), S("C")}, {S("D")}}));
        EXPECT_EQ(table.fetched, (std::vector<QString>{S("B")}));
        EXPECT_EQ(table.HaulKm(S("B")), 7.0);
        EXPECT_EQ(outcome.attempts, 1);
    }
    {
        SCOPED_TRACE("the request is refused as a whole: the run is the one-by-one run");
        PricedTable table(sites);
        table.together = true;
        table.refuseTogether = true;
        const LowestPriceOutcome outcome = RunLowestPriceScan(table, 3);
        EXPECT_EQ(table.requests.size(), 1u);
        EXPECT_EQ(outcome.togetherRequests, 0);
        EXPECT_EQ(table.fetched, (std::vector<QString>{S("A"), S("B"), S("C"), S("D")}));
    }
}

TEST(LowestPriceScan, ThreeLeftOversFailingInARowAbort)
{
    // B, C and D have no route at all: their elements fail, and so do their retries.
    PricedTable table({{S("A"), 1000, 5, 5.5},
                       {S("B"), 1000, 6, std::nullopt},
                       {S("C"), 1000, 7, std::nullopt},
                       {S("D"), 1000, 8, std::nullopt},
                       {S("E"), 1000, 9, 9.5}});
    table.together = true;
    const LowestPriceOutcome outcome = RunLowestPriceScan(table, 5);
    EXPECT_EQ(table.requests.size(), 1u);
    EXPECT_EQ(table.fetched, (std::vector<QString>{S("B"), S("C"), S("D")}));
    EXPECT_TRUE(outcome.aborted);
    EXPECT_EQ(table.HaulKm(S("E")), 9.5); // its element came
}

TEST(LowestPriceScan, AStopEndsTheRunAfterTheSiteBeingWorkedOn)
{
    const std::vector<PricedTable::Site> sites = {{S("A"), 1000, 5, 5.5},
                                                  {S("B"), 1000, 6, 6.5},
                                                  {S("C"), 1000, 7, 7.5},
                                                  {S("D"), 1000, 8, 8.5}};
    for (bool together : {false, true}) {
        SCOPED_TRACE(together ? "the page offers requests for many" : "one by one");
        PricedTable table(sites);
        table.together = together;
        table.refuseTogether = together; // the request is refused: on one by one
        bool stop = false;
        table.duringFetch = [&](int count) { stop = count == 2; };
        const LowestPriceOutcome outcome = RunLowestPriceScan(table, 4, [&] { return stop; });
        EXPECT_TRUE(outcome.stopped);
        EXPECT_FALSE(outcome.aborted);
        // B, asked for as the stop came, got its distance; nothing was asked for after it.
        EXPECT_EQ(table.fetched, (std::vector<QString>{S("A"), S("B")}));
        EXPECT_EQ(table.HaulKm(S("B")), 6.5);
        const LowestPriceTally tally = TallyTopRows(table, 4);
        EXPECT_EQ(tally.rows, 4);
        EXPECT_EQ(tally.withDistance, 2);
        EXPECT_EQ(tally.without, (QStringList{S("C"), S("D")}));
    }
    {
        SCOPED_TRACE("a stop before the first request for many");
        PricedTable table(sites);
        table.together = true;
        const LowestPriceOutcome outcome = RunLowestPriceScan(table, 4, [] { return true; });
        EXPECT_TRUE(outcome.stopped);
        EXPECT_TRUE(table.requests.empty());
        EXPECT_TRUE(table.fetched.empty());
    }
}

TEST(LowestPriceScan, ClosingTheProgramStartsNoFurtherFetch)
{
    PricedTable table({{S("A"), 1000, 5, 5.5}, {S("B"), 1000, 6, 6.5}, {S("C"), 1000, 7, 7.5}});
    table.duringFetch = [](int count) {
        if (count == 1)
            BeginProgramClosing();
    };
    EXPECT_THROW(RunLowestPriceScan(table, 3), ProgramClosing);
    ResetProgramClosing();
    EXPECT_EQ(table.fetched, (std::vector<QString>{S("A")}));
}

TEST(LowestPriceScan, EndTextsSayWhichTopRowsHaveNoRoadDistance)
{
    const auto tally = [](int rows, QStringList without) {
        LowestPriceTally t;
        t.rows = rows;
        t.withDistance = rows - static_cast<int>(without.size());
        t.without = std::move(without);
        return t;
    };
    const QString done = S("計算が完了しました。\r\n所要時間：12秒");
    const struct {
        const char *name;
        LowestPriceTally tally;
        QString completion;
    } cases[] = {
        {"every top row got its distance: the message as it was", tally(3, {}), done},
        {"no top rows at all (N below 1)", tally(0, {}), done},
        {"one row left", tally(3, {S("東処分場")}),
         done + S("\r\n\r\n上位3件のうち、運搬距離が入ったのは2件です。\r\n道のり距離を取得できな"
                  "かった処分場（直線距離のまま）：\r\n・東処分場")},
        {"none got one: five names, the rest counted", tally(7, {S("a"), S("b"), S("c"), S("d"), S("e"), S("f"), S("g")}),
         done + S("\r\n\r\n上位7件のうち、運搬距離が入ったのは0件です。\r\n道のり距離を取得できな"
                  "かった処分場（直線距離のまま）：\r\n・a\r\n・b\r\n・c\r\n・d\r\n・e\r\nほか2件")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LowestPriceCompletionText(12, c.tally), c.completion);
    }
    EXPECT_EQ(LowestPriceStoppedText(3, tally(2, {})),
              S("最安値の計算を中止しました。\r\n所要時間：3秒\r\n\r\n上位2件のうち、運搬距離が入"
                "ったのは2件です。"));
    // The three-failure abort: with the page's reason, or else that the route service answered
    // too slowly.
    EXPECT_EQ(LowestPriceAbortText(),
              S("最安値の計算に連続で失敗したため、\r\n処理を中断します。\r\n\r\nルート検索サービスの応答が遅く、"
                "待ち時間内に道のり距離が届きませんでした。\r\n時間をおいて再度実行してください。"));
    EXPECT_EQ(LowestPriceAbortText(S("理由\r\n対処")),
              S("最安値の計算に連続で失敗したため、\r\n処理を中断します。\r\n\r\n理由\r\n対処"));
}
