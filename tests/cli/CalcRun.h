#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

// Runs the built rabineku-calc and reads its output, for the command-line tests.

// The shipped runtime folder (build/app), ending in "/"; RABINEKU_APP_DIR of the environment
// overrides it. Tests never write into it.
QString RuntimeFolder();

struct CalcRun {
    int exitCode = -1;
    QString out; // standard output, UTF-8
    QString err; // standard error, UTF-8
};

// Runs the tool with args in workDir (empty: a fresh empty folder, so that nothing beside the
// test program is read by accident) and waits for it. input is its standard input (a pipe).
CalcRun RunCalc(const QStringList &args, const QString &workDir = QString(),
                const QByteArray &input = QByteArray());

// RunCalc over a private copy of the shipped runtime folder ("--app-dir" put first).
CalcRun RunShipped(const QStringList &args, const QByteArray &input = QByteArray());

// One CSV text as rows of cells (RFC 4180 quoting, LF line ends).
std::vector<QStringList> ParseCsv(const QString &text);

// A CSV text with its header line: cell(row, "name") by column name.
struct CsvTable {
    QStringList header;
    std::vector<QStringList> rows;
    QString Cell(size_t row, const QString &column) const;
    QStringList Column(const QString &column) const;
};
CsvTable ParseCsvTable(const QString &text);

// A copy of the shipped runtime folder (dat/, status/, chk_verup/, EncodeResult/) in a
// temporary folder that the test may change.
class RuntimeCopy {
public:
    RuntimeCopy();
    QString Path() const { return dir_.path() + QLatin1Char('/'); }
    QString DataDir() const { return Path() + QStringLiteral("dat/"); }

private:
    QTemporaryDir dir_;
};

// The district names of the shipped district table (its header line removed).
QStringList ShippedDistricts();
