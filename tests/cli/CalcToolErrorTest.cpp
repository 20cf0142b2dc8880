// Exit statuses of rabineku-calc: 2 for bad arguments, 1 for data that cannot be used, 0
// when no site lies within 60 km (the grid's message on standard error).
#include "CalcRun.h"

#include "datastore/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {
// A complete, valid position. Cases put it before their own arguments, so that what they append is
// the only thing left to refuse, and not a missing coordinate.
const QStringList kSite = {QStringLiteral("--x"), QStringLiteral("-150000"), QStringLiteral("--y"),
                           QStringLiteral("30000")};

// The decoded tables ("D" + code) left in a data folder.
QStringList DecodedFiles(const QString &dataDir)
{
    // The pattern wants a D, exactly three more characters and an underscore, so the encoded
    // tables, whose names begin with E, are not counted.
    return QDir(dataDir).entryList({QStringLiteral("D???_*")}, QDir::Files);
}
} // namespace

// Each case runs the whole program once. Besides the status, it checks that the message names the
// offending argument or value, that the usage follows on standard error, and that standard output
// stays empty, so a caller reading results never takes an error text for data.
TEST(CalcToolErrors, BadArgumentsExitWithTwoAndTheUsage)
{
    // The values sit at the edges of what is accepted. 60.1 km is just beyond the limit of 60; 1e1
    // would be 10 km, within range, but is refused for its notation; 1e400 is too large for a
    // double. A negative number is fine as the value of --x, yet -1 standing alone is an unknown
    // argument. Haul type 3 is refused where there are three types, because the choices count from
    // 0.
    const struct {
        QStringList args;
        const char *names; // what the message must name
    } cases[] = {
        {kSite + QStringList{QStringLiteral("--colour")}, "unknown argument '--colour'"},
        {kSite + QStringList{QStringLiteral("--colour"), QStringLiteral("red")}, "unknown argument '--colour'"},
        {kSite + QStringList{QStringLiteral("--format")}, "--format needs a value"},
        {kSite + QStringList{QStringLiteral("--")}, "unknown argument '--'"},
        {kSite + QStringList{QStringLiteral("stray")}, "unknown argument 'stray'"},
        {kSite + QStringList{QStringLiteral("-1")}, "unknown argument '-1'"},
        {kSite + QStringList{QStringLiteral("--haul")}, "--haul needs a value"},
        {kSite + QStringList{QStringLiteral("--cost-item"), QStringLiteral("3")}, "--cost-item"},
        {kSite + QStringList{QStringLiteral("--cost-item"), QStringLiteral("-1")}, "--cost-item"},
        {kSite + QStringList{QStringLiteral("--haul-type"), QStringLiteral("x")}, "--haul-type"},
        {kSite + QStringList{QStringLiteral("--haul-type"), QStringLiteral("3")}, "--haul-type"}, // package, cost item 0: 3 types
        {kSite + QStringList{QStringLiteral("--method"), QStringLiteral("bugakari"), QStringLiteral("--haul-type"),
                             QStringLiteral("4")},
         "--haul-type"},
        {kSite + QStringList{QStringLiteral("--debris-work"), QStringLiteral("2")}, "--debris-work"},
        {kSite + QStringList{QStringLiteral("--loading"), QStringLiteral("9")}, "--loading"},
        {kSite + QStringList{QStringLiteral("--district"), QStringLiteral("13")}, "--district"},
        {kSite + QStringList{QStringLiteral("--district"), QStringLiteral("どこかの地区")}, "どこかの地区"},
        // Typed values: the results grid's rules and messages.
        {kSite + QStringList{QStringLiteral("--haul"), QStringLiteral("site=abc")},
         "--haul: abc km: 運搬距離は0km以上60km以下を入力してください。"},
        {kSite + QStringList{QStringLiteral("--haul"), QStringLiteral("site=60.1")}, "--haul: 60.1 km: 運搬距離は"},
        {kSite + QStringList{QStringLiteral("--haul"), QStringLiteral("site=-1")}, "--haul: -1 km: 運搬距離は"},
        {kSite + QStringList{QStringLiteral("--haul"), QStringLiteral("site=1e1")}, "--haul: 1e1 km: 運搬距離は"},
        {kSite + QStringList{QStringLiteral("--haul"), QStringLiteral("5")}, "--haul: '5' is not NAME=KM"},
        {kSite + QStringList{QStringLiteral("--fee"), QStringLiteral("site=12.5")},
         "--fee: 12.5 yen: 処分費手入力は1円単位の0以上の整数で入力してください。"},
        {kSite + QStringList{QStringLiteral("--fee"), QStringLiteral("site=1500.5")}, "--fee: 1500.5 yen: 処分費手入力は"},
        {kSite + QStringList{QStringLiteral("--fee"), QStringLiteral("site=-300")}, "--fee: -300 yen: 処分費手入力は"},
        {kSite + QStringList{QStringLiteral("--fee"), QStringLiteral("300")}, "--fee: '300' is not NAME=YEN"},
        {kSite + QStringList{QStringLiteral("--format"), QStringLiteral("xml")}, "xml"},
        {kSite + QStringList{QStringLiteral("--sort"), QStringLiteral("name")}, "name"},
        {kSite + QStringList{QStringLiteral("--threads"), QStringLiteral("0")}, "--threads: '0'"},
        {kSite + QStringList{QStringLiteral("--threads"), QStringLiteral("two")}, "--threads: 'two'"},
        {kSite + QStringList{QStringLiteral("--dump-truck"), QStringLiteral("own")}, "own"},
        {{QStringLiteral("--x"), QStringLiteral("-150000")}, "--y"},
        {{QStringLiteral("--x"), QStringLiteral("0"), QStringLiteral("--y"), QStringLiteral("30000")}, "non-zero"},
        {{QStringLiteral("--x"), QStringLiteral("1e400"), QStringLiteral("--y"), QStringLiteral("30000")}, "1e400"},
        {{QStringLiteral("--to-latlon"), QStringLiteral("1")}, "--to-latlon"},
        {{QStringLiteral("--jobs"), QStringLiteral("jobs.csv"), QStringLiteral("--format"), QStringLiteral("table")}, "--jobs"},
        {kSite + QStringList{QStringLiteral("--jobs"), QStringLiteral("jobs.csv")}, "--jobs"},
    };
    for (const auto &c : cases) {
        const CalcRun run = RunShipped(c.args);
        // Several cases expect the same text, such as "--haul-type", so a failure is labelled with
        // the full argument list to tell them apart.
        const std::string label = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.exitCode, 2) << label << "\n"
                                   << run.err.toStdString();
        // The expected texts include Japanese, so they must be read as UTF-8; Latin-1 would turn
        // them into other characters that never match.
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.names))) << label << "\n"
                                                                  << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage:"))) << label;
        EXPECT_TRUE(run.out.isEmpty()) << label;
    }
    // A folder that does not exist counts as a bad argument and gives 2, whereas an existing
    // folder with a necessary table missing gives 1, as tested further down.
    const CalcRun noFolder = RunCalc(QStringList{QStringLiteral("--app-dir"), QStringLiteral("/nonexistent/app")} + kSite);
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_TRUE(noFolder.err.contains(QStringLiteral("/nonexistent/app")));
}

