/*
 * Carries out the saved-estimate options of the command line. ReadEstimateOptions takes each
 * option from the parser and checks its value on its own; CheckEstimateOptions then looks at how
 * the options combine. The run functions rely on both having passed, since they use the id and the
 * job name without testing that they are set. RunEstimateQuery copies, lists or shows saved
 * estimates, while SavePricedJob stores a job priced elsewhere. Data goes to standard output
 * through Written, messages go to standard error through Err, and the result is an exit status
 * from CliReport.h.
 */
#include "cli/EstimateCommands.h"

#include "calc/CDisplayCalcResultList.h"
#include "cli/CliOptions.h"
#include "cli/CliReport.h"
#include "datastore/CWemrixVersionIniManager.h"
#include "estimate/ResultConditions.h"
#include "estimate/RowSources.h"
#include "estimate/ResultTable.h"
#include "records/EstimateLocation.h"
#include "records/SqliteEstimateStore.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

namespace {

// True only when fwrite took every byte and the flush succeeded. Standard output is buffered, so a
// full disk or a closed pipe may show up no earlier than the flush.
bool Write(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) ==
               static_cast<size_t>(bytes.size()) &&
           std::fflush(stdout) == 0;
}

int Written(const QByteArray &bytes)
{
    if (Write(bytes))
        return kOk;
    Err(QStringLiteral("cannot write to standard output"));
    return kDataError;
}

// For the table and the CSV, which show the reader's own time zone. The JSON writers format the
// stored time themselves, in ISO form with milliseconds.
QString LocalTime(const QDateTime &utc)
{
    return utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The header row of the table and the CSV. ListCells must return its cells in this order and
// number, because ListText sizes its widths from this list and indexes them by cell. The JSON
// branch repeats the names as keys, so a new column has to be added in all three places.
const QStringList kListColumns = {
    QStringLiteral("id"),
    QStringLiteral("job_name"),
    QStringLiteral("version"),
    QStringLiteral("saved_at"),
    QStringLiteral("saved_by"),
    QStringLiteral("district"),
    QStringLiteral("cost_item"),
    QStringLiteral("chosen_site"),
    QStringLiteral("total"),
    QStringLiteral("data_version"),
};

QStringList ListCells(const EstimateSummary &s)
{
    // A chosen total of 0 counts as no total and gives an empty cell, not "0".
    return {QString::number(s.id), s.jobName, QString::number(s.version), LocalTime(s.savedAt),
            s.savedBy, s.district, s.costItem, s.chosenSite,
            s.chosenTotal == 0 ? QString() : QString::number(s.chosenTotal), s.dataVersion};
}

// Builds the whole listing in memory. JSON has a branch of its own with typed values; CSV and
// table share rows of strings that start with the column names, so an empty list still prints its
// header line, and an empty array in JSON.
QByteArray ListText(const QList<EstimateSummary> &list, OutputFormat format)
{
    if (format == OutputFormat::Json) {
        QJsonArray array;
        for (const EstimateSummary &s : list) {
            QJsonObject o;
            // The id is written as a double, which holds whole numbers exactly up to 2^53.
            o.insert(QStringLiteral("id"), static_cast<double>(s.id));
            o.insert(QStringLiteral("job_name"), s.jobName);
            o.insert(QStringLiteral("version"), s.version);
            o.insert(QStringLiteral("saved_at"), s.savedAt.toString(Qt::ISODateWithMs));
            o.insert(QStringLiteral("saved_by"), s.savedBy);
            o.insert(QStringLiteral("district"), s.district);
            o.insert(QStringLiteral("cost_item"), s.costItem);
            o.insert(QStringLiteral("chosen_site"), s.chosenSite);
            // A default QJsonValue is null, so a missing total stays distinct from a number.
            o.insert(QStringLiteral("total"), s.chosenTotal == 0 ? QJsonValue() : QJsonValue(s.chosenTotal));
            o.insert(QStringLiteral("data_version"), s.dataVersion);
            array.append(o);
        }
        return QJsonDocument(array).toJson(QJsonDocument::Indented);
    }
    QList<QStringList> rows = {kListColumns};
    for (const EstimateSummary &s : list)
        rows.append(ListCells(s));
    QString text;
    // CSV returns before the replacement of control characters below, which applies to the table
    // alone.
    if (format == OutputFormat::Csv) {
        for (const QStringList &row : rows) {
            QStringList fields;
            for (const QString &cell : row)
                fields.append(CsvField(cell));
            text += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
        }
        return text.toUtf8();
    }
    // A table goes to a terminal: a control character in a saved text (an escape sequence
    // would recolour, move or retitle the terminal) is shown as "?".
    for (QStringList &row : rows)
        for (QString &cell : row)
            for (QChar &c : cell)
                if (c.category() == QChar::Other_Control)
                    c = QLatin1Char('?');
    // Measured after the replacement above and in terminal cells, not characters, because names
    // may hold full-width text that takes two cells each.
    QList<int> widths(kListColumns.size(), 0);
    for (const QStringList &row : rows)
        for (int i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], DisplayWidth(row[i]));
    for (const QStringList &row : rows) {
        QString line;
        // Two spaces part the columns: a cell 4 wide in a column 10 wide is followed by 10 - 4 + 2
        // = 8 spaces. The last cell gets no padding, which keeps blanks off the line's end.
        for (int i = 0; i < row.size(); ++i) {
            line += row[i];
            if (i + 1 < row.size())
                line += QString(widths[i] - DisplayWidth(row[i]) + 2, QLatin1Char(' '));
        }
        text += line + QLatin1Char('\n');
    }
    return text.toUtf8();
}

