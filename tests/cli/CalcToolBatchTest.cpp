// Batches (--jobs) and every condition combination of the shipped choice lists, through the
// real program.
#include "CalcRun.h"

#include "estimate/ChoiceTarget.h"
#include "estimate/RowSources.h"
#include "platform/AppFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <tuple>

#include <gtest/gtest.h>

namespace {

// The file is closed on return, which flushes it before the program is started on it. The folder
// belongs to the caller and must outlive that run.
QString WriteJobs(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("jobs.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

// The single-job CSV rows of one site, for comparison with a batch.
std::vector<QStringList> SingleRows(const QString &x, const QString &y, const QStringList &extra)
{
    // The result has neither the header nor a job column, so callers put the job id in front of
    // each row, or drop it from the batch row, before comparing.
    const CalcRun run = RunShipped(QStringList{QStringLiteral("--x"), x, QStringLiteral("--y"), y,
                                               QStringLiteral("--format"), QStringLiteral("csv")} +
                                   extra);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return ParseCsvTable(run.out).rows;
}

} // namespace

// The expected batch output is built from single runs. The site of "north" comes back as the last
// job, after another site, a bad line and a job without result, so anything carried over from one
// job to the next would show as a difference.
TEST(CalcToolBatch, EachJobIsAFreshJobSiteAndABadLineIsReportedWithItsPlace)
{
    QTemporaryDir dir;
    const QString jobs = WriteJobs(dir, "id,x,y\n"
                                        "north,-100000,30000\r\n"
                                        "\"centre, east\",-150000,30000\n"
                                        "broken,-150000,abc\n"
                                        "\n"
                                        "far,400000,400000\n"
                                        "north again,-100000,30000\n");
    const CalcRun run = RunShipped({QStringLiteral("--jobs"), jobs, QStringLiteral("--sort"), QStringLiteral("distance")});
    // A skipped job is a failure of the batch, though every other job is written.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(jobs + QStringLiteral(":4"))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("far"))) << run.err.toStdString(); // no site within 60 km

    const CsvTable t = ParseCsvTable(run.out);
    EXPECT_EQ(t.header.value(0), QStringLiteral("job"));
    // The nine characters compared are exactly "row,name,": after the job column the batch has the
    // columns of a single run.
    EXPECT_EQ(t.header.mid(1).join(QLatin1Char(',')).left(9), QStringLiteral("row,name,"));
    const std::vector<QStringList> north = SingleRows(QStringLiteral("-100000"), QStringLiteral("30000"),
                                                      {QStringLiteral("--sort"), QStringLiteral("distance")});
    const std::vector<QStringList> centre = SingleRows(QStringLiteral("-150000"), QStringLiteral("30000"),
                                                       {QStringLiteral("--sort"), QStringLiteral("distance")});
    // Rows are expected in the order of the jobs file. "broken" and "far" add none, not even an
    // empty row.
    std::vector<QStringList> expected;
    for (const auto &[id, rows] : {std::pair{QStringLiteral("north"), &north},
                                   std::pair{QStringLiteral("centre, east"), &centre},
                                   std::pair{QStringLiteral("north again"), &north}})
        for (const QStringList &r : *rows)
            expected.push_back(QStringList{id} + r);
    EXPECT_EQ(t.rows, expected);
    // Parsing removes the quotes, so the quoting itself can only be checked in the raw text.
    EXPECT_TRUE(run.out.contains(QStringLiteral("\"centre, east\",1,"))); // quoted id
}

// The same jobs are read from a file first, and that output is the reference for both ways of
// reading the pipe.
TEST(CalcToolBatch, JobsFromAPipeAreReadToTheEnd)
{
    // Standard input is a pipe here: by "-" and through the device file alike.
    const QByteArray jobs = "id,x,y\na,-100000,30000\nb,-150000,30000\n";
    QTemporaryDir dir;
    const CalcRun fromFile = RunShipped({QStringLiteral("--jobs"), WriteJobs(dir, jobs), QStringLiteral("--best")});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err.toStdString();
    // Without this check, two outputs that both lacked rows would pass as equal.
    ASSERT_EQ(ParseCsvTable(fromFile.out).rows.size(), 2u);
    for (const char *source : {"-", "/dev/stdin"}) {
        const CalcRun run = RunShipped({QStringLiteral("--jobs"), QString::fromLatin1(source), QStringLiteral("--best")}, jobs);
        EXPECT_EQ(run.exitCode, 0) << source << run.err.toStdString();
        EXPECT_EQ(run.out, fromFile.out) << source;
    }
    const CalcRun bad = RunShipped({QStringLiteral("--jobs"), QStringLiteral("-")}, "a,-100000,x\n");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("<stdin>:1"))) << bad.err.toStdString();
}