// Coordinates can be well-formed numbers and still convert to nothing meaningful. That is status
// 1, not 2: the arguments were understood, but there is no position to print.
TEST(CalcToolErrors, ToLatLonFarOutsideTheZoneIsRefused)
{
    const struct {
        const char *x;
        const char *y;
        int exitCode;
    } cases[] = {
        {"-150000", "30000", 0},
        {"1e9", "1e9", 1},  // a "latitude" of 1.6e18 degrees
        {"-1e12", "5", 1},  // no number at all
        {"-1e7", "3e7", 1}, // a latitude beyond the pole
    };
    for (const auto &c : cases) {
        const CalcRun run = RunCalc({QStringLiteral("--to-latlon"), QString::fromLatin1(c.x), QString::fromLatin1(c.y)});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.x << " " << run.out.toStdString();
        // Checked for the accepted point as well as the refused ones, and in either letter case,
        // since the spelling of a not-a-number value depends on what formats it.
        EXPECT_FALSE(run.out.contains(QStringLiteral("nan"), Qt::CaseInsensitive)) << c.x;
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.err.contains(QStringLiteral("--to-latlon"))) << run.err.toStdString();
            EXPECT_TRUE(run.out.isEmpty()) << c.x;
        }
    }
}

// Opening /dev/full succeeds and only writing to it fails. Short output may sit in a buffer until
// it is flushed, so the failure can surface as late as the last flush; a run that ignored it there
// would exit 0 with its results lost.
TEST(CalcToolErrors, ResultsThatCannotBeWrittenAreAFailure)
{
    RuntimeCopy app;
    for (const char *format : {"csv", "json", "table"}) {
        // The process is started directly because its standard output has to go to the device.
        // Standard error is not redirected and can still be read for the message.
        QProcess process;
        process.setStandardOutputFile(QStringLiteral("/dev/full")); // every write: no space left
        process.start(QStringLiteral(RABINEKU_CALC_PROGRAM),
                      QStringList{QStringLiteral("--app-dir"), app.Path(), QStringLiteral("--format"),
                                  QString::fromLatin1(format)} +
                          kSite);
        // Stops the test on a timeout or a failed start, as the exit code means nothing until the
        // process has finished.
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 1) << format;
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("cannot write")))
            << format;
    }
}

