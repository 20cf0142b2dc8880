// The office's store on a PostgreSQL server of the test's own (and the same round trip on an
// SQLite file): many desktops saving one job name at once, the server crashed and restarted,
// a role that may only read, a wrong password, and the copy of a desktop's file run twice.
#include "PgServer.h"
#include "RecordingMessageService.h"
#include "platform/Conversions.h"
#include "records/Conninfo.h"
#include "records/EstimateLocation.h"
#include "records/EstimateSql.h"
#include "records/PgEstimateStore.h"
#include "records/SqliteEstimateStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// The literals hold Japanese text, so they are decoded as UTF-8 explicitly and do not depend on
// the platform's local encoding.
QString Q(const char *s)
{
    return QString::fromUtf8(s);
}

// An estimate with every field away from its default: what a store gives back must equal it.
EstimateRecord Sample(const QString &jobName)
{
    EstimateRecord r;
    // The 250 milliseconds are deliberate: a store that kept whole seconds would give back a
    // record unequal to this one.
    r.savedAt = QDateTime(QDate(2026, 4, 1), QTime(9, 30, 15, 250), Qt::UTC);
    CalcConditions &c = r.conditions;
    c.method = kBugakariMethod;
    c.district = 2;
    c.costItem = 1;
    c.haulType = 3;
    c.haulTypeText = Q("4t DID有");
    c.did = true;
    c.debrisWorkText = Q("構造物取壊し");
    c.loadingText = Q("機械積込");
    c.refuseTypeText = Q("ｺﾝｸﾘｰﾄ塊等の重量物");
    c.dumpTruckBrought = true;
    c.loadClassText = Q("ｱｽﾌｧﾙﾄ塊");
    r.debrisWorkIndex = 1;
    r.loadingIndex = 2;
    r.sortMode = SortMode::ByDistance;
    // One negative and one fractional coordinate, both exactly representable in binary, so the
    // comparison after a round trip can be exact.
    r.x = -150000.5;
    r.y = 20000.25;
    // Latitude and longitude carry 15 significant digits, so a store that wrote them through a
    // shorter text form would fail the equality check.
    r.latitude = 34.6851234567891;
    r.longitude = 135.512345678912;
    // This assigns the whole of `shown`, so the job name, latitude and longitude have to be set
    // after it or they would be overwritten.
    r.shown = DescribeConditions(c, Q("中央地区"), Q("ｺﾝｸﾘｰﾄ塊"), r.x, r.y, Q("2024年04月版"));
    r.shown.jobName = jobName;
    r.shown.latitude = FloatToText(r.latitude);
    r.shown.longitude = FloatToText(r.longitude);
    for (int i = 0; i < 3; ++i) {
        EstimateRow row;
        // The name holds both a single and a double quote, so a value pasted into SQL without
        // quoting or binding would break the save or come back changed.
        row.name = QStringLiteral("処分場'%1\"").arg(i);
        row.straightKm = 2.125 + i;
        // The rows differ from each other on purpose: the middle one has the road distance and
        // ValueSource::Road, the first a typed fee, so mixed-up rows or columns show in the
        // comparison.
        row.haulKm = i == 1 ? 30.0 : 0.0;
        row.confirmedKm = 2.2 + i;
        row.direction = Q("北");
        row.disposalFee = 1000 - 100 * i;
        row.unit = Q("t");
        row.source = Q("県単価表");
        row.manualFee = i == 0 ? 500 : 0;
        row.confirmedFee = 900;
        row.haulCost = 1371;
        // 2271 is the confirmed fee 900 plus the haul cost 1371; adding i gives each row its own
        // total, 2271, 2272 and 2273.
        row.total = 2271 + i;
        row.rank = i + 1;
        row.changeDistanceText = Q("12.5");
        row.siteX = -149000.0 + i;
        row.siteY = 20000.0 - i;
        row.haulSource = i == 1 ? ValueSource::Road : ValueSource::Computed;
        row.feeSource = i == 0 ? ValueSource::Typed : ValueSource::Computed;
        r.rows.append(row);
    }
    // The index counts from zero, so this picks the last of the three rows, the one with total
    // 2273 that the list test looks for.
    r.chosenRow = 2;
    return r;
}

