// Speed of the calculation engine on a synthetic data folder of 30,000 disposal sites, all
// within 60 km of the job site, and a construction-package table of 20,000 lines. The
// tables are written through the real file formats into a temporary folder.
#include "TestFiles.h"
#include "calc/COutputDataManager.h"
#include "datastore/CSekouPackageData.h"
#include "datastore/CSyobunjoList.h"
#include "datastore/CSyobunjoSource.h"
#include "platform/Conversions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// Six digits in the site codes hold this count, as the last site is 29999. Each site's row in DT19
// and its row in DC01 come from the same pass of one loop, so the two tables stay matched when the
// count changes.
constexpr int kSites = 30000;
constexpr int kPackageLines = 20000;
constexpr double kJobX = -150000.0;
constexpr double kJobY = 20000.0;

// Needed beside QStringLiteral, which takes only a literal: the texts in items and the section
// names of DB01 reach this as pointers at run time.
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The folder is written once and shared by every benchmark of the program.
const TempAppFolder &Folder()
{
    // The lambda runs on the first call alone, and the pointer keeps the folder until the program
    // ends. The benchmarks call Folder() ahead of their timed loops, so writing the tables is not
    // counted, and ahead of building any reader, as the readers are given no path.
    static const std::unique_ptr<TempAppFolder> app = [] {
        auto folder = std::make_unique<TempAppFolder>();
        const QString dat = folder->DataDir();
        WriteUtf8Ini(dat + QStringLiteral("SyobunjoKikakuSource.ini"),
                     Q("[処分費目]\nｺﾝｸﾘｰﾄ塊\nｱｽﾌｧﾙﾄ塊\n建設発生土\n"));
        const char *items[] = {"ｺﾝｸﾘｰﾄ塊・ｱｽﾌｧﾙﾄ塊", "コンクリート塊、建設発生土",
                               "ｺﾝｸﾘｰﾄ塊", "コンクリート塊・アスファルト塊・建設発生土"};
        QStringList sites{Q("番号,,,,,コード,費目,名称,,,処分費,単位")};
        QStringList coordinates;
        quint32 seed = 12345;
        const auto random = [&seed] { // deterministic, uniform in [0, 1)
            // The product wraps at 32 bits by unsigned arithmetic. The upper 24 bits divided by
            // 2^24 give at most 16777215/16777216, so 1 is never reached.
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) / 16777216.0;
        };
        for (int i = 0; i < kSites; ++i) {
            QStringList f(22);
            f[0] = QString::number(i);
            f[5] = QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0'));
            // The remainders by 4 and by 50 together give 100 different cost-item texts, which
            // repeat from site 100 on.
            f[6] = Q(items[i % 4]) + QStringLiteral("(区分%1)").arg(i % 50);
            f[7] = QStringLiteral("処分場%1").arg(i);
            // Prices run from 500 to 4499: site 0 gets 500, site 109 gets 500 + 4033 % 4000 = 533.
            f[10] = QString::number(500 + (i * 37) % 4000);
            f[11] = Q("t");
            f[21] = Q("積算資料");
            sites << f.join(QLatin1Char(','));
            // Anywhere within 55 km; codes in small letters to exercise the case rule.
            const double r = 55000.0 * std::sqrt(random());
            // The radius draws first and the angle second, in separate statements, so the sequence
            // and the coordinates are the same in every run. The square root above spreads the
            // sites evenly over the disc; without it they would crowd round the job site.
            const double a = 6.283185307179586 * random();
            coordinates << QStringLiteral("%1,s%2,%3,%4")
                               .arg(i)
                               .arg(i, 6, 10, QLatin1Char('0'))
                               .arg(FloatToText(std::round(kJobX + r * std::cos(a))),
                                    FloatToText(std::round(kJobY + r * std::sin(a))));
        }
        WriteTable(dat + QStringLiteral("DT19.txt"), sites);
        WriteTable(dat + QStringLiteral("DC01.txt"), coordinates);

        QStringList db01;
        for (const char *name : {"直接掘削積込み10t DID無", "直接掘削積込み10t DID有", "10t DID無",
                                 "10t DID有", "4t DID無", "4t DID有", "2t DID無 機械",
                                 "2t DID有 機械", "2t DID無 人力", "2t DID有 人力",
                                 "切削10t DID無", "切削10t DID有"}) {
            db01 << Q("[") + Q(name) + Q("]");
            for (int km = 0; km < 60; km += 2)
                db01 << QStringLiteral("%1,%2").arg(km).arg(0.3 + km * 0.01);
        }
        WriteTable(dat + QStringLiteral("DB01.txt"), db01);
        WriteTable(dat + QStringLiteral("DR01.txt"), {Q("基本"), Q("15000")});
        WriteTable(dat + QStringLiteral("DT02.txt"), {Q("地区"), Q("4000"), Q("4200")});
        WriteTable(dat + QStringLiteral("DS24.txt"), {Q("車種1"), Q("30000"), Q("25000"), Q("20000")});
        WriteTable(dat + QStringLiteral("DS22.txt"), {Q("車種2"), Q("8000"), Q("6000"), Q("5000")});
        WriteUtf8Ini(dat + QStringLiteral("DTTankaSuryo.ini"),
                     Q("[ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量]\n1\n1\n1.2\n1\n[ﾀﾞﾝﾌﾟﾄﾗｯｸ4t数量]\n1\n1\n1\n1\n"
                       "[ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量]\n1\n1\n1\n1\n[ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(路面切削)]\n1\n1\n1\n1\n"));

        // Packages of 20 lines each (title, row, 17 bands, empty line); the one searched for
        // is the last.
        QStringList dsp2;
        // Each pass adds 20 lines, so the loop ends after 1000 packages with exactly 20,000 lines.
        for (int p = 0; dsp2.size() < kPackageLines; ++p) {
            // The sizes cycle through 4t, 6t and 8t and the district text is the one for "no", so
            // none of these titles can be taken for the 10t package added last.
            dsp2 << QStringLiteral("土砂運搬 ﾀﾞﾝﾌﾟﾄﾗｯｸ%1t 積込機械 番号%2 DID区間無し").arg(p % 3 * 2 + 4).arg(p);
            dsp2 << QStringLiteral("P,3.5,%1,x,x,1234.5,33,33,25,25,12,12,28000,16000,4000").arg(p % 3);
            // The upper limits go from 4.0 (b = 1) to 60.0 (b = 17), the prices from 1555.5 to
            // 6691.5.
            for (int b = 1; b <= 17; ++b)
                dsp2 << QStringLiteral("B,%1,,,,%2").arg(3.5 * b + 0.5).arg(1234.5 + 321 * b);
            dsp2 << QString();
        }
        // The title is in full-width letters, while the callers mix widths: Prepare passes a
        // half-width 10t, BM_PackageSearch a half-width DID. Finding it therefore takes a
        // comparison that ignores width.
        dsp2 << Q("土砂運搬 ダンプトラック１０ｔ 積込機械 最後 ＤＩＤ区間有り")
             << Q("P,5.0,0,x,x,1500,33,33,25,25,12,12,28000,16000,4000") << Q("B,60,,,,9000");
        WriteTable(dat + QStringLiteral("DSP2.txt"), dsp2);
        return folder;
    }();
    return *app;
}

