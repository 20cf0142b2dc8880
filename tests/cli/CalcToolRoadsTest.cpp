// Road data through the real program: an OSM street grid written by the test around the
// shipped sample sites, imported with --import-roads, and the lowest-price run on it for a
// single job and for a batch.
#include "CalcRun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Kept as text because they are passed on as arguments; the same pair is used for the grid, the
// single runs and jobs a, c and d of the batch.
const QString kX = QStringLiteral("-150000");
const QString kY = QStringLiteral("30000");

// Points XDG_DATA_HOME at a temporary folder for the test's lifetime: the road data goes
// there, never into the user's own folder.
class OwnDataHome {
public:
    // previous_ takes the old value before the body replaces it. The tool inherits the variable
    // when started, so the object must live through all runs that share one import.
    OwnDataHome()
        : previous_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", dir_.path().toUtf8()); }
    // Restores the variable first; dir_ is removed afterwards, when the members are destroyed.
    ~OwnDataHome() { qputenv("XDG_DATA_HOME", previous_); }
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

// Asks the tool itself for the conversion, so the streets are laid out in the same coordinates the
// tool later uses for the sites. The result is latitude, then longitude, in degrees.
std::pair<double, double> LatLon(const QString &x, const QString &y)
{
    const CalcRun run = RunCalc({QStringLiteral("--to-latlon"), x, y});
    const QStringList parts = run.out.trimmed().split(QLatin1Char(' '));
    EXPECT_EQ(parts.size(), 2) << run.out.toStdString();
    return {parts.value(0).toDouble(), parts.value(1).toDouble()};
}

// Streets every 0.01 degree of latitude and 0.012 degree of longitude (about 1.1 km by
// 1.1 km: no point of the area is 1 km from a street) from 0.6 degree south to 0.6 degree
// north of the job site, and from 0.7 degree west to east of the job site by eastDegrees.
QString WriteGrid(const QString &folder, double lat0, double lon0, double eastDegrees)
{
    // 120 steps of 0.01 degree cover the 1.2 degrees from south to north, and the street at each
    // end makes 121.
    const int rows = 121;
    // The cast rounds down, so the last street lies at or just short of the asked edge. For 0.05
    // degree, 0.75 / 0.012 = 62.5 gives 63 columns, the last at -0.7 + 62 * 0.012 = 0.044 degree
    // east. For 0.7 degree it gives 117 columns.
    const int columns = static_cast<int>((0.7 + eastDegrees) / 0.012) + 1;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n";
    // Numbers the crossings row by row from 1. The same function is used for the nodes and for
    // both sets of ways, so a crossing has one id wherever it is named.
    const auto id = [columns](int i, int j) { return 1 + j * columns + i; };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            xml += QStringLiteral(" <node id=\"%1\" version=\"1\" lat=\"%2\" lon=\"%3\"/>\n")
                       .arg(id(i, j))
                       .arg(lat0 - 0.6 + j * 0.01, 0, 'f', 6)
                       .arg(lon0 - 0.7 + i * 0.012, 0, 'f', 6)
                       .toUtf8();
    // Way ids start at 1000001, well above the largest node id, 121 * 117 = 14157 in the wider
    // grid.
    int way = 1000000;
    // One way for each west-east street, listing its crossings in order from west to east.
    for (int j = 0; j < rows; ++j) {
        xml += QStringLiteral(" <way id=\"%1\" version=\"1\">").arg(++way).toUtf8();
        for (int i = 0; i < columns; ++i)
            xml += QStringLiteral("<nd ref=\"%1\"/>").arg(id(i, j)).toUtf8();
        xml += "<tag k=\"highway\" v=\"tertiary\"/></way>\n";
    }
    // The south-north streets name the same node ids as the west-east ones. Sharing nodes is what
    // joins two ways in OSM data; without it the streets would cross without a connection and no
    // route could turn.
    for (int i = 0; i < columns; ++i) {
        xml += QStringLiteral(" <way id=\"%1\" version=\"1\">").arg(++way).toUtf8();
        for (int j = 0; j < rows; ++j)
            xml += QStringLiteral("<nd ref=\"%1\"/>").arg(id(i, j)).toUtf8();
        xml += "<tag k=\"highway\" v=\"tertiary\"/></way>\n";
    }
    xml += "</osm>\n";
    const QString path = folder + QStringLiteral("/grid.osm");
    // f is closed when the function returns, which flushes the text before the caller hands the
    // path to the tool.
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    return path;
}

// Output that does not parse gives an empty array rather than an error, so callers check the
// number of rows or count what they found.
QJsonArray JsonRows(const CalcRun &run)
{
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QJsonDocument::fromJson(run.out.toUtf8()).array();
}

// gtest builds a new fixture for each test, so each one starts with an empty data folder and sees
// only the roads it imports itself.
class CalcToolRoads : public testing::Test {
protected:
    // Centres the grid on the job site, writes it into the temporary folder and imports it under
    // the name "grid". eastDegrees decides how many of the sites east of the job have streets near
    // them.
    void Import(double eastDegrees)
    {
        const auto [lat, lon] = LatLon(kX, kY);
        const QString grid = WriteGrid(home_.Path(), lat, lon, eastDegrees);
        const CalcRun run = RunCalc({QStringLiteral("--import-roads"), grid, QStringLiteral("--roads-name"),
                                     QStringLiteral("grid")});
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QStringLiteral("道路データ grid を取り込みました"))) << run.out.toStdString();
    }
    OwnDataHome home_;
};