// Runs a query that gives one number. If the query fails, the expectation here reports it and the
// result is 0, so a caller that expects 0 still ends in a failed test.
int Count(PgServer &server, const QString &sql)
{
    QString out;
    EXPECT_TRUE(server.Sql(sql, &out)) << server.Error().toStdString();
    return out.toInt();
}

// The rows an estimate says it has are all there, and no row is without its estimate.
void ExpectWhole(PgServer &server)
{
    // row_count is stored with the estimate itself, so comparing it with the counted rows finds an
    // estimate whose rows were written in part.
    EXPECT_EQ(Count(server, Q("SELECT COUNT(*) FROM estimate e WHERE row_count <>"
                              " (SELECT COUNT(*) FROM estimate_row r WHERE r.estimate_id = e.id)")),
              0);
    // The opposite direction: rows left behind with no estimate to own them.
    EXPECT_EQ(Count(server, Q("SELECT COUNT(*) FROM estimate_row WHERE estimate_id NOT IN (SELECT id FROM estimate)")), 0);
}

// A file that can't be opened gives an empty array instead of a digest.
QByteArray Md5(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5) : QByteArray();
}

enum class Kind { Sqlite,
                  Postgres };

// A store of each kind, fresh for the test.
struct StoreSetup {
    // Holds the SQLite file and is deleted with the fixture. A test's store is a local of the test
    // body, so it is closed before the directory goes.
    QTemporaryDir dir;
    std::unique_ptr<PgServer> server;
    std::unique_ptr<EstimateStore> Open(Kind kind)
    {
        if (kind == Kind::Sqlite)
            return std::make_unique<SqliteEstimateStore>(dir.filePath(Q("estimates.sqlite")));
        // The server is started at the first request for a PostgreSQL store and kept, so the
        // SQLite run needs none and a second Open would reach the same database.
        if (!server)
            server = std::make_unique<PgServer>();
        EXPECT_TRUE(server->Ok()) << server->Error().toStdString();
        return std::make_unique<PgEstimateStore>(server->Conninfo());
    }
};

// GoogleTest builds a new fixture for each parameter, so both kinds start from an empty store and
// ids and versions can be checked from their beginning.
struct EitherStore : ::testing::TestWithParam<Kind> {
    RecordingMessageService messages;
    StoreSetup setup;
};

