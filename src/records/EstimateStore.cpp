/*
 * Keeps estimates in one SQLite file, opened by the constructor and closed by the destructor.
 * Opening checks the file, moves an unusable one aside and brings an older layout up to date step
 * by step; open_ records whether that worked, and the other operations test it first. The methods
 * share no database object, just the name connection_, by which each fetches the connection from
 * Qt. Save does its work in one transaction. Problems with opening, saving and deleting are shown
 * to the user, while Load and List just return nothing.
 */
#include "records/EstimateStore.h"

#include "datastore/UserFolders.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"
#include "platform/SafeFile.h"
#include "records/EstimateSchema.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QString kCaption = QStringLiteral("見積の保存");
const QString kFileName = QStringLiteral("estimates.sqlite");

// How long a writer waits for another one (the window and the command-line tool may save
// at the same moment) before giving up, in milliseconds.
constexpr int kBusyTimeoutMs = 5000;

// SQLite's primary result codes that say the file itself is unusable, as opposed to busy,
// full or unreadable for a passing reason.
constexpr int kSqliteCorrupt = 11;
// Counts as unusable too: a file that SQLite cannot open is moved aside like a damaged one.
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

// Qt keeps connections in one table for the whole process, and adding a name again replaces the
// connection that had it. The counter gives each store its own name, and being atomic it does so
// for stores made in different threads too.
QString NextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("rabineku-estimates-%1").arg(counter.fetchAndAddRelaxed(1));
}

// SQLite may report an extended code, with the primary one in its low 8 bits: 267 & 0xff is 11, a
// corrupt file. An error without a number gives -1, which matches none of the constants.
int PrimaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

// Decides whether Open may move the file aside. Busy (5) or full (13) gives false, so a passing
// trouble leaves the file where it is.
bool IsBrokenFile(const QSqlError &error)
{
    const int code = PrimaryCode(error);
    return code == kSqliteCorrupt || code == kSqliteNotADatabase || code == kSqliteCantOpen;
}

// A text column never holds NULL: a null QString is bound as the empty text.
QVariant Text(const QString &s)
{
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

// Creates the file with mode 0600 when it is missing, so that SQLite, which gives its log
// files the mode of the database, never makes anything another user may read.
bool CreateIfMissing(const QString &path, QString &error)
{
    const QByteArray native = QFile::encodeName(path);
    // O_EXCL makes the call fail with EEXIST if anything has the name already, so an existing
    // database is not touched. Mode 0600 applies from the moment the file exists, with no gap
    // before a later chmod.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        // The file is empty at this point. SQLite takes an empty file as a new database with
        // user_version 0, so OpenConnection then runs every layout step on it.
        return true;
    }
    if (errno == EEXIST) {
        // lstat looks at the name itself and not at what a link points to, so a symbolic link is
        // refused here even when its target is a regular file.
        struct stat info {};
        if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode))
            return true;
        error = QStringLiteral("ファイルではありません (リンクかフォルダです)");
        return false;
    }
    error = SystemReason(errno);
    return false;
}

bool Exec(QSqlQuery &q, const QString &sql)
{
    return q.exec(sql);
}

// Takes the columns by place, in the order of the SELECT for estimate_row in Load; the two have to
// change together.
EstimateRow ReadRow(const QSqlQuery &q)
{
    EstimateRow r;
    int i = 0;
    r.name = q.value(i++).toString();
    r.straightKm = q.value(i++).toDouble();
    r.haulKm = q.value(i++).toDouble();
    r.confirmedKm = q.value(i++).toDouble();
    r.direction = q.value(i++).toString();
    r.disposalFee = q.value(i++).toInt();
    r.unit = q.value(i++).toString();
    r.source = q.value(i++).toString();
    r.manualFee = q.value(i++).toInt();
    r.confirmedFee = q.value(i++).toInt();
    r.haulCost = q.value(i++).toInt();
    r.total = q.value(i++).toInt();
    r.rank = q.value(i++).toInt();
    r.changeDistanceText = q.value(i++).toString();
    r.siteX = q.value(i++).toDouble();
    r.siteY = q.value(i++).toDouble();
    const int haul = q.value(i++).toInt();
    const int fee = q.value(i++).toInt();
    // A source this program does not know (a newer one wrote it) reads as computed.
    r.haulSource = (haul == 1 || haul == 2) ? static_cast<ValueSource>(haul) : ValueSource::Computed;
    // Only 1 marks a typed fee. A road distance (2) can be the source of a haul distance, not of a
    // fee.
    r.feeSource = fee == 1 ? ValueSource::Typed : ValueSource::Computed;
    return r;
}

