// What the tool says about data that is missing, cut short or does not fit, through the real
// program over a changed copy of the shipped runtime folder: a report on standard error
// naming the file, one per file however many lines are bad, --strict exiting 1 before any
// result, and no decoded table left behind, a signal during loading included.
#include "CalcRun.h"

#include "TestFiles.h"
#include "datastore/CEnDecryption.h"
#include "datastore/DataFolder.h"
#include "datastore/TextRules.h"
#include "platform/Clock.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QStringList kSite = {QStringLiteral("--x"), QStringLiteral("-150000"),
                           QStringLiteral("--y"), QStringLiteral("30000"),
                           QStringLiteral("--format"), QStringLiteral("csv")};

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList DecodedFiles(const QString &dataDir)
{
    return QDir(dataDir).entryList({QStringLiteral("D???_*")}, QDir::Files);
}

// Replaces the shipped encoded table of code (E...) by lines, encoded the same way.
void ReplaceTable(const RuntimeCopy &app, const char *code, const QStringList &lines)
{
    const QString name = FindDataFile(QString::fromLatin1(code), app.DataDir());
    ASSERT_FALSE(name.isEmpty()) << code;
    QFile::remove(app.DataDir() + name);
    WriteEncodedTable(app.DataDir() + name, lines);
}

// Replaces the shipped encoded table of code (E...) by the table whose decoded bytes are
// given, which need not end whole; a lone last byte stays as it is.
void ReplaceTableBytes(const RuntimeCopy &app, const char *code, const QByteArray &bytes)
{
    const QString name = FindDataFile(QString::fromLatin1(code), app.DataDir());
    ASSERT_FALSE(name.isEmpty()) << code;
    QByteArray encoded = CEnDecryption::ApplyKeystream(bytes);
    if (bytes.size() % 2 != 0)
        encoded.append(bytes.back());
    QFile::remove(app.DataDir() + name);
    WriteBytes(app.DataDir() + name, encoded);
}

// The lines of the shipped table of code (E...), decoded.
QStringList ShippedLines(const RuntimeCopy &app, const char *code)
{
    QFile encoded(app.DataDir() + FindDataFile(QString::fromLatin1(code), app.DataDir()));
    if (!encoded.open(QIODevice::ReadOnly))
        return {};
    return CutLines(DecodeUtf16Le(CEnDecryption::ApplyKeystream(encoded.readAll())));
}

// The shipped table of code cut in the middle of line keep (0-based): the lines after it are
// gone, as when a copy breaks off.
void CutTable(const RuntimeCopy &app, const char *code, qsizetype keep)
{
    QStringList lines = ShippedLines(app, code);
    ASSERT_GT(lines.size(), keep) << code;
    lines = lines.mid(0, keep + 1);
    lines.last() = lines.last().left(lines.last().size() / 3);
    ReplaceTable(app, code, lines);
}

// The shipped table of code with its last line changed by cut, and no line break after it:
// a copy that broke off inside its last line, which still has every field it needs.
void CutInsideLastLine(const RuntimeCopy &app, const char *code, const std::function<void(QString &)> &cut)
{
    QStringList lines = ShippedLines(app, code);
    ASSERT_FALSE(lines.isEmpty()) << code;
    cut(lines.last());
    ReplaceTableBytes(app, code, Utf16LeBytes(lines.join(QStringLiteral("\r\n"))));
}

void AppendToFile(const QString &path, const char *utf8)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append)) << path.toStdString();
    file.write(utf8);
}

void RemoveTable(const RuntimeCopy &app, const char *code)
{
    ASSERT_TRUE(
        QFile::remove(app.DataDir() + FindDataFile(QString::fromLatin1(code), app.DataDir())))
        << code;
}

CalcRun RunIn(const RuntimeCopy &app, const QStringList &extra = {})
{
    return RunCalc(QStringList{QStringLiteral("--app-dir"), app.Path()} + kSite + extra);
}
} // namespace

