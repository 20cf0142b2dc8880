// Saves large estimates into the estimates file given as its argument, one after another,
// until it is killed; prints "saved N" after each commit. The kill test kills it mid-save.
#include "records/EstimateStore.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    EstimateStore store(QString::fromLocal8Bit(argv[1]));
    if (!store.IsOpen())
        return 1;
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