// Checks the batch against a single run for job b, then the JSON against the CSV for each job, so
// both formats must choose the same row.
TEST(CalcToolBatch, BestGivesOneRowPerJobInCsvAndJson)
{
    QTemporaryDir dir;
    const QString jobs = WriteJobs(dir, "a,-100000,30000\nb,-200000,50000\nc,-150000,30000\n");
    // Shared by the batch and the single run; with different conditions their rows could not be
    // compared.
    const QStringList conditions = {QStringLiteral("--method"), QStringLiteral("bugakari"), QStringLiteral("--cost-item"),
                                    QStringLiteral("2"), QStringLiteral("--did")};
    const CalcRun csv = RunShipped(QStringList{QStringLiteral("--jobs"), jobs, QStringLiteral("--best")} + conditions);
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    const CsvTable t = ParseCsvTable(csv.out);
    ASSERT_EQ(t.rows.size(), 3u);
    EXPECT_EQ(t.Column(QStringLiteral("job")), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    const std::vector<QStringList> single =
        SingleRows(QStringLiteral("-200000"), QStringLiteral("50000"), conditions + QStringList{QStringLiteral("--best")});
    ASSERT_EQ(single.size(), 1u);
    // Row 1 is job b, the site of the single run; mid(1) drops the job cell that a single run does
    // not have.
    EXPECT_EQ(t.rows[1].mid(1), single[0]);

    const CalcRun json = RunShipped(QStringList{QStringLiteral("--jobs"), jobs, QStringLiteral("--best"),
                                                QStringLiteral("--format"), QStringLiteral("json")} +
                                    conditions);
    ASSERT_EQ(json.exitCode, 0);
    const QJsonArray array = QJsonDocument::fromJson(json.out.toUtf8()).array();
    ASSERT_EQ(array.size(), 3);
    // Jobs are matched by position, so this also checks that JSON keeps the order of the jobs
    // file. Each job holds its own array of rows, here just the one ranked 1.
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QJsonObject job = array[i].toObject();
        EXPECT_EQ(job.value(QStringLiteral("job")).toString(), t.Cell(static_cast<size_t>(i), QStringLiteral("job")));
        const QJsonArray rows = job.value(QStringLiteral("rows")).toArray();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].toObject().value(QStringLiteral("rank")).toInt(), 1);
        EXPECT_EQ(rows[0].toObject().value(QStringLiteral("name")).toString(), t.Cell(static_cast<size_t>(i), QStringLiteral("name")));
    }
}