TEST(CalcToolDataReports, EachProblemIsNamedAndStrictStopsBeforeTheResults)
{
    const struct {
        const char *label;
        std::function<void(const RuntimeCopy &)> change;
        const char *named; // what the report must name
    } cases[] = {
        {"no site table", [](const RuntimeCopy &a) { RemoveTable(a, "ET19"); }, "DT19"},
        {"garbage site table",
         [](const RuntimeCopy &a) {
             ReplaceTable(a, "ET19", {Q("garbage"), Q("x,y")});
         },
         "DT19"},
        {"no coordinate table", [](const RuntimeCopy &a) { RemoveTable(a, "EC01"); }, "DC01"},
        {"garbage coordinate table",
         [](const RuntimeCopy &a) { ReplaceTable(a, "EC01", {Q("a b c")}); }, "DC01"},
        {"no cost-item list",
         [](const RuntimeCopy &a) {
             QFile::remove(a.DataDir() + QStringLiteral("SyobunjoKikakuSource.ini"));
         },
         "SyobunjoKikakuSource.ini"},
        {"no labour haul table", [](const RuntimeCopy &a) { RemoveTable(a, "EB01"); }, "DB01"},
        {"no base price", [](const RuntimeCopy &a) { RemoveTable(a, "ER01"); }, "DR01"},
        {"truck prices cut short",
         [](const RuntimeCopy &a) {
             ReplaceTable(a, "ES24", {Q("車種別単価1"), Q("14200"), Q("89")});
         },
         "ES24"},
        // A table that decodes and holds no usable row, and one cut inside its last line,
        // would otherwise price wrongly without a word.
        {"empty labour haul table", [](const RuntimeCopy &a) { ReplaceTable(a, "EB01", {}); },
         "DB01"},
        {"garbage labour haul table",
         [](const RuntimeCopy &a) { ReplaceTable(a, "EB01", {Q("garbage"), Q("x y")}); }, "DB01"},
        {"labour haul table without one section's bands",
         [](const RuntimeCopy &a) {
             QStringList lines = ShippedLines(a, "EB01");
             const qsizetype at = lines.indexOf(Q("[4t DID有]"));
             ASSERT_GE(at, 0);
             lines.insert(at + 1, Q("[4t DID有 old]")); // its bands now belong to another name
             ReplaceTable(a, "EB01", lines);
         },
         "DB01"},
        {"site table cut inside its last line",
         [](const RuntimeCopy &a) { CutTable(a, "ET19", 60); }, "DT19"},
        {"package table without a package",
         [](const RuntimeCopy &a) { ReplaceTable(a, "ESP2", {Q("garbage"), Q("1,2,3")}); },
         "DSP2"},
        {"package table cut inside its last line",
         [](const RuntimeCopy &a) { CutTable(a, "ESP2", 200); }, "DSP2"},
        {"package table cut after a title",
         [](const RuntimeCopy &a) {
             QStringList lines = ShippedLines(a, "ESP2");
             const qsizetype empty = lines.indexOf(QString());
             ASSERT_GT(empty, 0);
             ReplaceTable(a, "ESP2", lines.mid(0, empty + 2)); // the next block's title only
         },
         "DSP2"},
        // Cut inside the last line, the line still complete in its fields: the base price
        // 22100 read as 221, a coordinate or a truck price shortened.
        {"base price cut inside its number",
         [](const RuntimeCopy &a) {
             CutInsideLastLine(a, "ER01", [](QString &last) { last = Q("221"); });
         },
         "DR01"},
        {"base price cut inside a character",
         [](const RuntimeCopy &a) {
             const QStringList lines = ShippedLines(a, "ER01");
             ReplaceTableBytes(a, "ER01", Utf16LeBytes(lines.join(Q("\r\n"))) + QByteArray(1, '\r'));
         },
         "DR01"},
        {"coordinates cut inside the last coordinate",
         [](const RuntimeCopy &a) { CutInsideLastLine(a, "EC01", [](QString &last) { last.chop(3); }); },
         "DC01"},
        {"truck prices cut inside the last price",
         [](const RuntimeCopy &a) { CutInsideLastLine(a, "ES24", [](QString &last) { last.chop(2); }); },
         "DS24"},
        // A section or key written twice: the later one is never read.
        {"quantity section written twice",
         [](const RuntimeCopy &a) {
             AppendToFile(a.DataDir() + Q("DTTankaSuryo.ini"), "[ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量]\r\n2\r\n60\r\n1.2\r\n7\r\n");
         },
         "DTTankaSuryo.ini"},
        {"debris-work key written twice",
         [](const RuntimeCopy &a) {
             AppendToFile(a.DataDir() + Q("SPGaraHassei_RowSource.ini"), "1=舗装版切断\r\n");
         },
         "SPGaraHassei_RowSource.ini"},
        // The legacy-code-page list with a byte that begins no CP932 character.
        {"loading list not in CP932",
         [](const RuntimeCopy &a) {
             AppendToFile(a.DataDir() + Q("SPTsumikomiKubun_RowSource.ini"), "9=\x82\r\n");
         },
         "SPTsumikomiKubun_RowSource.ini"},
        {"district list without a district",
         [](const RuntimeCopy &a) { ReplaceTable(a, "EA01", {Q("地区名")}); }, "DA01"},
        {"area price that is no number",
         [](const RuntimeCopy &a) {
             QStringList lines = ShippedLines(a, "ET02");
             lines[3] = Q("百四十円");
             ReplaceTable(a, "ET02", lines);
         },
         "DT02"},
        {"one district more than area prices",
         [](const RuntimeCopy &a) {
             ReplaceTable(a, "EA01",
                          QStringList{Q("地区名")} + ShippedDistricts() + QStringList{Q("新地区")});
         },
         "ET02"},
    };
    for (const auto &c : cases) {
        RuntimeCopy app;
        c.change(app);
        const CalcRun lenient = RunIn(app);
        const CalcRun strict = RunIn(app, {QStringLiteral("--strict")});
        // The file is named: its decoded name (D...) or, for the encoded one, E....
        const QString named = QString::fromLatin1(c.named);
        const QString decodedNamed =
            named.startsWith(QLatin1Char('E')) ? QLatin1Char('D') + named.mid(1) : named;
        EXPECT_TRUE(lenient.err.contains(decodedNamed)) << c.label << "\n"
                                                        << lenient.err.toStdString();
        EXPECT_EQ(strict.exitCode, 1) << c.label << "\n"
                                      << strict.err.toStdString();
        EXPECT_TRUE(strict.out.isEmpty()) << c.label;
        EXPECT_TRUE(strict.err.contains(QStringLiteral("--strict"))) << c.label;
        EXPECT_EQ(DecodedFiles(app.DataDir()), QStringList()) << c.label;
    }
    // The shipped data itself has nothing to report.
    RuntimeCopy shipped;
    const CalcRun clean = RunIn(shipped, {QStringLiteral("--strict")});
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString();
    EXPECT_TRUE(clean.err.isEmpty()) << clean.err.toStdString();
    EXPECT_FALSE(clean.out.isEmpty());
}

