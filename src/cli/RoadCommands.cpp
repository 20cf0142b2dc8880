/*
 * Handles the road-data options: it takes them off the command line, imports or lists road data,
 * and prices a batch of jobs with road distances. TakeRoadOptions fills the RoadOptions that
 * RunRoadCommand, TruckFor and OpenRoadRouter read, and the router opened from it is what
 * RunRoadBatch needs. The batch reads a block of jobs on the calling thread, lets the workers
 * claim and price them through PriceJob, then writes the finished texts in file order. Workers
 * share the block, the router and the settings, while each has its own driver, calculation and
 * text memo.
 */
#include "cli/RoadCommands.h"

#include "calc/CDisplayCalcResultList.h"
#include "cli/CliReport.h"
#include "cli/JobsFile.h"
#include "cli/ResultWriter.h"
#include "datastore/HaulTypes.h"
#include "estimate/CalculationRun.h"
#include "estimate/ResultTable.h"
#include "estimate/StartupLoader.h"
#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"
#include "roads/RoadImport.h"

#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Jobs handed to the threads at a time; written in file order when all are done.
constexpr size_t kJobsPerBlock = 64;

// Answers Ok without showing anything, so the repeated loads in RunRoadBatch neither wait for a
// reply nor report again.
class SilentMessages : public MessageService {
public:
    MessageAnswer Show(const QString &, const QString &, MessageIcon, MessageButtons) override
    {
        return MessageAnswer::Ok;
    }
};

QString DefaultName(const QString &file)
{
    QString name = QFileInfo(file).fileName();
    // The longer suffixes come before the shorter ones they contain, and one at most is cut:
    // "kanto.osm.pbf" becomes "kanto", where ".pbf" first would leave "kanto.osm". A name with
    // none of them stays whole.
    for (const char *suffix : {".osm.pbf", ".osm.bz2", ".pbf", ".osm"}) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
            name.chop(static_cast<qsizetype>(qstrlen(suffix)));
            break;
        }
    }
    return name;
}

QString AreaText(const LatLonBox &box)
{
    if (!box.valid)
        return QStringLiteral("-");
    return QStringLiteral("%1..%2N %3..%4E")
        .arg(box.south, 0, 'f', 3)
        .arg(box.north, 0, 'f', 3)
        .arg(box.west, 0, 'f', 3)
        .arg(box.east, 0, 'f', 3);
}

} // namespace

QString RoadUsage()
{
    return QStringLiteral(
        "road data (OpenStreetMap extracts routed by Routino, offline):\n"
        "       rabineku-calc --import-roads FILE.osm.pbf|.osm|.osm.bz2 [--roads-name NAME]\n"
        "       rabineku-calc --roads                          (the installed road data)\n"
        "       ... --road-distances N [--roads-name NAME] [--truck goods|hgv] [--snap-km KM]\n"
        "           the top N rows by amount get road distances from the road data and are\n"
        "           re-priced and re-ranked (a single job or --jobs)\n");
}

// When an option is repeated, the later value replaces the earlier one. On failure args is left as
// it was, but the options read before the bad one are already stored in o.
bool TakeRoadOptions(QStringList &args, RoadOptions &o, QString &error)
{
    QStringList rest;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        const bool withValue = a == QLatin1String("--import-roads") || a == QLatin1String("--roads-name") || a == QLatin1String("--road-distances") || a == QLatin1String("--truck") || a == QLatin1String("--snap-km");
        if (a == QLatin1String("--roads")) {
            o.list = true;
            continue;
        }
        if (!withValue) {
            rest.append(a);
            continue;
        }
        // The next argument is taken as the value whatever it looks like, so only an option at the
        // very end of the line lacks one.
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(a);
            return false;
        }
        const QString v = args[++i];
        if (a == QLatin1String("--import-roads")) {
            o.importFile = v;
        } else if (a == QLatin1String("--roads-name")) {
            if (const QString refusal = RoadDataNameRefusal(v); !refusal.isEmpty()) {
                error = QStringLiteral("--roads-name: ") + refusal;
                return false;
            }
            o.name = v;
        } else if (a == QLatin1String("--road-distances")) {
            qint32 n = 0;
            if (!TryTextToInt(v, n) || n < 1) {
                error = QStringLiteral("--road-distances: '%1' is not a number of rows (1, 2, ...)").arg(v);
                return false;
            }
            o.distances = n;
        } else if (a == QLatin1String("--truck")) {
            if (v == QLatin1String("goods"))
                o.truck = TruckProfile::Goods;
            else if (v == QLatin1String("hgv"))
                o.truck = TruckProfile::HeavyGoods;
            else {
                error = QStringLiteral("--truck: '%1' is neither goods nor hgv").arg(v);
                return false;
            }
        } else {
            // Written as !(km > 0) rather than km <= 0 so that a NaN, which fails every
            // comparison, is refused as well.
            double km = 0;
            // Routino looks for a road at most about 1 km from a point.
            if (!TryTextToDouble(v, km) || !(km > 0) || km > RoadRouter::kDefaultSnapKm) {
                error = QStringLiteral("--snap-km: '%1' is not a distance above 0 and at most 1 km").arg(v);
                return false;
            }
            o.snapKm = km;
        }
    }
    // Anything left in rest belongs to a calculation, so its presence beside an import or a
    // listing is refused, as is asking for both commands at once.
    if (o.IsCommand() && (!rest.isEmpty() || o.distances > 0 || (o.list && !o.importFile.isEmpty()))) {
        error = QStringLiteral("--import-roads and --roads stand alone (with --roads-name NAME for an import)");
        return false;
    }
    // Accepted row counts start at 1, so distances == 0 means that --road-distances was not given
    // and a name or truck would have no use.
    if (!o.IsCommand() && o.distances == 0 && (!o.name.isEmpty() || o.truck)) {
        error = QStringLiteral("--roads-name and --truck go with --road-distances or --import-roads");
        return false;
    }
    args = rest;
    return true;
}

