#include "records/SqliteEstimateStore.h"

#include "datastore/UserFolders.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"
#include "platform/SafeFile.h"
#include "records/EstimateSchema.h"
#include "records/EstimateSql.h"

#include <QAtomicInteger>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCaption = QStringLiteral("見積の保存");
const QString kFileName = QStringLiteral("estimates.sqlite");

// How long a writer waits for another one (the window and the command-line tool may save
// at the same moment) before giving up, in milliseconds.
constexpr int kBusyTimeoutMs = 5000;
// The pause between two tries to open a file another process holds, in milliseconds.
constexpr unsigned long kBusyRetryMs = 20;

// SQLite's primary result codes that say the file itself is unusable, as opposed to busy,
// full or unreadable for a passing reason.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;

QString NextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("rabineku-estimates-%1").arg(counter.fetchAndAddRelaxed(1));
}

int PrimaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

// Creates the file with mode 0600 when it is missing, so that SQLite, which gives its log
// files the mode of the database, never makes anything another user may read.
bool CreateIfMissing(const QString &path, QString &error)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    if (errno == EEXIST) {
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

// The mark of this program's estimates file (SQLite's application id, in the file's header):
// the bytes "RBNK". A file with another mark belongs to another program and is never written.
constexpr qint64 kApplicationId = 0x52424e4b;

// The tables an estimates file of this program may hold; a file of an older layout, made
// before the mark, is known by these alone.
const QStringList kOwnTables = {QStringLiteral("estimate"), QStringLiteral("estimate_row"),
                                QStringLiteral("estimate_id_used")};

// A write-ahead log no longer than its header holds no page.
constexpr qint64 kLogHeaderBytes = 32;

// Whose a database is, as read from it (nothing is written).
enum class Owner {
    Unknown, // could not be read
    New,     // empty: no table, no layout version
    Ours,    // marked as ours, or an older file of ours (our tables only, a layout version)
    Foreign, // anything else
};

struct FileState {
    Owner owner = Owner::Unknown;
    qint64 applicationId = 0;
    int version = 0;
    QStringList tables;
};

FileState ReadState(QSqlQuery &q)
{
    FileState s;
    if (!q.exec(QStringLiteral("PRAGMA application_id")) || !q.next())
        return s;
    s.applicationId = q.value(0).toLongLong();
    q.finish();
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return s;
    s.version = q.value(0).toInt();
    q.finish();
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"
                               " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name")))
        return s;
    while (q.next())
        s.tables.append(q.value(0).toString());
    q.finish();
    bool onlyOurs = true;
    for (const QString &table : s.tables)
        onlyOurs = onlyOurs && kOwnTables.contains(table);
    if (s.applicationId == kApplicationId)
        s.owner = Owner::Ours;
    else if (s.applicationId != 0)
        s.owner = Owner::Foreign;
    else if (s.tables.isEmpty() && s.version == 0)
        s.owner = Owner::New;
    else if (onlyOurs && s.version >= 1 && s.tables.contains(QStringLiteral("estimate")))
        s.owner = Owner::Ours;
    else
        s.owner = Owner::Foreign;
    return s;
}

// Whose the database in file is; file is a copy, made for the purpose.
Owner OwnerOfCopy(const QString &file)
{
    const QString name = NextConnectionName();
    Owner owner = Owner::Unknown;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            owner = ReadState(q).owner;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return owner;
}