const char *SourceName(ValueSource s)
{
    // There is no default label, so a compiler that checks switches can point out an enumerator
    // added later. Computed, and any value outside the enumerators, ends at the return below.
    switch (s) {
    case ValueSource::Typed:
        return "typed";
    case ValueSource::Road:
        return "road_distance";
    case ValueSource::Computed:
        break;
    }
    return "computed";
}

QByteArray EstimateJson(const EstimateRecord &r)
{
    QJsonObject head;
    // insert replaces the value of an existing key, so of two lines with the same label only the
    // last would remain. QJsonObject sorts its keys, so the order of the lines is not kept.
    for (const auto &[label, value] : ConditionLines(ExportedConditions(r), r.savedAt.toLocalTime().date()))
        head.insert(label, value);
    // The table's rows and r.rows are read in parallel below: row i takes its cells from the one
    // and the origin of its distance and fee from the other, so both must have the same order and
    // length.
    const ResultTable table = SavedTable(r);
    QJsonArray rows;
    for (int i = 0; i < table.rows.size(); ++i) {
        QJsonObject row;
        // The first column is always keyed "#"; the others use their header brought to one line,
        // since a key with a line break would be awkward to look up.
        for (int c = 0; c < table.headers.size(); ++c)
            row.insert(c == 0 ? QStringLiteral("#") : OneLineHeader(table.headers[c]), table.rows[i][c]);
        row.insert(QStringLiteral("haul_distance_from"), QLatin1String(SourceName(r.rows[i].haulSource)));
        row.insert(QStringLiteral("fee_from"), QLatin1String(SourceName(r.rows[i].feeSource)));
        rows.append(row);
    }
    QJsonObject o;
    o.insert(QStringLiteral("id"), static_cast<double>(r.id));
    o.insert(QStringLiteral("job_name"), r.shown.jobName);
    o.insert(QStringLiteral("version"), r.version);
    o.insert(QStringLiteral("saved_at"), r.savedAt.toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("saved_by"), r.savedBy);
    o.insert(QStringLiteral("conditions"), head);
    // Rows are counted from 0 in the record and from 1 in the output: index 0 prints as 1, and -1
    // prints as 0.
    o.insert(QStringLiteral("chosen_row"), r.chosenRow + 1);
    o.insert(QStringLiteral("rows"), rows);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

} // namespace