TEST(CalcToolDataReports, WithoutTheBasePriceTotalsStayEmptyAndNoEstimateIsSaved)
{
    // The saved estimates go to a store of the test's own.
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    const struct {
        const char *label;
        std::function<QStringList(const QString &header)> lines;
    } tables[] = {
        {"empty base-price table", [](const QString &) { return QStringList(); }},
        {"base price with a NUL",
         [](const QString &header) { return QStringList{header, Q("22") + QChar(0) + Q("100")}; }},
    };
    for (const auto &t : tables) {
        for (const char *method : {"package", "bugakari"}) {
            const std::string label = std::string(t.label) + ", " + method;
            RuntimeCopy app;
            ReplaceTable(app, "ER01", t.lines(ShippedLines(app, "ER01").value(0)));
            const QStringList withMethod{QStringLiteral("--method"), QString::fromLatin1(method)};
            const CalcRun run = RunIn(app, withMethod);
            EXPECT_EQ(run.exitCode, 0) << label << "\n"
                                       << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(Q("価格が不完全です"))) << label << "\n"
                                                                 << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(Q("DR01"))) << label;
            if (t.lines(QString()).size() > 1) { // the NUL is shown, the message not cut there
                EXPECT_TRUE(run.err.contains(Q("基本単価 \"22\\0100\" が整数ではありません"))) << run.err.toStdString();
            }
            const CsvTable table = ParseCsvTable(run.out);
            ASSERT_FALSE(table.rows.empty()) << label;
            for (size_t r = 0; r < table.rows.size(); ++r) {
                EXPECT_EQ(table.Cell(r, Q("total")), QString()) << label << " row " << r;
                EXPECT_EQ(table.Cell(r, Q("haul_cost")).toInt(), 0) << label << " row " << r;
            }
            const CalcRun save = RunIn(app, withMethod + QStringList{Q("--save-estimate"), Q("県道改良")});
            EXPECT_EQ(save.exitCode, 1) << label << "\n"
                                        << save.err.toStdString();
            EXPECT_TRUE(save.err.contains(Q("見積を保存できません"))) << label << "\n"
                                                                      << save.err.toStdString();
            const CalcRun saved = RunCalc({Q("--estimates"), Q("--format"), Q("csv")});
            EXPECT_TRUE(ParseCsvTable(saved.out).rows.empty()) << label << "\n"
                                                               << saved.out.toStdString();
            EXPECT_EQ(DecodedFiles(app.DataDir()), QStringList()) << label;
        }
    }
    qputenv("XDG_DATA_HOME", previousHome);
}