// Whether the log beside path belongs to another database, judged on copies so that the
// files themselves are not touched: SQLite lays a log's pages over the database's own at the
// first read and copies them into it at the next checkpoint, so a stray log would replace
// the saved estimates. The database with its log must still be ours when the database alone
// is ours or empty. A copy torn by a writer at that moment reads as unknown and decides
// nothing (the integrity check of the file itself still runs).
bool LogIsForeign(const QString &path)
{
    const QFileInfo log(path + QStringLiteral("-wal"));
    if (!log.exists() || log.size() <= kLogHeaderBytes)
        return false;
    QTemporaryDir dir;
    if (!dir.isValid())
        return false;
    const QString alone = dir.filePath(QStringLiteral("alone.sqlite"));
    const QString with = dir.filePath(QStringLiteral("with.sqlite"));
    if (!QFile::copy(path, alone) || !QFile::copy(path, with) ||
        !QFile::copy(path + QStringLiteral("-wal"), with + QStringLiteral("-wal")))
        return false;
    const Owner after = OwnerOfCopy(with);
    if (after == Owner::Foreign)
        return true;
    return after == Owner::New && OwnerOfCopy(alone) == Owner::Ours;
}

QString UserName(uid_t uid)
{
    const passwd *user = ::getpwuid(uid);
    return user ? QString::fromLocal8Bit(user->pw_name) : QString::number(uid);
}

// "/path" (持ち主 user、モード 644)
QString Described(const QString &path, const struct stat &info)
{
    return QStringLiteral("\"%1\" (持ち主 %2、モード %3)")
        .arg(path, UserName(info.st_uid), QString::number(info.st_mode & 07777, 8));
}

} // namespace

QString SqliteEstimateStore::DefaultPath()
{
    return UserDataFolder() + kFileName;
}

int SqliteEstimateStore::SchemaVersion()
{
    return static_cast<int>(EstimateSchemaSteps().size());
}

SqliteEstimateStore::SqliteEstimateStore(const QString &path)
    : path_(QFileInfo(path).absoluteFilePath())
{
    connection_ = NextConnectionName();
    open_ = Open();
}

SqliteEstimateStore::~SqliteEstimateStore()
{
    Close();
}

void SqliteEstimateStore::Report(const QString &text) const
{
    ShowErrorMessage(kCaption, text);
}

void SqliteEstimateStore::Close()
{
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(connection_))
        QSqlDatabase::removeDatabase(connection_);
    open_ = false;
}

bool SqliteEstimateStore::CheckAccess(QString &failure) const
{
    const QString folder = QFileInfo(path_).absolutePath();
    const QByteArray file = QFile::encodeName(path_);
    // SQLite follows a link in a log file's place and writes wherever it points.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path_ + suffix).constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
            failure = QStringLiteral("見積データベースの付属ファイル \"%1\" がファイルではなく、リンクかフォルダになっているため、"
                                     "見積を読み書きできません。\r\n"
                                     "\"%1\" を削除するか別の場所に移してから、もう一度操作してください。")
                          .arg(path_ + suffix);
            return false;
        }
    }
    // The log files are made beside the database: the folder must take new files.
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0) {
        failure = QStringLiteral("見積データベースのフォルダ \"%1\" に書き込めないため、見積を読み書きできません (%2)。\r\n"
                                 "フォルダに書き込めるようにしてから、もう一度操作してください。")
                      .arg(folder, SystemReason(errno));
        return false;
    }
    struct stat info {};
    if (::lstat(file.constData(), &info) == 0 && S_ISREG(info.st_mode) &&
        ::access(file.constData(), R_OK | W_OK) != 0) {
        failure = QStringLiteral("見積データベース %1 を読み書きする権限がないため、見積を読み書きできません。\r\n"
                                 "ファイルを自分のものにして読み書きできるようにする (モード 600) か、"
                                 "管理者に頼んでから、もう一度操作してください。")
                      .arg(Described(path_, info));
        return false;
    }
    // A log file left unwritable (SQLite gives it the database's mode, so opening a
    // read-only database leaves one) would make every later save fail once the database is
    // writable again. The log files hold only what SQLite itself wrote; one of this user's
    // is made writable again, another user's is reported.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QByteArray log = QFile::encodeName(path_ + suffix);
        struct stat logInfo {};
        if (::lstat(log.constData(), &logInfo) != 0 || ::access(log.constData(), R_OK | W_OK) == 0)
            continue;
        if (logInfo.st_uid == ::geteuid() && ::chmod(log.constData(), 0600) == 0)
            continue;
        failure = QStringLiteral("見積データベースの付属ファイル %1 に書き込めないため、見積を読み書きできません。\r\n"
                                 "ファイルを自分のものにして読み書きできるようにするか、"
                                 "見積データベースを閉じてから付属ファイルを削除して、もう一度操作してください。")
                      .arg(Described(path_ + suffix, logInfo));
        return false;
    }
    return true;
}

