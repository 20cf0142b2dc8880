/*
 * Turns the arguments into a CliOptions or a refusal text. ParseCliOptions first lets TakeToLatLon
 * remove the one option the Qt parser cannot read, then runs the parser, converts each value and
 * last checks which options go together. It prints nothing: the text comes back through error, and
 * the caller hands it to RefuseArgument, which prints it with the usage and gives the bad-argument
 * status. The names of the options that take a value are collected from the option definitions, so
 * the walk before parsing and the wording of refusals follow the same table as the parser.
 */
#include "cli/CliOptions.h"

#include "cli/CliReport.h"
#include "cli/RoadCommands.h"
#include "estimate/NumberEntry.h"
#include "platform/Conversions.h"

#include <QCommandLineParser>

#include <cstdio>

namespace {

// Leaves value untouched when it refuses, so the option's default survives. "0" is accepted; "-1"
// and "abc" are not.
bool ParseIndex(const QString &text, int &value)
{
    qint32 v = 0;
    if (!TryTextToInt(text, v) || v < 0)
        return false;
    value = v;
    return true;
}

// NAME=VALUE, split at the last "=" so that a site name may itself hold "=".
bool SplitEdit(const QString &text, QString &name, QString &value)
{
    const qsizetype eq = text.lastIndexOf(QLatin1Char('='));
    // Covers both a missing "=" (-1) and an empty name (0). "A=B=12" gives the name "A=B" and the
    // value "12"; "A=" passes with an empty value, which is left to the rule for that value.
    if (eq <= 0)
        return false;
    name = text.left(eq);
    value = text.mid(eq + 1);
    return true;
}

// The value name is what makes the parser expect a value. ParseCliOptions looks at it too, to tell
// such options from flags.
QCommandLineOption ValueOption(const char *name, const char *valueName)
{
    return QCommandLineOption(QString::fromLatin1(name), QString(), QString::fromLatin1(valueName));
}

QCommandLineOption Flag(const char *name)
{
    return QCommandLineOption(QString::fromLatin1(name));
}

// The options besides the saved estimates' (EstimateCommandOptions) and --to-latlon.
QList<QCommandLineOption> Options()
{
    // An option added here is only recognised; ParseCliOptions must also read it, or it is
    // accepted without effect.
    return {
        QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}),
        Flag("did"),
        Flag("best"),
        Flag("strict"),
        ValueOption("app-dir", "DIR"),
        ValueOption("x", "X"),
        ValueOption("y", "Y"),
        ValueOption("jobs", "FILE"),
        ValueOption("method", "package|bugakari"),
        ValueOption("district", "N|NAME"),
        ValueOption("cost-item", "N"),
        ValueOption("haul-type", "N"),
        ValueOption("debris-work", "N"),
        ValueOption("loading", "N"),
        ValueOption("dump-truck", "brought|lent"),
        ValueOption("sort", "amount|distance"),
        ValueOption("format", "table|csv|json"),
        ValueOption("haul", "NAME=KM"),
        ValueOption("fee", "NAME=YEN"),
        ValueOption("threads", "N"),
    };
}

const QString kToLatLon = QStringLiteral("--to-latlon");

// --to-latlon takes two values, which may be negative numbers: the parser would read "-150000"
// as an option, so the two are taken out first. Each other argument is walked past as the
// parser will read it (a value option's value is the next argument, whatever it looks like),
// so that a value that happens to read "--to-latlon" stays a value. "--", which the parser
// would read as the end of the options, is an unknown argument here as it always was.
bool TakeToLatLon(QStringList &args, const QStringList &valueOptions, CliOptions &o, QString &error)
{
    // The index is signed on purpose: it becomes -1 for a moment when the option is the first
    // argument.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--")) {
            error = QStringLiteral("unknown argument '--'");
            return false;
        }
        if (a == kToLatLon) {
            // Two more arguments must follow: at index 0 a list of 3 is just enough, and a list of
            // 2 is refused.
            if (i + 2 >= args.size()) {
                error = QStringLiteral("--to-latlon needs X and Y");
                return false;
            }
            const QString xs = args[i + 1];
            const QString ys = args[i + 2];
            double x = 0, y = 0;
            if (!TryTextToDouble(xs, x) || !TryTextToDouble(ys, y)) {
                error = QStringLiteral("--to-latlon: '%1 %2' are not two numbers").arg(xs, ys);
                return false;
            }
            o.toLatLon = true;
            o.x = x;
            o.y = y;
            // Takes out the option and its two values. The step back makes the loop's increment
            // land on the argument that has moved into this place. The reference a is no longer
            // valid after the removal, so nothing may use it before the next round.
            args.remove(i, 3);
            --i;
            continue;
        }
        // Steps over the value of an option written without "=": in "--jobs --to-latlon" the
        // second word is the file name. With "--jobs=FILE" the value is in the same argument and
        // nothing is skipped.
        if (a.startsWith(QLatin1String("--")) && !a.contains(QLatin1Char('=')) && valueOptions.contains(a.mid(2)))
            ++i;
    }
    return true;
}

