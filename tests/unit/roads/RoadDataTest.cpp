// Road data on the real Routino: a small synthetic road network written as OSM XML, imported
// with planetsplitter and routed with routino-router; every road distance is checked against
// a shortest-path search over the same network written here.
#include "roads/RoadData.h"
#include "roads/RoadImport.h"
#include "roads/RoadRouter.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <queue>

namespace {

// The network lies in a local frame of metres east (e) and north (n) of an origin.
constexpr double kLat0 = 35.0;
constexpr double kLon0 = 135.5;
constexpr double kEarthKm = 6371.0;

// Turns metres in the local frame into degrees. A degree of longitude is narrower by the cosine of
// the latitude, so the eastward offset is divided by it: 500 m north is about 0.004497 degrees,
// 500 m east about 0.005489. The cosine is taken at kLat0 for every point, which keeps each column
// on one meridian but makes the northern rows very slightly shorter than the southern ones.
GeoLatLon At(double e, double n)
{
    const double degPerKm = 180.0 / (M_PI * kEarthKm);
    return {kLat0 + n / 1000.0 * degPerKm, kLon0 + e / 1000.0 * degPerKm / std::cos(kLat0 * M_PI / 180.0)};
}

// The order of nodes is the direction of travel when oneway is set. A node number that occurs in
// two ways is what joins them into a junction.
struct Way {
    std::vector<int> nodes;
    QString highway;
    bool oneway = false;
    bool noHgv = false;
};

// A grid of 7 x 5 crossings 500 m apart: streets (residential) along every row and column,
// the southern row a main road (primary); the eastern column one-way northwards; the middle
// column closed to heavy goods vehicles. Far to the north-east an island: a loop of four
// 600 m streets reached by no road.
struct Network {
    static constexpr int kColumns = 7, kRows = 5;
    static constexpr double kSpacing = 500.0;
    std::map<int, GeoLatLon> nodes;
    std::vector<Way> ways;

    // Numbers the crossings from 1, row by row from the south-west corner: Crossing(0, 0) is 1,
    // Crossing(2, 2) is 17 and Crossing(6, 4) is 35. The island's nodes start at 900, so the grid
    // can grow a good deal before the numbers meet.
    static int Crossing(int i, int j) { return 1 + j * kColumns + i; }
    static GeoLatLon CrossingAt(int i, int j) { return At(i * kSpacing, j * kSpacing); }

    Network()
    {
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i)
                nodes[Crossing(i, j)] = CrossingAt(i, j);
        for (int j = 0; j < kRows; ++j) {
            Way w;
            for (int i = 0; i < kColumns; ++i)
                w.nodes.push_back(Crossing(i, j));
            w.highway = j == 0 ? QStringLiteral("primary") : QStringLiteral("residential");
            ways.push_back(w);
        }
        for (int i = 0; i < kColumns; ++i) {
            Way w;
            // The nodes go from south to north, and this order is what makes the eastern column
            // one-way northwards. Filling it the other way round would swap the results of the two
            // one-way cases.
            for (int j = 0; j < kRows; ++j)
                w.nodes.push_back(Crossing(i, j));
            w.highway = QStringLiteral("residential");
            w.oneway = i == kColumns - 1;
            // Only the ways along column 3 are closed, not its crossings: a heavy vehicle can
            // still cross the column on any row, and can start or end at one of its crossings.
            w.noHgv = i == 3;
            ways.push_back(w);
        }
        const double e0 = 8000, n0 = 6000, side = 600;
        nodes[900] = At(e0, n0);
        nodes[901] = At(e0 + side, n0);
        nodes[902] = At(e0 + side, n0 + side);
        nodes[903] = At(e0, n0 + side);
        // Naming 900 again at the end closes the loop. No node is shared with the grid, so neither
        // Routino nor QuickestKm can find a way across.
        ways.push_back({{900, 901, 902, 903, 900}, QStringLiteral("residential")});
    }