// An option with a value name takes a value; "estimates" and "estimates-copy" have none and are
// plain switches. The names must match those in ReadEstimateOptions, because isSet on an
// undeclared name only warns and returns false.
QList<QCommandLineOption> EstimateCommandOptions()
{
    return {
        QCommandLineOption(QStringLiteral("save-estimate"), QString(), QStringLiteral("NAME")),
        QCommandLineOption(QStringLiteral("estimates")),
        QCommandLineOption(QStringLiteral("estimate"), QString(), QStringLiteral("ID")),
        QCommandLineOption(QStringLiteral("estimates-db"), QString(), QStringLiteral("WHERE")),
        QCommandLineOption(QStringLiteral("estimates-copy")),
        QCommandLineOption(QStringLiteral("from"), QString(), QStringLiteral("WHERE")),
        QCommandLineOption(QStringLiteral("to"), QString(), QStringLiteral("WHERE")),
    };
}

// Fills o as it goes and stops at the first refused value, so after false o may be partly filled
// and only error is meaningful.
bool ReadEstimateOptions(const QCommandLineParser &parser, EstimateOptions &o, QString &error)
{
    o.list = parser.isSet(QStringLiteral("estimates"));
    o.copy = parser.isSet(QStringLiteral("estimates-copy"));
    // Each store is checked here: a refused one (a password in it) is told before anything runs.
    for (const auto &[name, value] : {std::pair<QString, std::optional<QString> *>(QStringLiteral("estimates-db"), &o.db),
                                      {QStringLiteral("from"), nullptr},
                                      {QStringLiteral("to"), nullptr}}) {
        if (!parser.isSet(name))
            continue;
        // When an option is given more than once, the parser returns its last value.
        const QString v = parser.value(name);
        EstimateLocation location;
        QString why;
        // Parsed here only to check it: the location is dropped, the text is kept, and it is
        // parsed again when the store is opened.
        if (!ParseEstimateLocation(v, location, why)) {
            error = QStringLiteral("--%1: %2").arg(name, why);
            return false;
        }
        // Only db has a pointer in the list, being optional: unset means the configured store.
        // from and to are plain strings for which empty means not given, so they are told apart by
        // name.
        if (value)
            *value = v;
        else if (name == QLatin1String("from"))
            o.from = v;
        else
            o.to = v;
    }
    if (parser.isSet(QStringLiteral("estimate"))) {
        const QString v = parser.value(QStringLiteral("estimate"));
        bool ok = false;
        // ok turns false for empty text, for trailing letters and for numbers beyond 64 bits; 0
        // and negative numbers are caught by the second test.
        const qint64 id = v.toLongLong(&ok);
        if (!ok || id <= 0) {
            error = QStringLiteral("--estimate: '%1' is not an estimate id (1, 2, ...)").arg(v);
            return false;
        }
        o.showId = id;
    }
    if (parser.isSet(QStringLiteral("save-estimate"))) {
        const QString v = parser.value(QStringLiteral("save-estimate"));
        // Trimming serves only to refuse a blank name. The length is that of the untrimmed text in
        // UTF-16 units, and the name is kept as typed, with its outer spaces.
        if (v.trimmed().isEmpty() || v.size() > kJobNameLength) {
            error = QStringLiteral("--save-estimate: the job name must have 1 to %1 characters").arg(kJobNameLength);
            return false;
        }
        // A control character would reach every terminal the name is later printed on.
        for (const QChar c : v)
            if (c.category() == QChar::Other_Control) {
                error = QStringLiteral("--save-estimate: the job name must not hold control characters");
                return false;
            }
        o.saveName = v;
    }
    return true;
}

