// The office's database in the window, on a PostgreSQL server of the test's own: 見積一覧 with
// 保存者 and its filter, a server that goes down and comes back, and the setting 見積の保存先
// with its copy of this desktop's estimates.
#include "PgServer.h"
#include "RecordingMessageService.h"
#include "forms/estimates/EstimateStoreDialog.h"
#include "forms/estimates/TEstimatesTab.h"
#include "records/EstimateSql.h"
#include "records/PgEstimateStore.h"
#include "records/SqliteEstimateStore.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Only the fields the list shows are filled in. uid and savedBy stay unset here, so a test that
// needs a particular saver sets both before calling Copy.
EstimateRecord Record(const char *job)
{
    EstimateRecord r;
    r.shown.jobName = Q(job);
    r.shown.district = Q("中部地区");
    EstimateRow row;
    row.name = Q("みどり処分場");
    row.total = 4100;
    r.rows = {row};
    return r;
}

// Reads through the model attached to the view, so the result holds just the rows left by the
// filter, in the order displayed. An empty list means that no rows are shown.
QStringList Shown(const TEstimatesTab &tab, int column)
{
    QStringList texts;
    const QAbstractItemModel *m = tab.List()->model();
    for (int r = 0; r < m->rowCount(); ++r)
        texts.append(m->index(r, column).data().toString());
    return texts;
}

// The user's configuration folder of the test's own.
class OwnConfigHome {
public:
    // The old value is captured in the initialiser list, before the body overwrites the variable.
    // Qt looks up the user's configuration folder through XDG_CONFIG_HOME on Linux.
    OwnConfigHome()
        : previous_(qgetenv("XDG_CONFIG_HOME")) { qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8()); }
    // The body runs before the members are destroyed, so the variable has stopped pointing at the
    // temporary folder by the time that folder is removed.
    ~OwnConfigHome() { qputenv("XDG_CONFIG_HOME", previous_); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

} // namespace

TEST(OfficeEstimates, TheListShowsWhoSavedFiltersByThemAndSaysWhenTheServerIsDown)
{
    RecordingMessageService messages;
    PgServer server;
    ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
    PgEstimateStore store(server.Conninfo());
    for (const char *job : {"県道改良", "橋梁補修"}) {
        EstimateRecord r = Record(job);
        ASSERT_TRUE(store.Save(r));
    }
    // Same job name as a record already saved, but with a uid of its own, so Copy takes it as
    // another estimate. Copy keeps the savedBy given here, whereas the two records passed to Save
    // are listed under ThisSaver().
    EstimateRecord colleagues = Record("県道改良");
    colleagues.uid = NewEstimateUid();
    colleagues.savedBy = Q("sato@desk-2");
    ASSERT_EQ(store.Copy(colleagues), CopyOutcome::Copied);

    TEstimatesTab tab;
    tab.resize(1200, 400);
    tab.show();
    tab.SetStore(&store);
    EXPECT_FALSE(tab.List()->isColumnHidden(TEstimatesTab::SavedBy));
    EXPECT_EQ(tab.List()->model()->headerData(TEstimatesTab::SavedBy, Qt::Horizontal).toString(), Q("保存者"));
    EXPECT_EQ(Shown(tab, TEstimatesTab::SavedBy).count(ThisSaver()), 2);
    QStringList savers;
    for (int i = 0; i < tab.ComboSavedBy()->count(); ++i)
        savers.append(tab.ComboSavedBy()->itemText(i));
    // ThisSaver() depends on the machine running the test, so the expected order is sorted rather
    // than written out.
    QStringList others = {Q("sato@desk-2"), ThisSaver()};
    others.sort(); // in the order of their names
    EXPECT_EQ(savers, QStringList{Q("すべて")} + others);
    tab.ComboSavedBy()->setCurrentText(Q("sato@desk-2"));
    // Two savers have a 県道改良, so a single row shows that the filter goes by saver. It takes effect
    // on the choice itself, without a Refresh.
    EXPECT_EQ(Shown(tab, TEstimatesTab::JobName), QStringList{Q("県道改良")});
    EXPECT_TRUE(tab.LabelProblem()->isHidden());

    // Down: the list says so, the window goes on.
    ASSERT_TRUE(server.Stop());
    tab.Refresh();
    EXPECT_FALSE(tab.LabelProblem()->isHidden());
    EXPECT_TRUE(tab.LabelProblem()->text().contains(Q("接続できません"))) << tab.LabelProblem()->text().toStdString();
    EXPECT_TRUE(Shown(tab, TEstimatesTab::JobName).isEmpty());
    // Back: the next refresh connects again, and the saver chosen is still chosen.
    ASSERT_TRUE(server.Start());
    // With sato@desk-2 still chosen just one row would show; entry 0, すべて, brings back all three.
    // The store is the same object as before the stop, so it has to reconnect by itself.
    tab.ComboSavedBy()->setCurrentIndex(0);
    tab.Refresh();
    EXPECT_TRUE(tab.LabelProblem()->isHidden());
    EXPECT_EQ(Shown(tab, TEstimatesTab::JobName).size(), 3);
    tab.ComboSavedBy()->setCurrentText(ThisSaver());
    tab.Refresh();
    EXPECT_EQ(tab.ComboSavedBy()->currentText(), ThisSaver());
    EXPECT_EQ(Shown(tab, TEstimatesTab::JobName).size(), 2);
    // The outage is reported in the tab's label alone, without a message box.
    EXPECT_TRUE(messages.messages.empty());
}