bool SqliteEstimateStore::Open(bool quiet)
{
    // A failure to open is told once: a listing that tries again stays quiet.
    const auto refuse = [&](const QString &text) {
        if (!quiet)
            Report(text);
        return false;
    };
    QString error;
    if (!MakePrivateFolder(QFileInfo(path_).absolutePath(), error))
        return refuse(QStringLiteral("見積を保存するフォルダを用意できません。\r\n%1").arg(error));
    QString failure;
    if (!CheckAccess(failure))
        return refuse(failure);
    if (!CreateIfMissing(path_, error))
        return refuse(QStringLiteral("見積データベース \"%1\" を作成できません: %2").arg(path_, error));
    Trouble trouble = LogIsForeign(path_) ? Trouble::Foreign : Trouble::None;
    const bool foreignLog = trouble == Trouble::Foreign;
    if (!foreignLog) {
        // Another process may hold the file for a moment (switching it to the write-ahead
        // log, or bringing it up to date): tried again for as long as a writer waits.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            if (OpenConnection(failure, trouble)) {
                RememberIdentity();
                return true;
            }
            Close();
            if (trouble != Trouble::Busy || waited.elapsed() > kBusyTimeoutMs)
                break;
            QThread::msleep(kBusyRetryMs);
        }
        if (trouble == Trouble::None || trouble == Trouble::Busy)
            return refuse(failure);
    }
    // Nothing saved is ever deleted: the file is kept under a dated name, with its log files
    // under the names SQLite pairs with it, and the estimator can hand it to someone who can
    // rescue what is in it.
    if (!MoveAside(trouble == Trouble::Broken ? QStringLiteral("broken") : QStringLiteral("foreign")))
        return false;
    if (foreignLog)
        ShowWarning(kCaption,
                    QStringLiteral("見積データベース \"%1\" の横にあった書き込みログ (-wal) は別のデータベースのもので、"
                                   "そのまま開くと保存した見積が上書きされるため、どれにも書き込まずにログと一緒に "
                                   "\"%2\" として残し、新しいデータベースを作りました。\r\n"
                                   "それまでに保存した見積は残したファイルの中にあります。取り出すときは "
                                   "\"%2-wal\" と \"%2-shm\" を別の名前にしてから開いてください。")
                        .arg(path_, movedAside_));
    else if (trouble == Trouble::Foreign)
        ShowWarning(kCaption,
                    QStringLiteral("\"%1\" はラビネクの見積データベースではない (別のプログラムのデータベースです) ため、"
                                   "書き込まずに \"%2\" として残し、新しい見積データベースを作りました。\r\n"
                                   "そのファイルを使うプログラムがあれば、残したファイルを元の場所に戻してください。")
                        .arg(path_, movedAside_));
    else
        ShowWarning(kCaption,
                    QStringLiteral("見積データベース \"%1\" は壊れていたため、\"%2\" として残し、"
                                   "新しいデータベースを作りました。\r\n"
                                   "それまでに保存した見積は残したファイルの中にあります。")
                        .arg(path_, movedAside_));
    if (!CreateIfMissing(path_, error)) {
        Report(QStringLiteral("見積データベース \"%1\" を作成できません: %2").arg(path_, error));
        return false;
    }
    if (OpenConnection(failure, trouble)) {
        RememberIdentity();
        return true;
    }
    Close();
    Report(failure);
    return false;
}

