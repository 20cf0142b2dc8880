// The saved estimates on a real SQLite file in a temporary folder: round trip, versions of a
// job name, the older layout brought up to date, broken files kept aside, a killed save.
#include "../calc/EngineTables.h"
#include "RecordingMessageService.h"
#include "calc/CDisplayCalcResultList.h"
#include "estimate/CalculationRun.h"
#include "estimate/ResultCells.h"
#include "records/SqliteEstimateStore.h"
#include "records/SavedEstimateRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Plane coordinates in metres, X growing northwards: WriteSites adds 1000 to X for each kilometre
// and leaves Y alone.
constexpr double kJobX = -150000.0;
constexpr double kJobY = 20000.0;

// Gives an empty array when the file cannot be read. Tests compare two calls of it to show that a
// file was left byte for byte as it was.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Permission bits without the file type, or -1 when the file does not exist, which callers can
// tell from any real mode.
int Mode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// A connection of its own to the file, for looking at what the store wrote.
class RawDb {
public:
    // Qt keeps connections in one table by name, so the counter gives each object its own name and
    // several can be open at once. Opening a path with no file makes a new database there, which
    // some tests rely on, but the folder must exist. EXPECT is used because a fatal assertion
    // cannot return from a constructor.
    explicit RawDb(const QString &path)
    {
        static int n = 0;
        name_ = QStringLiteral("raw-%1").arg(++n);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
    }
    ~RawDb()
    {
        // The false asks for the connection without reopening it. The temporary handle is gone at
        // the end of this statement, so removeDatabase finds no handle in use.
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    // Collects the first column of the result as text, one entry per row. A statement that fails
    // marks the test as failed and gives an empty list.
    QStringList Column(const QString &sql) const
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        QStringList values;
        while (q.next())
            values.append(q.value(0).toString());
        return values;
    }
    // A result without rows gives an empty string, so comparing with "0" or "1" fails rather than
    // reading past the end.
    QString Value(const QString &sql) const { return Column(sql).value(0); }
    bool Exec(const QString &sql) const { return QSqlQuery(QSqlDatabase::database(name_, false)).exec(sql); }

private:
    QString name_;
};

