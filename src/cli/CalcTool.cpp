/*
 * Carries a run from the command line to an exit status. RunCalcTool takes the road options out of
 * the arguments, parses the rest and passes them to RunParsed, which answers help, coordinate
 * conversion and estimate queries before loading reference data. For a pricing it resolves the
 * chosen indexes to texts, loads the data, resolves the district and gives one CalculationRun to
 * RunSingle or RunBatch. Two globals link these steps: g_road holds the road options and router,
 * and g_reports points at the message counter of a --strict run. Failures are reported where they
 * are found and travel back as a non-zero status.
 */
#include "cli/CalcTool.h"

#include "calc/CDisplayCalcResultList.h"
#include "calc/COutputDataManager.h"
#include "estimate/CalculationRun.h"
#include "estimate/ConditionModel.h"
#include "estimate/ReferenceDataCheck.h"
#include "estimate/RowSources.h"
#include "estimate/StartupLoader.h"
#include "calc/BatchPricing.h"
#include "cli/BatchRun.h"
#include "cli/CliOptions.h"
#include "cli/CliReport.h"
#include "cli/EstimateCommands.h"
#include "cli/JobsFile.h"
#include "cli/ResultWriter.h"
#include "cli/RoadCommands.h"
#include "datastore/DataFolder.h"
#include "platform/AppError.h"
#include "platform/AppFolder.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"

#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <thread>

