/*
 * Starts the calculation program as a child process for the command-line tests and turns what it
 * prints into tables they can compare. RunShipped puts a private copy of the data folder in front
 * of the arguments and hands over to RunCalc, which waits for the process and collects exit code
 * and both outputs. The CSV text then goes through ParseCsvTable, which splits it with ParseCsv
 * and separates the header from the rows. Most problems are recorded as test failures that let the
 * test go on with an empty result; a folder copy that cannot be made throws instead.
 */
#include "CalcRun.h"

#include "datastore/CEnDecryption.h"
#include "datastore/DataFolder.h"
#include "datastore/TextRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <stdexcept>

QString RuntimeFolder()
{
    // The built-in default applies only while the variable is unset.
    QString folder = qEnvironmentVariable("RABINEKU_APP_DIR", QStringLiteral(RABINEKU_DEFAULT_APP_DIR));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

CalcRun RunCalc(const QStringList &args, const QString &workDir, const QByteArray &input)
{
    // Lives until the return, so the working folder outlasts the process that runs in it.
    QTemporaryDir emptyDir;
    QProcess process;
    process.setWorkingDirectory(workDir.isEmpty() ? emptyDir.path() : workDir);
    process.start(QStringLiteral(RABINEKU_CALC_PROGRAM), args);
    process.write(input);
    // Ends the child's input once the buffered bytes are written; a program reading to end of file
    // would otherwise wait until the timeout.
    process.closeWriteChannel();
    CalcRun run;
    // Generous: a loaded machine running other tests may be slow; the data is small.
    if (!process.waitForFinished(120000)) {
        // The second wait collects the killed process; the caller gets exit code -1 and empty
        // outputs.
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "rabineku-calc did not finish: " << args.join(QLatin1Char(' ')).toStdString();
        return run;
    }
    // A crash has no meaningful exit code, so it answers -1 and matches neither an expected 0 nor
    // 1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

CalcRun RunShipped(const QStringList &args, const QByteArray &input)
{
    // One copy per test program: the tool decodes its tables into the folder it reads, and
    // the data tests read build/app at the same time.
    static const RuntimeCopy copy;
    return RunCalc(QStringList{QStringLiteral("--app-dir"), copy.Path()} + args, QString(), input);
}

// Reads one character at a time. Inside quotes, commas and line ends belong to the cell: "a,
// ""b""",c gives the cells a, "b" and c. A carriage return is kept as cell text.
std::vector<QStringList> ParseCsv(const QString &text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        any = true;
        if (quoted) {
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            row.append(cell);
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            row.append(cell);
            cell.clear();
            rows.push_back(row);
            row.clear();
            any = false;
        } else {
            cell += c;
        }
    }
    // Takes a last line without a line end. After a final line feed nothing is pending, so no
    // empty row is added.
    if (any) {
        row.append(cell);
        rows.push_back(row);
    }
    return rows;
}

QString CsvTable::Cell(size_t row, const QString &column) const
{
    const qsizetype c = header.indexOf(column);
    if (c < 0 || row >= rows.size() || c >= rows[row].size()) {
        ADD_FAILURE() << "no cell " << column.toStdString() << " in row " << row;
        return QString();
    }
    return rows[row][c];
}

QStringList CsvTable::Column(const QString &column) const
{
    QStringList cells;
    for (size_t r = 0; r < rows.size(); ++r)
        cells.append(Cell(r, column));
    return cells;
}

CsvTable ParseCsvTable(const QString &text)
{
    CsvTable table;
    std::vector<QStringList> rows = ParseCsv(text);
    if (rows.empty()) {
        ADD_FAILURE() << "no CSV header line";
        return table;
    }
    table.header = rows.front();
    table.rows.assign(rows.begin() + 1, rows.end());
    // A row of the wrong width is reported but kept, so Cell checks the width again.
    for (const QStringList &r : table.rows)
        EXPECT_EQ(r.size(), table.header.size()) << r.join(QLatin1Char(',')).toStdString();
    return table;
}

RuntimeCopy::RuntimeCopy()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QDir source(RuntimeFolder());
    for (const QString &sub : {QStringLiteral("dat"), QStringLiteral("status"), QStringLiteral("chk_verup"),
                               QStringLiteral("EncodeResult")}) {
        QDir(dir_.path()).mkpath(sub);
        QDirIterator files(source.filePath(sub), QDir::Files);
        while (files.hasNext()) {
            const QString from = files.next();
            // Only shipped files: never a decoded table or lock a run may hold at this moment.
            const QString name = files.fileName();
            // In dat, a name starting with D is copied only if it ends in .ini; the other folders
            // have no such rule.
            if (name.startsWith(QLatin1Char('.')) || (sub == QLatin1String("dat") && name.startsWith(QLatin1Char('D')) && !name.endsWith(QLatin1String(".ini"))))
                continue;
            if (!QFile::copy(from, dir_.filePath(sub + QLatin1Char('/') + name)))
                throw std::runtime_error("cannot copy " + from.toStdString());
        }
    }
}

QStringList ShippedDistricts()
{
    const QString dat = RuntimeFolder() + QStringLiteral("dat/");
    QFile file(dat + FindDataFile(QStringLiteral("EA01"), dat));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no district table in " << dat.toStdString();
        return {};
    }
    QStringList lines = CutLines(DecodeUtf16Le(CEnDecryption::ApplyKeystream(file.readAll())));
    if (!lines.isEmpty())
        lines.removeFirst();
    // Only empty lines at the end go; one in the middle would stay and keep the positions after
    // it.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
