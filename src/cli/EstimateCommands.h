#pragma once

#include "estimate/ConditionModel.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CDisplayCalcResultList;
class QCommandLineParser;
struct CliOptions;

// The saved-estimate options of rabineku-calc:
//   --save-estimate NAME   saves the job just priced as an estimate of job name NAME
//   --estimates            lists the saved estimates (table, csv or json)
//   --estimate ID          prints one saved estimate as it was saved (csv or json)
//   --estimates-db WHERE   with any of them: the store, "sqlite:PATH" or a libpq connection
//                          string; by default the user's setting 見積の保存先
//   --estimates-copy --from sqlite:PATH --to CONNINFO
//                          copies every estimate of one store into another, each once
struct EstimateOptions {
    std::optional<QString> saveName;
    bool list = false;
    std::optional<qint64> showId;
    std::optional<QString> db; // --estimates-db, as given (checked)
    bool copy = false;
    QString from, to; // --estimates-copy's stores, as given (checked)

    // --estimates, --estimate or --estimates-copy: the run reads (or copies) the saved
    // estimates and prices nothing.
    bool IsQuery() const { return list || showId.has_value() || copy; }
};

// The saved-estimate options, for the command line's parser.
QList<QCommandLineOption> EstimateCommandOptions();
// Reads them from a parser that has parsed the command line; false with error set when one
// is refused.
bool ReadEstimateOptions(const QCommandLineParser &parser, EstimateOptions &o, QString &error);
// The combinations with the other options that are refused; empty when all is well.
QString CheckEstimateOptions(const CliOptions &o);
QString EstimateUsage();

// --estimates / --estimate: prints to standard output, returns the exit status.
int RunEstimateQuery(const CliOptions &o);

// What the priced job was, in the words of the condition panel, for saving it.
struct PricedJob {
    CalcConditions conditions;
    int debrisWorkIndex = -1;
    int loadingIndex = -1;
    QString district;        // the district's name
    double x = 0.0, y = 0.0; // metres, plane rectangular zone VI
};
// --save-estimate: saves the rows of list as the estimate of job; returns the exit status.
int SavePricedJob(const CliOptions &o, const PricedJob &job, const CDisplayCalcResultList &list);