    // Writes the nodes before the ways that refer to them. Eight decimals of a degree are about a
    // millimetre, so rounding in the text adds nothing noticeable to the distances compared later.
    QByteArray Xml() const
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\" generator=\"test\">\n";
        for (const auto &[id, p] : nodes)
            xml += QStringLiteral(" <node id=\"%1\" version=\"1\" lat=\"%2\" lon=\"%3\"/>\n")
                       .arg(id)
                       .arg(p.latitude, 0, 'f', 8)
                       .arg(p.longitude, 0, 'f', 8)
                       .toUtf8();
        int id = 1000;
        for (const Way &w : ways) {
            xml += QStringLiteral(" <way id=\"%1\" version=\"1\">").arg(++id).toUtf8();
            for (int n : w.nodes)
                xml += QStringLiteral("<nd ref=\"%1\"/>").arg(n).toUtf8();
            xml += QStringLiteral("<tag k=\"highway\" v=\"%1\"/>").arg(w.highway).toUtf8();
            if (w.oneway)
                xml += "<tag k=\"oneway\" v=\"yes\"/>";
            if (w.noHgv)
                xml += "<tag k=\"hgv\" v=\"no\"/>";
            xml += "</way>\n";
        }
        return xml + "</osm>\n";
    }

    // The quickest route's length (km) between two crossings for a profile, by Dijkstra
    // over the streets: each street takes its length at the profile's speed for its kind of
    // road, weighed by the profile's preference for that kind (as Routino's profiles give
    // them: goods 48 / 96 km/h, hgv 48 / 80 km/h; preference 50 % / 90 %). -1: no route.
    double QuickestKm(int from, int to, TruckProfile profile) const
    {
        struct Edge {
            int to;
            double km, cost;
        };
        // Outgoing streets by node. They are built anew for each call because the profile decides
        // both which ways are open and what each street costs.
        std::map<int, std::vector<Edge>> edges;
        for (const Way &w : ways) {
            if (w.noHgv && profile == TruckProfile::HeavyGoods)
                continue;
            const bool primary = w.highway == QLatin1String("primary");
            const double speed = primary ? (profile == TruckProfile::Goods ? 96.0 : 80.0) : 48.0;
            const double preference = primary ? 0.9 : 0.5;
            for (size_t k = 0; k + 1 < w.nodes.size(); ++k) {
                const int a = w.nodes[k], b = w.nodes[k + 1];
                const double km = GreatCircleKm(nodes.at(a), nodes.at(b));
                // Dividing by the preference makes a less liked road count as slower. For goods a
                // 500 m street costs 0.5 / 48 / 0.5 = 0.0208 and 500 m of main road 0.5 / 96 / 0.9
                // = 0.0058, so a detour to the main road soon pays. The length is carried beside
                // the cost because the cheapest route need not be the shortest.
                const double cost = km / speed / preference;
                edges[a].push_back({b, km, cost});
                if (!w.oneway)
                    edges[b].push_back({a, km, cost});
            }
        }
        std::map<int, std::pair<double, double>> best; // cost, km
        using Item = std::tuple<double, double, int>;
        // std::greater puts the smallest tuple on top: lowest cost first, then fewest km among
        // equal costs. The many equally cheap ways across a grid therefore give a definite answer.
        std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
        queue.emplace(0.0, 0.0, from);
        while (!queue.empty()) {
            const auto [cost, km, node] = queue.top();
            queue.pop();
            // A node can be queued several times, once for each neighbour that reached it. The
            // first entry taken out is the cheapest, since costs are never negative, and the later
            // ones are dropped here.
            if (best.count(node))
                continue;
            best[node] = {cost, km};
            if (node == to)
                return km;
            for (const Edge &e : edges[node])
                if (!best.count(e.to))
                    queue.emplace(cost + e.cost, km + e.km, e.to);
        }
        // The queue ran empty: everything that can be reached from the start was settled without
        // meeting the destination, as between the grid and the island.
        return -1;
    }
};