TEST(OfficeEstimates, TheSettingKeepsTheChoiceWithoutAPasswordAndCopiesThisDesktopOnce)
{
    RecordingMessageService messages;
    // Must come before the first ConfiguredEstimateLocation(), which would otherwise read the
    // settings of whoever runs the test. With the folder still empty, the location defaults to
    // local.
    OwnConfigHome config;
    EstimateStoreDialog dialog(ConfiguredEstimateLocation());
    EXPECT_TRUE(dialog.RadioLocal->isChecked());
    dialog.RadioOffice->setChecked(true);
    dialog.EditConninfo->setText(Q("host=db.office dbname=estimates user=tanaka password=hunter2"));
    EXPECT_FALSE(dialog.Keep());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages.back().text.contains(Q("パスワード (password=) は書けません")));
    // The refusal must not repeat the password on screen, and the next check makes sure that
    // nothing reached the settings file either.
    EXPECT_FALSE(messages.messages.back().text.contains(Q("hunter2")));
    EXPECT_FALSE(QFile::exists(EstimateSettingsPath()));

    dialog.EditConninfo->setText(Q("host=db.office port=5432 dbname=estimates user=tanaka sslmode=verify-full"));
    ASSERT_TRUE(dialog.Keep());
    const EstimateLocation kept = ConfiguredEstimateLocation();
    EXPECT_EQ(kept.kind, EstimateLocation::Kind::Office);
    EXPECT_EQ(kept.conninfo, Q("host=db.office port=5432 dbname=estimates user=tanaka sslmode=verify-full"));
    // Only its user may read it.
    EXPECT_EQ(QFile::permissions(EstimateSettingsPath()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    dialog.RadioLocal->setChecked(true);
    ASSERT_TRUE(dialog.Keep());
    EXPECT_EQ(ConfiguredEstimateLocation().kind, EstimateLocation::Kind::Local);

    // This desktop's estimates into the office's database, twice: each once.
    PgServer server;
    ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
    QTemporaryDir dir;
    const QString path = dir.filePath(Q("estimates.sqlite"));
    {
        // The inner block closes this store before the dialog opens the same file by its path.
        SqliteEstimateStore local(path);
        for (const char *job : {"県道改良", "橋梁補修"}) {
            EstimateRecord r = Record(job);
            ASSERT_TRUE(local.Save(r));
        }
    }
    dialog.RadioOffice->setChecked(true);
    // Keep is not called again, and the setting last kept is Local, so the copy has to go to the
    // server typed in the dialog.
    dialog.EditConninfo->setText(server.Conninfo());
    messages.messages.clear();
    EXPECT_TRUE(dialog.CopyLocalToOffice(path));
    // The second run finds both estimates already there and still returns true: 2 copied and 0
    // skipped becomes 0 copied and 2 skipped.
    EXPECT_TRUE(dialog.CopyLocalToOffice(path));
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_TRUE(messages.messages[0].text.contains(Q("見積 2 件を事務所のデータベースへ写しました (写し済みで飛ばしたもの 0 件")))
        << messages.messages[0].text.toStdString();
    EXPECT_TRUE(messages.messages[1].text.contains(Q("見積 0 件を事務所のデータベースへ写しました (写し済みで飛ばしたもの 2 件")));
    PgEstimateStore office(server.Conninfo());
    // Counted through a separate connection: 2 rows, where copying twice without recognising the
    // estimates would give 4.
    EXPECT_EQ(office.List().size(), 2);
}
