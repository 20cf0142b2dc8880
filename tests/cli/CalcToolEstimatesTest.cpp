// rabineku-calc's saved estimates: --save-estimate saves the job just priced, --estimates
// lists, --estimate ID prints one as saved; in a data folder of the test's own, or in an
// office database on a PostgreSQL server of the test's own (--estimates-db, --estimates-copy).
#include "CalcRun.h"

#include "PgServer.h"
#include "records/EstimateSql.h"
#include "records/SqliteEstimateStore.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Reads the literal as UTF-8, so the Japanese job names and headings below survive whatever the
// system locale is.
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Both coordinates are given with every pricing run. The same pair each time means the baseline
// run and the saving runs see the same sites and prices.
const QStringList kSite = {Q("--x"), Q("-150000"), Q("--y"), Q("30000")};

// Points XDG_DATA_HOME at a temporary folder for the test's lifetime: the tool and the store
// opened by the test use the same file there, never the user's own.
class OwnDataHome {
public:
    // previous_ is initialised before the body runs, so it holds the value from before the
    // override. The variable is process-wide: the tool inherits it when started, so an OwnDataHome
    // must exist before the first run of a test.
    OwnDataHome()
        : previous_(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", dir_.path().toUtf8()); }
    // The body runs before the members are destroyed, so the variable stops naming the folder
    // before dir_ deletes it.
    ~OwnDataHome() { qputenv("XDG_DATA_HOME", previous_); }
    // Must spell the same path the tool derives from XDG_DATA_HOME. One test opens this file to
    // read what the tool saved, another fills it for the tool to list, so a different path would
    // leave the two looking at separate stores.
    QString DbPath() const { return dir_.path() + Q("/rabineku/estimates.sqlite"); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

} // namespace

// Prices the job once without saving for a baseline, saves it twice under one name, the second
// time with an edited haul distance, and then checks the list, the printed CSV, the stored record
// and the JSON against those runs.
TEST(CalcToolEstimates, SavedJobsAreListedAndPrintedExactlyAsPriced)
{
    OwnDataHome home;
    const CalcRun priced = RunShipped(kSite + QStringList{Q("--format"), Q("csv")});
    ASSERT_EQ(priced.exitCode, 0) << priced.err.toStdString();
    const CsvTable table = ParseCsvTable(priced.out);
    ASSERT_GE(table.rows.size(), 2u);
    // Rows come ranked by amount, so row 0 is the cheapest site and row 1 the runner-up, which the
    // edited save below turns into the winner.
    const QString second = table.Cell(1, Q("name"));

    const CalcRun first = RunShipped(kSite + QStringList{Q("--save-estimate"), Q("県道改良")});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(Q("estimate 1 saved: 県道改良, version 1"))) << first.err.toStdString();
    // Saving under a name already in the store adds version 2 beside version 1. The CSV still goes
    // to standard output and the save message to standard error, so the priced table can be parsed
    // from the same run.
    const CalcRun again = RunShipped(kSite + QStringList{Q("--haul"), second + Q("=1.5"), Q("--save-estimate"),
                                                         Q("県道改良"), Q("--format"), Q("csv")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.err.contains(Q("version 2")));
    const CsvTable edited = ParseCsvTable(again.out);

    const CalcRun list = RunCalc({Q("--estimates"), Q("--format"), Q("csv")});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    const CsvTable saved = ParseCsvTable(list.out);
    ASSERT_EQ(saved.rows.size(), 2u);
    // Newest first puts the edited save (id 2) in row 0 and the plain one (id 1) in row 1. The
    // checks on row 1 therefore compare with the baseline table and those on row 0 with the edited
    // table.
    EXPECT_EQ(saved.Column(Q("id")), (QStringList{Q("2"), Q("1")})); // newest first
    EXPECT_EQ(saved.Column(Q("version")), (QStringList{Q("2"), Q("1")}));
    EXPECT_EQ(saved.Cell(1, Q("chosen_site")), table.Cell(0, Q("name")));
    EXPECT_EQ(saved.Cell(1, Q("total")), table.Cell(0, Q("total")));
    // The haul distance made the second site the cheapest: adopted as row 1.
    EXPECT_EQ(saved.Cell(0, Q("chosen_site")), second);
    EXPECT_EQ(saved.Cell(0, Q("total")), edited.Cell(0, Q("total")));

    // Printed as saved: the window's CSV, with the job name at its head and the typed distance.
    const CalcRun shown = RunCalc({Q("--estimate"), Q("2"), Q("--format"), Q("csv")});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // Opened on the file the tool has just written, so the expected text is built from the stored
    // record and not from a copy kept by the test.
    SqliteEstimateStore store(home.DbPath());
    const std::optional<EstimateRecord> record = store.Load(2);
    ASSERT_TRUE(record);
    // (The output read back as text has lost its byte-order mark.)
    EXPECT_EQ(shown.out.toUtf8(), SavedCsv(*record).mid(3));
    EXPECT_TRUE(shown.out.startsWith(Q("工事名,県道改良\r\n")));
    // What was decided: the version, the save time and the adopted site.
    EXPECT_TRUE(shown.out.contains(Q("\r\n版,2\r\n"))) << shown.out.toStdString();
    // The printed time is local time to the second, so the stored moment is converted before it is
    // formatted. The surrounding line breaks make the match cover a whole line.
    EXPECT_TRUE(shown.out.contains(Q("\r\n保存日時,") +
                                   record->savedAt.toLocalTime().toString(Q("yyyy/MM/dd HH:mm:ss")) + Q("\r\n")));
    EXPECT_TRUE(shown.out.contains(Q("\r\n採用処分場,") + second + Q("\r\n")));
    // A fatal check, because the lines after it index row 0.
    ASSERT_FALSE(record->rows.isEmpty());
    EXPECT_EQ(record->rows[0].name, second);
    EXPECT_EQ(record->rows[0].haulKm, 1.5);
    EXPECT_EQ(record->rows[0].haulSource, ValueSource::Typed);
    EXPECT_EQ(record->shown.dataVersion, Q("2024年04月版"));

    const CalcRun json = RunCalc({Q("--estimate"), Q("2"), Q("--format"), Q("json")});
    ASSERT_EQ(json.exitCode, 0);
    EXPECT_TRUE(json.out.contains(Q("\"haul_distance_from\": \"typed\"")));
    EXPECT_TRUE(json.out.contains(Q("\"工事名\": \"県道改良\"")));
    EXPECT_TRUE(json.out.contains(Q("\"版\": \"2\"")));

    const CalcRun people = RunCalc({Q("--estimates")});
    ASSERT_EQ(people.exitCode, 0);
    // Element 1 of the split is the line after the header. Its start shows id 2, the job name and
    // version 2, which ties both the order and the column spacing of the plain listing.
    EXPECT_TRUE(people.out.split(Q("\n"))[1].startsWith(Q("2   県道改良  2 ")))
        << people.out.toStdString();
}

TEST(CalcToolEstimates, RefusalsKeepTheToolsExitStatuses)
{
    OwnDataHome home;
    // Each case gives the arguments, the exit status and a piece of the message expected on
    // standard error. Status 2 stands for arguments that cannot be used, status 1 for a run that
    // was well formed but had nothing to save. The name of 101 characters is one over the limit of
    // 100, and the empty name is one under the minimum of 1.
    const struct {
        QStringList args;
        int status;
        const char *names;
    } cases[] = {
        {{Q("--estimate"), Q("7")}, 2, "no saved estimate has that id"},
        {{Q("--estimate"), Q("abc")}, 2, "is not an estimate id"},
        {{Q("--estimate")}, 2, "--estimate needs a value"},
        {{Q("--estimate"), Q("1"), Q("--format"), Q("table")}, 2, "--estimate prints csv or json"},
        {{Q("--estimates"), Q("--estimate"), Q("1")}, 2, "cannot be combined"},
        {kSite + QStringList{Q("--estimates")}, 2, "price nothing"},
        {kSite + QStringList{Q("--save-estimate"), Q("")}, 2, "1 to 100 characters"},
        {kSite + QStringList{Q("--save-estimate"), QString(101, QChar(0x5de5))}, 2, "1 to 100 characters"},
        {kSite + QStringList{Q("--save-estimate"), Q("県道\x1b[2J改良")}, 2, "control characters"},
        {{Q("--jobs"), Q("-"), Q("--save-estimate"), Q("a")}, 2, "not --jobs"},
        // No site within reach: the results are the tool's usual empty table, nothing saved.
        {{Q("--x"), Q("100000"), Q("--y"), Q("100000"), Q("--save-estimate"), Q("遠方")}, 1, "nothing saved"},
    };
    for (const auto &c : cases) {
        const CalcRun run = RunShipped(c.args);
        EXPECT_EQ(run.exitCode, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(Q(c.names))) << run.err.toStdString();
    }
    // An id with no estimate is no misused argument: the message alone, without the usage.
    const CalcRun missing = RunShipped({Q("--estimate"), Q("99")});
    // Compared whole, not by a contained piece, so that usage text after the message would fail
    // the test. The malformed id on the next line does bring the usage.
    EXPECT_EQ(missing.err, Q("rabineku-calc: --estimate 99: no saved estimate has that id\n"));
    EXPECT_TRUE(RunShipped({Q("--estimate"), Q("abc")}).err.contains(Q("usage:")));
    const CalcRun list = RunCalc({Q("--estimates"), Q("--format"), Q("json")});
    EXPECT_EQ(list.exitCode, 0);
    // An empty array also shows that none of the refused saves above left a record behind, since
    // they all ran against this same folder.
    EXPECT_EQ(list.out.trimmed(), Q("[\n]"));
}

TEST(CalcToolEstimates, ControlCharactersOfASavedNameNeverReachTheTerminal)
{
    OwnDataHome home;
    {
        // The inner block closes the store before the tool opens the same file.
        SqliteEstimateStore store(home.DbPath());
        EstimateRecord r;
        // Written through the store directly because the command line refuses control characters
        // in a name, so only this way does such a record get into the file. The listing has to
        // deal with it by itself.
        r.shown.jobName = Q("県道\x1b]0;改良\x07工事");
        ASSERT_TRUE(store.Save(r));
    }
    const CalcRun listed = RunCalc({Q("--estimates")});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    // Each control character becomes one question mark and the printable rest stays: ESC before
    // "]0;" and BEL after it are replaced, while "]0;" is shown as plain text.
    EXPECT_TRUE(listed.out.contains(Q("県道?]0;改良?工事"))) << listed.out.toStdString();
    EXPECT_FALSE(listed.out.contains(QChar(0x1b)));
    EXPECT_FALSE(listed.out.contains(QChar(0x07)));
}

// Runs in three stages on one server: a direct save, a copy of two local estimates made twice, and
// a listing after the server has stopped. Each stage relies on the records left by the one before.
TEST(CalcToolEstimates, AnOfficeDatabaseTakesSavesListsWhoSavedAndTakesALocalFileOnce)
{
    OwnDataHome home;
    PgServer server;
    ASSERT_TRUE(server.Ok()) << server.Error().toStdString();
    const QString office = server.Conninfo();
    const CalcRun saved = RunShipped(kSite + QStringList{Q("--save-estimate"), Q("県道改良"), Q("--estimates-db"), office});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    EXPECT_TRUE(saved.err.contains(Q("estimate 1 saved: 県道改良, version 1"))) << saved.err.toStdString();

    const CalcRun json = RunCalc({Q("--estimates"), Q("--format"), Q("json"), Q("--estimates-db"), office});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    // ThisSaver gives the name expected for the current user, so the check holds on whatever
    // machine the test runs.
    EXPECT_TRUE(json.out.contains(Q("\"saved_by\": \"") + ThisSaver() + Q("\""))) << json.out.toStdString();
    const CalcRun one = RunCalc({Q("--estimate"), Q("1"), Q("--format"), Q("json"), Q("--estimates-db"), office});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_TRUE(one.out.contains(Q("\"saved_by\": \"") + ThisSaver() + Q("\"")));
    // The local file was not touched by any of it.
    EXPECT_FALSE(QFileInfo::exists(home.DbPath()));

    // The desktop's own estimates, copied to the office twice: once each.
    for (const char *job : {"橋梁補修", "県道改良"})
        ASSERT_EQ(RunShipped(kSite + QStringList{Q("--save-estimate"), Q(job)}).exitCode, 0);
    // The same arguments serve both copies. The first has to copy both local estimates and the
    // second has to recognise both as already there, which makes repeating a copy harmless to the
    // counts.
    const QStringList copy = {Q("--estimates-copy"), Q("--from"), Q("sqlite:") + home.DbPath(), Q("--to"), office};
    const CalcRun first = RunCalc(copy);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains(Q("2 estimates copied, 0 already there, 0 not copied (of 2)"))) << first.err.toStdString();
    const CalcRun second = RunCalc(copy);
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(second.err.contains(Q("0 estimates copied, 2 already there, 0 not copied (of 2)"))) << second.err.toStdString();
    const CsvTable listed = ParseCsvTable(RunCalc({Q("--estimates"), Q("--format"), Q("csv"), Q("--estimates-db"), office}).out);
    // One direct save plus two copied estimates make three; a second copy that duplicated anything
    // would give more.
    ASSERT_EQ(listed.rows.size(), 3u);
    EXPECT_EQ(listed.Column(Q("job_name")), (QStringList{Q("県道改良"), Q("橋梁補修"), Q("県道改良")}));
    // The office already held version 1 of 県道改良, so the local estimate of that name, itself a
    // version 1, is numbered 2 on arrival. 橋梁補修 is new there and keeps 1.
    EXPECT_EQ(listed.Column(Q("version")), (QStringList{Q("2"), Q("1"), Q("1")}));
    EXPECT_EQ(listed.Cell(0, Q("saved_by")), ThisSaver());

    // The server stopped: said so, status 1, nothing printed as if there were no estimates.
    ASSERT_TRUE(server.Stop());
    // An unreachable server must not look like an empty list, so the test wants an empty standard
    // output as well as the message and the failing status.
    const CalcRun down = RunCalc({Q("--estimates"), Q("--estimates-db"), office});
    EXPECT_EQ(down.exitCode, 1);
    EXPECT_TRUE(down.err.contains(Q("に接続できません"))) << down.err.toStdString();
    EXPECT_TRUE(down.out.isEmpty());
}

// These are all refused from the arguments, with status 2. The hosts and paths named in them need
// not exist.
TEST(CalcToolEstimates, AStoreWithAPasswordOrMisplacedIsRefused)
{
    OwnDataHome home;
    const struct {
        QStringList args;
        const char *names;
    } cases[] = {
        {{Q("--estimates"), Q("--estimates-db"), Q("host=db user=tanaka password=hunter2")}, "must not hold a password"},
        {{Q("--estimates-copy"), Q("--from"), Q("sqlite:/tmp/a"), Q("--to"), Q("host=db password=hunter2")},
         "must not hold a password"},
        {{Q("--estimates"), Q("--estimates-db"), Q("postgresql://tanaka:hunter2@db/estimates")}, "not as an address"},
        {{Q("--estimates"), Q("--estimates-db"), Q("sqlite:")}, "needs the path"},
        {{Q("--estimates-db"), Q("sqlite:/tmp/a")}, "--estimates-db goes with"},
        {{Q("--estimates-copy"), Q("--from"), Q("sqlite:/tmp/a")}, "needs --from WHERE and --to WHERE"},
        {{Q("--estimates"), Q("--from"), Q("sqlite:/tmp/a")}, "belong to --estimates-copy"},
        {{Q("--estimates-copy"), Q("--estimates"), Q("--from"), Q("sqlite:/tmp/a"), Q("--to"), Q("host=db")},
         "cannot be combined"},
        {{Q("--estimates-copy"), Q("--from"), Q("sqlite:/tmp/a"), Q("--to"), Q("sqlite:/tmp/a")}, "the same store"},
    };
    for (const auto &c : cases) {
        const CalcRun run = RunCalc(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(Q(c.names))) << run.err.toStdString();
        // The message may say that a password was given but must not repeat it, since error output
        // often ends up in logs. For the cases without a password this holds trivially.
        EXPECT_FALSE(run.err.contains(Q("hunter2"))) << run.err.toStdString();
    }
}