// Save writes this text in UTC. A text that cannot be parsed gives an invalid time, and the
// estimate is still listed and loaded.
QDateTime ReadTime(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    return t.toUTC();
}

} // namespace

QString EstimateStore::DefaultPath()
{
    // Joined without a separator, so the folder's name has to end in one.
    return UserDataFolder() + kFileName;
}

int EstimateStore::SchemaVersion()
{
    // Each step raises the layout by one, so the number of steps is the newest layout: four steps,
    // version 4.
    return static_cast<int>(EstimateSchemaSteps().size());
}

// The path is made absolute once, so a later change of the working directory does not lead to
// another file.
EstimateStore::EstimateStore(const QString &path) : path_(QFileInfo(path).absoluteFilePath())
{
    // The name has to be set before Open, which registers the connection under it. A failure does
    // not throw; it leaves a store whose open_ is false.
    connection_ = NextConnectionName();
    open_ = Open();
}

EstimateStore::~EstimateStore()
{
    Close();
}

void EstimateStore::Report(const QString &text) const
{
    ShowErrorMessage(kCaption, text);
}

void EstimateStore::Close()
{
    {
        // The inner block ends the life of this handle before removeDatabase below. Qt warns that
        // a connection is still in use when a handle to it remains. The false keeps database()
        // from opening a closed connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid())
            db.close();
    }
    // Close may run twice, after a failed Open and again in the destructor; the second time there
    // is nothing left to remove.
    if (QSqlDatabase::contains(connection_))
        QSqlDatabase::removeDatabase(connection_);
    open_ = false;
}

// Makes at most two attempts. The first failure leads to a new file only when OpenConnection calls
// the old one broken; otherwise the reason is shown and the file stays as it is.
bool EstimateStore::Open()
{
    QString error;
    if (!MakePrivateFolder(QFileInfo(path_).absolutePath(), error)) {
        Report(QStringLiteral("見積を保存するフォルダを用意できません。\r\n%1").arg(error));
        return false;
    }
    if (!CreateIfMissing(path_, error)) {
        Report(QStringLiteral("見積データベース \"%1\" を作成できません: %2").arg(path_, error));
        return false;
    }
    QString failure;
    bool broken = false;
    if (OpenConnection(failure, broken))
        return true;
    // The connection is given up before the file is renamed, and its name is then free for the
    // second attempt.
    Close();
    if (!broken) {
        Report(failure);
        return false;
    }
    // Nothing saved is ever deleted: the unusable file is kept under a dated name, and the
    // estimator can hand it to someone who can rescue what is in it.
    if (!MoveAside())
        return false;
    ShowWarning(kCaption,
                QStringLiteral("見積データベース \"%1\" は開けないか壊れていたため、\"%2\" として残し、"
                               "新しいデータベースを作りました。\r\n"
                               "それまでに保存した見積は残したファイルの中にあります。")
                    .arg(path_, movedAside_));
    // The rename took the old file away, so the new one has to be created here again to get its
    // private mode before SQLite opens it.
    if (!CreateIfMissing(path_, error)) {
        Report(QStringLiteral("見積データベース \"%1\" を作成できません: %2").arg(path_, error));
        return false;
    }
    // If the new file fails as well, the reason is shown and broken is no longer looked at, so
    // there is no endless round of moving files aside.
    if (OpenConnection(failure, broken))
        return true;
    Close();
    Report(failure);
    return false;
}