QByteArray Sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Returns void because the fatal ASSERT macros need it. A failure ends only this helper, and the
// calling test goes on with its next line.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// Folders in the roads folder whose name contains ".grid.", taken as what an import of "grid" left
// behind. QDir::Hidden is needed to list names that begin with a dot; the finished folder "grid"
// does not match.
QStringList Leftovers(const QString &roadsFolder)
{
    return QDir(roadsFolder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(QStringLiteral(".grid."));
}

class RoadDataTest : public testing::Test {
protected:
    // Imports the network once for the whole suite, and the tests share the result, so they must
    // leave roads_ as they found it. Without planetsplitter imported_ stays null and SetUp reports
    // it for each test. An import that ran but failed is kept too, so that SetUp can show its
    // message.
    static void SetUpTestSuite()
    {
        if (RoutinoProgram(QStringLiteral("planetsplitter")).isEmpty())
            return;
        dir_ = new QTemporaryDir();
        source_ = dir_->filePath(QStringLiteral("grid.osm"));
        xml_ = Network().Xml();
        QFile f(source_);
        f.open(QIODevice::WriteOnly);
        f.write(xml_);
        f.close();
        roads_ = dir_->filePath(QStringLiteral("roads"));
        imported_ = new RoadImportResult(ImportRoadData(source_, QStringLiteral("grid"), {}, roads_));
    }
    static void TearDownTestSuite()
    {
        delete imported_;
        delete dir_;
        imported_ = nullptr;
        dir_ = nullptr;
    }
    // A fatal failure here keeps the test's body from running, so the tests can use imported_ and
    // its manifest without checking them again.
    void SetUp() override
    {
        if (!imported_)
            GTEST_FAIL() << "Routino is not installed (Debian package routino; scripts/install-deps)";
        ASSERT_TRUE(imported_->ok) << imported_->message.toStdString();
    }
    // Opens the imported database afresh on each call, so a test can ask for another profile or
    // snapping distance without affecting the others. EXPECT is used because a function that
    // returns a value cannot hold an ASSERT.
    static RoadRouter Router(TruckProfile profile, double snapKm = RoadRouter::kDefaultSnapKm)
    {
        QString error;
        std::optional<RoadDatabase> db = RoadDatabase::Open(QStringLiteral("grid"), error, roads_);
        EXPECT_TRUE(db) << error.toStdString();
        return RoadRouter(*db, profile, snapKm);
    }

    static inline QTemporaryDir *dir_ = nullptr;
    static inline QString source_, roads_;
    static inline QByteArray xml_;
    static inline RoadImportResult *imported_ = nullptr;
};

TEST_F(RoadDataTest, ManifestRecordsTheSourceTheRoutinoVersionAndTheArea)
{
    const RoadManifest &m = *imported_->manifest;
    EXPECT_EQ(m.name, QStringLiteral("grid"));
    EXPECT_EQ(m.sourceName, QStringLiteral("grid.osm"));
    EXPECT_EQ(m.sourceSize, xml_.size());
    EXPECT_EQ(m.sourceSha256.toLatin1(), Sha256Hex(xml_));
    QString error;
    EXPECT_EQ(m.routinoVersion, InstalledRoutinoVersion(error));
    // The absolute value allows the import time to lie on either side of the present by up to ten
    // minutes; the import ran before the first test, not in this one.
    EXPECT_LE(std::abs(m.importedAt.secsTo(QDateTime::currentDateTimeUtc())), 600);
    ASSERT_TRUE(m.area.valid);
    for (const auto &[id, p] : Network().nodes) {
        EXPECT_LE(m.area.south, p.latitude);
        EXPECT_GE(m.area.north, p.latitude);
        EXPECT_LE(m.area.west, p.longitude);
        EXPECT_GE(m.area.east, p.longitude);
    }
    // What is on disk is what the manifest says, and nothing of the import is left over.
    std::optional<RoadDatabase> db = RoadDatabase::Open(QStringLiteral("grid"), error, roads_);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(db->Manifest().Id(), m.Id());
    // Exactly one file beyond those the manifest lists is allowed, which leaves room for
    // manifest.json itself. A forgotten working file would break the count.
    EXPECT_EQ(QDir(db->Folder()).entryList(QDir::Files).size(), static_cast<qsizetype>(m.files.size()) + 1);
    EXPECT_TRUE(Leftovers(roads_).isEmpty()) << Leftovers(roads_).join(QLatin1Char(' ')).toStdString();
    const std::vector<InstalledRoadData> list = ListRoadData(roads_);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, QStringLiteral("grid"));
}