// The parser's refusal in the words rabineku-calc has always used: the first unknown argument
// as typed, or the option left without its value.
QString ParseRefusal(const QCommandLineParser &parser, const QStringList &args, const QStringList &valueOptions)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        // The parser reports bare names, so the argument is searched for in order to quote it as
        // typed.
        for (const QString &a : args) {
            // Strips one or two dashes and whatever follows "=", so "--foo=3" is compared as
            // "foo".
            const QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
            if (a.startsWith(QLatin1Char('-')) && name == unknown.first())
                return QStringLiteral("unknown argument '%1'").arg(a);
        }
        // Reached when no argument matches the reported name in that form; the name is then shown
        // with two dashes.
        return QStringLiteral("unknown argument '--%1'").arg(unknown.first());
    }
    // The parser misses a value only after the last argument.
    const QString last = args.isEmpty() ? QString() : args.last();
    if (last.startsWith(QLatin1String("--")) && valueOptions.contains(last.mid(2)))
        return QStringLiteral("%1 needs a value").arg(last);
    return parser.errorText();
}

} // namespace

QString CliUsage()
{
    return QStringLiteral(
               "usage: rabineku-calc [--app-dir DIR] --x X --y Y [conditions] [--haul NAME=KM]... [--fee NAME=YEN]...\n"
               "                     [--sort amount|distance] [--format table|csv|json] [--best] [--strict]\n"
               "       rabineku-calc [--app-dir DIR] --jobs FILE|- [conditions] [--sort ...] [--format csv|json] [--best]\n"
               "                     [--threads N]   (N pricing threads, one per processor core when not given)\n"
               "       rabineku-calc --to-latlon X Y\n"
               "conditions: --method package|bugakari  --district N|NAME  --cost-item N  --haul-type N\n"
               "            --debris-work N  --loading N  --dump-truck brought|lent  --did\n"
               "--strict: a problem found in the data (reported on standard error) exits with 1\n"
               "          before any result is printed\n") +
           EstimateUsage();
}

// Goes to standard output when help was asked for and to standard error after a refusal, so that a
// refusal does not mix with results.
void PrintUsage(std::FILE *to)
{
    std::fputs((CliUsage() + RoadUsage()).toUtf8().constData(), to);
}

// Returns the status so that a caller can report and leave in one statement.
int RefuseArgument(const QString &message)
{
    Err(message);
    PrintUsage(stderr);
    return kBadArguments;
}