// Expects options for which IsCommand() holds: without list, importFile is taken as the file to
// import. An empty listing still counts as success.
int RunRoadCommand(const RoadOptions &o)
{
    if (o.list) {
        const std::vector<InstalledRoadData> all = ListRoadData();
        if (all.empty()) {
            std::printf("%s\n", QStringLiteral("道路データはありません（%1）").arg(RoadsFolder()).toUtf8().constData());
            return kOk;
        }
        for (const InstalledRoadData &d : all) {
            QString line;
            // Data without a readable manifest is listed with its problem instead of stopping the
            // listing, and the exit status stays kOk.
            if (!d.manifest) {
                line = QStringLiteral("%1\t壊れています: %2").arg(d.name, d.problem);
            } else {
                const RoadManifest &m = *d.manifest;
                // Each arg call fills the lowest-numbered places still open: the first three texts
                // take %1 to %3, the size %4 and the last four %5 to %8. The calls must keep this
                // order.
                line = QStringLiteral("%1\tid %2\t%3 (%4 bytes, sha256 %5)\t%6\tRoutino %7\t%8")
                           .arg(d.name, m.Id(), m.sourceName)
                           .arg(m.sourceSize)
                           .arg(m.sourceSha256, m.importedAt.toString(Qt::ISODate), m.routinoVersion, AreaText(m.area));
            }
            std::printf("%s\n", line.toUtf8().constData());
        }
        return kOk;
    }
    const QString name = o.name.isEmpty() ? DefaultName(o.importFile) : o.name;
    // A name given with --roads-name was checked during parsing, but one derived from the file
    // name is checked only here, before the import starts.
    if (const QString refusal = RoadDataNameRefusal(name); !refusal.isEmpty()) {
        Err(refusal + QStringLiteral(": give --roads-name NAME"));
        return kBadArguments;
    }
    QString lastStage;
    RoadImportHooks hooks;
    // Prints a line only when the stage changes, with the share reached at that moment: 0.25 shows
    // as 25%. Later calls for the same stage are dropped.
    hooks.progress = [&lastStage](const QString &stage, double share) {
        if (stage == lastStage)
            return;
        lastStage = stage;
        Err(QStringLiteral("%1 (%2%)").arg(stage).arg(static_cast<int>(share * 100)));
    };
    const RoadImportResult result = ImportRoadData(o.importFile, name, hooks);
    if (!result.ok) {
        Err(result.message);
        return kDataError;
    }
    const RoadManifest &m = *result.manifest;
    std::printf("%s\n", QStringLiteral("道路データ %1 を取り込みました（id %2, %3, Routino %4, %5）")
                            .arg(m.name, m.Id(), m.sourceName, m.routinoVersion, AreaText(m.area))
                            .toUtf8()
                            .constData());
    return kOk;
}

TruckProfile TruckFor(const RoadOptions &o, const CalcConditions &c)
{
    if (o.truck)
        return *o.truck;
    // A haul type not found in the table falls through to the heavy goods profile below, the same
    // answer as for the other method.
    if (c.method == kBugakariMethod) {
        if (const BugakariHaulType *type = FindBugakariHaulType(c.costItem, c.haulType))
            return type->truckClass == 0 ? TruckProfile::HeavyGoods : TruckProfile::Goods;
    }
    return TruckProfile::HeavyGoods;
}