// Each route against the shortest-path search; the crossings lie on the roads, so only the
// two databases' earth models part them (under 0.5 %).
TEST_F(RoadDataTest, RoadDistancesAreThoseOfTheQuickestRouteOverTheNetwork)
{
    const Network net;
    const auto C = Network::Crossing;
    struct Case {
        const char *what;
        int from, to;
        TruckProfile profile;
    };
    const Case cases[] = {
        {"along a street", C(0, 2), C(2, 2), TruckProfile::Goods},
        {"across the grid", C(0, 4), C(5, 2), TruckProfile::Goods},
        {"main road rather than the street", C(0, 1), C(6, 1), TruckProfile::Goods},
        {"main road, heavy goods", C(0, 1), C(6, 1), TruckProfile::HeavyGoods},
        {"with the one-way street", C(6, 0), C(6, 4), TruckProfile::Goods},
        {"against the one-way street", C(6, 4), C(6, 0), TruckProfile::Goods},
        {"the closed street, goods", C(3, 4), C(3, 1), TruckProfile::Goods},
        {"the closed street, heavy goods", C(3, 4), C(3, 1), TruckProfile::HeavyGoods},
    };
    std::map<std::string, double> got;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const double expected = net.QuickestKm(c.from, c.to, c.profile);
        // Guards the reference itself: -1 would mean that the case asks for a route the network
        // does not have, and 0 that its two ends are the same crossing.
        ASSERT_GT(expected, 0);
        const RoadRoute route = Router(c.profile).Route(net.nodes.at(c.from), net.nodes.at(c.to));
        ASSERT_TRUE(route.Found()) << route.reason.toStdString();
        // Half a percent for the earth models plus 2 m, which matters most on short routes: a 1 km
        // route may differ by 7 m, a 4 km one by 22 m. One street more or less is 500 m, so a
        // wrong route cannot pass.
        EXPECT_NEAR(route.km, expected, expected * 0.005 + 0.002);
        got[c.what] = route.km;
    }
    // What each feature of the network does to the route.
    EXPECT_NEAR(got["main road rather than the street"], 4.0, 0.03); // not the 3 km street
    // These lengths are worked out by hand, so a mistake shared by the search and the profiles
    // would still show. Against the one-way street the route goes 0.5 km west, 2 km south and 0.5
    // km back east, 3 km in all; the closed street adds 2 x 0.5 km to its 1.5 km in the same
    // manner.
    EXPECT_NEAR(got["with the one-way street"], 2.0, 0.02);
    EXPECT_NEAR(got["against the one-way street"], 3.0, 0.03); // round by the next column
    EXPECT_NEAR(got["the closed street, goods"], 1.5, 0.02);
    EXPECT_NEAR(got["the closed street, heavy goods"], 2.5, 0.02); // round by the next street
}