// Runs one sequence of actions on either kind of store, and later steps count on earlier ones: the
// first job name reaches version 2 by saving and 3 by copying, while the other job counts from 1
// by itself.
TEST_P(EitherStore, KeepsEveryFieldVersionsEachJobAndNeverGivesAnIdAgain)
{
    std::unique_ptr<EstimateStore> store = setup.Open(GetParam());
    ASSERT_TRUE(store->IsOpen());
    EstimateRecord first = Sample(Q("県道\"改良\", 第1工区"));
    ASSERT_TRUE(store->Save(first));
    // Save writes id, version, saver and uid back into the record it is given. That is why the
    // loaded record can be compared with `first` as a whole further down.
    EXPECT_GT(first.id, 0);
    EXPECT_EQ(first.version, 1);
    EXPECT_EQ(first.savedBy, ThisSaver());
    // A UUID written with hyphens and without braces has 36 characters.
    EXPECT_EQ(first.uid.size(), 36);
    const std::optional<EstimateRecord> loaded = store->Load(first.id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, first);
    // An unknown id gives an empty optional, and the last check of this test shows that it raises
    // no message either.
    EXPECT_FALSE(store->Load(first.id + 100));

    EstimateRecord second = *loaded; // opened and saved again: a new estimate of its own
    second.savedAt = QDateTime();
    ASSERT_TRUE(store->Save(second));
    EstimateRecord other = Sample(Q("橋梁補修"));
    // A time 60 seconds after the first one's gives the list a known order for these two.
    other.savedAt = first.savedAt.addSecs(60);
    ASSERT_TRUE(store->Save(other));
    EXPECT_EQ(second.version, 2);
    EXPECT_NE(second.uid, first.uid);
    EXPECT_EQ(other.version, 1);

    QList<EstimateSummary> list = store->List();
    ASSERT_EQ(list.size(), 3);
    // The order doesn't follow the ids: `other` was saved last and yet stands in the middle,
    // between `second` and `first`.
    EXPECT_EQ(list[0].id, second.id); // newest first
    EXPECT_EQ(list[2].id, first.id);
    EXPECT_EQ(list[2].chosenSite, Q("処分場'2\""));
    // The chosen row is index 2, so its total is 2271 + 2 = 2273.
    EXPECT_EQ(list[2].chosenTotal, 2273);
    EXPECT_EQ(list[2].savedBy, ThisSaver());
    EXPECT_EQ(list[1].district, Q("中央地区"));
    EXPECT_TRUE(store->Problem().isEmpty());

    // A copy of an estimate that is here already writes nothing; one with another uid is
    // the next version of its job name, keeping when and by whom it was saved.
    EstimateRecord again = first;
    // `again` still carries the uid of `first`, and the copy is recognised as already there by
    // that.
    EXPECT_EQ(store->Copy(again), CopyOutcome::AlreadyThere);
    EstimateRecord elsewhere = first;
    elsewhere.uid = NewEstimateUid();
    elsewhere.savedBy = Q("sato@desk-2");
    EXPECT_EQ(store->Copy(elsewhere), CopyOutcome::Copied);
    // Versions 1 and 2 of this job name are taken by `first` and `second`, so the copy becomes 3,
    // whatever version it brought with it.
    EXPECT_EQ(elsewhere.version, 3);
    EXPECT_EQ(store->Load(elsewhere.id)->savedBy, Q("sato@desk-2"));
    EXPECT_EQ(store->Load(elsewhere.id)->savedAt, first.savedAt);

    // Removed with its rows; its id is never given again.
    EXPECT_TRUE(store->Remove(elsewhere.id));
    // Removing the same id a second time finds nothing and reports false.
    EXPECT_FALSE(store->Remove(elsewhere.id));
    EstimateRecord next = Sample(Q("橋梁補修"));
    ASSERT_TRUE(store->Save(next));
    // The removed estimate had the highest id so far. An id taken as the highest present plus one
    // would be handed out again here.
    EXPECT_GT(next.id, elsewhere.id);
    // Three saves and one copy, less the removed one, plus `next` make four.
    EXPECT_EQ(store->List().size(), 4);
    EXPECT_TRUE(messages.messages.empty());
}

// The lambda names the two runs, so a failure reads Sqlite or Postgres instead of a parameter
// number.
INSTANTIATE_TEST_SUITE_P(Stores, EitherStore, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto &p) { return p.param == Kind::Sqlite ? "Sqlite" : "Postgres"; });

struct OfficeStore : ::testing::Test {
    RecordingMessageService messages;
    PgServer server;
    // A fatal failure in SetUp keeps the test body from running, so no test goes on against a
    // server that didn't start.
    void SetUp() override { ASSERT_TRUE(server.Ok()) << server.Error().toStdString(); }

    // Gives an empty string when nothing was told, so it can be used in failure output without
    // checking first.
    QString LastMessage() const { return messages.messages.empty() ? QString() : messages.messages.back().text; }
};