// An estimates file of the first layout (layout version 1, no mark), as the fixture has it.
void WriteFirstLayout(const QString &path)
{
    // SQLite creates a missing file but not the folders above it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    RawDb raw(path);
    QFile fixture(QStringLiteral(RABINEKU_RECORDS_FIXTURES "/estimates-v1.sql"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    // The statements are run one at a time, so the script is cut at a semicolon that ends a line.
    // A text value in the fixture must therefore not contain that pair of characters.
    for (const QString &statement : QString::fromUtf8(fixture.readAll()).split(Q(";\n"))) {
        QString sql;
        // Comment lines are dropped only when the dashes stand at the very start of the line.
        for (const QString &line : statement.split(QLatin1Char('\n')))
            if (!line.startsWith(Q("--")))
                sql += line + QLatin1Char('\n');
        // What follows the last semicolon is blank, and so is a piece made up of comments; neither
        // is run.
        if (!sql.trimmed().isEmpty()) {
            ASSERT_TRUE(raw.Exec(sql)) << sql.toStdString();
        }
    }
    // The version comes from the script itself. A fatal failure here leaves only this helper,
    // which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(raw.Value(Q("PRAGMA user_version")), Q("1"));
}

// Three sites north of the job site under the labour-productivity method: 甲 2 km, 乙 4 km,
// 丙 6 km, fees 1,000, 900 and 800 yen, each haul 1,371 yen.
struct Estimates : ::testing::Test {
    EngineTables t;
    // What the store tells the user is collected here. Tests clear the list before the step they
    // look at, so that a count of one means that step alone.
    RecordingMessageService messages;
    QTemporaryDir home;
    // Made by WriteSites, so tests that call Calculated or start a run must call WriteSites first;
    // until then this is null.
    std::unique_ptr<COutputDataManager> driver;

    // The folders below home do not exist at first: either the store makes them or the test does.
    QString DbPath() const { return home.path() + QStringLiteral("/data/rabineku/estimates.sqlite"); }

    // Writes the whole set of tables and then a new driver over them. Only 甲's fee varies, which
    // lets a test play a later release of the data by calling this twice.
    void WriteSites(const char *feeOfKo)
    {
        t.CostItems("ｺﾝｸﾘｰﾄ塊\nｱｽﾌｧﾙﾄ塊\n");
        t.Sites({SiteLine(Q("A"), Q("ｺﾝｸﾘｰﾄ塊"), Q("甲"), Q(feeOfKo)),
                 SiteLine(Q("B"), Q("ｺﾝｸﾘｰﾄ塊"), Q("乙"), Q("900")),
                 SiteLine(Q("C"), Q("ｺﾝｸﾘｰﾄ塊"), Q("丙"), Q("800"))});
        QStringList coordinates;
        int km = 0;
        // The distance grows by 2 km per site, so the X values are -148000, -146000 and -144000.
        for (const char *code : {"A", "B", "C"})
            coordinates << QStringLiteral("0,%1,%2,%3").arg(Q(code)).arg(kJobX + (km += 2) * 1000).arg(kJobY);
        t.Coordinates(coordinates);
        t.Prices("0", {Q("0"), Q("0")}, {Q("10001"), Q("10001"), Q("10001")}, {Q("0"), Q("0"), Q("0")});
        t.Quantities("0\n0\n1\n0\n");
        QStringList haul;
        // Every haul table gets the same line, so the haul price stays at 1,371 yen whatever the
        // distance. Totals then differ by the fee alone, and 乙 keeps 2,271 yen even at 30 km.
        for (const char *name : {"直接掘削積込み10t DID無", "直接掘削積込み10t DID有", "10t DID無", "10t DID有",
                                 "4t DID無", "4t DID有", "2t DID無 機械", "2t DID有 機械", "2t DID無 人力",
                                 "2t DID有 人力", "切削10t DID無", "切削10t DID有"})
            haul << Q("[") + Q(name) + Q("]") << Q("0,1");
        t.HaulTables(haul);
        // Made after all tables are written, so that it works from them and not from an earlier
        // set.
        driver = std::make_unique<COutputDataManager>();
        // The fixture has no package table; the loader's report of it is not looked at here.
        messages.messages.clear();
    }

    static CalcConditions Conditions()
    {
        CalcConditions c;
        c.method = kBugakariMethod;
        c.district = 1;
        c.costItem = 0;
        c.haulType = 1;
        c.haulTypeText = Q("4t DID無");
        c.refuseTypeText = Q("ｺﾝｸﾘｰﾄ塊等の重量物");
        c.loadClassText = Q("ｱｽﾌｧﾙﾄ塊");
        return c;
    }

    // The estimate of the fixture's job site as the window saves it: 乙 with a road distance of
    // 30 km, 甲 with a typed fee of 500 yen, 丙 adopted.
    EstimateRecord Calculated(const QString &jobName)
    {
        // The run works on the fixture's driver and ends with this method; the record is returned
        // by value, while the driver's result list stays for tests to compare with.
        CalculationRun run(*driver);
        const CalcConditions c = Conditions();
        run.SetConditions(c);
        run.SetJobSite(kJobX, kJobY);
        CDisplayCalcResultList *list = run.Calculate(SortMode::ByAmount, true);
        // The list is taken anew from each step and rows are found by name, because a row's
        // position follows the sort order and the amounts.
        list = run.ApplyHaulDistances({{list->FindByName(Q("乙")), 30.0}});
        // nullopt gives no distance, so only the fee counts as typed.
        list = run.ApplyEdit(*list->FindByName(Q("甲")), std::nullopt, 500);
        ResultConditions shown = DescribeConditions(c, Q("中央地区"), Q("ｺﾝｸﾘｰﾄ塊"), kJobX, kJobY, Q("2024年04月版"));
        shown.jobName = jobName;
        // The adopted site is stored as a position. Sorted by amount the rows are 甲 500 + 1371 =
        // 1871, 丙 800 + 1371 = 2171 and 乙 900 + 1371 = 2271, so 丙 is at 1.
        int chosen = 0;
        for (int i = 0; i < list->Count(); ++i)
            if (list->Row(i)->GetName() == Q("丙"))
                chosen = i;
        return RecordOf(c, shown, kJobX, kJobY, SortMode::ByAmount, *list, chosen);
    }
};

TEST_F(Estimates, SaveAndLoadKeepEveryFieldAndTheTableAsShown)
{
    WriteSites("1000");
    // The quotes and the comma in the job name matter later: they must be quoted in the CSV and,
    // where a file name does not allow them, replaced.
    EstimateRecord record = Calculated(Q("県道\"改良\", 第1工区"));
    // Every field away from its default, also those this calculation does not use.
    record.conditions.debrisWorkText = Q("構造物取壊し");
    record.conditions.loadingText = Q("機械積込");
    record.conditions.dumpTruckBrought = false;
    record.conditions.did = true;
    record.debrisWorkIndex = 1;
    record.loadingIndex = 2;
    // The rows stay in order of amount although the record now says by distance, so loading must
    // give back the saved order and not sort again.
    record.sortMode = SortMode::ByDistance;
    // The shown texts are derived from the conditions and have to be made again after the changes
    // above. This replaces the whole value, so the job name is set once more.
    record.shown = DescribeConditions(record.conditions, Q("中央地区"), Q("ｺﾝｸﾘｰﾄ塊"), kJobX, kJobY, Q("2024年04月版"));
    record.shown.jobName = Q("県道\"改良\", 第1工区");
    // The 250 milliseconds are there to be lost if the store keeps whole seconds; the comparison
    // of the whole record would then fail.
    record.savedAt = QDateTime(QDate(2026, 4, 1), QTime(9, 30, 15, 250), Qt::UTC);
    ASSERT_EQ(record.rows.size(), 3);
    EXPECT_EQ(record.rows[0].name, Q("甲"));
    EXPECT_EQ(record.rows[0].feeSource, ValueSource::Typed);
    EXPECT_EQ(record.rows[2].haulSource, ValueSource::Road);

    // Taken from the live result list, so the saved record is checked against what was calculated
    // and not against itself.
    const ResultTable shownTable = ShownResultTable(*driver->ResultList());
    {
        SqliteEstimateStore store(DbPath());
        ASSERT_TRUE(store.IsOpen());
        ASSERT_TRUE(store.Save(record));
        // Save writes the new id and version into the record it is given. The comparison after
        // loading relies on this, since it covers those fields too.
        EXPECT_GT(record.id, 0);
        EXPECT_EQ(record.version, 1);
    }
    // The first store is closed by now, so the record is read from the file and not from anything
    // still held in memory.
    SqliteEstimateStore store(DbPath());
    const std::optional<EstimateRecord> loaded = store.Load(record.id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, record);
    // Exported as saved: the very table and head the results tab showed.
    EXPECT_EQ(SavedTable(*loaded).rows, shownTable.rows);
    EXPECT_EQ(SavedCsv(*loaded), ResultCsv(ExportedConditions(record), QDate(2026, 4, 1), shownTable));
    // Its head ends with what was decided: version, save time, adopted site.
    const QList<std::pair<QString, QString>> head = ExportedConditions(*loaded).furtherChoices;
    // Fatal, because the position passed to mid below would be negative with fewer than three
    // entries.
    ASSERT_GE(head.size(), 3);
    EXPECT_EQ(head.mid(head.size() - 3),
              (QList<std::pair<QString, QString>>{
                  {Q("版"), Q("1")},
                  {Q("保存日時"), record.savedAt.toLocalTime().toString(Q("yyyy/MM/dd HH:mm:ss"))},
                  {Q("採用処分場"), Q("丙")}}));
    // The quotes become underscores while the comma and the space stay. After the job name come
    // save date, district, cost item and version.
    EXPECT_EQ(SavedFileName(*loaded, Q("pdf")), Q("県道_改良_, 第1工区_20260401_中央地区_ｺﾝｸﾘｰﾄ塊_版1.pdf"));
    EXPECT_TRUE(SavedCsv(*loaded).contains("工事名,\"県道\"\"改良\"\", 第1工区\""));
    // An unknown id gives an empty result and, as the next line shows, no message to the user.
    EXPECT_FALSE(store.Load(record.id + 1));
    EXPECT_TRUE(messages.messages.empty());

    // Only its user may read it; the log files follow the file's mode.
    EXPECT_EQ(Mode(DbPath()), 0600);
    EXPECT_EQ(Mode(QFileInfo(DbPath()).absolutePath()), 0700);
    // The log has to be looked at while the store is open, since closing the last connection folds
    // it into the database and removes it.
    EXPECT_EQ(Mode(DbPath() + Q("-wal")), 0600);
    RawDb raw(DbPath());
    EXPECT_EQ(raw.Value(Q("PRAGMA journal_mode")), Q("wal"));
    EXPECT_EQ(raw.Value(Q("PRAGMA user_version")).toInt(), SqliteEstimateStore::SchemaVersion());
}

TEST_F(Estimates, SavingAgainMakesTheNextVersionAndLeavesTheEarlierOnes)
{
    WriteSites("1000");
    SqliteEstimateStore store(DbPath());
    ASSERT_TRUE(store.IsOpen());
    EstimateRecord first = Calculated(Q("県道改良"));
    ASSERT_TRUE(store.Save(first));
    EstimateRecord second = Calculated(Q("県道改良"));
    // Row 0 is 甲, the cheapest, so the two versions of the job differ in the adopted site.
    second.chosenRow = 0;
    ASSERT_TRUE(store.Save(second));
    EstimateRecord other = Calculated(Q("橋梁補修"));
    ASSERT_TRUE(store.Save(other));
    EstimateRecord third = Calculated(Q("県道改良"));
    ASSERT_TRUE(store.Save(third));
    EXPECT_EQ(first.version, 1);
    EXPECT_EQ(second.version, 2);
    // Versions count per job name: the save of another job starts at 1 and does not disturb the
    // count of 県道改良, which goes on to 3.
    EXPECT_EQ(other.version, 1);
    EXPECT_EQ(third.version, 3);
    EXPECT_EQ(store.Load(first.id)->chosenRow, first.chosenRow); // untouched by later saves

    const QList<EstimateSummary> list = store.List();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].id, third.id); // newest first
    EXPECT_EQ(list[3].id, first.id);
    EXPECT_EQ(list[3].chosenSite, Q("丙"));
    // 丙's fee of 800 and the haul of 1,371 yen.
    EXPECT_EQ(list[3].chosenTotal, 2171);
    EXPECT_EQ(list[2].chosenSite, Q("甲")); // the second adopted row 1
    // 甲's typed fee of 500, not the 1,000 of the tables, and the haul of 1,371 yen.
    EXPECT_EQ(list[2].chosenTotal, 1871);
    EXPECT_EQ(list[0].district, Q("中央地区"));
    EXPECT_EQ(list[0].costItem, Q("ｺﾝｸﾘｰﾄ塊"));

    // Removing one takes its rows with it and leaves the others.
    EXPECT_TRUE(store.Remove(second.id));
    // Removing an id that is already gone reports false, so a caller can tell that nothing was
    // deleted.
    EXPECT_FALSE(store.Remove(second.id));
    EXPECT_EQ(store.List().size(), 3);
    RawDb raw(DbPath());
    EXPECT_EQ(raw.Value(QStringLiteral("SELECT COUNT(*) FROM estimate_row WHERE estimate_id = %1").arg(second.id)), Q("0"));
    // Three estimates remain with three rows each.
    EXPECT_EQ(raw.Value(Q("SELECT COUNT(*) FROM estimate_row")), Q("9"));
}