// On false, failure holds the text for the user. broken is true only for the SQLite codes in
// IsBrokenFile or a failed integrity check; a missing driver, a newer layout or a failed layout
// step leaves it false, and with it the file in its place.
bool EstimateStore::OpenConnection(QString &failure, bool &broken)
{
    broken = false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    if (!db.isValid()) {
        failure = QStringLiteral("見積を保存できません: Qt の SQLite ドライバがありません "
                                 "(パッケージ libqt6sql6-sqlite)。");
        return false;
    }
    db.setDatabaseName(path_);
    // Connect options take effect at open(), so they are set before it. A statement that meets
    // another writer's lock then waits up to 5 seconds before it fails as busy.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    const auto fail = [&](const QSqlError &error) {
        broken = IsBrokenFile(error);
        failure = QStringLiteral("見積データベース \"%1\" を開けません: %2").arg(path_, error.text());
        return false;
    };
    if (!db.open())
        return fail(db.lastError());
    QSqlQuery q(db);
    // SQLite leaves foreign keys off unless each connection turns them on, and ignores the setting
    // inside a transaction, so it comes first. Without it ON DELETE CASCADE does nothing, and
    // Remove would leave the estimate's rows behind.
    if (!Exec(q, QStringLiteral("PRAGMA foreign_keys = ON")))
        return fail(q.lastError());
    // SQLite does not read the file when it opens it, so a file that is no database shows itself
    // at a statement like this one. The check goes through the whole file, and so takes longer as
    // the file grows.
    if (!Exec(q, QStringLiteral("PRAGMA integrity_check")))
        return fail(q.lastError());
    QStringList problems;
    while (q.next())
        problems.append(q.value(0).toString());
    // A sound file answers with the single row "ok", a damaged one with a row per problem. The
    // list must equal exactly that one row, so an empty answer counts as damage too. The message
    // quotes the first three problems.
    if (problems != QStringList{QStringLiteral("ok")}) {
        broken = true;
        failure = QStringLiteral("見積データベース \"%1\" が壊れています: %2")
                      .arg(path_, problems.mid(0, 3).join(QStringLiteral("; ")));
        return false;
    }
    // With a write-ahead log, readers and a writer do not block each other, so the list can be
    // read while another process saves. The log lives in the -wal and -shm files beside the
    // database, which MoveAside has to take along.
    if (!Exec(q, QStringLiteral("PRAGMA journal_mode = WAL")) || !q.next())
        return fail(q.lastError());
    if (!Exec(q, QStringLiteral("PRAGMA user_version")) || !q.next())
        return fail(q.lastError());
    const int version = q.value(0).toInt();
    // Ends the read so that no statement is still active when the steps begin their transactions.
    q.finish();
    const QList<QStringList> &steps = EstimateSchemaSteps();
    if (version > steps.size()) {
        // Written by a newer program: kept as it is, neither changed nor moved aside.
        failure = QStringLiteral("見積データベース \"%1\" はこのラビネクより新しい版で作られているため使えません "
                                 "(形式 %2、この版は %3 まで)。")
                      .arg(path_)
                      .arg(version)
                      .arg(steps.size());
        return false;
    }
    // Starts at the file's own version: a file at 2 runs steps[2] and steps[3] and ends at 4, and
    // one already at 4 runs none.
    for (int v = version; v < steps.size(); ++v) {
        // Each step with its version number in one transaction: a file is at one layout.
        bool ok = Exec(q, QStringLiteral("BEGIN IMMEDIATE"));
        // After the first failure ok skips every later statement, COMMIT included, so q still
        // holds the error of the statement that failed.
        for (const QString &sql : steps[v])
            ok = ok && Exec(q, sql);
        // The version is this program's own constant, never outside text.
        ok = ok && Exec(q, QStringLiteral("PRAGMA user_version = %1").arg(v + 1));
        ok = ok && Exec(q, QStringLiteral("COMMIT"));
        if (!ok) {
            // The error is copied first and the rollback runs on a query of its own. user_version
            // is part of the transaction, so it goes back together with the step. Steps committed
            // before this one stay, and the next opening goes on from there.
            const QSqlError error = q.lastError();
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            failure = QStringLiteral("見積データベース \"%1\" を新しい形式 (%2) にできません: %3")
                          .arg(path_)
                          .arg(v + 1)
                          .arg(error.text());
            return false;
        }
    }
    return true;
}