void SqliteEstimateStore::RememberIdentity()
{
    struct stat info {};
    if (::stat(QFile::encodeName(path_).constData(), &info) == 0) {
        device_ = info.st_dev;
        inode_ = info.st_ino;
    }
    logDevice_ = logInode_ = 0;
    if (::stat(QFile::encodeName(path_ + QStringLiteral("-wal")).constData(), &info) == 0) {
        logDevice_ = info.st_dev;
        logInode_ = info.st_ino;
    }
}

bool SqliteEstimateStore::EnsureCurrent(bool quiet)
{
    if (open_) {
        struct stat info {};
        if (::stat(QFile::encodeName(path_).constData(), &info) == 0 && info.st_dev == device_ &&
            info.st_ino == inode_)
            return true;
        // The file was deleted or replaced while open: what is written now would go into a
        // file nobody can find. The log beside the path, when it is still the one opened
        // with the old file, belongs to that file and is kept aside with it in mind.
        struct stat logInfo {};
        const QString log = path_ + QStringLiteral("-wal");
        const bool oldLog = ::stat(QFile::encodeName(log).constData(), &logInfo) == 0 && logInode_ != 0 &&
                            logInfo.st_dev == logDevice_ && logInfo.st_ino == logInode_;
        Close();
        QString kept;
        if (oldLog) {
            const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
            const QFileInfo file(path_);
            kept = file.absolutePath() + QStringLiteral("/") + file.completeBaseName() + QStringLiteral("-deleted-") +
                   stamp + QStringLiteral(".sqlite");
            for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
                ::rename(QFile::encodeName(path_ + suffix).constData(), QFile::encodeName(kept + suffix).constData());
        }
        ShowWarning(kCaption,
                    QStringLiteral("見積データベース \"%1\" が、開いている間に削除されたか別のファイルに置き換えられていました。\r\n"
                                   "いまその場所にあるファイルを開き直しました (なければ新しく作りました)。%2")
                        .arg(path_, oldLog ? QStringLiteral("\r\n元のファイルの書き込みログは \"%1-wal\" として残しました。")
                                                 .arg(kept)
                                           : QString()));
    }
    open_ = Open(quiet);
    return open_;
}

namespace {

// Puts the file into write-ahead-log mode, after its layout is written: a new file's first
// pages then go into the file itself. A file left empty beside a log it already has would be
// taken by another process for a new file, whose log SQLite discards.
template <typename Fail>
bool UseWriteAheadLog(QSqlQuery &q, const Fail &fail)
{
    if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !q.next())
        return fail(q.lastError());
    q.finish();
    return true;
}

} // namespace