std::optional<CliOptions> ParseCliOptions(const QStringList &arguments, QString &error)
{
    CliOptions o;
    // Sets the text and gives the empty result together, so a refusal cannot leave without its
    // message.
    auto fail = [&](const QString &message) {
        error = message;
        return std::optional<CliOptions>();
    };
    QCommandLineParser parser;
    // Makes "-jobs" mean the same as "--jobs"; by default Qt would read it as the separate short
    // options j, o, b and s.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(Options());
    parser.addOptions(EstimateCommandOptions());
    // Holds names without dashes, which is why the helpers cut the dashes off before looking one
    // up.
    QStringList valueOptions;
    for (const QCommandLineOption &option : Options() + EstimateCommandOptions())
        if (!option.valueName().isEmpty())
            valueOptions += option.names();

    QStringList args = arguments;
    // The helper has already filled error, so the empty result is returned directly and not
    // through fail.
    if (!TakeToLatLon(args, valueOptions, o, error))
        return std::nullopt;
    // The parser wants the program's name first.
    if (!parser.parse(QStringList{QStringLiteral("rabineku-calc")} + args))
        return fail(ParseRefusal(parser, args, valueOptions));
    // There are no positional arguments here, so a stray word is refused instead of being dropped.
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty())
        return fail(QStringLiteral("unknown argument '%1'").arg(stray.first()));

    auto given = [&](const char *name) { return parser.isSet(QString::fromLatin1(name)); };
    auto value = [&](const char *name) { return parser.value(QString::fromLatin1(name)); };
    o.help = given("help");
    o.did = given("did");
    o.best = given("best");
    o.strict = given("strict");
    if (!ReadEstimateOptions(parser, o.estimates, error))
        return std::nullopt;
    if (given("app-dir"))
        o.appDir = value("app-dir");
    // Each coordinate stays unset when its option is absent. The checks at the end rely on this to
    // tell "not given" from a typed 0.
    for (const char *name : {"x", "y"}) {
        if (!given(name))
            continue;
        double d = 0;
        if (!TryTextToDouble(value(name), d))
            return fail(QStringLiteral("--%1: '%2' is not a number").arg(QLatin1String(name), value(name)));
        (name[0] == 'x' ? o.x : o.y) = d;
    }
    if (given("jobs"))
        o.jobsFile = value("jobs");
    if (given("method")) {
        const QString v = value("method");
        if (v == QLatin1String("package"))
            o.method = kPackageMethod;
        else if (v == QLatin1String("bugakari"))
            o.method = kBugakariMethod;
        else
            return fail(QStringLiteral("--method: '%1' is neither package nor bugakari").arg(v));
    }
    if (given("district"))
        o.district = value("district");
    // Each entry refers to its field in o, so ParseIndex writes straight into the options. Only
    // the form is checked here; the upper bound depends on the choice lists and is tested once
    // those are read.
    const struct {
        const char *name;
        int &index;
    } indexes[] = {{"cost-item", o.costItem}, {"haul-type", o.haulType}, {"debris-work", o.debrisWork}, {"loading", o.loading}};
    for (const auto &[name, index] : indexes)
        if (given(name) && !ParseIndex(value(name), index))
            return fail(QStringLiteral("--%1: '%2' is not an index (0, 1, 2, ...)").arg(QLatin1String(name), value(name)));
    if (given("dump-truck")) {
        const QString v = value("dump-truck");
        if (v != QLatin1String("brought") && v != QLatin1String("lent"))
            return fail(QStringLiteral("--dump-truck: '%1' is neither brought nor lent").arg(v));
        // Both words have been checked above, so anything but "brought" means "lent" here.
        o.dumpTruckBrought = v == QLatin1String("brought");
    }
    if (given("sort")) {
        const QString v = value("sort");
        if (v != QLatin1String("amount") && v != QLatin1String("distance"))
            return fail(QStringLiteral("--sort: '%1' is neither amount nor distance").arg(v));
        o.sortMode = v == QLatin1String("distance") ? SortMode::ByDistance : SortMode::ByAmount;
    }
    if (given("format")) {
        const QString v = value("format");
        if (v == QLatin1String("table"))
            o.format = OutputFormat::Table;
        else if (v == QLatin1String("csv"))
            o.format = OutputFormat::Csv;
        else if (v == QLatin1String("json"))
            o.format = OutputFormat::Json;
        else
            return fail(QStringLiteral("--format: '%1' is not table, csv or json").arg(v));
        // Remembers that the format was typed, since --jobs treats a typed "table" differently
        // from one that is merely the default.
        o.formatGiven = true;
    }
    if (given("threads")) {
        const QString v = value("threads");
        // ParseIndex lets 0 through, so the second test is needed to make 1 the smallest count.
        if (!ParseIndex(v, o.threads) || o.threads < 1)
            return fail(QStringLiteral("--threads: '%1' is not a number of threads (1, 2, ...)").arg(v));
    }
    // Typed values: the results grid's rules for a haul distance and a fee, with its messages.
    for (const QString &v : parser.values(QStringLiteral("haul"))) {
        // The option may be repeated; the edits keep the order in which they were typed, and a
        // repeated name gives one edit for each time.
        QString name, km, why;
        double d = 0;
        if (!SplitEdit(v, name, km))
            return fail(QStringLiteral("--haul: '%1' is not NAME=KM").arg(v));
        // The reader also fills why, but the refusal quotes the general rule for haul distances
        // instead.
        if (!ReadTypedHaulDistance(km, d, why))
            return fail(QStringLiteral("--haul: %1 km: %2").arg(km, HaulDistanceRule()));
        o.haulEdits.emplace_back(name, d);
    }
    for (const QString &v : parser.values(QStringLiteral("fee"))) {
        QString name, yen, why;
        qint32 n = 0;
        if (!SplitEdit(v, name, yen))
            return fail(QStringLiteral("--fee: '%1' is not NAME=YEN").arg(v));
        if (!ReadTypedFee(yen, n, why))
            return fail(QStringLiteral("--fee: %1 yen: %2").arg(yen, ManualFeeRule()));
        o.feeEdits.emplace_back(name, n);
    }
    // Returned before the checks on combinations, so --help works without --x and --y. A malformed
    // value has still been refused above.
    if (o.help)
        return o;
    if (o.toLatLon)
        return o;
    if (const QString refused = CheckEstimateOptions(o); !refused.isEmpty())
        return fail(refused);
    // A query on saved estimates prices nothing, so it needs neither coordinates nor a jobs file.
    if (o.estimates.IsQuery())
        return o;
    if (!o.jobsFile.isEmpty()) {
        // In a batch each job brings its own coordinates, so a pair given here would have no job
        // to belong to.
        if (o.x || o.y)
            return fail(QStringLiteral("--jobs cannot be combined with --x/--y"));
        if (!o.haulEdits.empty() || !o.feeEdits.empty())
            return fail(QStringLiteral("--haul and --fee apply to a single job site, not to --jobs"));
        // Only a typed "table" is refused. When no format was given the batch switches to csv, so
        // "--jobs FILE" alone works whatever the default for a single site is.
        if (o.formatGiven && o.format == OutputFormat::Table)
            return fail(QStringLiteral("--jobs writes csv or json"));
        if (!o.formatGiven)
            o.format = OutputFormat::Csv;
        return o;
    }
    // RunParsed and RunSingle read both values without testing them, so a single pricing must not
    // get past this point without them.
    if (!o.x || !o.y)
        return fail(QStringLiteral("--x and --y (or --jobs FILE) are required"));
    return o;
}
