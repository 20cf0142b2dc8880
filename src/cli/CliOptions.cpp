#include "cli/CliOptions.h"

#include "estimate/NumberEntry.h"
#include "platform/Conversions.h"

namespace {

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
    if (eq <= 0)
        return false;
    name = text.left(eq);
    value = text.mid(eq + 1);
    return true;
}

// The options followed by a value.
const QStringList kValueOptions = {
    QStringLiteral("--app-dir"),    QStringLiteral("--x"),          QStringLiteral("--y"),
    QStringLiteral("--jobs"),       QStringLiteral("--method"),     QStringLiteral("--district"),
    QStringLiteral("--cost-item"),  QStringLiteral("--haul-type"),  QStringLiteral("--debris-work"),
    QStringLiteral("--loading"),    QStringLiteral("--dump-truck"), QStringLiteral("--sort"),
    QStringLiteral("--format"),     QStringLiteral("--haul"),       QStringLiteral("--fee"),
    QStringLiteral("--threads"),
};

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
        "          before any result is printed\n") + EstimateUsage();
}

std::optional<CliOptions> ParseCliOptions(const QStringList &args, QString &error)
{
    CliOptions o;
    auto fail = [&](const QString &message) {
        error = message;
        return std::optional<CliOptions>();
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        auto next = [&](QString &out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        QString v;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
        } else if (a == QLatin1String("--did")) {
            o.did = true;
        } else if (a == QLatin1String("--best")) {
            o.best = true;
        } else if (a == QLatin1String("--strict")) {
            o.strict = true;
        } else if (a == QLatin1String("--to-latlon")) {
            QString xs, ys;
            if (!next(xs) || !next(ys))
                return fail(QStringLiteral("--to-latlon needs X and Y"));
            double x = 0, y = 0;
            if (!TryTextToDouble(xs, x) || !TryTextToDouble(ys, y))
                return fail(QStringLiteral("--to-latlon: '%1 %2' are not two numbers").arg(xs, ys));
            o.toLatLon = true;
            o.x = x;
            o.y = y;
        } else if (const EstimateArgument taken = ParseEstimateArgument(a, next, o.estimates, error);
                   taken != EstimateArgument::NotMine) {
            if (taken == EstimateArgument::Refused)
                return fail(error);
        } else if (!kValueOptions.contains(a)) {
            return fail(QStringLiteral("unknown argument '%1'").arg(a));
        } else if (!next(v)) {
            return fail(QStringLiteral("%1 needs a value").arg(a));
        } else if (a == QLatin1String("--app-dir")) {
            o.appDir = v;
        } else if (a == QLatin1String("--x") || a == QLatin1String("--y")) {
            double d = 0;
            if (!TryTextToDouble(v, d))
                return fail(QStringLiteral("%1: '%2' is not a number").arg(a, v));
            (a == QLatin1String("--x") ? o.x : o.y) = d;
        } else if (a == QLatin1String("--jobs")) {
            o.jobsFile = v;
        } else if (a == QLatin1String("--method")) {
            if (v == QLatin1String("package"))
                o.method = kPackageMethod;
            else if (v == QLatin1String("bugakari"))
                o.method = kBugakariMethod;
            else
                return fail(QStringLiteral("--method: '%1' is neither package nor bugakari").arg(v));
        } else if (a == QLatin1String("--district")) {
            o.district = v;
        } else if (a == QLatin1String("--cost-item") || a == QLatin1String("--haul-type")
                   || a == QLatin1String("--debris-work") || a == QLatin1String("--loading")) {
            int n = 0;
            if (!ParseIndex(v, n))
                return fail(QStringLiteral("%1: '%2' is not an index (0, 1, 2, ...)").arg(a, v));
            if (a == QLatin1String("--cost-item"))
                o.costItem = n;
            else if (a == QLatin1String("--haul-type"))
                o.haulType = n;
            else if (a == QLatin1String("--debris-work"))
                o.debrisWork = n;
            else
                o.loading = n;
        } else if (a == QLatin1String("--dump-truck")) {
            if (v != QLatin1String("brought") && v != QLatin1String("lent"))
                return fail(QStringLiteral("--dump-truck: '%1' is neither brought nor lent").arg(v));
            o.dumpTruckBrought = v == QLatin1String("brought");
        } else if (a == QLatin1String("--sort")) {
            if (v != QLatin1String("amount") && v != QLatin1String("distance"))
                return fail(QStringLiteral("--sort: '%1' is neither amount nor distance").arg(v));
            o.sortMode = v == QLatin1String("distance") ? SortMode::ByDistance : SortMode::ByAmount;
        } else if (a == QLatin1String("--format")) {
            if (v == QLatin1String("table"))
                o.format = OutputFormat::Table;
            else if (v == QLatin1String("csv"))
                o.format = OutputFormat::Csv;
            else if (v == QLatin1String("json"))
                o.format = OutputFormat::Json;
            else
                return fail(QStringLiteral("--format: '%1' is not table, csv or json").arg(v));
            o.formatGiven = true;
        } else if (a == QLatin1String("--threads")) {
            int n = 0;
            if (!ParseIndex(v, n) || n < 1)
                return fail(QStringLiteral("--threads: '%1' is not a number of threads (1, 2, ...)").arg(v));
            o.threads = n;
        } else if (a == QLatin1String("--haul")) {
            // The results grid's rules for a typed haul distance and fee, with its messages.
            QString name, km, why;
            double d = 0;
            if (!SplitEdit(v, name, km))
                return fail(QStringLiteral("--haul: '%1' is not NAME=KM").arg(v));
            if (!ReadTypedHaulDistance(km, d, why))
                return fail(QStringLiteral("--haul: %1 km: %2").arg(km, HaulDistanceRule()));
            o.haulEdits.emplace_back(name, d);
        } else if (a == QLatin1String("--fee")) {
            QString name, yen, why;
            qint32 n = 0;
            if (!SplitEdit(v, name, yen))
                return fail(QStringLiteral("--fee: '%1' is not NAME=YEN").arg(v));
            if (!ReadTypedFee(yen, n, why))
                return fail(QStringLiteral("--fee: %1 yen: %2").arg(yen, ManualFeeRule()));
            o.feeEdits.emplace_back(name, n);
        } else {
            return fail(QStringLiteral("unknown argument '%1'").arg(a));
        }
    }
    if (o.help)
        return o;
    if (o.toLatLon)
        return o;
    if (const QString refused = CheckEstimateOptions(o); !refused.isEmpty())
        return fail(refused);
    if (o.estimates.IsQuery())
        return o;
    if (!o.jobsFile.isEmpty()) {
        if (o.x || o.y)
            return fail(QStringLiteral("--jobs cannot be combined with --x/--y"));
        if (!o.haulEdits.empty() || !o.feeEdits.empty())
            return fail(QStringLiteral("--haul and --fee apply to a single job site, not to --jobs"));
        if (o.formatGiven && o.format == OutputFormat::Table)
            return fail(QStringLiteral("--jobs writes csv or json"));
        if (!o.formatGiven)
            o.format = OutputFormat::Csv;
        return o;
    }
    if (!o.x || !o.y)
        return fail(QStringLiteral("--x and --y (or --jobs FILE) are required"));
    return o;
}