// Asks for road distances for three rows, checks what each row says about its distance, and then
// rebuilds the table from plain --haul edits to show that road distances price exactly like typed
// ones.
TEST_F(CalcToolRoads, TheTopRowsGetRoadDistancesAndAreRepricedAndReranked)
{
    Import(0.7);
    const CalcRun listed = RunCalc({QStringLiteral("--roads")});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_TRUE(listed.out.startsWith(QStringLiteral("grid\tid "))) << listed.out.toStdString();

    const QStringList args = {QStringLiteral("--x"), kX, QStringLiteral("--y"), kY, QStringLiteral("--road-distances"),
                              QStringLiteral("3"), QStringLiteral("--format"), QStringLiteral("json")};
    const CalcRun run = RunShipped(args);
    const QJsonArray rows = JsonRows(run);
    ASSERT_GT(rows.size(), 3);
    int withRoad = 0;
    double lastTotal = 0;
    // Collects one --haul argument pair per top row for the comparison run at the end.
    QStringList edits;
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        // The rank is the final one, after repricing. A row that got a road distance and then fell
        // below third would have a haul distance above 0 and so match neither branch; such a row
        // is caught by the comparison with the edited table.
        const bool top = row.value(QStringLiteral("rank")).toInt() <= 3;
        if (top) {
            // Every top row carries its road distance: on a grid it is no shorter than the
            // straight line, less what snapping to the streets at both ends takes off.
            EXPECT_EQ(row.value(QStringLiteral("distance_source")).toString(), QStringLiteral("道路データ"));
            EXPECT_TRUE(row.value(QStringLiteral("road_reason")).isNull());
            EXPECT_TRUE(row.value(QStringLiteral("road_data")).toString().startsWith(QStringLiteral("grid:")));
            const double km = row.value(QStringLiteral("haul_distance")).toDouble();
            // The 1.6 km allowance covers both ends, since the job site and the disposal site are
            // each moved to a street up to about 0.8 km away on this grid.
            EXPECT_GE(km, row.value(QStringLiteral("straight_distance")).toDouble() - 1.6);
            EXPECT_EQ(row.value(QStringLiteral("confirmed_distance")).toDouble(), km);
            ++withRoad;
            edits << QStringLiteral("--haul") << row.value(QStringLiteral("name")).toString() + QLatin1Char('=') + QString::number(km);
        } else if (row.value(QStringLiteral("haul_distance")).toDouble() == 0) {
            // Rows outside the first three are priced on the straight line and say why no road
            // distance was sought.
            EXPECT_EQ(row.value(QStringLiteral("distance_source")).toString(), QStringLiteral("直線距離"));
            EXPECT_EQ(row.value(QStringLiteral("road_reason")).toString(), QStringLiteral("上位3件に入りません"));
        }
        // A row without a price has a null total, which would read as 0 and break the running
        // comparison, so it is left out.
        if (!row.value(QStringLiteral("total")).isNull()) {
            EXPECT_GE(row.value(QStringLiteral("total")).toDouble(), lastTotal);
            lastTotal = row.value(QStringLiteral("total")).toDouble();
        }
    }
    // Keeps the checks in the first branch from being passed over when no row is ranked in the top
    // three.
    EXPECT_EQ(withRoad, 3);

    // The same again tomorrow: the same road data gives the same table.
    EXPECT_EQ(RunShipped(args).out, run.out);

    // The table is the one the rows give with those distances as their haul distances.
    const QJsonArray edited = JsonRows(RunShipped(QStringList{QStringLiteral("--x"), kX, QStringLiteral("--y"), kY,
                                                              QStringLiteral("--format"), QStringLiteral("json")} +
                                                  edits));
    ASSERT_EQ(edited.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Only these columns are compared: the source of a typed distance is not the source of a
        // road distance, though price and rank must be the same.
        for (const char *column : {"name", "haul_distance", "haul_cost", "total", "rank"})
            EXPECT_EQ(edited[i].toObject().value(QLatin1String(column)), rows[i].toObject().value(QLatin1String(column)))
                << "row " << i + 1 << " " << column;
    }
}