// Renames the database and its logs within their folder, so no data is copied. On failure it has
// told the user itself, and Open just gives up.
bool EstimateStore::MoveAside()
{
    const QFileInfo info(path_);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // "estimates.sqlite" becomes "estimates-broken-20240501-093000.sqlite", in local time; if that
    // name is taken, "-2", "-3" and so on go before the ending.
    const QString stem = info.absolutePath() + QStringLiteral("/") + info.completeBaseName() +
                         QStringLiteral("-broken-") + stamp;
    QString aside = stem + QStringLiteral(".sqlite");
    // rename() replaces an existing target without asking, so a free name is looked for first. A
    // left-over -wal counts as taken too, since SQLite would read it as the log of the file placed
    // beside it.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral("-wal")); ++n)
        aside = stem + QStringLiteral("-%1.sqlite").arg(n);
    // The log files move with it under the names SQLite looks for, so that opening the kept
    // file sees every write that reached its log.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QString()}) {
        const QByteArray from = QFile::encodeName(path_ + suffix);
        const QByteArray to = QFile::encodeName(aside + suffix);
        // The log files are often absent, as SQLite removes them when the last connection closes
        // normally. A missing one is passed over and not treated as an error.
        if (::access(from.constData(), F_OK) != 0)
            continue;
        if (::rename(from.constData(), to.constData()) != 0) {
            Report(QStringLiteral("壊れた見積データベース \"%1\" を \"%2\" に移せません: %3\r\n"
                                  "見積は保存できません。")
                       .arg(path_ + suffix, aside + suffix, SystemReason(errno)));
            return false;
        }
    }
    // Set once all the renames are done, so a name found here is that of a file completely moved.
    movedAside_ = aside;
    return true;
}