// Eight processes save 25 times each under one job name. The ids and versions they print must be
// 200 different ids and exactly the versions 1 to 200.
TEST_F(OfficeStore, ManyDesktopsSavingOneJobNameGetEveryVersionOnce)
{
    constexpr int kProcesses = 8;
    constexpr int kSaves = 25;
    {
        // The inner block closes this connection before the savers start, so they meet finished
        // tables and compete over saving alone.
        PgEstimateStore first(server.Conninfo()); // the tables, made once
        ASSERT_TRUE(first.Problem().isEmpty()) << first.Problem().toStdString();
    }
    // All processes are started before the first is waited for, otherwise they would save one
    // after another. The pointers are needed because a QProcess can be neither copied nor moved.
    std::vector<std::unique_ptr<QProcess>> savers;
    for (int n = 0; n < kProcesses; ++n) {
        savers.push_back(std::make_unique<QProcess>());
        savers.back()->start(QStringLiteral(RABINEKU_SAVE_LOOP_PROGRAM),
                             {server.Conninfo(), Q("many"), Q("県道改良"), QString::number(kSaves)});
    }
    QSet<qint64> ids;
    QList<int> versions;
    for (auto &saver : savers) {
        ASSERT_TRUE(saver->waitForFinished(120000));
        EXPECT_EQ(saver->exitCode(), 0);
        EXPECT_EQ(saver->readAllStandardError().toStdString(), "");
        for (const QByteArray &line : saver->readAllStandardOutput().split('\n')) {
            // Splitting at the line breaks leaves an empty piece after the last line.
            if (line.isEmpty())
                continue;
            const QList<QByteArray> words = line.split(' ');
            // Each line reads "saved", the id and the version, separated by spaces. value() gives
            // a default for a missing word instead of going out of range.
            ASSERT_EQ(words.value(0), "saved") << line.toStdString();
            ids.insert(words.value(1).toLongLong());
            versions.append(words.value(2).toInt());
        }
    }
    // The versions were collected process by process, so they are interleaved and must be sorted
    // before they can be compared with 1 to 200. A list is used, not a set, so that a version
    // given twice would show.
    std::sort(versions.begin(), versions.end());
    QList<int> expected;
    for (int v = 1; v <= kProcesses * kSaves; ++v)
        expected.append(v);
    EXPECT_EQ(versions, expected); // no gap, none twice
    EXPECT_EQ(ids.size(), kProcesses * kSaves);
    // Each save that was told saved is listed once.
    PgEstimateStore store(server.Conninfo());
    QSet<qint64> listed;
    for (const EstimateSummary &s : store.List())
        listed.insert(s.id);
    EXPECT_EQ(listed, ids);
    EXPECT_EQ(Count(server, Q("SELECT COUNT(DISTINCT version) FROM estimate WHERE job_name = '県道改良'")), kProcesses * kSaves);
}

TEST_F(OfficeStore, TwoDesktopsOfDifferentUsersSeeEachOthersEstimatesAndWhoSavedThem)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may start a process as another user";
    PgEstimateStore mine(server.Conninfo());
    EstimateRecord own = Sample(Q("県道改良"));
    ASSERT_TRUE(mine.Save(own));
    // The other desktop: a process of another user (nobody), its own login in saved_by.
    constexpr uid_t kNobody = 65534;
    QProcess other;
    // The modifier runs in the child between fork and exec. Groups and group id must be dropped
    // before the user id, because after setuid the process no longer has the right to change them.
    // _exit ends the child without running the exit handlers it inherited from the test.
    other.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(97);
    });
    other.start(QStringLiteral(RABINEKU_SAVE_LOOP_PROGRAM), {server.Conninfo(), Q("serve")});
    // Sends one command and waits for one line of answer. An empty command sends nothing and just
    // reads, which is how the "ready" greeting is fetched.
    const auto ask = [&](const QByteArray &command) {
        if (!command.isEmpty())
            other.write(command + "\n");
        // Loops because output may arrive in pieces smaller than a line. When 30 seconds pass in
        // silence or the process ends, the loop stops and the text returned fails the caller's
        // comparison.
        while (!other.canReadLine() && other.waitForReadyRead(30000)) {
        }
        return QString::fromUtf8(other.readLine()).trimmed();
    };
    ASSERT_EQ(ask(QByteArray()), Q("ready")) << other.readAllStandardError().toStdString();
    EXPECT_EQ(ask("list"), Q("listed 1")); // sees mine
    EXPECT_TRUE(ask("save 県道改良").startsWith(Q("saved ")));
    // Closing its standard input tells the serving process that no more commands come, so that it
    // ends.
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(30000));
    const QList<EstimateSummary> list = mine.List(); // sees theirs
    ASSERT_EQ(list.size(), 2);
    EXPECT_TRUE(list[0].savedBy.startsWith(Q("nobody@"))) << list[0].savedBy.toStdString();
    // The same job name was saved first by this process and then by the other, so theirs is
    // version 2 although the users differ.
    EXPECT_EQ(list[0].version, 2);
    EXPECT_EQ(list[1].savedBy, ThisSaver());
}

