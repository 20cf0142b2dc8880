// The results tab at 30,000 synthetic disposal sites (the data tool's synthetic runtime folder,
// job site in the middle of the sites' area): a calculation with its grid shown, and a
// re-sort (by distance, by amount) with its grid shown, each beside its floor, the same work
// on the driver's list without any grid. Run offscreen; the grid's visible rows are painted.
//
//   build/bench/bench_results --benchmark_enable_random_interleaving=true
#include "SyntheticData.h"

#include "calc/CDisplayCalcResultList.h"
#include "calc/COutputDataManager.h"
#include "estimate/CalculationRun.h"
#include "estimate/ConditionModel.h"
#include "estimate/StartupLoader.h"
#include "forms/results/ResultGrid.h"
#include "forms/results/TResultsTab.h"
#include "platform/AppFolder.h"

#include <QApplication>
#include <QRadioButton>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kSites = 30000;
// The middle of the synthetic sites' area (plane rectangular zone VI, metres).
constexpr double kJobX = -165000.0;
constexpr double kJobY = 35000.0;

CalcConditions Conditions()
{
    CalcConditions c;
    c.method = kBugakariMethod;
    return c;
}

struct Shown {
    QTemporaryDir dir;
    ReferenceData data;
    std::unique_ptr<TResultsTab> tab;
};

Shown &Tab()
{
    static Shown *shown = [] {
        auto *s = new Shown;
        const QString error = WriteSyntheticRuntime(s->dir.path(), SyntheticSize{kSites, 44});
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
        SetAppFolder(s->dir.path());
        LoadReferenceData(s->data);
        s->tab = std::make_unique<TResultsTab>();
        s->tab->SetDriver(s->data.driver.get());
        s->tab->Load();
        s->tab->resize(1162, 631);
        s->tab->show();
        s->tab->Calculate(Conditions(), kJobX, kJobY, false);
        QCoreApplication::processEvents();
        return s;
    }();
    return *shown;
}

void Paint(TResultsTab &tab)
{
    tab.Grid()->viewport()->repaint();
}

double Min(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

// A calculation for a new job site (the rows are rebuilt), alternating between two sites a
// metre apart, with the grid refilled and painted.
void CalculationWithGrid(benchmark::State &state)
{
    Shown &s = Tab();
    int i = 0;
    for (auto _ : state) {
        s.tab->Calculate(Conditions(), kJobX + (++i % 2), kJobY, false);
        Paint(*s.tab);
    }
    state.counters["rows"] = s.tab->RowCount();
}

// The floor: the same calculation on the driver alone.
void CalculationFloor(benchmark::State &state)
{
    Shown &s = Tab();
    CalculationRun run(*s.data.driver);
    run.SetConditions(Conditions());
    int i = 0;
    for (auto _ : state) {
        run.SetJobSite(kJobX + (++i % 2), kJobY);
        benchmark::DoNotOptimize(run.Calculate(SortMode::ByAmount, false));
    }
    s.tab->Calculate(Conditions(), kJobX, kJobY, false); // the tab shows the driver's rows again
}

// A re-sort as the sort choice gives it, alternating by distance and by amount, with the grid
// refilled and painted.
void ResortWithGrid(benchmark::State &state)
{
    Shown &s = Tab();
    bool distance = false;
    for (auto _ : state) {
        distance = !distance;
        (distance ? s.tab->RadioSortDistance() : s.tab->RadioSortAmount())->click();
        Paint(*s.tab);
    }
    s.tab->RadioSortAmount()->click();
    state.counters["rows"] = s.tab->RowCount();
}

// The floor: the same orders of the driver's list alone.
void ResortFloor(benchmark::State &state)
{
    Shown &s = Tab();
    CDisplayCalcResultList *list = s.data.driver->ResultList();
    bool distance = false;
    for (auto _ : state) {
        distance = !distance;
        if (distance)
            list->SortByDistance();
        else
            list->RankByAmount();
    }
    list->RankByAmount();
}

void Configure(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics("min", Min)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(CalculationWithGrid)->Apply(Configure);
BENCHMARK(CalculationFloor)->Apply(Configure);
BENCHMARK(ResortWithGrid)->Apply(Configure);
BENCHMARK(ResortFloor)->Apply(Configure);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
