// The import dialog of road data, on the real Routino: progress, a finished import, and a
// cancelled one that leaves the previous road data.
#include "forms/distances/RoadImportDialog.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Two crossing streets of about 2 km, enough for planetsplitter to make a database.
QString WriteStreets(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("town.osm"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    // Both ways list node 2, which makes it the junction: without a shared node the streets would
    // cross on the map but not be connected for routing.
    f.write("<?xml version=\"1.0\"?>\n<osm version=\"0.6\">\n"
            " <node id=\"1\" version=\"1\" lat=\"35.00\" lon=\"135.50\"/>\n"
            " <node id=\"2\" version=\"1\" lat=\"35.00\" lon=\"135.52\"/>\n"
            " <node id=\"3\" version=\"1\" lat=\"35.00\" lon=\"135.54\"/>\n"
            " <node id=\"4\" version=\"1\" lat=\"34.99\" lon=\"135.52\"/>\n"
            " <node id=\"5\" version=\"1\" lat=\"35.01\" lon=\"135.52\"/>\n"
            " <way id=\"10\" version=\"1\"><nd ref=\"1\"/><nd ref=\"2\"/><nd ref=\"3\"/><tag k=\"highway\" v=\"primary\"/></way>\n"
            " <way id=\"11\" version=\"1\"><nd ref=\"4\"/><nd ref=\"2\"/><nd ref=\"5\"/><tag k=\"highway\" v=\"residential\"/></way>\n"
            "</osm>\n");
    // The file object closes as it goes out of scope, so the text is flushed to disk before the
    // caller hands the path to an import.
    return path;
}

// The spy counts only signals emitted after it is made, so call this straight after starting or
// cancelling, before events run. An import that had already finished would be waited for in vain
// and give false after 60 s.
bool WaitFinished(RoadImportDialog &dialog)
{
    QSignalSpy finished(&dialog, &RoadImportDialog::ImportFinished);
    return finished.count() > 0 || finished.wait(60000);
}

TEST(RoadImportDialog, ImportsWithProgressAndACancelLeavesThePreviousData)
{
    // Declared before the dialogs, so it is destroyed after them: the source file and the road
    // data outlast both imports.
    QTemporaryDir dir;
    const QString source = WriteStreets(dir);
    const QString roads = dir.filePath(QStringLiteral("roads"));
    EXPECT_EQ(DefaultRoadDataName(source), QStringLiteral("town"));
    EXPECT_EQ(DefaultRoadDataName(QStringLiteral("/x/kinki-latest.osm.pbf")), QStringLiteral("kinki-latest"));

    RoadImportDialog first(source, QStringLiteral("town"), nullptr, roads);
    EXPECT_EQ(first.windowTitle(), QStringLiteral("道路データの取り込み"));
    EXPECT_EQ(first.Button()->text(), QStringLiteral("中止"));
    first.Start();
    ASSERT_TRUE(WaitFinished(first));
    // Stops the test on failure, since the manifest is dereferenced below.
    ASSERT_TRUE(first.Result().ok) << first.Result().message.toStdString();
    EXPECT_EQ(first.ProgressBar()->value(), first.ProgressBar()->maximum());
    EXPECT_EQ(first.StageLabel()->text(), QStringLiteral("道路データ「town」を取り込みました。"));
    EXPECT_EQ(first.Button()->text(), QStringLiteral("閉じる"));
    const QString id = first.Result().manifest->Id();

    // 中止 as soon as it starts: the import ends cancelled, the road data of that name stays.
    RoadImportDialog second(source, QStringLiteral("town"), nullptr, roads);
    second.Start();
    second.Button()->click();
    ASSERT_TRUE(WaitFinished(second));
    EXPECT_FALSE(second.Result().ok);
    // A failed import also has ok false; this flag tells a cancel from an error.
    EXPECT_TRUE(second.Result().cancelled);
    EXPECT_TRUE(second.StageLabel()->text().contains(QStringLiteral("それまでの道路データはそのままです")));
    EXPECT_TRUE(second.Button()->isEnabled());
    QString error;
    // Read back from disk, not from the dialog: an equal id shows that the first import's data is
    // still there and opens.
    const std::optional<RoadDatabase> db = RoadDatabase::Open(QStringLiteral("town"), error, roads);
    ASSERT_TRUE(db) << error.toStdString();
    EXPECT_EQ(db->Manifest().Id(), id);
}

} // namespace