// Output, messages and exit code must not depend on the number of threads, so results finished out
// of order still have to be written in the order of the jobs.
TEST(CalcToolBatch, ManyThreadsWriteWhatOneThreadWrites)
{
    // Enough jobs for several blocks on each thread, with every kind of line between them.
    QByteArray text = "\xEF\xBB\xBFid,x,y\n";
    // The text begins with a UTF-8 byte order mark ahead of the header. The jobs form a grid of 60
    // columns and 50 rows: i = 61 is column 1 of row 1, at x -236999.5 and y -8499.75.
    for (int i = 0; i < 3000; ++i) {
        const QByteArray x = QByteArray::number(-240000 + (i % 60) * 3000.5, 'f', 1);
        const QByteArray y = QByteArray::number(-10000 + (i / 60) * 1500.25, 'f', 2);
        const QByteArray id = "J" + QByteArray::number(i);
        // The kinds repeat every 11 jobs, so each is spread over the whole file and falls at
        // varying places in a block of work. Remainders 0 and 7 to 10 give plain lines.
        switch (i % 11) {
        case 1:
            text += "\"" + id + ", quoted\"," + x + "," + y + "\n";
            break;
        case 2:
            // Non-ASCII id text, spaces around a number and a CR LF line end, all in one line.
            text += "現場" + id + ", " + x + " ," + y + "\r\n";
            break;
        case 3:
            // Two jobs at one site in a row: the first id starts with "=", the second is plain.
            text += "=" + id + "," + x + "," + y + "\n" + id + " again," + x + "," + y + "\n";
            break;
        case 4:
            text += id + "," + x + ".123456789012345," + y + "\n";
            break;
        case 5:
            // The x is no number, and an empty line follows, so line numbers in the messages must
            // count lines and not jobs.
            text += id + ",abc," + y + "\n\n";
            break;
        case 6:
            // One fixed place for all of these, well outside the grid, whose x starts at -240000
            // and whose y ends at 63512.25.
            text += id + ",-400000,200000\n";
            break;
        default:
            text += id + "," + x + "," + y + "\n";
        }
    }
    QTemporaryDir dir;
    const QString jobs = WriteJobs(dir, text);
    // Two formats with three sets of options make six comparisons, each of a run on one thread
    // with a run on three.
    for (const char *format : {"csv", "json"}) {
        for (const QStringList &extra : {QStringList(), QStringList{QStringLiteral("--best")},
                                         QStringList{QStringLiteral("--sort"), QStringLiteral("distance")}}) {
            const QStringList args = QStringList{QStringLiteral("--jobs"), jobs, QStringLiteral("--format"),
                                                 QString::fromLatin1(format)} +
                                     extra;
            const CalcRun one = RunShipped(args + QStringList{QStringLiteral("--threads"), QStringLiteral("1")});
            const CalcRun three = RunShipped(args + QStringList{QStringLiteral("--threads"), QStringLiteral("3")});
            EXPECT_EQ(one.exitCode, 1) << format; // the bad lines
            EXPECT_EQ(three.exitCode, one.exitCode) << format;
            // Guards the comparison below: two outputs that were both empty or cut short would be
            // equal too.
            EXPECT_GT(one.out.size(), 100000) << format;
            // Compared as a plain condition, because EXPECT_EQ would print both long texts on a
            // mismatch.
            EXPECT_TRUE(one.out == three.out) << format << " " << extra.join(QLatin1Char(' ')).toStdString();
            // The messages about bad lines must come in the same order as well, not in the order
            // the threads met them.
            EXPECT_EQ(three.err, one.err) << format;
        }
    }
}

// Each batch row is compared with a single run that gets the very same coordinate text, so a
// number read or printed differently on the batch path shows up.
TEST(CalcToolBatch, RareJobSitesGetTheRowsOfASingleRun)
{
    // A distance the rounding leaves unrounded (12.399999999995 km from the site at
    // -108603.0, 45488.1), coordinates with more digits than the general float text keeps, a
    // job site repeated, and ids that CSV quotes or marks.
    QTemporaryDir dir;
    // The first job shares its y with the named site, so the distance is the difference in x
    // alone: 108603.0 - 96203.000000005 = 12399.999999995 m. The third id reads =again, "quoted"
    // once its CSV quoting is undone.
    const QString jobs = WriteJobs(dir, "odd,-96203.000000005,45488.1\n"
                                        "long,-150000.12345678901234,30000.98765432109876\n"
                                        "\"=again, \"\"quoted\"\"\",-150000.12345678901234,30000.98765432109876\n");
    for (const QStringList &extra : {QStringList(), QStringList{QStringLiteral("--sort"), QStringLiteral("distance")}}) {
        const CalcRun run = RunShipped(QStringList{QStringLiteral("--jobs"), jobs} + extra);
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        // Looked for in the raw output, since a batch and a single run that both rounded the value
        // would still agree with each other.
        EXPECT_TRUE(run.out.contains(QStringLiteral(",12.399999999995,0,12.399999999995,"))) << run.out.toStdString();
        std::vector<QStringList> expected;
        for (const auto &[id, x, y] : {std::tuple{"odd", "-96203.000000005", "45488.1"},
                                       std::tuple{"long", "-150000.12345678901234", "30000.98765432109876"},
                                       // an id that a spreadsheet would run as a formula keeps a mark
                                       std::tuple{"'=again, \"quoted\"", "-150000.12345678901234", "30000.98765432109876"}})
            for (const QStringList &row : SingleRows(QString::fromLatin1(x), QString::fromLatin1(y), extra))
                expected.push_back(QStringList{QString::fromUtf8(id)} + row);
        // Parsing undoes the quotes but keeps the mark before "=", which is why the expected id
        // carries it too.
        EXPECT_EQ(ParseCsvTable(run.out).rows, expected);
    }
}

// The exit code is the same 1 that a skipped job gives, so only the message tells the two apart;
// it must name the path.
TEST(CalcToolBatch, UnreadableJobsFileIsADataError)
{
    const CalcRun run = RunShipped({QStringLiteral("--jobs"), QStringLiteral("/nonexistent/jobs.csv")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("/nonexistent/jobs.csv")));
}

