// The lowest-price run on road data against the route page's run (the same scan, one road
// distance at a time) given the same distances: both end with the same table. On the shipped
// sample data, with a street grid written here around its sites.
#include "calc/CDisplayCalcResultList.h"
#include "estimate/CalculationRun.h"
#include "estimate/StartupLoader.h"
#include "platform/AppFolder.h"
#include "platform/Conversions.h"
#include "roads/RoadDistanceRun.h"
#include "roads/RoadImport.h"
#include "web/LowestPriceScan.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

// The job site in the plane coordinates that CalculationRun::LatitudeLongitude converts. The
// street grid is centred on it and both runs start from it.
constexpr double kX = -150000, kY = 30000;

// The shipped runtime folder copied, so that loading decodes its tables there.
bool CopyRuntime(const QString &to)
{
    // The source folder comes from the environment. The files are copied because loading writes
    // decoded tables beside them, which must not happen in the shipped folder.
    const QDir from(qEnvironmentVariable("RABINEKU_APP_DIR"));
    for (const QString &sub : {QStringLiteral("dat"), QStringLiteral("status"), QStringLiteral("chk_verup"),
                               QStringLiteral("EncodeResult")}) {
        QDir(to).mkpath(sub);
        QDirIterator files(from.filePath(sub), QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString name = files.fileName();
            // Only shipped files: never a decoded table or a lock of a run going on now.
            if (name.startsWith(QLatin1Char('.')) || (sub == QLatin1String("dat") && name.startsWith(QLatin1Char('D')) && !name.endsWith(QLatin1String(".ini"))))
                continue;
            // QFile::copy does not overwrite, so a file already present in the target ends the
            // copying with false, as does one that cannot be read.
            if (!QFile::copy(path, to + QLatin1Char('/') + sub + QLatin1Char('/') + name))
                return false;
        }
    }
    return true;
}

// Streets about 1.1 km apart over 130 km around the job site: every site is near one.
QByteArray Grid(double lat0, double lon0)
{
    // 120 steps of 0.01 degrees run from 0.6 south to 0.6 north of the job site, and 116 steps of
    // 0.012 degrees from 0.7 west to 0.692 east. A degree of longitude is shorter here, so the
    // larger step gives about the same distance on the ground.
    const int rows = 121, columns = 117;
    QByteArray xml = "<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n";
    // Numbers the crossings from 1 to 121 x 117 = 14157. Rows and columns use the same numbers,
    // which is what joins the streets where they cross.
    const auto id = [](int i, int j) { return 1 + j * columns + i; };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            xml += QStringLiteral(" <node id=\"%1\" version=\"1\" lat=\"%2\" lon=\"%3\"/>\n")
                       .arg(id(i, j))
                       .arg(lat0 - 0.6 + j * 0.01, 0, 'f', 6)
                       .arg(lon0 - 0.7 + i * 0.012, 0, 'f', 6)
                       .toUtf8();
    int way = 1000000;
    const auto street = [&](const std::vector<int> &nodes, bool main) {
        xml += QStringLiteral(" <way id=\"%1\" version=\"1\">").arg(++way).toUtf8();
        for (int n : nodes)
            xml += QStringLiteral("<nd ref=\"%1\"/>").arg(n).toUtf8();
        xml += main ? "<tag k=\"highway\" v=\"primary\"/></way>\n" : "<tag k=\"highway\" v=\"residential\"/></way>\n";
    };
    for (int j = 0; j < rows; ++j) {
        std::vector<int> nodes;
        for (int i = 0; i < columns; ++i)
            nodes.push_back(id(i, j));
        // Every tenth street is a main road, in both directions. The quickest route can therefore
        // differ from the shortest one, and the two truck profiles have different speeds to apply.
        street(nodes, j % 10 == 0);
    }
    for (int i = 0; i < columns; ++i) {
        std::vector<int> nodes;
        for (int j = 0; j < rows; ++j)
            nodes.push_back(id(i, j));
        street(nodes, i % 10 == 0);
    }
    return xml + "</osm>\n";
}