TEST_F(Estimates, ReopeningMarksThePricesTheCurrentDataChangedAndKeepsTheGivenValues)
{
    WriteSites("1000");
    EstimateRecord saved = Calculated(Q("県道改良"));
    // The data of a later version: 甲's fee rose. The typed fee hides it; 乙 and 丙 stay.
    WriteSites("1200");
    CalculationRun run(*driver);
    // Calculates from the current tables and puts the values given by hand or by road back on top,
    // each with its source, as the checks below show.
    CDisplayCalcResultList *list = RecalculateSaved(run, saved, true);
    EXPECT_EQ(list->FindByName(Q("乙"))->GetHaulDistance(), 30.0);
    EXPECT_EQ(list->FindByName(Q("乙"))->GetHaulDistanceSource(), ValueSource::Road);
    EXPECT_EQ(list->FindByName(Q("甲"))->GetManualDisposalFee(), 500);
    EXPECT_EQ(list->FindByName(Q("甲"))->GetDisposalFeeSource(), ValueSource::Typed);
    // 甲's fee went from 1,000 to 1,200 in the tables, but the typed 500 applies both then and now,
    // so the price did not change.
    EXPECT_TRUE(ChangedPrices(saved, *list).isEmpty());

    // 乙's fee changed under a distance given by hand: marked, with the saved row beside it.
    t.Sites({SiteLine(Q("A"), Q("ｺﾝｸﾘｰﾄ塊"), Q("甲"), Q("1000")),
             SiteLine(Q("B"), Q("ｺﾝｸﾘｰﾄ塊"), Q("乙"), Q("950")),
             SiteLine(Q("C"), Q("ｺﾝｸﾘｰﾄ塊"), Q("丙"), Q("800"))});
    // The driver has to be made again to take in the new fee. It replaces the one that run was
    // made on, so a new run is needed and list must be taken from it before use.
    driver = std::make_unique<COutputDataManager>();
    CalculationRun again(*driver);
    list = RecalculateSaved(again, saved, true);
    const QHash<QString, EstimateRow> changed = ChangedPrices(saved, *list);
    // Keyed by site name, since positions may differ between the saved and the new table. 甲's
    // table fee is back at 1,000 and is hidden by the typed one anyway.
    ASSERT_EQ(changed.keys(), QList<QString>{Q("乙")});
    EXPECT_EQ(changed[Q("乙")].confirmedFee, 900);
    // The map holds the saved row, 900 + 1371 = 2271; the current list has the new total, 950 +
    // 1371 = 2321.
    EXPECT_EQ(changed[Q("乙")].total, 2271);
    EXPECT_EQ(list->FindByName(Q("乙"))->GetTotal(), 2321);
}

