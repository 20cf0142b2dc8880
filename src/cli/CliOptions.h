#pragma once

#include "calc/COutputDataManager.h"
#include "cli/EstimateCommands.h"
#include "datastore/HaulTypes.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

enum class OutputFormat { Table,
                          Csv,
                          Json };

// The command line of rabineku-calc, parsed but not yet checked against the data.
struct CliOptions {
    QString appDir;             // empty: the data folder of the executable's folder
    bool toLatLon = false;      // --to-latlon X Y
    std::optional<double> x, y; // --x, --y (or the two values of --to-latlon)
    QString jobsFile;           // --jobs FILE
    CalcMethod method = kPackageMethod;
    QString district; // index or exact name; empty: the initial district
    int costItem = 0;
    int haulType = 0;
    int debrisWork = 0;
    int loading = 0;
    bool dumpTruckBrought = true;
    bool did = false;
    SortMode sortMode = SortMode::ByAmount;
    OutputFormat format = OutputFormat::Table;
    bool formatGiven = false;
    bool best = false;
    std::vector<std::pair<QString, double>> haulEdits; // --haul NAME=KM, in order
    std::vector<std::pair<QString, qint32>> feeEdits;  // --fee NAME=YEN, in order
    bool help = false;
    bool strict = false;       // --strict: any data report ends the run with 1
    int threads = 0;           // --threads N: pricing threads of --jobs; 0: one per core
    EstimateOptions estimates; // --save-estimate, --estimates, --estimate
};

// Parses arguments (without the program name). On a bad argument returns nothing and sets
// error to a message naming it.
std::optional<CliOptions> ParseCliOptions(const QStringList &arguments, QString &error);

QString CliUsage();
void PrintUsage(std::FILE *to);
// An argument refused (while parsing or against the data): the message, then the usage, on
// standard error; returns the status for bad arguments.
int RefuseArgument(const QString &message);