// Returns the message of the first conflict found, so the order decides which one the user sees
// when several apply. It changes nothing and opens no store.
QString CheckEstimateOptions(const CliOptions &o)
{
    const EstimateOptions &e = o.estimates;
    if (e.copy && (e.list || e.showId || e.saveName || e.db))
        return QStringLiteral("--estimates-copy cannot be combined with the other estimate options (give --from and --to)");
    if (e.copy && (e.from.isEmpty() || e.to.isEmpty()))
        return QStringLiteral("--estimates-copy needs --from WHERE and --to WHERE");
    if (!e.copy && (!e.from.isEmpty() || !e.to.isEmpty()))
        return QStringLiteral("--from and --to belong to --estimates-copy");
    // Compares the two texts as given; the test for empty ones above has already made sure that
    // both are there.
    if (e.copy && e.from == e.to)
        return QStringLiteral("--estimates-copy: --from and --to name the same store");
    if (e.db && !e.list && !e.showId && !e.saveName)
        return QStringLiteral("--estimates-db goes with --save-estimate, --estimates or --estimate");
    if (e.list && e.showId)
        return QStringLiteral("--estimates and --estimate cannot be combined");
    // IsQuery is also true for a copy, so a job site given together with --estimates-copy is
    // refused here too.
    if (e.IsQuery() && (o.x || o.y || !o.jobsFile.isEmpty() || e.saveName))
        return QStringLiteral("--estimates and --estimate price nothing: give no job site and no --save-estimate");
    // Table is also the value of format when none was given. formatGiven separates an explicit
    // "--format table", refused here, from no --format at all, for which RunEstimateQuery prints
    // CSV.
    if (e.showId && o.formatGiven && o.format == OutputFormat::Table)
        return QStringLiteral("--estimate prints csv or json");
    if (e.saveName && !o.jobsFile.isEmpty())
        return QStringLiteral("--save-estimate saves a single job site, not --jobs");
    return QString();
}

QString EstimateUsage()
{
    return QStringLiteral(
               "       rabineku-calc ... --x X --y Y [conditions] --save-estimate NAME\n"
               "       rabineku-calc --estimates [--format table|csv|json]\n"
               "       rabineku-calc --estimate ID [--format csv|json]\n"
               "       rabineku-calc --estimates-copy --from sqlite:PATH --to CONNINFO\n"
               "saved estimates are kept in %1 unless --estimates-db WHERE (sqlite:PATH, or a\n"
               "PostgreSQL connection host=... port=... dbname=... user=... sslmode=..., never with\n"
               "its password: libpq reads it from ~/.pgpass or PGPASSFILE) says otherwise\n")
        .arg(ConfiguredEstimateLocation().Text());
}

namespace {

// The store named on the command line, else the user's setting.
std::unique_ptr<EstimateStore> ChosenStore(const std::optional<QString> &given)
{
    EstimateLocation location;
    QString error;
    // Text from the command line has already passed this parser in ReadEstimateOptions, so the
    // branch is normally taken because no store was given.
    if (!given || !ParseEstimateLocation(*given, location, error)) {
        QString problem;
        // A problem with the setting is reported but does not stop the run: the location returned
        // with it is still opened, and callers test IsOpen.
        location = ConfiguredEstimateLocation(&problem);
        if (!problem.isEmpty())
            Err(problem);
    }
    return OpenEstimateStore(location);
}

// A listing or reading that found nothing because the store could not be read says so.
int Unread(const EstimateStore &store)
{
    // An empty result alone cannot tell an empty store from a failed read, so callers ask this
    // right after List or Load and before they use the result.
    if (store.Problem().isEmpty())
        return kOk;
    Err(store.Problem());
    return kDataError;
}

int RunEstimateCopy(const EstimateOptions &e)
{
    EstimateLocation from, to;
    QString error;
    // The results are not tested because ReadEstimateOptions accepted the same two texts before.
    ParseEstimateLocation(e.from, from, error);
    ParseEstimateLocation(e.to, to, error);
    std::unique_ptr<EstimateStore> source = OpenEstimateStore(from);
    std::unique_ptr<EstimateStore> target = OpenEstimateStore(to);
    if (!source->IsOpen() || !target->IsOpen())
        return kDataError; // the store has said why
    // Listed first so that a source that opens but cannot be read ends the run before anything is
    // copied. The list itself only supplies the total in the message; CopyEstimates gets the
    // stores.
    const QList<EstimateSummary> list = source->List();
    if (const int status = Unread(*source); status != kOk)
        return status;
    const CopyCount count = CopyEstimates(*source, *target);
    Err(QStringLiteral("%1 estimates copied, %2 already there, %3 not copied (of %4)")
            .arg(count.copied)
            .arg(count.already)
            .arg(count.failed)
            .arg(list.size()));
    // Estimates that were already there are no failure: 3 copied, 2 already there and 0 not copied
    // give kOk, while a single one not copied gives kDataError.
    return count.failed == 0 ? kOk : kDataError;
}

} // namespace