TEST_F(OfficeStore, AServerCrashedDuringSavesLeavesNoHalfEstimateAndTheNextActionReconnects)
{
    PgEstimateStore window(server.Conninfo()); // a window kept open through it all
    EstimateRecord before = Sample(Q("県道改良"));
    ASSERT_TRUE(window.Save(before));
    // The number of loop estimates known to be in the database, carried from round to round.
    int printed = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QProcess saver;
        saver.start(QStringLiteral(RABINEKU_SAVE_LOOP_PROGRAM), {server.Conninfo()});
        ASSERT_TRUE(saver.waitForStarted());
        QByteArray out;
        // Waits for two reported saves, so that the crash falls into a loop that is already
        // saving. Thirty seconds without output end the wait, and the assertion below then fails
        // with the saver's error text.
        while (out.count("saved ") < 2 && saver.waitForReadyRead(30000))
            out += saver.readAllStandardOutput();
        ASSERT_GE(out.count("saved "), 2) << saver.readAllStandardError().toStdString();
        ASSERT_TRUE(server.Crash()) << server.Error().toStdString();
        ASSERT_TRUE(saver.waitForFinished(60000));
        EXPECT_EQ(saver.exitCode(), 1); // its save failed, and it said so
        // Lines printed before the crash may still be unread, and they count as reported saves
        // too.
        out += saver.readAllStandardOutput();
        printed += static_cast<int>(out.count("saved "));
        ASSERT_TRUE(server.Start()) << server.Error().toStdString();
        ExpectWhole(server);
        // Every save that was told saved is there; the one in flight whole or not at all.
        const int big = Count(server, Q("SELECT COUNT(*) FROM estimate WHERE job_name = '連続保存'"));
        EXPECT_GE(big, printed);
        // One more than reported is allowed, because the server may have committed a save whose
        // confirmation was lost in the crash.
        EXPECT_LE(big, printed + 1);
        // Goes on from the real count, not the reported one. If 5 were reported and 6 are there,
        // the next round starts at 6; with 3 more reported it must find 9 or 10.
        printed = big;
    }
    // The window's store connects again by itself at its next action.
    EXPECT_EQ(window.List().size(), printed + 1);
    EXPECT_TRUE(window.Problem().isEmpty());
    EstimateRecord after = Sample(Q("県道改良"));
    ASSERT_TRUE(window.Save(after));
    // The loop saves under another job name, so this job has just the version 1 saved before the
    // crashes.
    EXPECT_EQ(after.version, 2);
    EXPECT_TRUE(messages.messages.empty()) << LastMessage().toStdString();
}

TEST_F(OfficeStore, AServerDownAtStartIsToldAndTheEstimateSavedOnceItIsBack)
{
    // The server is stopped before the store is made, so its very first connection attempt fails.
    ASSERT_TRUE(server.Stop());
    PgEstimateStore store(server.Conninfo());
    EXPECT_TRUE(store.IsOpen()); // usable: the window keeps working
    EXPECT_TRUE(store.List().isEmpty());
    EXPECT_TRUE(store.Problem().contains(Q("接続できません"))) << store.Problem().toStdString();
    EstimateRecord record = Sample(Q("県道改良"));
    EXPECT_FALSE(store.Save(record));
    // List failed too, but that is reported through Problem() alone. The single message comes from
    // the refused Save.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(LastMessage().contains(Q("見積は保存されていません"))) << LastMessage().toStdString();
    EXPECT_EQ(record.id, 0); // the estimate in hand is as it was

    ASSERT_TRUE(server.Start()) << server.Error().toStdString();
    ASSERT_TRUE(store.Save(record));
    // The same record is saved again, and the failed attempt has used up no version.
    EXPECT_EQ(record.version, 1);
    EXPECT_EQ(store.List().size(), 1);
    // A successful action clears the problem left by the earlier failure.
    EXPECT_TRUE(store.Problem().isEmpty());
}