bool SqliteEstimateStore::OpenConnection(QString &failure, Trouble &trouble)
{
    trouble = Trouble::None;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    if (!db.isValid()) {
        failure = QStringLiteral("見積を保存できません: Qt の SQLite ドライバがありません "
                                 "(パッケージ libqt6sql6-sqlite)。");
        return false;
    }
    db.setDatabaseName(path_);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    const auto fail = [&](const QSqlError &error) {
        // Only what SQLite finds damaged is moved aside; a file it cannot open is left alone.
        const int code = PrimaryCode(error);
        if (code == kSqliteCorrupt || code == kSqliteNotADatabase)
            trouble = Trouble::Broken;
        else if (code == kSqliteBusy || code == kSqliteLocked)
            trouble = Trouble::Busy;
        failure = QStringLiteral("見積データベース \"%1\" を開けません: %2").arg(path_, error.text());
        if (code == kSqliteCantOpen)
            failure += QStringLiteral("\r\nファイルとそのフォルダを読み書きできるか確かめてから、もう一度操作してください。");
        return false;
    };
    if (!db.open())
        return fail(db.lastError());
    QSqlQuery q(db);
    if (!Exec(q, QStringLiteral("PRAGMA foreign_keys = ON")))
        return fail(q.lastError());
    if (!Exec(q, QStringLiteral("PRAGMA integrity_check")))
        return fail(q.lastError());
    QStringList problems;
    while (q.next())
        problems.append(q.value(0).toString());
    q.finish();
    if (problems != QStringList{QStringLiteral("ok")}) {
        trouble = Trouble::Broken;
        failure = QStringLiteral("見積データベース \"%1\" が壊れています: %2")
                      .arg(path_, problems.mid(0, 3).join(QStringLiteral("; ")));
        return false;
    }
    // Whose the file is, read before anything is written to it, in one read transaction:
    // another process may be bringing the file up between two of the reads.
    if (!Exec(q, QStringLiteral("BEGIN")))
        return fail(q.lastError());
    FileState state = ReadState(q);
    const QSqlError readError = q.lastError();
    q.finish();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    if (state.owner == Owner::Unknown)
        return fail(readError);
    if (state.owner == Owner::Foreign) {
        trouble = Trouble::Foreign;
        failure = QStringLiteral("\"%1\" はラビネクの見積データベースではありません。").arg(path_);
        return false;
    }
    // The layout is read again under the write lock: another process may be creating or
    // bringing up the same file at this moment, and the steps it has done are not done twice.
    if (!Exec(q, QStringLiteral("BEGIN IMMEDIATE")))
        return fail(q.lastError());
    const auto rollBack = [&] {
        q.finish();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    };
    state = ReadState(q);
    const QList<QStringList> &steps = EstimateSchemaSteps();
    if (state.owner == Owner::Unknown || state.owner == Owner::Foreign) {
        const QSqlError error = q.lastError();
        rollBack();
        if (state.owner == Owner::Unknown)
            return fail(error);
        trouble = Trouble::Foreign;
        failure = QStringLiteral("\"%1\" はラビネクの見積データベースではありません。").arg(path_);
        return false;
    }
    if (state.version > steps.size()) {
        rollBack();
        // Written by a newer program: kept as it is, neither changed nor moved aside.
        failure = QStringLiteral("見積データベース \"%1\" はこのラビネクより新しい版で作られているため使えません "
                                 "(形式 %2、この版は %3 まで)。")
                      .arg(path_)
                      .arg(state.version)
                      .arg(steps.size());
        return false;
    }
    if (state.version == steps.size() && state.applicationId == kApplicationId) {
        rollBack();
        return UseWriteAheadLog(q, fail);
    }
    // The missing steps, the layout version and the mark in one transaction: a file is at
    // one layout. The numbers are this program's own constants, never outside text.
    bool ok = true;
    for (int v = state.version; ok && v < steps.size(); ++v)
        for (const QString &sql : steps[v])
            ok = ok && Exec(q, sql);
    ok = ok && Exec(q, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    ok = ok && Exec(q, QStringLiteral("PRAGMA user_version = %1").arg(steps.size()));
    ok = ok && Exec(q, QStringLiteral("COMMIT"));
    if (!ok) {
        const QSqlError error = q.lastError();
        rollBack();
        if (PrimaryCode(error) == kSqliteBusy || PrimaryCode(error) == kSqliteLocked)
            return fail(error);
        failure = QStringLiteral("見積データベース \"%1\" を新しい形式 (%2) にできません: %3")
                      .arg(path_)
                      .arg(steps.size())
                      .arg(error.text());
        return false;
    }
    return UseWriteAheadLog(q, fail);
}

bool SqliteEstimateStore::MoveAside(const QString &tag)
{
    const QFileInfo info(path_);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString stem = info.absolutePath() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral("-") +
                         tag + QStringLiteral("-") + stamp;
    QString aside = stem + QStringLiteral(".sqlite");
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo::exists(aside + QStringLiteral("-wal")) ||
                    QFileInfo::exists(aside + QStringLiteral("-shm"));
         ++n)
        aside = stem + QStringLiteral("-%1.sqlite").arg(n);
    // The log files move with it under the names SQLite looks for, so that opening the kept
    // file sees every write that reached its log. Renamed, never copied: kept byte for byte.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm"), QString()}) {
        const QByteArray from = QFile::encodeName(path_ + suffix);
        const QByteArray to = QFile::encodeName(aside + suffix);
        struct stat unused {};
        if (::lstat(from.constData(), &unused) != 0)
            continue;
        if (::rename(from.constData(), to.constData()) != 0) {
            Report(QStringLiteral("見積データベース \"%1\" を \"%2\" に移せません: %3\r\n"
                                  "見積は保存できません。")
                       .arg(path_ + suffix, aside + suffix, SystemReason(errno)));
            return false;
        }
    }
    movedAside_ = aside;
    return true;
}