TEST_F(Estimates, AFileOfTheFirstLayoutIsBroughtUpToDateWithNothingLost)
{
    // The file must be there before the store is opened, because bringing it up to date is part of
    // opening.
    ASSERT_NO_FATAL_FAILURE(WriteFirstLayout(DbPath()));
    SqliteEstimateStore store(DbPath());
    ASSERT_TRUE(store.IsOpen());
    EXPECT_TRUE(messages.messages.empty());
    const std::optional<EstimateRecord> old = store.Load(1);
    ASSERT_TRUE(old);
    EXPECT_EQ(old->shown.jobName, Q("県道改良工事"));
    EXPECT_EQ(old->savedAt, QDateTime(QDate(2026, 4, 1), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(old->conditions.method, kBugakariMethod);
    // Position 1 is 丙 in the rows below, which the list confirms through chosenSite.
    EXPECT_EQ(old->chosenRow, 1);
    ASSERT_EQ(old->rows.size(), 3);
    // The first layout did not say where a value came from: one given was typed.
    const struct {
        const char *name;
        ValueSource haul, fee;
    } rows[] = {
        {"甲", ValueSource::Computed, ValueSource::Typed},
        {"丙", ValueSource::Computed, ValueSource::Computed},
        {"乙", ValueSource::Typed, ValueSource::Computed},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(old->rows[i].name, Q(rows[i].name));
        EXPECT_EQ(old->rows[i].haulSource, rows[i].haul) << rows[i].name;
        EXPECT_EQ(old->rows[i].feeSource, rows[i].fee) << rows[i].name;
    }
    EXPECT_EQ(old->rows[2].haulKm, 30.0);
    EXPECT_EQ(store.List().value(0).chosenSite, Q("丙"));
    // Saving the same job again continues its versions.
    EstimateRecord next = *old;
    // The copy still carries the id of the old estimate. Save nevertheless adds a new one with the
    // next version instead of writing over it.
    next.savedAt = QDateTime();
    ASSERT_TRUE(store.Save(next));
    EXPECT_EQ(next.version, 2);
    RawDb raw(DbPath());
    EXPECT_EQ(raw.Value(Q("PRAGMA user_version")).toInt(), SqliteEstimateStore::SchemaVersion());
}

TEST_F(Estimates, ABrokenFileIsKeptAsideUnderTheDateAndANewOneStarted)
{
    WriteSites("1000");
    const struct {
        const char *what;
        std::function<void(const QString &path)> spoil;
    } cases[] = {
        {"not a database at all",
         [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             // 600 lines of 13 bytes make 7,800 bytes of plain text, more than one page and
             // without a database header.
             f.write(QByteArray("見積一覧\n").repeated(600));
         }},
        {"a database whose table pages were overwritten",
         [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const qint64 size = f.size();
             // More than three pages are needed so that the overwritten stretch below has a
             // positive length and reaches past the header page.
             ASSERT_GT(size, 3 * 4096);
             f.seek(2 * 4096 + 100); // past the header page, into the tables
             // Overwrites from byte 8292 up to 100 bytes before the end. The header page stays
             // intact, so the file still looks like a database and the damage shows only when its
             // pages are checked.
             f.write(QByteArray(int(size - 2 * 4096 - 200), '\x5a'));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the files set aside in the case before as well, so each case starts from an
        // empty place.
        QDir(QFileInfo(DbPath()).absolutePath()).removeRecursively();
        {
            // Closed at the end of the block, so the log is folded in and no connection is open
            // while the file is spoiled.
            SqliteEstimateStore store(DbPath());
            for (int i = 0; i < 5; ++i) {
                EstimateRecord r = Calculated(QStringLiteral("工事%1").arg(i));
                // Doubling three rows six times gives 192 rows per estimate, 960 for the five.
                for (int k = 0; k < 6; ++k)
                    r.rows += r.rows; // enough rows for several pages
                ASSERT_TRUE(store.Save(r));
            }
        }
        c.spoil(DbPath());
        // Taken before the store opens, to prove that the check and the move wrote nothing into
        // the damaged file.
        const QByteArray spoiled = ReadAll(DbPath());
        messages.messages.clear();

        SqliteEstimateStore store(DbPath());
        ASSERT_TRUE(store.IsOpen());
        const QString aside = store.MovedAsidePath();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_EQ(ReadAll(aside), spoiled); // kept byte for byte
        EXPECT_TRUE(QFileInfo(aside).fileName().contains(QDate::currentDate().toString(Q("yyyyMMdd"))))
            << aside.toStdString();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(messages.messages[0].text.contains(aside));
        EXPECT_TRUE(messages.messages[0].text.contains(Q("新しいデータベースを作りました")));
        // The new file is empty and takes estimates.
        EXPECT_TRUE(store.List().isEmpty());
        EstimateRecord r = Calculated(Q("工事0"));
        EXPECT_TRUE(store.Save(r));
        // 工事0 was also saved in the file now set aside; its version starts again at 1 because the
        // new file knows nothing of it.
        EXPECT_EQ(r.version, 1);
    }
}

TEST_F(Estimates, AFileOfANewerProgramIsNeitherUsedNorMoved)
{
    {
        // Opening alone creates the file in the present layout. The block closes it so that the
        // version can be changed from outside.
        SqliteEstimateStore store(DbPath());
        ASSERT_TRUE(store.IsOpen());
    }
    {
        RawDb raw(DbPath());
        // One above the layout this program knows is the smallest step that has to be refused.
        ASSERT_TRUE(raw.Exec(QStringLiteral("PRAGMA user_version = %1").arg(SqliteEstimateStore::SchemaVersion() + 1)));
    }
    const QByteArray before = ReadAll(DbPath());
    SqliteEstimateStore store(DbPath());
    EXPECT_FALSE(store.IsOpen());
    EXPECT_TRUE(store.MovedAsidePath().isEmpty());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(Q("新しい版")));
    // Refusing must not write to the file either, since the newer program will go on using it.
    EXPECT_EQ(ReadAll(DbPath()), before);
    EstimateRecord r;
    // A store that did not open refuses saves with false, so the caller learns that the estimate
    // was not kept.
    EXPECT_FALSE(store.Save(r));
    EXPECT_EQ(QDir(QFileInfo(DbPath()).absolutePath()).entryList({Q("*broken*")}, QDir::Files).size(), 0);
}

TEST_F(Estimates, AProcessKilledWhileSavingLeavesEachEstimateWholeOrAbsent)
{
    // Killed at several moments of its save loop; each time the file must pass its check
    // and every estimate in it must hold all its rows.
    int committedBefore = 0;
    // The file is not removed between rounds, so later kills hit a database that already holds the
    // saves of earlier ones.
    for (int delayMs : {40, 90, 170, 260, 410}) {
        SCOPED_TRACE(delayMs);
        QProcess saver;
        saver.start(QStringLiteral(RABINEKU_SAVE_LOOP_PROGRAM), {DbPath()});
        ASSERT_TRUE(saver.waitForStarted());
        QByteArray out;
        // The delay is to count from the moment the database is open, not from the start of the
        // process. A time-out or an early exit ends the loop, and the check after it reports that.
        while (!out.contains("open\n") && saver.waitForReadyRead(10000))
            out += saver.readAllStandardOutput();
        ASSERT_TRUE(out.contains("open\n")) << saver.readAllStandardError().toStdString();
        // The last kill comes after at least one save was told done, however slow the machine
        // (a sanitizer build under load may not finish one in the time the others allow).
        if (delayMs == 410)
            while (!out.contains("saved ") && saver.waitForReadyRead(30000))
                out += saver.readAllStandardOutput();
        QThread::msleep(static_cast<unsigned long>(delayMs));
        saver.kill(); // SIGKILL: no clean-up of any kind
        ASSERT_TRUE(saver.waitForFinished());
        // Reads what was printed during the sleep and up to the kill; without it the count of
        // finished saves would be too low.
        out += saver.readAllStandardOutput();
        const int printed = static_cast<int>(out.count("saved "));

        // Opening the file after the kill makes SQLite recover from the log, so the checks see the
        // state the next program start would see.
        RawDb raw(DbPath());
        EXPECT_EQ(raw.Column(Q("PRAGMA integrity_check")), QStringList{Q("ok")});
        const int estimates = raw.Value(Q("SELECT COUNT(*) FROM estimate")).toInt();
        // Each printed save is there; the one in flight is there whole or not at all.
        EXPECT_GE(estimates, committedBefore + printed);
        // One more than printed is allowed: the kill can fall between the commit and the line that
        // reports it. With 12 estimates before and 5 printed saves, 17 and 18 both pass.
        EXPECT_LE(estimates, committedBefore + printed + 1);
        // Each estimate stores how many rows it was saved with, so one that lost some of them is
        // found by counting.
        EXPECT_EQ(raw.Value(Q("SELECT COUNT(*) FROM estimate e WHERE row_count <>"
                              " (SELECT COUNT(*) FROM estimate_row r WHERE r.estimate_id = e.id)")),
                  Q("0"));
        // The other direction: rows whose estimate is missing.
        EXPECT_EQ(raw.Value(Q("SELECT COUNT(*) FROM estimate_row WHERE estimate_id NOT IN (SELECT id FROM estimate)")),
                  Q("0"));
        // The count from the file is carried on, not the printed one, so a save that was committed
        // but not reported does not upset the next round.
        committedBefore = estimates;
    }
    // Without a single finished save the checks above would hold for an empty file and prove
    // nothing.
    EXPECT_GT(committedBefore, 0);
    SqliteEstimateStore store(DbPath());
    EXPECT_TRUE(store.IsOpen());
    EXPECT_TRUE(store.MovedAsidePath().isEmpty());
}

// The helper process on path with the given arguments, run as nobody when asked (the tests
// run as root, who may read and write any file).
struct Helper {
    QProcess process;
    Helper(const QString &path, const QStringList &args, bool asNobody = false)
    {
        if (asNobody)
            process.setChildProcessModifier([] {
                // Runs in the child before the helper program starts. The groups have to go first,
                // because after setuid the process may no longer change them. If a step fails the
                // child exits, so a test does not go on as root unnoticed.
                if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                    ::_exit(97);
            });
        process.start(QStringLiteral(RABINEKU_SAVE_LOOP_PROGRAM), QStringList{path} + args);
    }
    // Sends one command (none: waits for the first line) and gives the line it printed.
    QString Ask(const QByteArray &command = QByteArray())
    {
        if (!command.isEmpty())
            process.write(command + "\n");
        // Waits until a whole line is there. After ten seconds of silence or when the process ends
        // the loop stops, and the answer is then empty or incomplete and fails the caller's
        // comparison.
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {
        }
        return QString::fromUtf8(process.readLine()).trimmed();
    }
    ~Helper()
    {
        // Closing its input tells a serving helper to finish; one that has not ended after ten
        // seconds is killed, so no process outlives the test.
        process.closeWriteChannel();
        if (!process.waitForFinished(10000))
            process.kill();
    }
    // The usual number of the nobody user on Linux, used as the group id too.
    static constexpr uid_t kNobody = 65534;
};

TEST_F(Estimates, FirstSavesOfSeveralProcessesAtOnceAllSucceed)
{
    // A new file and a file of the first layout, each saved into by eight processes at the
    // same moment: each must create or bring up the file once and keep every save.
    for (const bool older : {false, true}) {
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE(testing::Message() << (older ? "first layout" : "new file") << ", round " << round);
            QDir(QFileInfo(DbPath()).absolutePath()).removeRecursively();
            if (older) {
                ASSERT_NO_FATAL_FAILURE(WriteFirstLayout(DbPath()));
            }
            // A QProcess cannot be copied or moved, so the vector holds pointers.
            std::vector<std::unique_ptr<QProcess>> savers;
            // All eight are started before the first is waited for; waiting inside this loop would
            // run them one after another and no race would arise.
            for (int n = 0; n < 8; ++n) {
                savers.push_back(std::make_unique<QProcess>());
                savers.back()->start(QStringLiteral(RABINEKU_SAVE_LOOP_PROGRAM),
                                     {DbPath(), Q("once"), QStringLiteral("工事%1").arg(n)});
            }
            for (auto &saver : savers) {
                ASSERT_TRUE(saver->waitForFinished(30000));
                EXPECT_EQ(saver->exitCode(), 0);
                // Nothing to tell: no file moved aside, no failure.
                EXPECT_EQ(saver->readAllStandardError().toStdString(), "");
            }
            RawDb raw(DbPath());
            // Eight saves, and with the first layout also the estimate the fixture already held.
            EXPECT_EQ(raw.Value(Q("SELECT COUNT(*) FROM estimate")).toInt(), older ? 9 : 8);
            EXPECT_EQ(raw.Value(Q("PRAGMA user_version")).toInt(), SqliteEstimateStore::SchemaVersion());
            EXPECT_EQ(raw.Column(Q("PRAGMA integrity_check")), QStringList{Q("ok")});
        }
    }
}

TEST_F(Estimates, AnotherDatabasesLogBesideTheFileIsKeptAsideAndNothingIsOverwritten)
{
    WriteSites("1000");
    {
        SqliteEstimateStore store(DbPath());
        for (const char *name : {"県道改良", "橋梁補修", "河川護岸"}) {
            EstimateRecord r = Calculated(Q(name));
            ASSERT_TRUE(store.Save(r));
        }
    }
    ASSERT_FALSE(QFileInfo::exists(DbPath() + Q("-wal"))); // the last close folded the log in
    // The complete content of our file, as its log is gone; compared later with the copy set
    // aside.
    const QByteArray ours = ReadAll(DbPath());
    // Another program's database with writes still in its log.
    const QString other = home.path() + Q("/other.sqlite");
    QByteArray foreignLog;
    {
        RawDb raw(other);
        ASSERT_TRUE(raw.Exec(Q("PRAGMA journal_mode = WAL")));
        // Without automatic checkpoints the writes stay in the log and are not moved into the
        // database file.
        ASSERT_TRUE(raw.Exec(Q("PRAGMA wal_autocheckpoint = 0")));
        ASSERT_TRUE(raw.Exec(Q("CREATE TABLE customer (name TEXT)")));
        ASSERT_TRUE(raw.Exec(Q("INSERT INTO customer VALUES ('顧客')")));
        // Read while the connection is open, because closing it would fold the log in and delete
        // it.
        foreignLog = ReadAll(other + Q("-wal"));
    }
    // A log begins with a 32-byte header, so more than that means it holds written pages.
    ASSERT_GT(foreignLog.size(), 32);
    QFile log(DbPath() + Q("-wal"));
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write(foreignLog);
    log.close();

    SqliteEstimateStore store(DbPath());
    ASSERT_TRUE(store.IsOpen());
    const QString aside = store.MovedAsidePath();
    ASSERT_FALSE(aside.isEmpty());
    // Had the foreign log been applied to our file, its pages would have replaced ours; equal
    // bytes show that this did not happen.
    EXPECT_EQ(ReadAll(aside), ours); // neither checkpointed nor written
    EXPECT_EQ(ReadAll(aside + Q("-wal")), foreignLog);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(Q("別のデータベース"))) << messages.messages[0].text.toStdString();
    EXPECT_TRUE(messages.messages[0].text.contains(aside));
    // The estimates are whole in the kept file once its log is put away.
    ASSERT_TRUE(QFile::rename(aside + Q("-wal"), aside + Q("-wal.other")));
    {
        RawDb kept(aside);
        EXPECT_EQ(kept.Column(Q("SELECT job_name FROM estimate ORDER BY id")),
                  (QStringList{Q("県道改良"), Q("橋梁補修"), Q("河川護岸")}));
    }
    EXPECT_TRUE(store.List().isEmpty());
    EstimateRecord r = Calculated(Q("県道改良"));
    EXPECT_TRUE(store.Save(r));
    // The job is in the kept file, but versions are counted in the new one.
    EXPECT_EQ(r.version, 1);
}

TEST_F(Estimates, AnotherProgramsDatabaseIsKeptAsideUnwritten)
{
    const struct {
        const char *what;
        const char *sql;
    } cases[] = {
        {"another program's table", "CREATE TABLE customer (name TEXT)"},
        {"another program's mark", "PRAGMA application_id = 1234"},
        {"another program's table named like ours", "CREATE TABLE estimate (x)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(QFileInfo(DbPath()).absolutePath()).removeRecursively();
        QDir().mkpath(QFileInfo(DbPath()).absolutePath());
        {
            // Opening the path creates the database and the statement gives it its foreign
            // content. It is closed before the bytes are read.
            RawDb raw(DbPath());
            ASSERT_TRUE(raw.Exec(Q(c.sql)));
        }
        const QByteArray before = ReadAll(DbPath());
        messages.messages.clear();
        SqliteEstimateStore store(DbPath());
        ASSERT_TRUE(store.IsOpen());
        const QString aside = store.MovedAsidePath();
        ASSERT_FALSE(aside.isEmpty());
        // Telling whose database it is must happen before anything is written: neither the mark
        // nor the layout version may be set in a file that turns out to be foreign.
        EXPECT_EQ(ReadAll(aside), before);
        EXPECT_FALSE(QFileInfo::exists(aside + Q("-wal")));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(messages.messages[0].text.contains(Q("ラビネクの見積データベースではない")));
        EstimateRecord r;
        r.shown.jobName = Q("県道改良");
        // The store is usable right after the move, and the new file carries this program's mark.
        EXPECT_TRUE(store.Save(r));
        RawDb raw(DbPath());
        EXPECT_EQ(raw.Value(Q("PRAGMA application_id")).toLongLong(), 0x52424e4b);
    }
    // An older file of ours (no mark yet) is marked once and used.
    QDir(QFileInfo(DbPath()).absolutePath()).removeRecursively();
    ASSERT_NO_FATAL_FAILURE(WriteFirstLayout(DbPath()));
    messages.messages.clear();
    {
        SqliteEstimateStore store(DbPath());
        EXPECT_TRUE(store.MovedAsidePath().isEmpty());
        EXPECT_EQ(store.List().size(), 1);
    }
    // Read after the store is closed, so the mark is in the file and not just in the open
    // connection.
    RawDb raw(DbPath());
    EXPECT_EQ(raw.Value(Q("PRAGMA application_id")).toLongLong(), 0x52424e4b);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(Estimates, AFileThatCannotBeOpenedIsLeftAloneAndTheCauseTold)
{
    // The folder belongs to nobody, who runs the store.
    const QString folder = QFileInfo(DbPath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    // A temporary folder is open to its owner alone, here root; nobody needs to pass through it to
    // reach the data folder.
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
    {
        // Saved as root, so there is content to compare with before the ownership changes.
        SqliteEstimateStore store(DbPath());
        EstimateRecord r;
        r.shown.jobName = Q("県道改良");
        ASSERT_TRUE(store.Save(r));
    }
    for (const QString &f : {home.path() + Q("/data"), folder})
        ASSERT_EQ(::chown(QFile::encodeName(f).constData(), Helper::kNobody, Helper::kNobody), 0);
    const QByteArray saved = ReadAll(DbPath());
    const struct {
        const char *what;
        uid_t owner;
        int fileMode, folderMode;
        const char *told;
    } cases[] = {
        {"another user's file", 0, 0600, 0700, "権限"},
        {"a read-only folder", Helper::kNobody, 0600, 0500, "フォルダ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The owner is set per case, as is the mode: the first case refuses the file itself, while
        // the second allows it and refuses creating log files beside it.
        ASSERT_EQ(::chown(QFile::encodeName(DbPath()).constData(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(DbPath()).constData(), c.fileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), c.folderMode), 0);
        Helper helper(DbPath(), {Q("serve")}, true);
        // The helper reports ready although the store could not open the file; the failure shows
        // at the save.
        EXPECT_EQ(helper.Ask(), Q("ready"));
        EXPECT_EQ(helper.Ask("save 橋梁補修"), Q("failed"));
        // Ending the helper first makes sure all it wrote to its error output is there to read.
        helper.process.closeWriteChannel();
        ASSERT_TRUE(helper.process.waitForFinished(10000));
        const QString told = QString::fromUtf8(helper.process.readAllStandardError());
        EXPECT_TRUE(told.contains(Q(c.told))) << told.toStdString();
        EXPECT_TRUE(told.contains(Q("もう一度"))) << told.toStdString();
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
        EXPECT_EQ(ReadAll(DbPath()), saved);
        // No log, no file set aside and no new database: trouble with rights is not taken for a
        // broken file.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{Q("estimates.sqlite")});
    }
    // A log file that is a link: not followed, nothing moved, the link named.
    for (const QString &f : {home.path() + Q("/data"), folder, DbPath()})
        ASSERT_EQ(::chown(QFile::encodeName(f).constData(), 0, 0), 0);
    const QString target = home.path() + Q("/elsewhere");
    // The link points to a file that does not exist. Following it would create that file, which
    // the check on target below would notice.
    ASSERT_TRUE(QFile::link(target, DbPath() + Q("-wal")));
    messages.messages.clear();
    SqliteEstimateStore store(DbPath());
    EXPECT_FALSE(store.IsOpen());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(Q("リンク")));
    EXPECT_TRUE(messages.messages[0].text.contains(DbPath() + Q("-wal")));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(ReadAll(DbPath()), saved);
    EXPECT_TRUE(store.MovedAsidePath().isEmpty());
}

TEST_F(Estimates, AReadOnlyFileMadeWritableAgainTakesSavesWithoutARestart)
{
    const QString folder = QFileInfo(DbPath()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
    {
        SqliteEstimateStore store(DbPath());
        EstimateRecord r;
        r.shown.jobName = Q("県道改良");
        ASSERT_TRUE(store.Save(r));
    }
    for (const QString &f : {home.path() + Q("/data"), folder, DbPath()})
        ASSERT_EQ(::chown(QFile::encodeName(f).constData(), Helper::kNobody, Helper::kNobody), 0);
    // The owner may read but not write, so the estimates can be opened while a save is refused.
    ASSERT_EQ(::chmod(QFile::encodeName(DbPath()).constData(), 0400), 0);

    Helper helper(DbPath(), {Q("serve")}, true);
    EXPECT_EQ(helper.Ask(), Q("ready"));
    EXPECT_EQ(helper.Ask("save 橋梁補修"), Q("failed"));
    // No log file is left that only reads.
    for (const char *suffix : {"-wal", "-shm"}) {
        const int mode = Mode(DbPath() + Q(suffix));
        // The log files take their mode from the database. If they were left behind from the time
        // it was 0400, they would still refuse writes after the database itself is writable again.
        EXPECT_TRUE(mode == -1 || (mode & 0200)) << suffix << " " << mode;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(DbPath()).constData(), 0600), 0);
    // The same process goes on, so the store must have tried the file anew instead of keeping the
    // first refusal.
    EXPECT_EQ(helper.Ask("save 橋梁補修"), Q("saved 2"));
    // The estimate saved by root at the start and the one just saved; the refused attempt left
    // nothing.
    EXPECT_EQ(helper.Ask("list"), Q("listed 2"));
    helper.process.closeWriteChannel();
    ASSERT_TRUE(helper.process.waitForFinished(10000));
    const QString told = QString::fromUtf8(helper.process.readAllStandardError());
    EXPECT_TRUE(told.contains(Q("権限"))) << told.toStdString();
    // The cause is told in the user's terms, without SQLite's own word for it.
    EXPECT_FALSE(told.contains(Q("readonly"))) << told.toStdString();
}

TEST_F(Estimates, AFileDeletedOrReplacedWhileOpenIsOpenedAgainBeforeTheNextSave)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        QDir(QFileInfo(DbPath()).absolutePath()).removeRecursively();
        const QString other = home.path() + Q("/other.sqlite");
        QFile::remove(other);
        if (replaced) {
            // Closed at the end of this block, so the file is complete without a log before it is
            // moved over the other.
            SqliteEstimateStore elsewhere(other);
            EstimateRecord r;
            r.shown.jobName = Q("別の見積");
            ASSERT_TRUE(elsewhere.Save(r));
        }
        SqliteEstimateStore store(DbPath());
        EstimateRecord first;
        first.shown.jobName = Q("県道改良");
        ASSERT_TRUE(store.Save(first));
        if (replaced)
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(DbPath()).constData()), 0);
        else
            ASSERT_TRUE(QFile::remove(DbPath()));
        messages.messages.clear();
        // The store still holds the old file open, which lives on without its name. Listing must
        // notice this and open the path again: it finds the one estimate of the other file, or a
        // new empty file after the deletion.
        EXPECT_EQ(store.List().size(), replaced ? 1 : 0);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_TRUE(messages.messages[0].text.contains(Q("削除されたか別のファイルに置き換えられて")));
        EstimateRecord second;
        second.shown.jobName = Q("橋梁補修");
        ASSERT_TRUE(store.Save(second));
        // The save that reported success is in the file at the path.
        RawDb raw(DbPath());
        // Checked through a connection of its own, because a store still writing to the old file
        // would find its own save there and report success.
        EXPECT_EQ(raw.Value(QStringLiteral("SELECT job_name FROM estimate WHERE id = %1").arg(second.id)), Q("橋梁補修"));
        // 県道改良 went with the old file, so the count is the other file's estimate plus the new one,
        // or the new one alone.
        EXPECT_EQ(raw.Value(Q("SELECT COUNT(*) FROM estimate")).toInt(), replaced ? 2 : 1);
        EXPECT_EQ(raw.Column(Q("PRAGMA integrity_check")), QStringList{Q("ok")});
    }
}

