// The tab "見積一覧" on the real widgets over a real estimates file: filter, date range, sort,
// open, delete with its confirmation, export as saved.
#include "RecordingMessageService.h"
#include "forms/estimates/TEstimatesTab.h"
#include "records/SqliteEstimateStore.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

EstimateRecord Record(const char *job, const char *district, QDate saved, qint32 total)
{
    EstimateRecord r;
    r.shown.jobName = Q(job);
    r.shown.district = Q(district);
    r.shown.costItem = Q("ｱｽﾌｧﾙﾄ殻");
    r.savedAt = QDateTime(saved, QTime(10, 0), Qt::LocalTime).toUTC();
    EstimateRow row;
    row.name = Q("みどり処分場");
    row.total = total;
    row.rank = 1;
    r.rows = {row};
    return r;
}

struct EstimatesTab : ::testing::Test {
    QTemporaryDir dir;
    RecordingMessageService messages;
    std::unique_ptr<SqliteEstimateStore> store;
    TEstimatesTab tab;
    QList<qint64> ids;
    std::unique_ptr<QAbstractItemModelTester> tester;

    void SetUp() override
    {
        store = std::make_unique<SqliteEstimateStore>(dir.filePath(Q("estimates.sqlite")));
        ASSERT_TRUE(store->IsOpen());
        for (EstimateRecord r : {Record("県道改良", "中部地区", QDate(2026, 3, 2), 4100),
                                 Record("橋梁補修", "北部地区", QDate(2026, 3, 20), 3900),
                                 Record("県道改良", "中部地区", QDate(2026, 4, 5), 4300)}) {
            ASSERT_TRUE(store->Save(r));
            ids.append(r.id);
        }
        // Every change of the list below is also checked against the model rules of Qt.
        tester = std::make_unique<QAbstractItemModelTester>(tab.List()->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        tab.SetStore(store.get());
        tab.resize(1000, 400);
        tab.show();
    }

    QStringList Column(int column) const
    {
        QStringList texts;
        const QAbstractItemModel *m = tab.List()->model();
        for (int r = 0; r < m->rowCount(); ++r)
            texts.append(m->index(r, column).data().toString());
        return texts;
    }
};

} // namespace

TEST_F(EstimatesTab, ListsNewestFirstAndSortsByAnyColumn)
{
    EXPECT_EQ(Column(TEstimatesTab::JobName), (QStringList{Q("県道改良"), Q("橋梁補修"), Q("県道改良")}));
    EXPECT_EQ(Column(TEstimatesTab::Version), (QStringList{Q("2"), Q("1"), Q("1")}));
    EXPECT_EQ(Column(TEstimatesTab::SavedAt)[0], Q("2026/04/05 10:00"));
    EXPECT_EQ(Column(TEstimatesTab::ChosenSite)[0], Q("みどり処分場"));
    // A click on the header: totals as numbers, cheapest first.
    tab.List()->sortByColumn(TEstimatesTab::Total, Qt::AscendingOrder);
    EXPECT_EQ(Column(TEstimatesTab::Total), (QStringList{Q("3900"), Q("4100"), Q("4300")}));
    tab.List()->sortByColumn(TEstimatesTab::District, Qt::AscendingOrder);
    EXPECT_EQ(Column(TEstimatesTab::District)[0], Q("中部地区"));
    // The row numbers follow the rows as shown; the job name has the widest column.
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(tab.List()->model()->headerData(r, Qt::Vertical).toInt(), r + 1);
    for (int c = 0; c < TEstimatesTab::ColumnCount; ++c) {
        if (c != TEstimatesTab::JobName) {
            EXPECT_GT(tab.List()->columnWidth(TEstimatesTab::JobName), tab.List()->columnWidth(c)) << c;
        }
    }
}

TEST_F(EstimatesTab, FiltersByTextAndByDateRange)
{
    const struct {
        const char *text;
        bool range;
        QDate from, to;
        int rows;
        const char *why;
    } cases[] = {
        {"", false, {}, {}, 3, "no filter"},
        {"県道", false, {}, {}, 2, "job name"},
        {"北部", false, {}, {}, 1, "district"},
        {"みどり", false, {}, {}, 3, "adopted site"},
        {"該当なし", false, {}, {}, 0, "nothing matches"},
        {"", true, QDate(2026, 3, 2), QDate(2026, 3, 20), 2, "both ends included"},
        {"", true, QDate(2026, 3, 3), QDate(2026, 4, 4), 1, "inside only"},
        {"県道", true, QDate(2026, 4, 1), QDate(2026, 4, 30), 1, "text and range together"},
    };
    for (const auto &c : cases) {
        tab.EditFilter()->setText(Q(c.text));
        if (c.range) {
            tab.DateFrom()->setDate(c.from);
            tab.DateTo()->setDate(c.to);
        }
        tab.CheckDateRange()->setChecked(c.range);
        EXPECT_EQ(tab.List()->model()->rowCount(), c.rows) << c.why;
    }
}