std::optional<RoadRouter> OpenRoadRouter(const RoadOptions &o, TruckProfile profile)
{
    QString error;
    std::optional<RoadDatabase> db = ChooseRoadData(o.name, error);
    if (!db) {
        Err(error);
        return std::nullopt;
    }
    // The database is moved into the router, which from then on owns it.
    return RoadRouter(std::move(*db), profile, o.snapKm);
}

QStringList RoadColumnNames()
{
    return {QStringLiteral("distance_source"), QStringLiteral("road_reason"), QStringLiteral("road_data")};
}

// The cells must stay in the order of RoadColumnNames. The third is the data's name and id joined
// by a colon, and is empty for a row whose distance came from elsewhere.
QStringList RoadColumnCells(const RoadDistanceNotes &notes, const RoadRouter &router, const CDisplayCalcResultData &row)
{
    const bool fromRoadData = notes.SourceOf(row) == kRoadDataSource;
    return {notes.SourceOf(row), notes.ReasonOf(row),
            fromRoadData ? router.Database().Manifest().name + QLatin1Char(':') + router.Database().Manifest().Id()
                         : QString()};
}

namespace {

// The calling thread fills job, ok, error and first; then the one worker that claims the slot sets
// out and message, which are read again only after the threads have joined. No lock is needed for
// that reason.
struct JobSlot {
    JobsFile::Job job;
    bool ok = false;
    QString error;
    bool first = false;
    std::string out; // the job's output
    QString message; // for standard error
};

// One thread's driver and calculation.
struct Worker {
    ReferenceData data; // empty for the first thread's, whose driver is lent
    // Points into data, or at the lent driver. The run is built on this driver and, being declared
    // after data, is destroyed before it.
    COutputDataManager *driver = nullptr;
    std::unique_ptr<CalculationRun> run;
    FloatTextMemo memo;
};

void PriceJob(Worker &w, JobSlot &slot, const RoadRouter &router, int n, const RoadBatchSettings &settings)
{
    // out stays empty here, so a job that could not be read leaves a message but no output.
    if (!slot.ok) {
        slot.message = slot.error + QStringLiteral("; job skipped");
        return;
    }
    // A fresh listing for every job: the rows of an earlier job at the same place do not
    // carry its road distances over.
    CDisplayCalcResultList *list = CalculateAfresh(*w.run, slot.job.x, slot.job.y, settings.order);
    list->First();
    RoadDistanceNotes notes;
    const QString id = QString::fromStdString(slot.job.id);
    // With no site listed there is nothing to route, so the road run is skipped. Otherwise the
    // list it returns replaces the first one for all that follows.
    if (list->IsEnd())
        slot.message = QStringLiteral("job %1: ").arg(id) + settings.noSiteMessage;
    else
        list = RunRoadLowestPrice(*w.run, router, slot.job.x, slot.job.y, n, settings.order, notes);
    if (!notes.dataError.isEmpty())
        slot.message = QStringLiteral("job %1: ").arg(id) + notes.dataError;
    std::vector<QStringList> rows;
    int rowNumber = 0;
    // rowNumber also counts the rows that are passed over, so with best a rank 1 row standing
    // third keeps the number 3. The loop ends at the first such row, even if others share the
    // rank.
    for (list->First(); !list->IsEnd(); list->Next()) {
        ++rowNumber;
        const CDisplayCalcResultData &row = *list->Current();
        if (settings.best && row.GetRank() != 1)
            continue;
        rows.push_back(RowCells(row, rowNumber, w.memo) + RoadColumnCells(notes, router, row));
        if (settings.best)
            break;
    }
    if (settings.format == OutputFormat::Json) {
        const QByteArray item = JsonJobItem(id, rows, RoadColumnNames());
        // The separator goes in front of the item. A job without rows still writes an item,
        // because the next job's comma relies on it.
        slot.out = (slot.first ? "\n" : ",\n") + item.toStdString();
        return;
    }
    QString text;
    for (const QStringList &cells : rows) {
        text += CsvField(id);
        for (const QString &cell : cells)
            text += QLatin1Char(',') + CsvField(cell);
        text += QLatin1Char('\n');
    }
    slot.out = text.toStdString();
}

} // namespace

