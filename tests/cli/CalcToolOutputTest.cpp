// The single-job paths of rabineku-calc: formats, ordering, --best, methods, districts and
// the grid edits, run through the real program over the shipped data.
#include "CalcRun.h"

#include "geo/CCoordinatesConvert.h"
#include "platform/Conversions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// A job site in the central district with some 40 sites of every cost item within 60 km.
const QStringList kSite = {QStringLiteral("--x"), QStringLiteral("-150000"), QStringLiteral("--y"),
                           QStringLiteral("30000")};

// A job site in the south where the cheapest site is not the nearest.
const QStringList kSouth = {QStringLiteral("--x"), QStringLiteral("-200000"), QStringLiteral("--y"),
                            QStringLiteral("50000")};

// Runs the tool on the shipped data and returns the parsed table. It also expects status 0 and
// nothing on standard error, so a test that looks for a warning has to call RunShipped itself. The
// checks are EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
CsvTable Csv(const QStringList &args, const QStringList &site = kSite)
{
    const CalcRun run = RunShipped(site + QStringList{QStringLiteral("--format"), QStringLiteral("csv")} + args);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    return ParseCsvTable(run.out);
}

// Turns a column's text into numbers so that order and sums are judged by value; as text, "10000"
// would sort before "9000".
std::vector<double> Numbers(const QStringList &cells)
{
    std::vector<double> numbers;
    for (const QString &c : cells)
        numbers.push_back(TextToDouble(c));
    return numbers;
}

} // namespace