TEST_F(EstimatesTab, OpensDeletesAfterConfirmationAndExportsAsSaved)
{
    tab.SelectId(ids[1]);
    EXPECT_FALSE(tab.ButtonOpen()->isEnabled()); // nobody takes an opened estimate yet
    QList<qint64> opened;
    QObject::connect(&tab, &TEstimatesTab::OpenRequested, [&](const EstimateRecord &r) { opened.append(r.id); });
    tab.List()->clearSelection();
    EXPECT_FALSE(tab.ButtonOpen()->isEnabled()); // nothing selected
    tab.SelectId(ids[1]);
    ASSERT_TRUE(tab.ButtonOpen()->isEnabled());
    tab.ButtonOpen()->click();
    EXPECT_EQ(opened, QList<qint64>{ids[1]});

    // Exported exactly as saved.
    const QString csv = dir.filePath(Q("out.csv"));
    QString proposed;
    tab.SetSavePathChooser([&](const QString &p) {
        proposed = p;
        return csv;
    });
    tab.ButtonExportCsv()->click();
    EXPECT_TRUE(proposed.endsWith(Q("橋梁補修_20260320_北部地区_ｱｽﾌｧﾙﾄ殻_版1.csv"))) << proposed.toStdString();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    EXPECT_EQ(written, SavedCsv(*store->Load(ids[1])));
    // It says what was decided: the version, when, and the adopted site.
    for (const char *line : {"\r\n版,1\r\n", "\r\n保存日時,2026/03/20 10:00:00\r\n", "\r\n採用処分場,みどり処分場\r\n"})
        EXPECT_TRUE(written.contains(line)) << line;
    // The next version of a job is proposed under a name of its own, in the folder used last.
    tab.SelectId(ids[2]);
    tab.ButtonExportCsv()->click();
    EXPECT_EQ(proposed, dir.filePath(Q("県道改良_20260405_中部地区_ｱｽﾌｧﾙﾄ殻_版2.csv")));
    tab.SelectId(ids[1]);
    const QString pdf = dir.filePath(Q("out.pdf"));
    ASSERT_TRUE(tab.ExportTo(ids[1], pdf));
    QFile pdfFile(pdf);
    ASSERT_TRUE(pdfFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdfFile.readAll().startsWith("%PDF"));

    // Deleting asks first; No keeps it.
    messages.answers = {MessageAnswer::No};
    tab.ButtonDelete()->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.messages[0].buttons, MessageButtons::YesNoDefaultNo); // Enter keeps it
    EXPECT_TRUE(messages.messages[0].text.contains(Q("見積「橋梁補修」(版 1、2026/03/20 10:00 保存) を削除しますか？")));
    EXPECT_TRUE(store->Load(ids[1]).has_value());
    messages.answers = {MessageAnswer::Yes};
    tab.ButtonDelete()->click();
    EXPECT_FALSE(store->Load(ids[1]).has_value());
    EXPECT_EQ(Column(TEstimatesTab::JobName), (QStringList{Q("県道改良"), Q("県道改良")}));
    EXPECT_FALSE(tab.ButtonDelete()->isEnabled());
}

TEST_F(EstimatesTab, AnEstimateGoneSinceTheListWasReadIsSaidAndTheListReadAgain)
{
    // Deleted elsewhere (the command-line tool, or another window's session) after the list
    // was read: opening it says so, and the list no longer offers it.
    QObject::connect(&tab, &TEstimatesTab::OpenRequested, [](const EstimateRecord &) { FAIL() << "nothing to open"; });
    tab.SelectId(ids[1]);
    SqliteEstimateStore elsewhere(dir.filePath(Q("estimates.sqlite")));
    ASSERT_TRUE(elsewhere.Remove(ids[1]));
    ASSERT_TRUE(tab.ButtonOpen()->isEnabled());
    tab.ButtonOpen()->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(Column(TEstimatesTab::JobName), (QStringList{Q("県道改良"), Q("県道改良")}));
}