void BM_BuildSiteLists(benchmark::State &state)
{
    Folder();
    for (auto _ : state) {
        // The source is built inside the loop, so its cost counts in every pass along with the
        // three lists that share it.
        const CSyobunjoSource source;
        CSyobunjoList lists[] = {CSyobunjoList(0, source), CSyobunjoList(1, source),
                                 CSyobunjoList(2, source)};
        benchmark::DoNotOptimize(lists[0].Count());
    }
}
BENCHMARK(BM_BuildSiteLists)->Unit(benchmark::kMillisecond);

void BM_ConstructDriver(benchmark::State &state)
{
    Folder();
    for (auto _ : state) {
        COutputDataManager driver;
        benchmark::DoNotOptimize(driver.SiteList(0)->Count());
    }
}
BENCHMARK(BM_ConstructDriver)->Unit(benchmark::kMillisecond);

// Arg 0: labour-productivity method, 1: construction-package method.
void Prepare(COutputDataManager &driver, int method)
{
    if (method == 0) {
        driver.SetBugakariConditions(1, false, 0, 0);
    } else {
        driver.SelectCostItem(0);
        // These three texts name the package at the very end of DSP2.
        driver.SetPackageConditions(Q("10t"), Q("積込機械"), Q("ＤＩＤ区間有り"));
        driver.SetPackageDistrictPrices(1);
    }
    driver.SetSortMode(SortMode::ByDistance);
}

void BM_CalculateRebuild(benchmark::State &state)
{
    Folder();
    COutputDataManager driver;
    Prepare(driver, static_cast<int>(state.range(0)));
    // Raised before use, so the passes alternate between X = -149999.5 and -150000.0 and no two in
    // a row share a job site.
    int run = 0;
    for (auto _ : state) {
        // A new job-site text every run: the rows are built afresh.
        driver.SetJobSiteCoordinates(35, 135, kJobX + (++run % 2) * 0.5, kJobY);
        benchmark::DoNotOptimize(driver.Calculate(false)->Count());
    }
    state.counters["rows"] = driver.ResultList()->Count();
}
BENCHMARK(BM_CalculateRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CalculateReprice(benchmark::State &state)
{
    Folder();
    COutputDataManager driver;
    Prepare(driver, static_cast<int>(state.range(0)));
    driver.SetJobSiteCoordinates(35, 135, kJobX, kJobY);
    // Untimed first calculation: it builds the rows, so that the loop finds them there from its
    // first pass.
    driver.Calculate(true);
    bool changed = false;
    for (auto _ : state) {
        // The same job site: every listed row is looked up in the site list and re-priced;
        // every other run announces a cost-item change (check of every row's site first).
        changed = !changed;
        // The flag is flipped before the call, so the first timed pass announces a change and the
        // second does not.
        benchmark::DoNotOptimize(driver.Calculate(changed)->Count());
    }
    state.counters["rows"] = driver.ResultList()->Count();
}
BENCHMARK(BM_CalculateReprice)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PackageSearch(benchmark::State &state)
{
    Folder();
    // Built outside the loop: reading the table is not timed, only the search.
    CSekouPackageData table;
    for (auto _ : state)
        benchmark::DoNotOptimize(table.FindPackage(Q("１０ｔ"), Q("積込機械"), Q("DID区間有り")));
    state.counters["lines"] = table.LineCount();
}
BENCHMARK(BM_PackageSearch)->Unit(benchmark::kMillisecond);

} // namespace
