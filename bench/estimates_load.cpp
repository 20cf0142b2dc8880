// Many desktops saving into one store at once: N processes, each saving estimates of one job
// name and listing every estimate now and then, for a given time; then the figures: saves a
// second, the median and 99th percentile of a save as its process waited for it, and whether
// every save told saved is in the store once (nothing lost, no version twice).
//
//   estimates_load office|sqlite [PROCESSES] [SECONDS]
//
// office: a PostgreSQL 15 server of its own (as the tests start one); sqlite: one estimates
// file in a temporary folder. A worker (run by the driver) is "estimates_load --worker WHERE
// SECONDS": it prints "save MICROSECONDS ID VERSION" per save and "failed" per failure.
#include "PgServer.h"
#include "records/EstimateLocation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Twenty rows: an estimate of an ordinary job, its sites within reach.
constexpr int kRows = 20;
// A process lists every estimate after this many of its own saves.
constexpr int kSavesPerListing = 10;

EstimateRecord Job()
{
    EstimateRecord record;
    record.shown.jobName = QStringLiteral("県道改良");
    for (int i = 0; i < kRows; ++i) {
        EstimateRow row;
        row.name = QStringLiteral("処分場%1").arg(i);
        row.straightKm = 2.0 + i;
        row.total = 1000 + i;
        record.rows.append(row);
    }
    return record;
}

int Worker(const QString &where, int seconds)
{
    EstimateLocation location;
    QString error;
    if (!ParseEstimateLocation(where, location, error))
        return 2;
    std::unique_ptr<EstimateStore> store = OpenEstimateStore(location);
    QElapsedTimer running;
    running.start();
    for (int n = 1; running.elapsed() < seconds * 1000LL; ++n) {
        EstimateRecord record = Job();
        QElapsedTimer save;
        save.start();
        const bool ok = store->Save(record);
        const qint64 us = save.nsecsElapsed() / 1000;
        if (ok)
            std::printf("save %lld %lld %d\n", static_cast<long long>(us), static_cast<long long>(record.id), record.version);
        else
            std::printf("failed\n");
        if (n % kSavesPerListing == 0)
            store->List();
    }
    std::fflush(stdout);
    return 0;
}

int Driver(const QString &kind, int processes, int seconds)
{
    std::unique_ptr<PgServer> server;
    QTemporaryDir dir;
    QString where = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("estimates.sqlite"));
    if (kind == QLatin1String("office")) {
        server = std::make_unique<PgServer>();
        if (!server->Ok()) {
            std::fprintf(stderr, "%s\n", server->Error().toLocal8Bit().constData());
            return 1;
        }
        where = server->Conninfo();
    }
    {
        EstimateLocation location;
        QString error;
        ParseEstimateLocation(where, location, error);
        OpenEstimateStore(location); // the tables, made before the clock starts
    }
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < processes; ++i) {
        workers.push_back(std::make_unique<QProcess>());
        workers.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        workers.back()->start(QCoreApplication::applicationFilePath(),
                              {QStringLiteral("--worker"), where, QString::number(seconds)});
    }
    std::vector<qint64> times;
    QSet<qint64> ids;
    QList<int> versions;
    int failed = 0;
    for (auto &w : workers) {
        w->waitForFinished(-1);
        for (const QByteArray &line : w->readAllStandardOutput().split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.value(0) == "save") {
                times.push_back(words.value(1).toLongLong());
                ids.insert(words.value(2).toLongLong());
                versions.append(words.value(3).toInt());
            } else if (words.value(0) == "failed") {
                ++failed;
            }
        }
    }
    EstimateLocation location;
    QString error;
    ParseEstimateLocation(where, location, error);
    const QList<EstimateSummary> list = OpenEstimateStore(location)->List();
    QSet<qint64> listed;
    for (const EstimateSummary &s : list)
        listed.insert(s.id);
    std::sort(times.begin(), times.end());
    std::sort(versions.begin(), versions.end());
    bool gapless = true;
    for (int i = 0; i < versions.size(); ++i)
        gapless = gapless && versions[i] == i + 1;
    // A save's time in milliseconds at quantile q of all saves (times are in microseconds).
    const auto at = [&](double q) {
        if (times.empty())
            return 0.0;
        const size_t i = std::min(times.size() - 1, static_cast<size_t>(q * static_cast<double>(times.size())));
        return static_cast<double>(times[i]) / 1000.0;
    };
    const bool allListed = ids.size() == static_cast<qsizetype>(times.size()) && ids.subtract(listed).isEmpty();
    std::printf("%s: %d processes, %d s: %zu saves (%.1f a second), %d failed; save ms min %.2f median %.2f "
                "p99 %.2f max %.2f; told saved and listed: %s; versions 1..%lld without gap or repeat: %s\n",
                kind.toUtf8().constData(), processes, seconds, times.size(),
                static_cast<double>(times.size()) / seconds, failed, at(0.0), at(0.5), at(0.99),
                at(1.0), allListed ? "all" : "NOT ALL",
                static_cast<long long>(versions.size()), gapless ? "yes" : "NO");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("--worker"))
        return Worker(args.value(2), args.value(3).toInt());
    const QString kind = args.value(1, QStringLiteral("office"));
    if (kind != QLatin1String("office") && kind != QLatin1String("sqlite")) {
        std::fprintf(stderr, "usage: estimates_load office|sqlite [PROCESSES] [SECONDS]\n");
        return 2;
    }
    return Driver(kind, args.value(2, QStringLiteral("16")).toInt(), args.value(3, QStringLiteral("60")).toInt());
}