TEST(CalcToolDataReports, ManyBadLinesGiveOneBoundedMessagePerFile)
{
    RuntimeCopy app;
    const QString name = FindDataFile(QStringLiteral("EC01"), app.DataDir());
    QFile encoded(app.DataDir() + name);
    ASSERT_TRUE(encoded.open(QIODevice::ReadOnly));
    // First a line of a site with an X of a million characters (the message quotes the
    // field), then the shipped coordinates, then 20000 lines without a site code.
    QStringList lines = CutLines(DecodeUtf16Le(CEnDecryption::ApplyKeystream(encoded.readAll())));
    encoded.close();
    lines.prepend(Q("1,SY001,") + QString(1000000, QLatin1Char('9')) + Q("z,5"));
    for (int i = 0; i < 20000; ++i)
        lines << Q("x");
    ReplaceTable(app, "EC01", lines);
    const CalcRun run = RunIn(app);
    EXPECT_EQ(run.exitCode, 0) << run.err.left(2000).toStdString();
    EXPECT_EQ(run.err.count(QStringLiteral("DC01")), 1) << run.err.left(2000).toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("20001 行"))) << run.err.left(2000).toStdString();
    EXPECT_LT(run.err.size(), 4000); // the million-character field is never echoed whole
    EXPECT_FALSE(run.out.isEmpty());
    EXPECT_EQ(DecodedFiles(app.DataDir()), QStringList());
}

TEST(CalcToolDataReports, AMissingTableIsNamedByItsCodeInJapanese)
{
    {
        RuntimeCopy app;
        RemoveTable(app, "EA01");
        const CalcRun run = RunIn(app);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("表 DA01 のファイルが見つかりません")))
            << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("Is a directory"))) << run.err.toStdString();
    }
    {
        // The calculation needs the area price of the district: it names the table that did
        // not load.
        RuntimeCopy app;
        RemoveTable(app, "ET02");
        const CalcRun run = RunIn(app, {QStringLiteral("--method"), QStringLiteral("bugakari")});
        EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("表 DT02"))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QStringLiteral("List index out of bounds")))
            << run.err.toStdString();
    }
}

TEST(CalcToolDataReports, ASignalDuringLoadingDeletesTheDecodedTables)
{
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        RuntimeCopy app;
        // The cost-item list as a named pipe: loading waits there, after decoding, until the
        // test opens the pipe's other end.
        const QString fifo = app.DataDir() + QStringLiteral("SyobunjoKikakuSource.ini");
        QFile::remove(fifo);
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QProcess process;
        process.start(QStringLiteral(RABINEKU_CALC_PROGRAM),
                      QStringList{QStringLiteral("--app-dir"), app.Path()} + kSite);
        ASSERT_TRUE(process.waitForStarted(10000));
        int writer = -1;
        const bool reached = AppClock().WaitUntil(
            [&] {
                writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                return writer >= 0; // a reader has the pipe open: loading is inside
            },
            60000);
        ASSERT_TRUE(reached) << process.readAllStandardError().toStdString();
        EXPECT_FALSE(DecodedFiles(app.DataDir()).isEmpty()); // the moment the signal must clean up
        ::kill(static_cast<pid_t>(process.processId()), signalNumber);
        ASSERT_TRUE(process.waitForFinished(30000));
        ::close(writer);
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit) << signalNumber; // ended by the signal
        EXPECT_EQ(DecodedFiles(app.DataDir()), QStringList()) << signalNumber;
    }
}

TEST(CalcToolDataReports, AFileSizeLimitFailsTheWritesInsteadOfEndingTheRun)
{
    // Under ulimit -f the decoded tables cannot be written whole: the run stops, naming the
    // write that failed, saves no estimate priced without the table, and deletes what was
    // decoded, rather than ending by SIGXFSZ with the decoded tables left in the data folder
    // or calling the table missing.
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    RuntimeCopy app;
    QProcess process;
    process.setChildProcessModifier([] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16 * 1024; // bytes: less than the site table decoded
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    process.start(QStringLiteral(RABINEKU_CALC_PROGRAM),
                  QStringList{QStringLiteral("--app-dir"), app.Path()} + kSite + QStringList{QStringLiteral("--save-estimate"), Q("県道改良")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
    // The package table is the first decoded beyond the limit.
    EXPECT_TRUE(err.contains(QStringLiteral("DSP2"))) << err.toStdString();
    EXPECT_TRUE(err.contains(Q("書き込めません: ファイルが大きすぎます"))) << err.toStdString();
    EXPECT_FALSE(err.contains(Q("見つかりません"))) << err.toStdString();
    EXPECT_FALSE(err.contains(Q("saved"))) << err.toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    qputenv("XDG_DATA_HOME", previousHome);
    EXPECT_EQ(DecodedFiles(app.DataDir()), QStringList());
    EXPECT_TRUE(QDir(app.DataDir()).entryList({QStringLiteral("*.tmp")}, QDir::Files).isEmpty());
}