// Fixes the header text and column order that readers of the CSV depend on, then checks each row
// against its neighbour and its own parts.
TEST(CalcToolOutput, CsvHasTheContractColumnsAndRowsRankedByAmount)
{
    const CalcRun run = RunShipped(kSite + QStringList{QStringLiteral("--format"), QStringLiteral("csv")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Lines end in a bare line feed here, unlike the saved-estimate CSV, which uses CR LF.
    EXPECT_FALSE(run.out.contains(QLatin1Char('\r')));
    const CsvTable t = ParseCsvTable(run.out);
    EXPECT_EQ(t.header.join(QLatin1Char(',')),
              QStringLiteral("row,name,straight_distance,haul_distance,confirmed_distance,direction,"
                             "disposal_fee,unit,source,manual_fee,confirmed_fee,haul_cost,total,rank,"
                             "change_distance,site_x,site_y"));
    ASSERT_GE(t.rows.size(), 10u);
    // With the default order, row number and rank run together from 1. They would part if a site
    // had no price or if rows were sorted by something else.
    for (size_t r = 0; r < t.rows.size(); ++r) {
        EXPECT_EQ(t.Cell(r, QStringLiteral("row")), QString::number(r + 1));
        EXPECT_EQ(t.Cell(r, QStringLiteral("rank")), QString::number(r + 1)); // every row priced
        const double total = TextToDouble(t.Cell(r, QStringLiteral("total")));
        // Compared exactly, without a tolerance: the total shown must be the sum of the two
        // amounts shown, so a reader adding them up gets the same figure.
        EXPECT_EQ(total, TextToDouble(t.Cell(r, QStringLiteral("confirmed_fee"))) + TextToDouble(t.Cell(r, QStringLiteral("haul_cost"))));
        EXPECT_LE(TextToDouble(t.Cell(r, QStringLiteral("straight_distance"))), 60.0);
        // Equal totals are allowed next to each other; only a drop from one row to the next is
        // wrong.
        if (r > 0) {
            EXPECT_LE(TextToDouble(t.Cell(r - 1, QStringLiteral("total"))), total);
        }
    }
}

// Takes the CSV as the reference and checks the plain table and the JSON against it row by row, so
// a formatter that drops, reorders or rounds differently shows up.
TEST(CalcToolOutput, TableJsonAndCsvShowTheSameRows)
{
    const CsvTable csv = Csv({});
    const CalcRun table = RunShipped(kSite);
    ASSERT_EQ(table.exitCode, 0);
    const QStringList lines = table.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(static_cast<size_t>(lines.size()), csv.rows.size() + 1); // a header line, then the rows
    for (size_t r = 0; r < csv.rows.size(); ++r) {
        // Splitting on spaces and skipping empty parts undoes the column padding. Empty cells
        // vanish too, which shifts later columns, so only the first two are checked by position
        // and the total is looked for anywhere in the line.
        const QStringList cells = lines[static_cast<qsizetype>(r + 1)].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        EXPECT_EQ(cells.value(0), csv.Cell(r, QStringLiteral("row")));
        EXPECT_EQ(cells.value(1), csv.Cell(r, QStringLiteral("name")));
        EXPECT_TRUE(cells.contains(csv.Cell(r, QStringLiteral("total"))));
    }

    const CalcRun json = RunShipped(kSite + QStringList{QStringLiteral("--format"), QStringLiteral("json")});
    ASSERT_EQ(json.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json.out.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray rows = doc.array();
    // Fatal, because the loop below indexes both tables with the same r.
    ASSERT_EQ(static_cast<size_t>(rows.size()), csv.rows.size());
    for (size_t r = 0; r < csv.rows.size(); ++r) {
        const QJsonObject o = rows[static_cast<qsizetype>(r)].toObject();
        EXPECT_EQ(o.value(QStringLiteral("name")).toString(), csv.Cell(r, QStringLiteral("name")));
        // The JSON holds totals and coordinates as numbers, while change_distance is compared as a
        // string because it is text in both formats.
        EXPECT_EQ(o.value(QStringLiteral("total")).toDouble(), TextToDouble(csv.Cell(r, QStringLiteral("total"))));
        EXPECT_EQ(o.value(QStringLiteral("site_x")).toDouble(), TextToDouble(csv.Cell(r, QStringLiteral("site_x"))));
        EXPECT_EQ(o.value(QStringLiteral("change_distance")).toString(),
                  csv.Cell(r, QStringLiteral("change_distance")));
    }
}

// Uses the southern site because there the order by distance and the order by amount really
// differ; otherwise sorting could do nothing and still pass.
TEST(CalcToolOutput, SortByDistanceKeepsRanksAndBestNamesItsRowInTheFullTable)
{
    const CsvTable byAmount = Csv({}, kSouth);
    const CsvTable byDistance = Csv({QStringLiteral("--sort"), QStringLiteral("distance")}, kSouth);
    ASSERT_EQ(byDistance.rows.size(), byAmount.rows.size());
    // confirmed_distance is the sort key checked here, so a haul distance counts where one is
    // given, not just the straight line.
    const std::vector<double> d = Numbers(byDistance.Column(QStringLiteral("confirmed_distance")));
    EXPECT_TRUE(std::is_sorted(d.begin(), d.end()));
    // Each site keeps its rank and total; only the order changes.
    for (size_t r = 0; r < byAmount.rows.size(); ++r) {
        // Sites are matched by name because their positions differ between the tables. indexOf
        // gives -1 for a name that is absent, which the next check catches before the cast to an
        // unsigned index.
        const qsizetype at = byDistance.Column(QStringLiteral("name")).indexOf(byAmount.Cell(r, QStringLiteral("name")));
        ASSERT_GE(at, 0);
        EXPECT_EQ(byDistance.Cell(static_cast<size_t>(at), QStringLiteral("rank")), byAmount.Cell(r, QStringLiteral("rank")));
    }

    // --best cuts the table to one row after sorting and numbering, so that row still carries the
    // row number it has in the full table.
    const CsvTable best = Csv({QStringLiteral("--sort"), QStringLiteral("distance"), QStringLiteral("--best")}, kSouth);
    ASSERT_EQ(best.rows.size(), 1u);
    const qsizetype rankOne = byDistance.Column(QStringLiteral("rank")).indexOf(QStringLiteral("1"));
    // Greater than 0 covers two things: -1 would mean no rank 1 at all, and 0 would mean the
    // cheapest site also comes first by distance, in which case taking the first row would pass
    // for taking the best.
    ASSERT_GT(rankOne, 0) << "the cheapest site is not the nearest here";
    EXPECT_EQ(best.rows[0], byDistance.rows[static_cast<size_t>(rankOne)]);
}

// Runs both methods with and without --did, then compares districts. The sites must stay the same
// throughout; only prices and the distances derived from them may change.
TEST(CalcToolOutput, MethodsDidAndDistrictsChangeThePrices)
{
    const CsvTable package = Csv({});
    const CsvTable packageDid = Csv({QStringLiteral("--did")});
    const CsvTable labour = Csv({QStringLiteral("--method"), QStringLiteral("bugakari")});
    const CsvTable labourDid = Csv({QStringLiteral("--method"), QStringLiteral("bugakari"), QStringLiteral("--did")});
    for (const CsvTable *t : {&packageDid, &labour, &labourDid})
        ASSERT_EQ(t->rows.size(), package.rows.size());
    // The two methods must differ in cost and also in the distance at which the ranking would
    // change, since that distance depends on the haul prices.
    EXPECT_NE(package.Column(QStringLiteral("haul_cost")), labour.Column(QStringLiteral("haul_cost")));
    EXPECT_NE(labour.Column(QStringLiteral("change_distance")), package.Column(QStringLiteral("change_distance")));
    // A DID on the route costs more, under both methods.
    const auto sum = [](const CsvTable &t) {
        double s = 0;
        for (double v : Numbers(t.Column(QStringLiteral("haul_cost"))))
            s += v;
        return s;
    };
    EXPECT_GT(sum(packageDid), sum(package));
    EXPECT_GT(sum(labourDid), sum(labour));

    // Without F_chiku.ini the fourth district; by index or by exact name the same district.
    const QStringList districts = ShippedDistricts();
    // Index 10 is used below, so at least eleven names are needed.
    ASSERT_GT(districts.size(), 10);
    const CsvTable third = Csv({QStringLiteral("--district"), QStringLiteral("3")});
    // Indexes count from 0, so 3 is the fourth district, the one used by default. Whole rows are
    // compared, so prices, ranks and order must all agree.
    EXPECT_EQ(third.rows, package.rows);
    EXPECT_EQ(Csv({QStringLiteral("--district"), districts[3]}).rows, package.rows);
    const CsvTable tenth = Csv({QStringLiteral("--district"), QStringLiteral("10")});
    EXPECT_EQ(Csv({QStringLiteral("--district"), districts[10]}).rows, tenth.rows);
    EXPECT_NE(tenth.Column(QStringLiteral("haul_cost")), package.Column(QStringLiteral("haul_cost")));
}

// Writes the setting into a private copy of the program's data folder, so the shipped folder and
// the other tests keep the default district.
TEST(CalcToolOutput, SavedInitialDistrictIsTheDefault)
{
    RuntimeCopy app;
    const QStringList districts = ShippedDistricts();
    ASSERT_GT(districts.size(), 10);
    QFile ini(app.Path() + QStringLiteral("F_chiku.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Starts with a UTF-8 byte-order mark and uses CR LF line ends, with the district given by
    // name and not by index.
    ini.write("\xEF\xBB\xBF[ラビネク]\r\n地区=" + districts[10].toUtf8() + "\r\n");
    // Closing flushes the file before the tool, a separate process, reads it.
    ini.close();
    const QStringList csv = {QStringLiteral("--format"), QStringLiteral("csv")};
    // Calls RunCalc with its own --app-dir, since RunShipped would use the shipped data and never
    // see the file.
    const CalcRun saved = RunCalc(QStringList{QStringLiteral("--app-dir"), app.Path()} + kSite + csv);
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    // Naming district 10 on the shipped data has to give the same rows as finding it in the saved
    // setting.
    EXPECT_EQ(ParseCsvTable(saved.out).rows, Csv({QStringLiteral("--district"), QStringLiteral("10")}).rows);
}

// Edits the dearest site down and the runner-up up in a single run, and checks that prices, ranks
// and order all follow.
TEST(CalcToolOutput, HaulAndFeeEditsRepriceAndReorder)
{
    const CsvTable before = Csv({});
    // Three rows at least keep the second site and the last site from being the same one, which
    // would let the two edits overwrite each other.
    ASSERT_GE(before.rows.size(), 3u);
    const size_t last = before.rows.size() - 1;
    const QString name = before.Cell(last, QStringLiteral("name"));
    const QString second = before.Cell(1, QStringLiteral("name"));

    // The dearest site gets a 1 km haul and a fee of 1 yen: it becomes the cheapest.
    const CsvTable after = Csv({QStringLiteral("--haul"), name + QStringLiteral("=1"), QStringLiteral("--fee"),
                                name + QStringLiteral("=1"), QStringLiteral("--haul"),
                                second + QStringLiteral("=59.5")});
    ASSERT_EQ(after.rows.size(), before.rows.size());
    EXPECT_EQ(after.Cell(0, QStringLiteral("name")), name);
    EXPECT_EQ(after.Cell(0, QStringLiteral("rank")), QStringLiteral("1"));
    EXPECT_EQ(after.Cell(0, QStringLiteral("haul_distance")), QStringLiteral("1"));
    EXPECT_EQ(after.Cell(0, QStringLiteral("confirmed_distance")), QStringLiteral("1"));
    EXPECT_EQ(after.Cell(0, QStringLiteral("manual_fee")), QStringLiteral("1"));
    EXPECT_EQ(after.Cell(0, QStringLiteral("confirmed_fee")), QStringLiteral("1"));
    // Compared with the site's own cost before the edit, found at its old place, last in the
    // table.
    EXPECT_LT(after.Cell(0, QStringLiteral("haul_cost")).toInt(), before.Cell(last, QStringLiteral("haul_cost")).toInt());
    // The fee edit after the haul edit kept the haul distance; the second site's longer haul
    // costs more and moves it down.
    const qsizetype moved = after.Column(QStringLiteral("name")).indexOf(second);
    ASSERT_GE(moved, 0);
    EXPECT_EQ(after.Cell(static_cast<size_t>(moved), QStringLiteral("haul_distance")), QStringLiteral("59.5"));
    EXPECT_GT(after.Cell(static_cast<size_t>(moved), QStringLiteral("haul_cost")).toInt(),
              before.Cell(1, QStringLiteral("haul_cost")).toInt());
    // The new cheapest site entering at row 0 pushes the second site from index 1 to index 2 by
    // itself. Only an index above 2 shows that its own longer haul moved it further.
    EXPECT_GT(moved, 2);
    const std::vector<double> totals = Numbers(after.Column(QStringLiteral("total")));
    EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end()));
}

// Several spellings of one value must price alike, so full tables are compared and not just the
// edited cell.
TEST(CalcToolOutput, TypedValuesReadAsTheGridReadsThem)
{
    const CsvTable before = Csv({});
    ASSERT_GE(before.rows.size(), 2u);
    const QString name = before.Cell(0, QStringLiteral("name"));
    // "1500.0" is 1,500 yen, as in the fee cell; an empty value is no value.
    const CsvTable whole = Csv({QStringLiteral("--fee"), name + QStringLiteral("=1500")});
    EXPECT_EQ(Csv({QStringLiteral("--fee"), name + QStringLiteral("=1500.0")}).rows, whole.rows);
    EXPECT_EQ(Csv({QStringLiteral("--fee"), name + QStringLiteral("=1500.")}).rows, whole.rows);
    // The row is looked up by name because a fee of 1500 may move the site away from row 0.
    const qsizetype row = whole.Column(QStringLiteral("name")).indexOf(name);
    ASSERT_GE(row, 0);
    EXPECT_EQ(whole.Cell(static_cast<size_t>(row), QStringLiteral("confirmed_fee")), QStringLiteral("1500"));
    // An empty value after the equals sign leaves the table as it was without edits. It does not
    // mean zero, which would change the price, and it brings no warning, as Csv expects none.
    EXPECT_EQ(Csv({QStringLiteral("--fee"), name + QStringLiteral("="), QStringLiteral("--haul"),
                   name + QStringLiteral("=")})
                  .rows,
              before.rows);
}

TEST(CalcToolOutput, EditOfAnUnknownSiteIsReportedAndIgnored)
{
    const CsvTable before = Csv({});
    // Uses RunShipped and not Csv because a message on standard error is expected here. The run
    // still succeeds and prints the unedited table.
    const CalcRun run = RunShipped(kSite + QStringList{QStringLiteral("--format"), QStringLiteral("csv"),
                                                       QStringLiteral("--haul"), QStringLiteral("どこにもない処分場=5")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(QStringLiteral("どこにもない処分場"))) << run.err.toStdString();
    EXPECT_EQ(ParseCsvTable(run.out).rows, before.rows);
}

TEST(CalcToolOutput, ToLatLonPrintsTheConversionInGeneralFloatText)
{
    // Each case holds the text given to the tool and the same value as a number for the test's own
    // conversion.
    const struct {
        const char *x, *y;
        double xv, yv;
    } cases[] = {{"0", "0", 0, 0}, {"-150000", "30000", -150000, 30000}, {"-123456.7", "-8901.2", -123456.7, -8901.2}};
    for (const auto &c : cases) {
        const CalcRun run = RunCalc({QStringLiteral("--to-latlon"), QString::fromLatin1(c.x), QString::fromLatin1(c.y)});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        double latitude = 0, longitude = 0;
        // The expected values come from the same converter the test links, so this loop checks the
        // argument parsing and the number format. The fixed "36 136" at the end is what ties the
        // result to a known point.
        CCoordinatesConvert().ConvertXYToLatLon(c.xv, c.yv, latitude, longitude);
        EXPECT_EQ(run.out, FloatToText(latitude) + QLatin1Char(' ') + FloatToText(longitude) + QLatin1Char('\n'));
    }
    // The origin of zone VI is 36°N 136°E.
    EXPECT_EQ(RunCalc({QStringLiteral("--to-latlon"), QStringLiteral("0"), QStringLiteral("0")}).out,
              QStringLiteral("36 136\n"));
}