// Uses streets that stop a little east of the job site, so one run holds both sites that can be
// reached by road and sites that cannot.
TEST_F(CalcToolRoads, SitesOffTheRoadsKeepTheirStraightDistanceWithTheReason)
{
    Import(0.05); // the streets end about 5 km east of the job site
    const auto [lat, lon] = LatLon(kX, kY);
    // 100 is more than the number of sites in reach, so no row should be left out for its rank and
    // a missing road distance can be put down to the lack of streets.
    const QJsonArray rows = JsonRows(RunShipped({QStringLiteral("--x"), kX, QStringLiteral("--y"), kY,
                                                 QStringLiteral("--road-distances"), QStringLiteral("100"),
                                                 QStringLiteral("--format"), QStringLiteral("json")}));
    int off = 0, on = 0;
    for (const QJsonValue &v : rows) {
        const QJsonObject row = v.toObject();
        // Fifteen significant digits keep the site's coordinates from being rounded on their way
        // to the tool; the default of six would shift them. Each row costs one more run of the
        // tool.
        const double siteLon = LatLon(QString::number(row.value(QStringLiteral("site_x")).toDouble(), 'g', 15),
                                      QString::number(row.value(QStringLiteral("site_y")).toDouble(), 'g', 15))
                                   .second;
        SCOPED_TRACE(row.value(QStringLiteral("name")).toString().toStdString());
        // The last street is 0.044 degree east, so a site past 0.07 degree is clearly out of
        // reach. Sites between 0.05 and 0.07 degree are near the limit and are not checked either
        // way.
        if (siteLon > lon + 0.05 + 0.02) { // more than about 1.8 km east of the last street
            EXPECT_EQ(row.value(QStringLiteral("road_reason")).toString(), QStringLiteral("道路から離れています"));
            EXPECT_EQ(row.value(QStringLiteral("haul_distance")).toDouble(), 0);
            ++off;
        } else if (siteLon < lon + 0.05) {
            EXPECT_EQ(row.value(QStringLiteral("distance_source")).toString(), QStringLiteral("道路データ"));
            ++on;
        }
    }
    // Both kinds must occur, or half of the checks in the loop would never have run.
    EXPECT_GT(off, 0);
    EXPECT_GT(on, 0);
}