// Returns kDataError when a job could not be read or the output failed. A job without sites, or
// with a road-data error, only produces a message and does not change the status.
int RunRoadBatch(JobsFile &jobs, COutputDataManager &firstDriver, const CalcConditions &conditions,
                 const RoadRouter &router, int n, const RoadBatchSettings &settings, std::FILE *out)
{
    const int threads = std::max(1, settings.threads);
    std::vector<std::unique_ptr<Worker>> workers;
    {
        // The other threads' drivers load as start-up does; what loading reports was
        // reported once already, for the first driver.
        SilentMessages silent;
        MessageService *previous = nullptr;
        for (int t = 0; t < threads; ++t) {
            auto w = std::make_unique<Worker>();
            if (t == 0) {
                w->driver = &firstDriver;
            } else {
                // Installed once, at the first extra thread; a second Install would put the silent
                // service itself into previous and lose the real one.
                if (t == 1)
                    previous = MessageService::Install(&silent);
                // An AppError is not fatal here: the driver test below decides whether the load
                // gave enough to work with. The first worker needs no load, so at least one always
                // exists.
                try {
                    LoadReferenceData(w->data);
                } catch (const AppError &) {
                }
                if (!w->data.driver)
                    break; // fewer threads, then
                w->driver = w->data.driver.get();
            }
            w->run = std::make_unique<CalculationRun>(*w->driver, false);
            w->run->SetConditions(conditions);
            workers.push_back(std::move(w));
        }
        // More than one thread means that t == 1 was reached and the silent service installed,
        // even if loading then gave up. The earlier service must be back before silent goes out of
        // scope.
        if (threads > 1)
            MessageService::Install(previous);
    }

    // Results of single writes are not tested, since the stream keeps its error flag until the
    // ferror check at the end.
    const auto write = [out](const std::string &text) { std::fwrite(text.data(), 1, text.size(), out); };
    if (settings.format == OutputFormat::Json) {
        write("[");
    } else {
        QString head = CsvField(QStringLiteral("job"));
        for (const QString &c : CsvColumns() + RoadColumnNames())
            head += QLatin1Char(',') + CsvField(c);
        write((head + QLatin1Char('\n')).toStdString());
    }
    bool allJobs = true;
    bool anyItem = false;
    std::vector<JobSlot> block(kJobsPerBlock);
    for (;;) {
        size_t count = 0;
        while (count < kJobsPerBlock) {
            JobSlot &slot = block[count];
            // Slots are reused from block to block, so the old output and message must be cleared
            // first.
            slot = JobSlot();
            if (!jobs.Next(slot.job, slot.ok, slot.error))
                break;
            if (slot.ok) {
                // Decided while reading, in file order, because the workers may finish in any
                // order. Unreadable jobs do not count, so the first item written carries no comma.
                slot.first = !anyItem;
                anyItem = true;
            } else {
                allJobs = false;
            }
            ++count;
        }
        if (count == 0)
            break;
        std::atomic<size_t> next{0};
        std::exception_ptr failure;
        std::mutex failureLock;
        const auto work = [&](Worker &w) {
            // Each index is handed out once. With 3 jobs and two workers, 0, 1 and 2 are claimed,
            // and the values 3 and 4 end the two loops.
            for (size_t i; (i = next++) < count;) {
                try {
                    // An exception leaving a thread would end the program, so the first one is
                    // kept and rethrown after the join. The remaining jobs still run, but nothing
                    // of this block is written.
                    PriceJob(w, block[i], router, n, settings);
                } catch (...) {
                    const std::lock_guard<std::mutex> lock(failureLock);
                    if (!failure)
                        failure = std::current_exception();
                }
            }
        };
        std::vector<std::thread> pool;
        // The first worker runs on the calling thread, so only the others get a thread. std::ref
        // is needed because std::thread copies its arguments and a Worker cannot be copied.
        for (size_t t = 1; t < workers.size(); ++t)
            pool.emplace_back(work, std::ref(*workers[t]));
        work(*workers[0]);
        for (std::thread &t : pool)
            t.join();
        if (failure)
            std::rethrow_exception(failure);
        for (size_t i = 0; i < count; ++i) {
            if (!block[i].message.isEmpty())
                Err(block[i].message);
            write(block[i].out);
        }
    }
    // With no item the output is "[]" on one line; otherwise the bracket closes on a line of its
    // own.
    if (settings.format == OutputFormat::Json)
        write(anyItem ? "\n]\n" : "]\n");
    const bool flushed = std::fflush(out) == 0;
    if (!flushed || std::ferror(out)) {
        Err(QStringLiteral("cannot write the results to standard output"));
        return kDataError;
    }
    return allJobs ? kOk : kDataError;
}