TEST(CalcToolErrors, DataThatCannotBeUsedExitsWithOneAndLeavesNoDecodedFile)
{
    RuntimeCopy app;
    const QString districtTable = FindDataFile(QStringLiteral("EA01"), app.DataDir());
    // With an empty name the path below would be the data folder itself, so the lookup is checked
    // before anything is removed.
    ASSERT_FALSE(districtTable.isEmpty());
    ASSERT_TRUE(QFile::remove(app.DataDir() + districtTable));
    const CalcRun run = RunCalc(QStringList{QStringLiteral("--app-dir"), app.Path()} + kSite);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(app.DataDir())) << run.err.toStdString(); // names the folder it looked in
    EXPECT_TRUE(run.out.isEmpty());
    // The run fails after being pointed at a real data folder, so any table it had decoded by then
    // must be gone again.
    EXPECT_EQ(DecodedFiles(app.DataDir()), QStringList());

    // A choice list that is missing altogether cannot be chosen from.
    RuntimeCopy noLists;
    // This needs a fresh copy: the first one already lacks its district table and would exit with
    // 1 for that reason. The list is removed under its plain name, with no lookup by code.
    ASSERT_TRUE(QFile::remove(noLists.DataDir() + QStringLiteral("SPSyubetsu_RowSource.ini")));
    const CalcRun noHaulTypes = RunCalc(QStringList{QStringLiteral("--app-dir"), noLists.Path()} + kSite);
    EXPECT_EQ(noHaulTypes.exitCode, 1);
    EXPECT_TRUE(noHaulTypes.err.contains(QStringLiteral("SPSyubetsu_RowSource.ini"))) << noHaulTypes.err.toStdString();
}

TEST(CalcToolErrors, MissingTableIsReportedAndTheCalculationStillRuns)
{
    // Without the package table the search finds nothing: the message goes to standard
    // error, the sites are still listed (unpriced) and the run counts as made.
    RuntimeCopy app;
    ASSERT_TRUE(QFile::remove(app.DataDir() + FindDataFile(QStringLiteral("ESP2"), app.DataDir())));
    const CalcRun run = RunCalc(QStringList{QStringLiteral("--app-dir"), app.Path(), QStringLiteral("--format"),
                                            QStringLiteral("csv")} +
                                kSite);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("単語検索エラー"))) << run.err.toStdString();
    const CsvTable t = ParseCsvTable(run.out);
    // Without a row the loop below would check nothing and pass, so the listing of unpriced sites
    // is established first.
    ASSERT_FALSE(t.rows.empty());
    for (const QString &rank : t.Column(QStringLiteral("rank")))
        EXPECT_TRUE(rank.isEmpty());
    EXPECT_EQ(DecodedFiles(app.DataDir()), QStringList());
}

// Finding nothing is a valid answer, hence status 0. Each format must still give well-formed empty
// output, with the message kept apart on standard error.
TEST(CalcToolErrors, NoSiteWithin60KmPrintsTheMessageAndOnlyTheHeader)
{
    for (const char *format : {"csv", "json", "table"}) {
        const CalcRun run = RunShipped({QStringLiteral("--x"), QStringLiteral("400000"), QStringLiteral("--y"),
                                        QStringLiteral("400000"), QStringLiteral("--format"), QString::fromLatin1(format)});
        EXPECT_EQ(run.exitCode, 0) << format;
        EXPECT_TRUE(run.err.contains(QStringLiteral("60km以内に登録された処分場が見つかりませんでした。"))) << format;
        // Dropping empty parts removes the piece after the final line break, so output of a header
        // alone counts as one line.
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The comparison is of text; two plain char pointers would be compared by address. The CSV
        // branch fixes the names and the order of all 17 columns, so adding or moving a column
        // means changing this line too.
        if (QLatin1String(format) == QLatin1String("csv"))
            EXPECT_EQ(lines, QStringList{QStringLiteral("row,name,straight_distance,haul_distance,confirmed_distance,"
                                                        "direction,disposal_fee,unit,source,manual_fee,confirmed_fee,"
                                                        "haul_cost,total,rank,change_distance,site_x,site_y")});
        else if (QLatin1String(format) == QLatin1String("json"))
            EXPECT_EQ(run.out.simplified(), QStringLiteral("[]"));
        else
            EXPECT_EQ(lines.size(), 1); // the header line only
    }
}