// Every combination the condition panel offers, read from the shipped lists themselves.
TEST(CalcToolConditions, EveryCombinationOfTheShippedListsFindsItsPackageAndPrices)
{
    // The lists are read in this process, from the shipped folder itself, while the runs below
    // work on the private copy made by RunShipped.
    SetAppFolder(RuntimeFolder());
    PlainChoiceList target;
    const int packageItems = static_cast<int>(CSPHimokuRowSource().Items().size());
    const int labourItems = static_cast<int>(CHimokuRowSource().Items().size());
    const CSPSyubetsuComboBox packageHaul(target);
    const CSyubetsuComboBox labourHaul(target);
    const CSPGaraHasseiComboBox debris(target);
    const CSPTsumikomiComboBox loading(target);
    // With a count of 0 the loops below would add no combinations and the test would pass without
    // running anything.
    ASSERT_EQ(packageItems, 3);
    ASSERT_EQ(labourItems, 3);

    std::vector<QStringList> combinations;
    for (const QString &did : {QString(), QStringLiteral("--did")}) {
        // Without the option the list is empty; an empty string in it would reach the program as
        // an argument of its own.
        const QStringList didArg = did.isEmpty() ? QStringList() : QStringList{did};
        for (int c = 0; c < packageItems; ++c) {
            // An empty list would quietly leave out every combination of this cost item.
            ASSERT_FALSE(packageHaul.List(c).isEmpty()) << c;
            ASSERT_FALSE(debris.List(c).isEmpty()) << c;
            for (int h = 0; h < packageHaul.List(c).size(); ++h) {
                const QStringList base = QStringList{QStringLiteral("--cost-item"), QString::number(c),
                                                     QStringLiteral("--haul-type"), QString::number(h)} +
                                         didArg;
                // Which further options are added depends on the haul type. Type 0 takes a debris
                // work and a loading, and the loading list depends on both cost item and debris
                // work, hence ListIndex(c, w).
                if (h == 0) {
                    for (int w = 0; w < debris.List(c).size(); ++w)
                        for (int l = 0; l < loading.List(CSPTsumikomiComboBox::ListIndex(c, w)).size(); ++l)
                            combinations.push_back(base + QStringList{QStringLiteral("--debris-work"), QString::number(w),
                                                                      QStringLiteral("--loading"), QString::number(l)});
                } else if (h == 1) {
                    // Type 1 takes the dump truck option instead, given by word and not by list
                    // position.
                    for (const QString &truck : {QStringLiteral("brought"), QStringLiteral("lent")})
                        combinations.push_back(base + QStringList{QStringLiteral("--dump-truck"), truck});
                } else {
                    combinations.push_back(base);
                }
            }
        }
        // The bugakari method has its own lists and takes only cost item and haul type. The
        // combinations above name no method and so run with the program's default.
        for (int c = 0; c < labourItems; ++c)
            for (int h = 0; h < labourHaul.List(c).size(); ++h)
                combinations.push_back(QStringList{QStringLiteral("--method"), QStringLiteral("bugakari"),
                                                   QStringLiteral("--cost-item"), QString::number(c),
                                                   QStringLiteral("--haul-type"), QString::number(h)} +
                                       didArg);
    }

    // Each combination is a separate run of the program at one fixed site, so a failure belongs to
    // that combination alone; the label gives the arguments to repeat it.
    for (const QStringList &args : combinations) {
        const std::string label = args.join(QLatin1Char(' ')).toStdString();
        const CalcRun run = RunShipped(QStringList{QStringLiteral("--x"), QStringLiteral("-150000"), QStringLiteral("--y"),
                                                   QStringLiteral("30000"), QStringLiteral("--format"),
                                                   QStringLiteral("csv"), QStringLiteral("--best")} +
                                       args);
        EXPECT_EQ(run.exitCode, 0) << label;
        // Checked apart from the exit code, so a run that ends with 0 but still prints this error
        // fails.
        EXPECT_FALSE(run.err.contains(QStringLiteral("単語検索エラー"))) << label << "\n"
                                                                         << run.err.toStdString();
        const CsvTable t = ParseCsvTable(run.out);
        // --best promises one row. Stopping here keeps the cell check below from reading a row
        // that does not exist.
        ASSERT_EQ(t.rows.size(), 1u) << label << "\n"
                                     << run.err.toStdString();
        // toInt gives 0 for text that is no whole number, so an empty or unreadable price fails
        // here just as a zero does.
        EXPECT_GT(t.Cell(0, QStringLiteral("haul_cost")).toInt(), 0) << label;
    }
}