bool SqliteEstimateStore::Save(EstimateRecord &record)
{
    return Write(record, false) == CopyOutcome::Copied;
}

CopyOutcome SqliteEstimateStore::Copy(EstimateRecord &record)
{
    return Write(record, true);
}

CopyOutcome SqliteEstimateStore::Write(EstimateRecord &record, bool copy)
{
    // The reason it cannot be opened has been told.
    if (!EnsureCurrent(false))
        return CopyOutcome::Failed;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    EstimateRecord saved = record;
    if (!saved.savedAt.isValid())
        saved.savedAt = QDateTime::currentDateTimeUtc();
    saved.savedAt = saved.savedAt.toUTC();
    if (saved.uid.isEmpty() || !copy)
        saved.uid = NewEstimateUid();
    if (!copy)
        saved.savedBy = ThisSaver();
    qint64 id = 0;
    int version = 0;
    const auto failed = [&] {
        const QString reason = q.lastError().text();
        q.finish();
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        Report(QStringLiteral("見積を保存できませんでした (\"%1\"): %2").arg(path_, reason));
        return CopyOutcome::Failed;
    };
    // IMMEDIATE takes the write lock at once: the version number read below is still the
    // newest when the estimate is written.
    if (!Exec(q, QStringLiteral("BEGIN IMMEDIATE")))
        return failed();
    if (copy) {
        const std::optional<qint64> there = IdOfUid(q, saved.uid);
        if (!there)
            return failed();
        if (*there != 0) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            return CopyOutcome::AlreadyThere;
        }
    }
    q.prepare(QStringLiteral("SELECT COALESCE(MAX(version), 0) + 1 FROM estimate WHERE job_name = ?"));
    q.addBindValue(saved.shown.jobName.isNull() ? QString(QLatin1String("")) : saved.shown.jobName);
    if (!q.exec() || !q.next())
        return failed();
    version = q.value(0).toInt();
    q.finish();
    // Past every id ever given, so that an id freed by a delete never names another job.
    if (!Exec(q, QStringLiteral("SELECT MAX((SELECT COALESCE(MAX(last), 0) FROM estimate_id_used),"
                                " (SELECT COALESCE(MAX(id), 0) FROM estimate)) + 1")) ||
        !q.next())
        return failed();
    id = q.value(0).toLongLong();
    q.finish();
    if (!InsertEstimate(q, saved, id, version, saved.savedAt))
        return failed();
    q.prepare(QStringLiteral("UPDATE estimate_id_used SET last = ?"));
    q.addBindValue(id);
    if (!q.exec())
        return failed();
    q.finish();
    if (!Exec(q, QStringLiteral("COMMIT")))
        return failed();
    saved.id = id;
    saved.version = version;
    record = saved;
    return CopyOutcome::Copied;
}

std::optional<EstimateRecord> SqliteEstimateStore::Load(qint64 id)
{
    if (!EnsureCurrent(true))
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    std::optional<EstimateRecord> record;
    SelectEstimate(q, id, record);
    return record;
}

QList<EstimateSummary> SqliteEstimateStore::List()
{
    QList<EstimateSummary> list;
    if (!EnsureCurrent(true))
        return list;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    SelectSummaries(q, list);
    return list;
}

bool SqliteEstimateStore::Remove(qint64 id)
{
    if (!EnsureCurrent(true))
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("DELETE FROM estimate WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec()) {
        Report(QStringLiteral("見積を削除できませんでした (\"%1\"): %2").arg(path_, q.lastError().text()));
        return false;
    }
    return q.numRowsAffected() == 1;
}