TEST_F(Estimates, AnIdFreedByADeleteIsNeverGivenAgain)
{
    std::vector<qint64> ids;
    {
        SqliteEstimateStore store(DbPath());
        for (const char *name : {"県道改良", "橋梁補修", "河川護岸"}) {
            EstimateRecord r;
            r.shown.jobName = Q(name);
            ASSERT_TRUE(store.Save(r));
            ids.push_back(r.id);
        }
        // The highest id is the one that matters: by default SQLite gives out the highest present
        // id plus one, which would be this id again.
        ASSERT_TRUE(store.Remove(ids.back()));
        EstimateRecord r;
        r.shown.jobName = Q("港湾浚渫");
        ASSERT_TRUE(store.Save(r));
        EXPECT_GT(r.id, ids.back());
        ids.push_back(r.id);
        // Removed just before closing, so the table no longer shows how far the ids had come and
        // the file has to remember it otherwise.
        ASSERT_TRUE(store.Remove(r.id));
    }
    SqliteEstimateStore store(DbPath()); // also across a restart
    EstimateRecord r;
    r.shown.jobName = Q("港湾浚渫");
    ASSERT_TRUE(store.Save(r));
    EXPECT_GT(r.id, ids.back());
    // A file of the first layout continues past its highest id.
    QDir(QFileInfo(DbPath()).absolutePath()).removeRecursively();
    ASSERT_NO_FATAL_FAILURE(WriteFirstLayout(DbPath()));
    SqliteEstimateStore older(DbPath());
    // The only estimate of the old file is gone, so the table is empty and counting afresh would
    // give 1 again.
    ASSERT_TRUE(older.Remove(1));
    EstimateRecord next;
    next.shown.jobName = Q("県道改良工事");
    ASSERT_TRUE(older.Save(next));
    EXPECT_EQ(next.id, 2);
}

} // namespace
