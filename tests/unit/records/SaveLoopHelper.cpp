// A process of its own on the store given as its first argument: an estimates file, or
// (containing "=") a PostgreSQL connection string:
//   PATH          saves large estimates one after another until it is killed, printing
//                 "saved N" after each commit (the kill test kills it mid-save);
//   PATH once N   saves one small estimate of job name N and prints "saved ID" (the first
//                 saves of several processes at once);
//   PATH many N C saves C small estimates of job name N one after another, printing
//                 "saved ID VERSION" or "failed" for each (many desktops saving at once);
//   PATH serve    keeps the store open and follows commands on standard input, one a line:
//                 "save NAME" prints "saved ID" or "failed", "list" prints "listed COUNT"
//                 (a file whose mode changes while a window has it open).
// The store's messages go to standard error.
#include "records/EstimateLocation.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

namespace {

EstimateRecord Small(const QString &jobName)
{
    EstimateRecord record;
    record.shown.jobName = jobName;
    EstimateRow row;
    row.name = QStringLiteral("処分場");
    row.total = 1000;
    record.rows.append(row);
    return record;
}

void Print(const QByteArray &line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString mode = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString where = QString::fromLocal8Bit(argv[1]);
    EstimateLocation location;
    location.path = where;
    QString error;
    if (where.contains(QLatin1Char('=')) && !ParseEstimateLocation(where, location, error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 2;
    }
    const std::unique_ptr<EstimateStore> opened = OpenEstimateStore(location);
    EstimateStore &store = *opened;
    if (mode == QLatin1String("serve")) {
        Print("ready");
        for (std::string line; std::getline(std::cin, line);) {
            const QString command = QString::fromStdString(line);
            if (command.startsWith(QLatin1String("save "))) {
                EstimateRecord record = Small(command.mid(5));
                Print(store.Save(record) ? "saved " + QByteArray::number(record.id) : QByteArray("failed"));
            } else if (command == QLatin1String("list")) {
                Print("listed " + QByteArray::number(store.List().size()));
            }
        }
        return 0;
    }
    if (!store.IsOpen())
        return 1;
    if (mode == QLatin1String("many") && argc == 5) {
        const int count = QString::fromLocal8Bit(argv[4]).toInt();
        for (int i = 0; i < count; ++i) {
            EstimateRecord record = Small(QString::fromLocal8Bit(argv[3]));
            Print(store.Save(record) ? "saved " + QByteArray::number(record.id) + ' ' + QByteArray::number(record.version)
                                     : QByteArray("failed"));
        }
        return 0;
    }
    if (mode == QLatin1String("once") && argc == 4) {
        EstimateRecord record = Small(QString::fromLocal8Bit(argv[3]));
        if (!store.Save(record))
            return 1;
        Print("saved " + QByteArray::number(record.id));
        return 0;
    }
    std::printf("open\n");
    std::fflush(stdout);
    // Thousands of rows: the save's transaction is most of the loop's time.
    constexpr int kRows = 3000;
    for (int n = 1;; ++n) {
        EstimateRecord record;
        record.shown.jobName = QStringLiteral("連続保存");
        for (int i = 0; i < kRows; ++i) {
            EstimateRow row;
            row.name = QStringLiteral("処分場%1").arg(i);
            row.straightKm = i * 0.1;
            row.total = 1000 + i;
            record.rows.append(row);
        }
        if (!store.Save(record))
            return 1;
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
}
