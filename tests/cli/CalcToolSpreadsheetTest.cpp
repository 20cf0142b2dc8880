// Site names from the reference data that a spreadsheet would run as formulas leave the tool's
// CSV as text; the coordinates, negative ones included, stay numbers.
#include "CalcRun.h"

#include "TestFiles.h"
#include "datastore/CEnDecryption.h"
#include "datastore/DataFolder.h"
#include "datastore/TextRules.h"
#include "platform/Conversions.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(CalcToolSpreadsheet, FormulaLikeSiteNamesGetAnApostropheAndNumbersStay)
{
    RuntimeCopy app;
    const QString path = app.DataDir() + FindDataFile(QStringLiteral("ET19"), app.DataDir());
    QFile encoded(path);
    ASSERT_TRUE(encoded.open(QIODevice::ReadOnly));
    QStringList lines = CutLines(DecodeUtf16Le(CEnDecryption::ApplyKeystream(encoded.readAll())));
    encoded.close();
    // Every site's name (field 7) gets one of the characters a spreadsheet starts a formula with.
    const QStringList starts = {QStringLiteral("="), QStringLiteral("-"), QStringLiteral("+"),
                                QStringLiteral("@"), QStringLiteral("\t")};
    int sites = 0;
    for (QString &line : lines) {
        QStringList fields = line.split(QLatin1Char(','));
        if (fields.size() < 22)
            continue;
        fields[7] = starts[sites++ % starts.size()] + fields[7];
        line = fields.join(QLatin1Char(','));
    }
    ASSERT_GT(sites, 0);
    QFile::remove(path);
    WriteEncodedTable(path, lines);

    const CalcRun run = RunCalc({QStringLiteral("--app-dir"), app.Path(), QStringLiteral("--x"),
                                 QStringLiteral("-150000"), QStringLiteral("--y"),
                                 QStringLiteral("30000"), QStringLiteral("--format"),
                                 QStringLiteral("csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const CsvTable t = ParseCsvTable(run.out);
    ASSERT_GE(t.rows.size(), starts.size());
    bool negative = false;
    for (size_t r = 0; r < t.rows.size(); ++r) {
        const QString name = t.Cell(r, QStringLiteral("name"));
        EXPECT_TRUE(name.startsWith(QLatin1Char('\'')) && starts.contains(name.mid(1, 1)))
            << name.toStdString();
        for (const char *column : {"site_x", "site_y", "total"}) {
            const QString cell = t.Cell(r, QString::fromLatin1(column));
            double value = 0;
            EXPECT_TRUE(TryTextToDouble(cell, value)) << column << " " << cell.toStdString();
            negative = negative || value < 0;
        }
    }
    EXPECT_TRUE(negative); // the job site's region lies south of the origin: X < 0
}