TEST_F(OfficeStore, ARoleThatMayOnlyReadListsButItsSaveIsRefused)
{
    {
        // The writer makes the tables and one estimate first, as the reader has no right to do so.
        // The block closes its connection before the reader's is opened.
        PgEstimateStore writer(server.Conninfo(Q("writer")));
        EstimateRecord record = Sample(Q("県道改良"));
        ASSERT_TRUE(writer.Save(record));
    }
    PgEstimateStore reader(server.Conninfo(Q("reader")));
    ASSERT_EQ(reader.List().size(), 1);
    EXPECT_TRUE(reader.Load(reader.List()[0].id));
    EstimateRecord record = Sample(Q("県道改良"));
    EXPECT_FALSE(reader.Save(record));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(LastMessage().contains(Q("権限がありません"))) << LastMessage().toStdString();
    EXPECT_FALSE(reader.Remove(reader.List()[0].id));
    EXPECT_EQ(Count(server, Q("SELECT COUNT(*) FROM estimate")), 1);
    // The refused save must leave the id counter alone as well: it still stands at 1, the id of
    // the writer's estimate.
    EXPECT_EQ(Count(server, Q("SELECT last FROM estimate_id_used")), 1);
}

TEST_F(OfficeStore, AWrongPasswordIsToldWithoutThePassword)
{
    QTemporaryDir home;
    const QString passfile = home.filePath(Q("pgpass"));
    QFile file(passfile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The fields are host, port, database, user and password, so this line applies to the role
    // "secret" on whatever server and port the test got.
    file.write("*:*:*:secret:wrong-password\n");
    file.close();
    // On Unix, libpq ignores a password file that group or others can access, and the test would
    // then fail for another reason than a wrong password.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // libpq reads this variable when it connects, so it must stay set until List has tried. It is
    // removed afterwards because it holds for the whole process and would reach later connections.
    qputenv("PGPASSFILE", QFile::encodeName(passfile));
    PgEstimateStore store(server.Conninfo(Q("secret")));
    EXPECT_TRUE(store.List().isEmpty());
    qunsetenv("PGPASSFILE");
    EXPECT_TRUE(store.Problem().contains(Q("password authentication failed"))) << store.Problem().toStdString();
    EXPECT_FALSE(store.Problem().contains(Q("wrong-password")));
    // The description of the location must not even show a password key.
    EXPECT_FALSE(store.Where().contains(Q("password")));

    // The right one, from the password file: the connection string never holds it.
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Rewriting the existing file keeps the permissions set above, so they needn't be set again.
    file.write("*:*:*:secret:right-password\n");
    file.close();
    {
        PgEstimateStore writer(server.Conninfo(Q("writer"))); // the tables, made by their owner
    }
    qputenv("PGPASSFILE", QFile::encodeName(passfile));
    PgEstimateStore again(server.Conninfo(Q("secret")));
    EstimateRecord record = Sample(Q("県道改良"));
    EXPECT_TRUE(again.Save(record)) << LastMessage().toStdString();
    qunsetenv("PGPASSFILE");
}

TEST_F(OfficeStore, CopyingADesktopsFileTwiceCopiesEachEstimateOnceAndLeavesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(Q("estimates.sqlite"));
    QList<EstimateRecord> saved;
    {
        SqliteEstimateStore local(path);
        for (const char *job : {"県道改良", "県道改良", "橋梁補修"}) {
            EstimateRecord r = Sample(Q(job));
            // Without a given time, each save has to supply its own. The record is kept after
            // Save, so `saved` holds the uid, time, saver and version that the copies are compared
            // with.
            r.savedAt = QDateTime();
            ASSERT_TRUE(local.Save(r));
            saved.append(r);
        }
    }
    // Taken after the block above has closed the local store, so the file is complete on disk.
    const QByteArray file = Md5(path);
    PgEstimateStore office(server.Conninfo());
    EstimateRecord colleague = Sample(Q("県道改良")); // a colleague saved this job already
    ASSERT_TRUE(office.Save(colleague));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Opened anew in each run, so the digest check below also covers the opening and closing
        // of the file, not just the reading.
        SqliteEstimateStore local(path);
        const CopyCount count = CopyEstimates(local, office);
        // The first run copies all three; the second finds the same three uids in the office and
        // copies none.
        EXPECT_EQ(count.copied, run == 0 ? 3 : 0);
        EXPECT_EQ(count.already, run == 0 ? 0 : 3);
        EXPECT_EQ(count.failed, 0);
    }
    EXPECT_EQ(Md5(path), file);
    const QList<EstimateSummary> list = office.List();
    ASSERT_EQ(list.size(), 4);
    // Each keeps its unique id, time and saver; versions follow the colleague's, in order.
    for (const EstimateRecord &r : saved) {
        // The office gives its own ids, so a copy can be found just by its uid. The summary isn't
        // used for that; each candidate is loaded in full.
        const auto it = std::find_if(list.begin(), list.end(), [&](const EstimateSummary &s) {
            const std::optional<EstimateRecord> there = office.Load(s.id);
            return there && there->uid == r.uid;
        });
        ASSERT_NE(it, list.end());
        const EstimateRecord there = *office.Load(it->id);
        EXPECT_EQ(there.savedAt, r.savedAt);
        EXPECT_EQ(there.savedBy, r.savedBy);
        EXPECT_EQ(there.rows, r.rows);
        // The colleague's estimate holds version 1 of the road job, so local versions 1 and 2
        // become 2 and 3. The bridge job was new to the office and stays at 1.
        EXPECT_EQ(there.version, r.shown.jobName == Q("橋梁補修") ? 1 : r.version + 1);
    }
    EXPECT_TRUE(messages.messages.empty()) << LastMessage().toStdString();
}

