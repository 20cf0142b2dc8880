#pragma once

#include "calc/COutputDataManager.h"
#include "cli/CliOptions.h"
#include "estimate/ConditionModel.h"
#include "roads/RoadDistanceRun.h"
#include "roads/RoadRouter.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

class JobsFile;

// The road-data options of rabineku-calc, taken out of the command line before the rest is
// parsed:
//   --import-roads FILE [--roads-name NAME]   import an OSM extract (NAME: the file's name)
//   --roads                                   list the installed road data
//   --road-distances N [--roads-name NAME] [--truck goods|hgv] [--snap-km KM]
//                                             the top N rows get road distances
struct RoadOptions {
    QString importFile;
    QString name;
    bool list = false;
    int distances = 0; // 0: none asked for
    std::optional<TruckProfile> truck;
    double snapKm = RoadRouter::kDefaultSnapKm;

    bool IsCommand() const { return !importFile.isEmpty() || list; }
};

// Takes the road options out of args. False, with error naming the argument, on a bad one.
bool TakeRoadOptions(QStringList &args, RoadOptions &options, QString &error);
QString RoadUsage();

// --import-roads and --roads: the exit status.
int RunRoadCommand(const RoadOptions &options);

// The truck's profile for the conditions: the labour-productivity method's 10 t haul types
// drive as heavy goods vehicles, its 4 t and 2 t ones as goods vehicles; the package method
// names no truck size and drives as a heavy goods vehicle (the stricter: a road open to it is
// open to the smaller truck). --truck overrides.
TruckProfile TruckFor(const RoadOptions &options, const CalcConditions &conditions);

// The road data for --road-distances, opened and checked; nothing, with the message on
// standard error, when it cannot be used.
std::optional<RoadRouter> OpenRoadRouter(const RoadOptions &options, TruckProfile profile);

// The columns the output gains with --road-distances: where the distance came from and why a
// row has no road-data distance, and the road data used.
QStringList RoadColumnNames();
QStringList RoadColumnCells(const RoadDistanceNotes &notes, const RoadRouter &router, const CDisplayCalcResultData &row);

// A batch with road distances: each thread prices its jobs with a driver of its own (loaded
// as start-up loads it) and runs the lowest-price run on road data for each, as a single job
// would; the output is that of the batch, in the order of the file, with the road columns.
// firstDriver: the driver already loaded, used by the first thread. Returns the exit status.
struct RoadBatchSettings {
    OutputFormat format = OutputFormat::Csv;
    bool best = false;
    SortMode order = SortMode::ByAmount;
    int threads = 1;
    QString noSiteMessage;
};
int RunRoadBatch(JobsFile &jobs, COutputDataManager &firstDriver, const CalcConditions &conditions,
                 const RoadRouter &router, int n, const RoadBatchSettings &settings, std::FILE *out);