// Writes the estimate and its rows in one transaction: either all of it is in the file or none.
// The record receives its id, version and time after the COMMIT, so a failed save leaves it as it
// was and it can be saved again.
bool EstimateStore::Save(EstimateRecord &record)
{
    if (!open_) {
        Report(QStringLiteral("見積データベースを開けなかったため、見積を保存できません。"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    // A time already in the record is kept, so an estimate that was saved before keeps its date; a
    // new one gets the present moment.
    const QDateTime savedAt = record.savedAt.isValid() ? record.savedAt.toUTC()
                                                       : QDateTime::currentDateTimeUtc();
    qint64 id = 0;
    int version = 0;
    const auto failed = [&] {
        // The reason is read before finish() and ROLLBACK, while q still holds the error. The
        // rollback uses a separate query, and its own result is not looked at, since it also runs
        // when BEGIN itself failed and there is nothing to undo.
        const QString reason = q.lastError().text();
        q.finish();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        Report(QStringLiteral("見積を保存できませんでした (\"%1\"): %2").arg(path_, reason));
        return false;
    };
    // IMMEDIATE takes the write lock at once: the version number read below is still the
    // newest when the estimate is written.
    if (!Exec(q, QStringLiteral("BEGIN IMMEDIATE")))
        return failed();
    // The versions of one job count up from its highest: none gives 0 + 1 = 1, and versions 1 and
    // 2 give 3. UNIQUE (job_name, version) would refuse a number used twice.
    q.prepare(QStringLiteral("SELECT COALESCE(MAX(version), 0) + 1 FROM estimate WHERE job_name = ?"));
    // The name goes through Text here as in the insert below, so a null name and an empty one
    // count as the same job.
    q.addBindValue(Text(record.shown.jobName));
    if (!q.exec() || !q.next())
        return failed();
    version = q.value(0).toInt();
    q.finish();
    const CalcConditions &c = record.conditions;
    q.prepare(QStringLiteral(
        "INSERT INTO estimate (job_name, version, saved_at, data_version, method, district_index, district,"
        " cost_item_index, cost_item, haul_type_index, haul_type, did, debris_work_index, debris_work,"
        " loading_index, loading, refuse_type, dump_truck_brought, load_class, sort_mode, x, y, latitude,"
        " longitude, chosen_row, row_count)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The values stand in the order of the column list above; a new column needs its name, its
    // question mark and its value at the same place.
    for (const QVariant &v : {Text(record.shown.jobName), QVariant(version),
                              QVariant(savedAt.toString(Qt::ISODateWithMs)), Text(record.shown.dataVersion),
                              QVariant(static_cast<int>(c.method)), QVariant(c.district),
                              Text(record.shown.district), QVariant(c.costItem), Text(record.shown.costItem),
                              QVariant(c.haulType), Text(c.haulTypeText), QVariant(c.did ? 1 : 0),
                              QVariant(record.debrisWorkIndex), Text(c.debrisWorkText),
                              QVariant(record.loadingIndex), Text(c.loadingText), Text(c.refuseTypeText),
                              QVariant(c.dumpTruckBrought ? 1 : 0), Text(c.loadClassText),
                              QVariant(static_cast<int>(record.sortMode)), QVariant(record.x),
                              QVariant(record.y), QVariant(record.latitude), QVariant(record.longitude),
                              QVariant(record.chosenRow), QVariant(static_cast<int>(record.rows.size()))})
        q.addBindValue(v);
    if (!q.exec())
        return failed();
    // SQLite chose the id, as the insert names none. The rows below need it for estimate_id, so it
    // is read before the query is used again.
    id = q.lastInsertId().toLongLong();
    q.finish();
    q.prepare(QStringLiteral(
        "INSERT INTO estimate_row (estimate_id, position, name, straight_km, haul_km, confirmed_km,"
        " direction, disposal_fee, unit, source, manual_fee, confirmed_fee, haul_cost, total, rank,"
        " change_distance, site_x, site_y, haul_source, fee_source)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < record.rows.size(); ++i) {
        const EstimateRow &r = record.rows[i];
        // The index i is stored as position; chosen_row is an index into the same list, and List
        // joins the two to find the adopted site.
        const QVariant values[] = {
            QVariant(id), QVariant(i), Text(r.name), QVariant(r.straightKm), QVariant(r.haulKm),
            QVariant(r.confirmedKm), Text(r.direction), QVariant(r.disposalFee), Text(r.unit),
            Text(r.source), QVariant(r.manualFee), QVariant(r.confirmedFee), QVariant(r.haulCost),
            QVariant(r.total), QVariant(r.rank), Text(r.changeDistanceText), QVariant(r.siteX),
            QVariant(r.siteY), QVariant(static_cast<int>(r.haulSource)),
            QVariant(static_cast<int>(r.feeSource))};
        // The statement is prepared once; binding by place puts this row's values over those of
        // the row before.
        for (int k = 0; k < static_cast<int>(std::size(values)); ++k)
            q.bindValue(k, values[k]);
        if (!q.exec())
            return failed();
    }
    q.finish();
    // A commit can fail too, for example on a full disk. It then goes through the same rollback
    // and message as any other failure.
    if (!Exec(q, QStringLiteral("COMMIT")))
        return failed();
    record.id = id;
    record.version = version;
    record.savedAt = savedAt;
    return true;
}

// A store that is not open, a failed statement and an unknown id all give an empty result without
// a message, so the caller has to tell the user.
std::optional<EstimateRecord> EstimateStore::Load(qint64 id)
{
    if (!open_)
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    q.prepare(QStringLiteral(
        "SELECT job_name, version, saved_at, data_version, method, district_index, district,"
        " cost_item_index, cost_item, haul_type_index, haul_type, did, debris_work_index, debris_work,"
        " loading_index, loading, refuse_type, dump_truck_brought, load_class, sort_mode, x, y,"
        " latitude, longitude, chosen_row FROM estimate WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    EstimateRecord record;
    record.id = id;
    int i = 0;
    // The texts of the head wait in local variables until all columns are read, because
    // DescribeConditions builds the head in one go.
    const QString jobName = q.value(i++).toString();
    record.version = q.value(i++).toInt();
    record.savedAt = ReadTime(q.value(i++).toString());
    const QString dataVersion = q.value(i++).toString();
    CalcConditions &c = record.conditions;
    // An unknown method number reads as the package method, and an unknown sort mode below as
    // ByAmount, so a strange value does not make the estimate unreadable.
    c.method = q.value(i++).toInt() == static_cast<int>(kBugakariMethod) ? kBugakariMethod : kPackageMethod;
    c.district = q.value(i++).toInt();
    const QString district = q.value(i++).toString();
    c.costItem = q.value(i++).toInt();
    const QString costItem = q.value(i++).toString();
    c.haulType = q.value(i++).toInt();
    c.haulTypeText = q.value(i++).toString();
    c.did = q.value(i++).toInt() != 0;
    record.debrisWorkIndex = q.value(i++).toInt();
    c.debrisWorkText = q.value(i++).toString();
    record.loadingIndex = q.value(i++).toInt();
    c.loadingText = q.value(i++).toString();
    c.refuseTypeText = q.value(i++).toString();
    c.dumpTruckBrought = q.value(i++).toInt() != 0;
    c.loadClassText = q.value(i++).toString();
    record.sortMode = q.value(i++).toInt() == static_cast<int>(SortMode::ByDistance) ? SortMode::ByDistance
                                                                                     : SortMode::ByAmount;
    record.x = q.value(i++).toDouble();
    record.y = q.value(i++).toDouble();
    record.latitude = q.value(i++).toDouble();
    record.longitude = q.value(i++).toDouble();
    record.chosenRow = q.value(i++).toInt();
    // Releases the first SELECT before q is prepared anew for the rows.
    q.finish();
    // The head as it was shown: the choices' texts as saved, the job site as saved.
    record.shown = DescribeConditions(c, district, costItem, record.x, record.y, dataVersion);
    // Set after the head is assigned, as that assignment replaces all its fields. The coordinates
    // are written from the saved numbers.
    record.shown.jobName = jobName;
    record.shown.latitude = FloatToText(record.latitude);
    record.shown.longitude = FloatToText(record.longitude);

    // The order by position matters beyond looks: chosenRow is an index into this list and would
    // name another site if the rows came back differently.
    q.prepare(QStringLiteral(
        "SELECT name, straight_km, haul_km, confirmed_km, direction, disposal_fee, unit, source,"
        " manual_fee, confirmed_fee, haul_cost, total, rank, change_distance, site_x, site_y,"
        " haul_source, fee_source FROM estimate_row WHERE estimate_id = ? ORDER BY position"));
    q.addBindValue(id);
    if (!q.exec())
        return std::nullopt;
    while (q.next())
        record.rows.append(ReadRow(q));
    return record;
}

// A closed store or a failed query gives an empty list, which looks the same as a store without
// estimates.
QList<EstimateSummary> EstimateStore::List()
{
    QList<EstimateSummary> list;
    if (!open_)
        return list;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // An estimate without a row at chosen_row still appears, through the LEFT JOIN, with an empty
    // site and a total of 0. The newest comes first: the UTC texts sort like the times they stand
    // for, and the higher id wins between equal ones.
    if (!q.exec(QStringLiteral(
            "SELECT e.id, e.job_name, e.version, e.saved_at, e.district, e.cost_item, e.data_version,"
            " r.name, r.total FROM estimate e"
            " LEFT JOIN estimate_row r ON r.estimate_id = e.id AND r.position = e.chosen_row"
            " ORDER BY e.saved_at DESC, e.id DESC")))
        return list;
    while (q.next()) {
        EstimateSummary s;
        s.id = q.value(0).toLongLong();
        s.jobName = q.value(1).toString();
        s.version = q.value(2).toInt();
        s.savedAt = ReadTime(q.value(3).toString());
        s.district = q.value(4).toString();
        s.costItem = q.value(5).toString();
        s.dataVersion = q.value(6).toString();
        s.chosenSite = q.value(7).toString();
        s.chosenTotal = q.value(8).toInt();
        list.append(s);
    }
    return list;
}

// Deletes the estimate itself; its rows go with it by ON DELETE CASCADE, which works because
// OpenConnection turned foreign keys on.
bool EstimateStore::Remove(qint64 id)
{
    if (!open_)
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("DELETE FROM estimate WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        Report(QStringLiteral("見積を削除できませんでした (\"%1\"): %2").arg(path_, q.lastError().text()));
        return false;
    }
    // SQLite does not count rows removed by the cascade, so a deleted estimate gives exactly 1
    // however many rows it had. An id that is not there gives 0, and so false without a message.
    return q.numRowsAffected() == 1;
}