TEST(Conninfo, ReadsLibpqsFormAndRefusesAPassword)
{
    // The accepted cases show the canonical form: spaces around "=" and at the ends go, and quotes
    // stay where the value has a space or a quote in it. The key is matched in lower case, so an
    // upper-case PASSWORD is refused as well, with another reason.
    const struct {
        const char *text;
        const char *canonical; // empty: refused
        const char *refusal;   // a part of the reason
    } cases[] = {
        {"host=db.office port=5432 dbname=estimates user=tanaka sslmode=verify-full",
         "host=db.office port=5432 dbname=estimates user=tanaka sslmode=verify-full", ""},
        {"  host = /run/pg  dbname='見積 事務所' ", "host=/run/pg dbname='見積 事務所'", ""},
        {"dbname='it\\'s'", "dbname='it\\'s'", ""},
        {"host=db password=hunter2", "", "must not hold a password"},
        {"host=db PASSWORD=hunter2", "", "not key=value"},
        {"postgresql://tanaka:hunter2@db/estimates", "", "not as an address"},
        {"host=db dbname='open", "", "not closed"},
        {"host=db options=-c;x", "", "\";\""},
        {"host", "", "not key=value"},
        {"", "", "empty"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        ConninfoPairs pairs;
        QString error;
        const bool ok = ParseConninfo(Q(c.text), pairs, error);
        // The expected outcome comes from the table: a case with an empty canonical text must be
        // refused.
        EXPECT_EQ(ok, *c.canonical != '\0') << error.toStdString();
        if (ok)
            EXPECT_EQ(ConninfoText(pairs), Q(c.canonical));
        else
            EXPECT_TRUE(error.contains(Q(c.refusal))) << error.toStdString();
        // Checked for each case, since a refusal may be shown to the user and must not repeat the
        // password it refused.
        EXPECT_FALSE(error.contains(Q("hunter2")));
    }
    EstimateLocation location;
    QString error;
    ASSERT_TRUE(ParseEstimateLocation(Q("sqlite:/tmp/a.sqlite"), location, error));
    EXPECT_EQ(location.kind, EstimateLocation::Kind::Local);
    EXPECT_EQ(location.path, Q("/tmp/a.sqlite"));
    // The prefix with no path after it is refused.
    EXPECT_FALSE(ParseEstimateLocation(Q("sqlite:"), location, error));
}

} // namespace