// Call it only when IsQuery() is true: past the copy and list branches showId is dereferenced
// without a test.
int RunEstimateQuery(const CliOptions &o)
{
    // Branches off before ChosenStore, since a copy opens its own two stores and does not use the
    // configured one.
    if (o.estimates.copy)
        return RunEstimateCopy(o.estimates);
    std::unique_ptr<EstimateStore> opened = ChosenStore(o.estimates.db);
    EstimateStore &store = *opened;
    if (!store.IsOpen())
        return kDataError; // the store has said why
    if (o.estimates.list) {
        const QList<EstimateSummary> list = store.List();
        if (const int status = Unread(store); status != kOk)
            return status;
        return Written(ListText(list, o.formatGiven ? o.format : OutputFormat::Table));
    }
    const std::optional<EstimateRecord> record = store.Load(*o.estimates.showId);
    // Must come before the test for a missing record: otherwise an unreadable store would be
    // reported as an unknown id, with the status for bad arguments.
    if (const int status = Unread(store); status != kOk)
        return status;
    if (!record) {
        Err(QStringLiteral("--estimate %1: no saved estimate has that id").arg(*o.estimates.showId));
        return kBadArguments;
    }
    return Written(o.formatGiven && o.format == OutputFormat::Json ? EstimateJson(*record) : SavedCsv(*record));
}

// Needs saveName to be set, as it is dereferenced below. The store is opened only after the record
// is complete.
int SavePricedJob(const CliOptions &o, const PricedJob &job, const CDisplayCalcResultList &list)
{
    // Tested before any store is opened, so a job without results leaves no empty estimate behind.
    if (list.Count() == 0) {
        Err(QStringLiteral("--save-estimate: no site was priced; nothing saved"));
        return kDataError;
    }
    // Each method has its own list of cost items, so the same index can name a different item; the
    // method has to pick the list. value gives an empty name for an index out of range instead of
    // failing.
    const QStringList costItems = job.conditions.method == kPackageMethod ? CSPHimokuRowSource().Items()
                                                                          : CHimokuRowSource().Items();
    ResultConditions shown = DescribeConditions(job.conditions, job.district,
                                                costItems.value(job.conditions.costItem), job.x, job.y,
                                                CWemrixVersionIniManager().JapaneseVersionLabel());
    shown.jobName = *o.estimates.saveName;
    EstimateRecord record = RecordOf(job.conditions, shown, job.x, job.y, o.sortMode, list, 0);
    // Every haul distance here was given with --haul: typed, as into the grid.
    record.debrisWorkIndex = job.debrisWorkIndex;
    record.loadingIndex = job.loadingIndex;
    std::unique_ptr<EstimateStore> store = ChosenStore(o.estimates.db);
    if (!store->IsOpen() || !store->Save(record))
        return kDataError; // the store has said why
    Err(QStringLiteral("estimate %1 saved: %2, version %3")
            .arg(record.id)
            .arg(record.shown.jobName)
            .arg(record.version));
    return kOk;
}