TEST_F(RoadDataTest, PlacesWithoutARouteGetTheirReason)
{
    const Network net;
    const GeoLatLon start = Network::CrossingAt(1, 1);
    struct Case {
        const char *what;
        GeoLatLon from, to;
        double snapKm;
        RoadRoute::Outcome outcome;
        QString reason;
    };
    // The grid ends at 3000 m east and 2000 m north. The point (3250, 2300) is 250 m and 300 m
    // beyond that corner, about 390 m away, so a limit of 0.2 km refuses it and 1.0 km accepts it.
    // The island is tried as destination and as start, because either end can be the one cut off.
    const Case cases[] = {
        {"a site on the island", start, net.nodes.at(901), 1.0, RoadRoute::Outcome::NotConnected, kRoadReasonNotConnected},
        {"a job site on the island", net.nodes.at(903), start, 1.0, RoadRoute::Outcome::NotConnected, kRoadReasonNotConnected},
        {"a site 3 km from any road", start, At(3000, 4000 + 3000), 1.0, RoadRoute::Outcome::OffRoad, kRoadReasonOffRoad},
        {"300 m off the road, 200 m allowed", start, At(3250, 2000 + 300), 0.2, RoadRoute::Outcome::OffRoad, kRoadReasonOffRoad},
        {"300 m off the road, 1 km allowed", start, At(3250, 2000 + 300), 1.0, RoadRoute::Outcome::Found, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const RoadRoute route = Router(TruckProfile::Goods, c.snapKm).Route(c.from, c.to);
        EXPECT_EQ(route.outcome, c.outcome);
        // A found route must come with no reason at all; the empty QString of the last case checks
        // that.
        EXPECT_EQ(route.reason, c.reason);
    }
}

TEST_F(RoadDataTest, TheRouteCarriesItsPathFromStartToEnd)
{
    // The last argument asks for the path as well. From (0, 2) to (2, 3) is 1 km east and 0.5 km
    // north, so the path passes crossings on the way and cannot consist of its two ends alone.
    const RoadRoute route =
        Router(TruckProfile::Goods).Route(Network::CrossingAt(0, 2), Network::CrossingAt(2, 3), true);
    ASSERT_TRUE(route.Found());
    ASSERT_GE(route.path.size(), 3u);
    EXPECT_LT(GreatCircleKm(route.path.front(), Network::CrossingAt(0, 2)), 0.001);
    EXPECT_LT(GreatCircleKm(route.path.back(), Network::CrossingAt(2, 3)), 0.001);
    double km = 0;
    for (size_t k = 1; k < route.path.size(); ++k)
        km += GreatCircleKm(route.path[k - 1], route.path[k]);
    // The path's pieces must add up to the reported length within 10 m, which shows that both
    // describe the same route and that no stretch of the path is missing.
    EXPECT_NEAR(km, route.km, 0.01);
}

// A refused, failed or cancelled import leaves the road data of that name as it was.
TEST_F(RoadDataTest, AnImportThatDoesNotFinishLeavesThePreviousData)
{
    const QString before = imported_->manifest->Id();
    const QString folder = QDir(roads_).filePath(QStringLiteral("grid"));
    // Reads the file again on each call, so that the comparison after each import sees what is on
    // disk then. The copy to compare with has to be taken before the first import below.
    const auto manifestBytes = [&] {
        QFile f(folder + QStringLiteral("/manifest.json"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    const QByteArray manifest = manifestBytes();

    const QString broken = dir_->filePath(QStringLiteral("broken.osm"));
    WriteFile(broken, xml_.left(xml_.size() / 2)); // cut in the middle of an element
    const QString text = dir_->filePath(QStringLiteral("notes.osm"));
    WriteFile(text, "these are not roads\n");
    const QString other = dir_->filePath(QStringLiteral("grid.txt"));
    // Valid road data under a name that is not accepted, so only the name can be the reason for
    // the refusal. The .osm.pbf file below is the reverse: an accepted name whose content does not
    // match it.
    WriteFile(other, xml_);
    const QString fakePbf = dir_->filePath(QStringLiteral("grid.osm.pbf"));
    WriteFile(fakePbf, xml_);
    struct Case {
        const char *what;
        QString source;
        bool cancelInSplitter;
        bool cancelled;
        const char *says;
    };
    const Case cases[] = {
        {"planetsplitter fails", broken, false, false, "planetsplitter"},
        {"not OSM data", text, false, false, "OSMデータではありません"},
        {"not an OSM file name", other, false, false, "OSMデータ（.osm, .osm.pbf, .osm.bz2）ではありません"},
        {"XML named as PBF", fakePbf, false, false, "OSMデータではありません"},
        {"cancelled while planetsplitter runs", source_, true, true, "中止"},
        {"no such file", dir_->filePath(QStringLiteral("missing.osm")), false, false, "ファイルがありません"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool splitting = false;
        RoadImportHooks hooks;
        hooks.progress = [&](const QString &stage, double share) {
            EXPECT_GE(share, 0.0);
            EXPECT_LE(share, 1.0);
            // Once set, the flag stays set when later stages are reported. It makes the cancel
            // request start only after the reading stage has been announced, so the import is
            // stopped during its work and not before it begins. The source of that case is the
            // good one, so nothing else can end the import.
            splitting = splitting || stage == QStringLiteral("道路データを読んでいます");
        };
        hooks.cancelRequested = [&] { return c.cancelInSplitter && splitting; };
        // Each import aims at the name and folder that already hold good data, since the point is
        // what happens to those. Equal manifest bytes show that the manifest was not rewritten,
        // and opening the database afterwards shows that it can still be used.
        const RoadImportResult result = ImportRoadData(c.source, QStringLiteral("grid"), hooks, roads_);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.cancelled, c.cancelled);
        EXPECT_TRUE(result.message.contains(QString::fromUtf8(c.says))) << result.message.toStdString();
        EXPECT_EQ(manifestBytes(), manifest);
        EXPECT_TRUE(Leftovers(roads_).isEmpty()) << Leftovers(roads_).join(QLatin1Char(' ')).toStdString();
        QString error;
        const std::optional<RoadDatabase> db = RoadDatabase::Open(QStringLiteral("grid"), error, roads_);
        ASSERT_TRUE(db) << error.toStdString();
        EXPECT_EQ(db->Manifest().Id(), before);
    }
}

// A database that is missing, damaged or made by another Routino opens to a message that
// names it; the router is never asked.
TEST_F(RoadDataTest, DataThatCannotBeUsedIsNamedNotUsed)
{
    QTemporaryDir copies;
    const QString from = QDir(roads_).filePath(QStringLiteral("grid"));
    // Works on copies in a folder of their own, so the damage done below never reaches the data
    // the other tests share. Returns the path of the new copy.
    const auto copy = [&](const QString &name) {
        const QString to = copies.filePath(name);
        QDir().mkpath(to);
        for (const QString &f : QDir(from).entryList(QDir::Files))
            QFile::copy(from + QLatin1Char('/') + f, to + QLatin1Char('/') + f);
        return to;
    };
    const QString truncated = copy(QStringLiteral("truncated"));
    {
        QFile f(truncated + QStringLiteral("/segments.mem"));
        ASSERT_TRUE(f.resize(50));
    }
    const QString older = copy(QStringLiteral("older"));
    {
        QFile f(older + QStringLiteral("/manifest.json"));
        f.open(QIODevice::ReadOnly);
        QByteArray json = f.readAll();
        f.close();
        QString error;
        // The pair is matched as text, including the space after the colon. If the manifest were
        // written in another layout nothing would be replaced, the copy would open normally and
        // the "older" case would fail.
        json.replace("\"routino_version\": \"" + InstalledRoutinoVersion(error).toUtf8() + "\"",
                     "\"routino_version\": \"2.7\"");
        WriteFile(older + QStringLiteral("/manifest.json"), json);
    }
    const QString garbled = copy(QStringLiteral("garbled"));
    WriteFile(garbled + QStringLiteral("/manifest.json"), "{ not json");
    struct Case {
        QString name;
        const char *says;
    };
    // "absent" is never created, and "../grid" is a name that would lead out of the folder. For
    // each the message must contain the given text, so the user learns which file, version or name
    // is meant.
    const Case cases[] = {
        {QStringLiteral("truncated"), "segments.mem"},
        {QStringLiteral("older"), "Routino 2.7"},
        {QStringLiteral("garbled"), "manifest.json"},
        {QStringLiteral("absent"), "absent"},
        {QStringLiteral("../grid"), "'../grid'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QString error;
        EXPECT_FALSE(RoadDatabase::Open(c.name, error, copies.path()));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.says))) << error.toStdString();
    }
    // With several road data and no name, none is chosen.
    QString error;
    // The folder now holds three copies, and the empty name leaves the choice open. The message
    // has to point to the option that settles it.
    EXPECT_FALSE(ChooseRoadData(QString(), error, copies.path()));
    EXPECT_TRUE(error.contains(QStringLiteral("--roads-name"))) << error.toStdString();
}

} // namespace