// Compares a batch with itself on two threads and with the single run, so neither the number of
// threads nor the job handled just before may influence a result.
TEST_F(CalcToolRoads, ABatchOnOneOrTwoThreadsGivesEachJobItsSingleRun)
{
    Import(0.7);
    QTemporaryDir dir;
    const QString jobs = dir.filePath(QStringLiteral("jobs.csv"));
    {
        // The inner block closes the file, which flushes it before the tool reads it.
        QFile f(jobs);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Job b lies elsewhere between a and c, so c shows that nothing from b carries over, and d
        // shows that repeating the same site directly gives full results too.
        f.write("id,x,y\na,-150000,30000\nb,-140000,25000\nc,-150000,30000\nd,-150000,30000\n");
    }
    const auto batch = [&](const QString &threads) {
        return RunShipped({QStringLiteral("--jobs"), jobs, QStringLiteral("--road-distances"), QStringLiteral("2"),
                           QStringLiteral("--threads"), threads});
    };
    const CalcRun one = batch(QStringLiteral("1"));
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    // The complete output text is compared, so the jobs must also come out in the same order on
    // two threads.
    EXPECT_EQ(batch(QStringLiteral("2")).out, one.out);
    const CsvTable table = ParseCsvTable(one.out);
    const CsvTable single = ParseCsvTable(RunShipped({QStringLiteral("--x"), kX, QStringLiteral("--y"), kY,
                                                      QStringLiteral("--road-distances"), QStringLiteral("2"),
                                                      QStringLiteral("--format"), QStringLiteral("csv")})
                                              .out);
    // Without this, an empty single run would match an empty batch and prove nothing.
    ASSERT_FALSE(single.rows.empty());
    // Jobs a, c and d are the same job site (d right after c): each gets the single run's rows.
    for (const QString &job : {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}) {
        // Gathers the rows of one job by the id in the first column and drops that column, which
        // the single run does not have.
        std::vector<QStringList> rows;
        for (const QStringList &r : table.rows)
            if (r.value(0) == job)
                rows.push_back(r.mid(1));
        EXPECT_EQ(rows, single.rows) << job.toStdString();
    }
}

TEST_F(CalcToolRoads, WithoutUsableRoadDataTheRunStopsWithAMessage)
{
    // No Import call comes before this, so the fixture's folder holds no road data. The run must
    // fail with status 1 and no table, not fall back to straight distances without saying so.
    const CalcRun none = RunShipped({QStringLiteral("--x"), kX, QStringLiteral("--y"), kY,
                                     QStringLiteral("--road-distances"), QStringLiteral("3")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("道路データが取り込まれていません"))) << none.err.toStdString();
    EXPECT_TRUE(none.out.isEmpty());

    struct Case {
        QStringList args;
        const char *says;
    };
    // Each case pairs one unusable value with a piece of the message, mostly the option's name. No
    // road data is imported here either, so status 2 rather than 1 shows that the arguments are
    // judged before the road data is looked for.
    const Case cases[] = {
        {{QStringLiteral("--road-distances"), QStringLiteral("0")}, "--road-distances"},
        {{QStringLiteral("--truck"), QStringLiteral("car"), QStringLiteral("--road-distances"), QStringLiteral("1")}, "--truck"},
        {{QStringLiteral("--roads-name"), QStringLiteral("../x"), QStringLiteral("--road-distances"), QStringLiteral("1")}, "'../x'"},
        {{QStringLiteral("--snap-km"), QStringLiteral("5"), QStringLiteral("--road-distances"), QStringLiteral("1")}, "--snap-km"},
    };
    for (const Case &c : cases) {
        const CalcRun run = RunShipped(QStringList{QStringLiteral("--x"), kX, QStringLiteral("--y"), kY} + c.args);
        EXPECT_EQ(run.exitCode, 2) << c.says;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
    }
    // Points the import at a path that holds no OSM data. The arguments themselves are well
    // formed, so the status is 1 and not 2.
    const CalcRun notOsm = RunCalc({QStringLiteral("--import-roads"), QStringLiteral("/etc/hostname")});
    EXPECT_EQ(notOsm.exitCode, 1);
    EXPECT_TRUE(notOsm.err.contains(QStringLiteral("OSMデータ"))) << notOsm.err.toStdString();
}

} // namespace