namespace {

// Shared by the single run and both kinds of batch, so a job site without a site in reach is
// reported in the same words everywhere.
const QString kNoSiteMessage = QStringLiteral(
    "60km以内に登録された処分場が見つかりませんでした。\r\n入力された座標を確認してください。");

// An index into a choice list: a bad argument when the list has no such item, a data error
// when the list itself is empty (its file or section is missing).
int CheckIndex(const QStringList &list, int index, const char *option, const QString &listName)
{
    // Tested before the range: with an empty list the message below would offer the range 0..-1
    // and blame the argument for missing data.
    if (list.isEmpty()) {
        Err(QStringLiteral("the choice list %1 is empty in %2").arg(listName, GetDataFolder()));
        return kDataError;
    }
    // Only the upper bound is tested, because ParseIndex has already refused negative indexes.
    // With 3 items, 0 to 2 pass and 3 is refused.
    if (index >= list.size()) {
        return RefuseArgument(QStringLiteral("%1 %2: the list %3 has %4 items (0..%5)")
                                  .arg(QLatin1String(option))
                                  .arg(index)
                                  .arg(listName)
                                  .arg(list.size())
                                  .arg(list.size() - 1));
    }
    return kOk;
}

// Three ways to a district: none given takes the initial one of the data, a whole number is an
// index, and other text is looked up as a name. A value that reads as a number is never tried as a
// name.
int ResolveDistrict(const CliOptions &o, const ReferenceData &data, int &district)
{
    const QStringList &names = data.districts;
    if (names.isEmpty()) {
        Err(QStringLiteral("no district list in %1").arg(GetDataFolder()));
        return kDataError;
    }
    if (o.district.isEmpty()) {
        district = data.initialDistrict;
        // This index comes from the data and not from the user, so a bad one is a data error and
        // the usage is not shown.
        if (district < 0 || district >= names.size()) {
            Err(QStringLiteral("the initial district (index %1) is not in the district list; give --district")
                    .arg(district));
            return kDataError;
        }
        return kOk;
    }
    qint32 index = 0;
    if (TryTextToInt(o.district, index)) {
        // The parser keeps --district as plain text, so unlike the other indexes this one still
        // has to be tested for being negative.
        if (index < 0 || index >= names.size()) {
            return RefuseArgument(QStringLiteral("--district %1: the district list has %2 districts (0..%3)")
                                      .arg(o.district)
                                      .arg(names.size())
                                      .arg(names.size() - 1));
        }
        district = index;
        return kOk;
    }
    // The name must match an entry exactly; indexOf gives -1 when there is none, and the first
    // entry when a name occurs twice.
    district = static_cast<int>(names.indexOf(o.district));
    if (district < 0) {
        return RefuseArgument(QStringLiteral("--district: no district named '%1'").arg(o.district));
    }
    return kOk;
}

// Resolves the chosen indexes to the texts the condition panel would show, through the same
// choice lists.
int ResolveConditions(const CliOptions &o, CalcConditions &c)
{
    c.method = o.method;
    c.costItem = o.costItem;
    c.haulType = o.haulType;
    c.did = o.did;
    c.dumpTruckBrought = o.dumpTruckBrought;
    // The choice list classes are built on a target. Here it is only handed to them and never read
    // back; the lists come from List().
    PlainChoiceList target;
    int status = kOk;
    if (o.method == kBugakariMethod) {
        // The assignment inside the condition is intended: success is 0, so any other status
        // returns at once. The cost item is checked first because it selects the haul type list
        // below.
        if ((status = CheckIndex(CHimokuRowSource().Items(), o.costItem, "--cost-item", QStringLiteral("Himoku_RowSource.ini"))))
            return status;
        CSyubetsuComboBox haulTypes(target);
        if ((status = CheckIndex(haulTypes.List(o.costItem), o.haulType, "--haul-type", QStringLiteral("Syubetsu_RowSource.ini"))))
            return status;
        c.haulTypeText = haulTypes.List(o.costItem)[o.haulType]; // shown at the head of a saved estimate
        return kOk;
    }
    if ((status = CheckIndex(CSPHimokuRowSource().Items(), o.costItem, "--cost-item", QStringLiteral("SPHimoku_RowSource.ini"))))
        return status;
    CSPSyubetsuComboBox haulTypes(target);
    const QStringList &haulList = haulTypes.List(o.costItem);
    if ((status = CheckIndex(haulList, o.haulType, "--haul-type", QStringLiteral("SPSyubetsu_RowSource.ini"))))
        return status;
    c.haulTypeText = haulList[o.haulType];
    // The debris work and loading lists are consulted only for haul types that ask for this
    // further choice. For the others --debris-work and --loading are not checked and their texts
    // stay unset.
    PackageFurtherChoice further{};
    if (PackageHaulTypeChoice(o.haulType, further) && further == PackageFurtherChoice::DebrisWorkAndLoading) {
        CSPGaraHasseiComboBox debris(target);
        const QStringList &debrisList = debris.List(o.costItem);
        if ((status = CheckIndex(debrisList, o.debrisWork, "--debris-work", QStringLiteral("SPGaraHassei_RowSource.ini"))))
            return status;
        c.debrisWorkText = debrisList[o.debrisWork];
        CSPTsumikomiComboBox loading(target);
        // The loading list depends on the cost item and the debris work together, so both indexes
        // must have passed their checks before this one is chosen.
        const QStringList &loadingList =
            loading.List(CSPTsumikomiComboBox::ListIndex(o.costItem, o.debrisWork));
        if ((status = CheckIndex(loadingList, o.loading, "--loading", QStringLiteral("SPTsumikomiKubun_RowSource.ini"))))
            return status;
        c.loadingText = loadingList[o.loading];
    }
    c.refuseTypeText = ReadRefuseTypeItem(RefuseTypeFolder());
    c.loadClassText = LoadClassItem();
    return kOk;
}

CDisplayCalcResultList *CalculateJob(CalculationRun &run, SortMode sortMode, double x, double y)
{
    // Calculate takes no coordinates, so the job site has to be in the run before it is called.
    run.SetJobSite(x, y);
    return run.Calculate(sortMode, false);
}

// Counts the data reports that go to standard error (warnings and errors of the program's
// own), for --strict.
class CountingMessages : public MessageService {
public:
    explicit CountingMessages(MessageService &inner)
        : inner_(inner) {}
    MessageAnswer Show(const QString &caption, const QString &text, MessageIcon icon,
                       MessageButtons buttons) override
    {
        // Other icons, such as plain information, pass through uncounted and so never end a
        // --strict run.
        if (icon == MessageIcon::Warning || icon == MessageIcon::Error)
            ++count;
        return inner_.Show(caption, text, icon, buttons);
    }
    // Not reset during a run: after one report each later StrictStop of that run answers true.
    int count = 0;

private:
    // Held by reference, so the wrapped service must outlive this object.
    MessageService &inner_;
};

CountingMessages *g_reports = nullptr; // set while a --strict run counts

// --road-distances: the options, and the road data opened for the run.
struct RoadRun {
    RoadOptions options;
    // Empty unless road distances were asked for; RunSingle and RunBatch test it to decide whether
    // the road steps apply.
    std::optional<RoadRouter> router;
    CalcConditions conditions;
};
// RunCalcTool fills the options; RunParsed adds the conditions and the router before any job is
// priced.
RoadRun g_road;

// With --strict, a data report so far ends the run before results are printed.
bool StrictStop(const CliOptions &o)
{
    if (!o.strict || !g_reports || g_reports->count == 0)
        return false;
    Err(QStringLiteral("--strict: the data has problems (reported above); no results are printed"));
    return true;
}

// The results could not be written whole: the run failed, whatever was written.
int OutputFailed()
{
    // errno is read at this point, so call this straight after the failed write, before another
    // library call can change it. strerror answers in the encoding of the locale, hence
    // fromLocal8Bit.
    Err(QStringLiteral("cannot write the results to standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    return kDataError;
}

// One pricing thread per processor core.
int DefaultThreads()
{
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency answers 0 when the number of cores is unknown; one thread is used then.
    return cores > 0 ? static_cast<int>(cores) : 1;
}

bool IsEmpty(CDisplayCalcResultList *list)
{
    // Moves the list's own position to the start, and being at the end there means no rows. Don't
    // call it in the middle of a walk over the same list.
    list->First();
    return list->IsEnd();
}

// One edit as the grid applies it with Enter: the row's haul distance or manual fee is set
// (the other keeps its value) and the rows are re-priced and re-ordered.
CDisplayCalcResultList *ApplyEdit(CalculationRun &run, CDisplayCalcResultList *list, const QString &name,
                                  std::optional<double> km, std::optional<qint32> fee)
{
    CDisplayCalcResultData *row = list->FindByName(name);
    // A name without a row is reported but does not fail the run: the list comes back unchanged
    // and the remaining edits still apply.
    if (!row) {
        Err(QStringLiteral("no result row named '%1'; edit ignored").arg(name));
        return list;
    }
    return run.ApplyEdit(*row, km, fee);
}

// Prices one job site, applies the edits and the road search, and only then writes. Everything
// that can add a data report comes before the StrictStop test, so a stopped run has printed no
// results.
int RunSingle(const CliOptions &o, CalculationRun &run, const PricedJob &job)
{
    CDisplayCalcResultList *list = CalculateJob(run, o.sortMode, *o.x, *o.y);
    ResultWriter writer(stdout, o.format, o.best);
    if (IsEmpty(list)) {
        // Not a failure in itself: the output is still begun and ended, around no rows.
        Err(kNoSiteMessage);
    } else {
        // Each edit works on the list the one before it returned. Haul edits all come before fee
        // edits, whatever their order on the command line.
        for (const auto &[name, km] : o.haulEdits)
            list = ApplyEdit(run, list, name, km, std::nullopt);
        for (const auto &[name, fee] : o.feeEdits)
            list = ApplyEdit(run, list, name, std::nullopt, fee);
    }
    RoadDistanceNotes notes;
    if (g_road.router && !IsEmpty(list)) {
        list = RunRoadLowestPrice(run, *g_road.router, *o.x, *o.y, g_road.options.distances, o.sortMode, notes);
        // A road data error is reported, but the results are still written.
        if (!notes.dataError.isEmpty())
            Err(notes.dataError);
    }
    // Set even when the list is empty, so the columns do not depend on the rows. The function
    // refers to notes, which must therefore live until the rows are written.
    if (g_road.router)
        writer.SetExtraColumns(RoadColumnNames(), [&notes](const CDisplayCalcResultData &row) {
            return RoadColumnCells(notes, *g_road.router, row);
        });
    if (StrictStop(o))
        return kDataError;
    const QString incomplete = IncompletePricesText(run.Driver());
    if (!incomplete.isEmpty())
        Err(incomplete);
    writer.Begin();
    writer.WriteRows(*list);
    if (!writer.End())
        return OutputFailed();
    if (!o.estimates.saveName)
        return kOk;
    // By now the results are on standard output; a refusal or a failed save changes only the exit
    // status.
    if (const QString refusal = EstimateSaveRefusal(run.Driver()); !refusal.isEmpty()) {
        Err(refusal);
        return kDataError;
    }
    return SavePricedJob(o, job, *list);
}

int RunBatch(const CliOptions &o, CalculationRun &run)
{
    JobsFile jobs(o.jobsFile);
    if (!jobs.IsOpen()) {
        Err(QStringLiteral("cannot read %1: %2").arg(o.jobsFile, jobs.ErrorString()));
        return kDataError;
    }
    // Stops on reports made while loading, before the first byte of output. Reports made during
    // the pricing are caught by the stop function given to RunJobsBatch.
    if (StrictStop(o))
        return kDataError;
    // Road batches have a runner of their own, which gets its conditions from g_road and whose
    // status is returned as it is.
    if (g_road.router) {
        RoadBatchSettings road;
        road.format = o.format;
        road.best = o.best;
        road.order = o.sortMode;
        road.threads = o.threads > 0 ? o.threads : DefaultThreads();
        road.noSiteMessage = kNoSiteMessage;
        return RunRoadBatch(jobs, run.Driver(), g_road.conditions, *g_road.router, g_road.options.distances, road,
                            stdout);
    }
    const BatchPricing pricing(run.Driver());
    const QString incomplete = IncompletePricesText(run.Driver());
    if (!incomplete.isEmpty())
        Err(incomplete);
    BatchRunSettings settings;
    settings.format = o.format;
    settings.best = o.best;
    settings.order = o.sortMode;
    // The parser refuses a typed count below 1, so a value that is not above 0 can only mean that
    // --threads was not given.
    settings.threads = o.threads > 0 ? o.threads : DefaultThreads();
    settings.noSiteMessage = kNoSiteMessage;
    bool written = false;
    const BatchEnd end = RunJobsBatch(jobs, pricing, settings, stdout, {Err, [&o] { return StrictStop(o); }}, written);
    // Tested before the end state, since a batch that priced every job has still failed when its
    // output was cut short.
    if (!written)
        return OutputFailed();
    // Skipped lines and a --strict stop both give the data error status, even though the other
    // jobs' rows were written.
    return end == BatchEnd::AllJobs ? kOk : kDataError;
}

// Declared ahead because RunCalcTool calls it from outside the unnamed namespace, above its
// definition.
int RunParsed(const CliOptions &o);

} // namespace

int RunCalcTool(const QStringList &args)
{
    QString error;
    QStringList rest = args;
    // The road options must leave the list first: ParseCliOptions does not know them and would
    // refuse them as unknown arguments.
    if (!TakeRoadOptions(rest, g_road.options, error))
        return RefuseArgument(error);
    if (g_road.options.IsCommand())
        return RunRoadCommand(g_road.options);
    const std::optional<CliOptions> parsed = ParseCliOptions(rest, error);
    // Every refusal of an argument, found while parsing or against the data, shows the usage
    // (RefuseArgument); a saved estimate that is not there is no misused argument and does not.
    return parsed ? RunParsed(*parsed) : RefuseArgument(error);
}

namespace {

int RunParsed(const CliOptions &o)
{
    if (o.help) {
        PrintUsage(stdout);
        return kOk;
    }
    if (o.toLatLon) {
        double latitude = 0;
        double longitude = 0;
        CalculationRun::LatitudeLongitude(*o.x, *o.y, latitude, longitude);
        // Far outside the zone the series give no number, or no latitude at all.
        if (!(std::fabs(latitude) <= 90.0) || !(std::fabs(longitude) <= 180.0)) {
            // The tests are negated comparisons so that NaN lands here too: a comparison with NaN
            // is false, and a plain "> 90" would let it through.
            Err(QStringLiteral("--to-latlon %1 %2: too far outside plane rectangular zone VI to convert")
                    .arg(FloatToText(*o.x), FloatToText(*o.y)));
            return kDataError;
        }
        std::printf("%s %s\n", FloatToText(latitude).toUtf8().constData(),
                    FloatToText(longitude).toUtf8().constData());
        return kOk;
    }
    if (o.estimates.IsQuery())
        return RunEstimateQuery(o);
    if (!o.appDir.isEmpty()) {
        if (!QFileInfo(o.appDir).isDir()) {
            return RefuseArgument(QStringLiteral("--app-dir %1: no such folder").arg(o.appDir));
        }
        // Has to come before ResolveConditions and LoadReferenceData, which read the choice lists
        // and the reference data.
        SetAppFolder(o.appDir);
    }
    // Without a jobs file the parser has made sure that both values are there; with one they are
    // unset, and the short-circuit keeps them from being read. One zero is enough to refuse.
    if (o.jobsFile.isEmpty() && (*o.x == 0 || *o.y == 0)) {
        return RefuseArgument(QStringLiteral("X and Y must both be non-zero numbers"));
    }
    // With --strict every data report is counted, the loaders' and the calculation's.
    CountingMessages counting(MessageService::Instance());
    MessageService *previous = o.strict ? MessageService::Install(&counting) : nullptr;
    g_reports = o.strict ? &counting : nullptr;
    // Puts the previous message service back on every way out, exceptions included. It is declared
    // after counting and so destroyed before it, which keeps the service and g_reports from
    // pointing at a dead object.
    struct Restore {
        bool installed;
        MessageService *previous;
        ~Restore()
        {
            g_reports = nullptr;
            if (installed)
                MessageService::Install(previous);
        }
    } restore{o.strict, previous};
    CalcConditions conditions;
    int status = ResolveConditions(o, conditions);
    if (status != kOk)
        return status;
    if (g_road.options.distances > 0) {
        g_road.conditions = conditions;
        // Opened after the conditions are resolved, because the truck is chosen from them.
        g_road.router = OpenRoadRouter(g_road.options, TruckFor(g_road.options, conditions));
        if (!g_road.router)
            return kDataError;
    }

    ReferenceData data;
    try {
        LoadReferenceData(data);
    } catch (const AppError &e) {
        Err(e.Text());
        return kDataError;
    }
    // Loading can also end without an exception and without a driver; there is nothing to price
    // with then.
    if (!data.driver)
        return kDataError;
    if (StrictStop(o))
        return kDataError;
    // Needs the district list, so unlike the other choices it waits until the reference data is
    // loaded.
    if ((status = ResolveDistrict(o, data, conditions.district)) != kOk)
        return status;
    g_road.conditions = conditions; // the district now resolved
    try {
        CalculationRun run(*data.driver, false); // nothing printed needs latitude or longitude
        run.SetConditions(conditions);
        // A batch has no X and Y of its own, hence the 0.0; only RunSingle uses this job, to save
        // the estimate.
        const PricedJob job{conditions, o.debrisWork, o.loading, data.districts.value(conditions.district),
                            o.x.value_or(0.0), o.y.value_or(0.0)};
        return o.jobsFile.isEmpty() ? RunSingle(o, run, job) : RunBatch(o, run);
    } catch (const AppError &e) {
        Err(e.Text());
        return kDataError;
    }
}

} // namespace