// The results table as the route page's run sees it, over the same calculation; a road
// distance is fetched from the road data, as the route page would give it.
class RunTable : public LowestPriceTable {
public:
    // Keeps a reference to the run and the router, so both must outlive the table.
    RunTable(CalculationRun &run, CDisplayCalcResultList *list, const RoadRouter &router)
        : run_(run), list_(list), router_(router)
    {
    }
    QString HaulDistanceText(int row) const override { return FloatToText(list_->Row(row - 1)->GetHaulDistance()); }
    QString Name(int row) const override { return list_->Row(row - 1)->GetName(); }
    // Routes from the job site to the row's site and applies the distance to the run.
    // ApplyHaulDistances hands back a list, which replaces list_, so the other methods and List()
    // read the table as it is after the latest distance. Without a route the row keeps the
    // distance it had. The scan counts rows from 1, the list from 0.
    void FetchRoadDistance(int row) override
    {
        CDisplayCalcResultData *r = list_->Row(row - 1);
        GeoLatLon job, site;
        CalculationRun::LatitudeLongitude(kX, kY, job.latitude, job.longitude);
        CalculationRun::LatitudeLongitude(r->GetSiteX(), r->GetSiteY(), site.latitude, site.longitude);
        const RoadRoute route = router_.Route(job, site);
        if (route.Found())
            list_ = run_.ApplyHaulDistances({{r, RoadHaulKm(route.km)}});
    }
    CDisplayCalcResultList *List() const { return list_; }

private:
    CalculationRun &run_;
    CDisplayCalcResultList *list_;
    const RoadRouter &router_;
};

// Writes each row as text in the list's present order, so two snapshots are equal only if order,
// distances, totals and ranks all agree. It walks with the list's own position, which is why the
// list is not const.
QStringList Snapshot(CDisplayCalcResultList &list)
{
    QStringList rows;
    for (list.First(); !list.IsEnd(); list.Next()) {
        const CDisplayCalcResultData &r = *list.Current();
        rows << QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(r.GetName(), FloatToText(r.GetHaulDistance()), FloatToText(r.GetConfirmedDistance()))
                    .arg(r.GetTotal())
                    .arg(r.GetRank());
    }
    return rows;
}

TEST(RoadLowestPrice, GivesTheTableOfTheRoutePagesRunWithTheSameDistances)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CopyRuntime(dir.filePath(QStringLiteral("app"))));
    // Must come before LoadReferenceData, so that the tables are read and decoded in the copy.
    SetAppFolder(dir.filePath(QStringLiteral("app")));
    ReferenceData data;
    LoadReferenceData(data);
    ASSERT_TRUE(data.driver);

    GeoLatLon job;
    CalculationRun::LatitudeLongitude(kX, kY, job.latitude, job.longitude);
    const QString osm = dir.filePath(QStringLiteral("grid.osm"));
    {
        // The inner block closes the file before the import reads it; otherwise the end of the XML
        // could still be in the buffer.
        QFile f(osm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Grid(job.latitude, job.longitude));
    }
    const QString roads = dir.filePath(QStringLiteral("roads"));
    const RoadImportResult imported = ImportRoadData(osm, QStringLiteral("grid"), {}, roads);
    ASSERT_TRUE(imported.ok) << imported.message.toStdString();
    QString error;
    std::optional<RoadDatabase> db = RoadDatabase::Open(QStringLiteral("grid"), error, roads);
    ASSERT_TRUE(db) << error.toStdString();

    for (const TruckProfile profile : {TruckProfile::Goods, TruckProfile::HeavyGoods}) {
        const RoadRouter router(*db, profile);
        for (const int n : {1, 3, 5, 8}) {
            SCOPED_TRACE(testing::Message() << "top " << n << ", profile " << RoutinoProfileName(profile).toStdString());
            CalcConditions conditions;
            conditions.method = kBugakariMethod;
            // A new run for each count and profile, so no distance applied in one case is carried
            // into the next.
            CalculationRun run(*data.driver, false);
            run.SetConditions(conditions);

            CalculateAfresh(run, kX, kY, SortMode::ByAmount);
            RoadDistanceNotes notes;
            // Taken as text at once, because the second scan below works on the same run and would
            // change the rows behind a list that was only pointed to.
            const QStringList onRoadData =
                Snapshot(*RunRoadLowestPrice(run, router, kX, kY, n, SortMode::ByAmount, notes));
            EXPECT_TRUE(notes.dataError.isEmpty()) << notes.dataError.toStdString();
            // Each site that was asked for must have got a road distance. With a reason left over,
            // the two tables could agree merely because both kept a calculated distance.
            EXPECT_TRUE(notes.reasons.isEmpty()) << notes.reasons.values().join(QLatin1Char(' ')).toStdString();
            EXPECT_GE(notes.roadKm.size(), notes.n);
            EXPECT_GT(notes.n, 0);

            // Calculates again first, so that the second scan starts from the same table as the
            // first and not from the road distances that one applied.
            RunTable table(run, CalculateAfresh(run, kX, kY, SortMode::ByAmount), router);
            const LowestPriceOutcome outcome = RunLowestPriceScan(table, n);
            EXPECT_FALSE(outcome.aborted);
            // Asks the table for its list, since fetching distances may have replaced the one it
            // was built with.
            EXPECT_EQ(Snapshot(*table.List()), onRoadData);
        }
    }
}

} // namespace
