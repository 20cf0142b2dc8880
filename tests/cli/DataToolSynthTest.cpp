// rabineku-datatool synth: a synthetic runtime folder that the calculation tool reads like the
// shipped one.
#include "CalcRun.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <sys/resource.h>

namespace {

// A run that does not finish within two minutes, or never starts, returns -1. That matches neither
// of the exit codes the tests expect, 0 and 2, so it shows up as a failed check.
int Synth(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(RABINEKU_DATATOOL_PROGRAM), QStringList{QStringLiteral("synth")} + args);
    if (!process.waitForFinished(120000))
        return -1;
    return process.exitCode();
}

// Every file of a folder (relative path) with the hash of its bytes.
std::map<QString, QByteArray> Contents(const QString &folder)
{
    // An ordered map compares by keys and values together, so one == between two folders finds a
    // missing file, an extra file and a changed byte alike.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // The folder's own path is cut from the key, leaving for example "/dat/name". Otherwise
        // two temporary folders with equal files would still compare as different.
        files[path.mid(folder.size())] = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }
    return files;
}

} // namespace

TEST(DataToolSynth, SameSizesGiveTheSameFolder)
{
    QTemporaryDir a, b;
    ASSERT_EQ(Synth({a.path(), QStringLiteral("--sites"), QStringLiteral("300"), QStringLiteral("--packages"), QStringLiteral("50")}), 0);
    ASSERT_EQ(Synth({b.path(), QStringLiteral("--sites"), QStringLiteral("300"), QStringLiteral("--packages"), QStringLiteral("50")}), 0);
    const auto first = Contents(a.path());
    // The count is checked apart from the comparison below, which two equally incomplete folders
    // would pass.
    EXPECT_EQ(first.size(), 20u); // nine tables, eight lists in dat/, three files beside it
    EXPECT_EQ(first, Contents(b.path()));

    // Zero sites and a count that is not a number are both refused with exit code 2. These calls
    // come after the comparison, so whatever they do to folder a cannot change its result.
    EXPECT_EQ(Synth({a.path(), QStringLiteral("--sites"), QStringLiteral("0")}), 2);
    EXPECT_EQ(Synth({a.path(), QStringLiteral("--packages"), QStringLiteral("many")}), 2);
}

TEST(DataToolSynth, EveryKindOfConditionPricesWithoutAMessage)
{
    // More package blocks than the choice lists need: the fillers come first and are passed.
    QTemporaryDir dir;
    ASSERT_EQ(Synth({dir.path(), QStringLiteral("--sites"), QStringLiteral("2000"), QStringLiteral("--packages"),
                     QStringLiteral("500")}),
              0);
    // Each entry is appended to the common options of the loop below. The empty first entry prices
    // with the tool's default conditions.
    const QStringList cases[] = {
        {},
        {QStringLiteral("--cost-item"), QStringLiteral("2"), QStringLiteral("--debris-work"), QStringLiteral("1"),
         QStringLiteral("--loading"), QStringLiteral("1"), QStringLiteral("--did")},
        {QStringLiteral("--cost-item"), QStringLiteral("1"), QStringLiteral("--haul-type"), QStringLiteral("1"),
         QStringLiteral("--dump-truck"), QStringLiteral("lent")},
        {QStringLiteral("--cost-item"), QStringLiteral("0"), QStringLiteral("--haul-type"), QStringLiteral("2")},
        {QStringLiteral("--cost-item"), QStringLiteral("2"), QStringLiteral("--haul-type"), QStringLiteral("3")},
        {QStringLiteral("--method"), QStringLiteral("bugakari"), QStringLiteral("--cost-item"), QStringLiteral("2"),
         QStringLiteral("--haul-type"), QStringLiteral("4"), QStringLiteral("--did")},
    };
    for (const QStringList &conditions : cases) {
        const CalcRun run = RunCalc(QStringList{QStringLiteral("--app-dir"), dir.path(), QStringLiteral("--x"),
                                                QStringLiteral("-150000"), QStringLiteral("--y"), QStringLiteral("30000"),
                                                QStringLiteral("--format"), QStringLiteral("csv")} +
                                    conditions);
        const std::string label = conditions.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.exitCode, 0) << label;
        // Exit code 0 is not enough here: any text on the error stream fails the case too.
        EXPECT_TRUE(run.err.isEmpty()) << label << "\n"
                                       << run.err.toStdString();
        const CsvTable t = ParseCsvTable(run.out);
        // The lower limit on rows also keeps the rank loop below from passing on an empty table.
        EXPECT_GT(t.rows.size(), 50u) << label;
        for (const QString &rank : t.Column(QStringLiteral("rank")))
            EXPECT_FALSE(rank.isEmpty()) << label;
    }
}

TEST(DataTool, AFileSizeLimitFailsTheWriteAndLeavesNoTemporaryFile)
{
    // Beyond ulimit -f the write fails with a message and exit status 1, instead of the signal
    // SIGXFSZ ending the tool with its temporary file left beside the output.
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("big.bin"));
    {
        QFile file(in);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(64 * 1024, 'x'));
    }
    QProcess process;
    // The modifier runs in the child process between fork and exec, so the limit binds the tool
    // and not the test program, which must still write its own files.
    process.setChildProcessModifier([] {
        // The present limits are read first so that the hard limit goes back unchanged. Only the
        // soft limit is lowered, which needs no special rights.
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // With 16384 bytes allowed and an input of 65536, the write is cut off partway rather than
        // at its first byte.
        limit.rlim_cur = 16 * 1024; // bytes: less than the output
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(RABINEKU_DATATOOL_PROGRAM),
                  {QStringLiteral("encode"), in, dir.filePath(QStringLiteral("EX01_out.txt"))});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // A process ended by a signal reports CrashExit, and its exit code then means nothing, so the
    // kind of exit is checked before the code.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("EX01_out.txt"))) << err.toStdString();
    // The input is the one file listed afterwards: neither a partial output nor a temporary file
    // may stand beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("big.bin")});
}
