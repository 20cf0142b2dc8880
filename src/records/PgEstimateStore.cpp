#include "records/PgEstimateStore.h"

#include "platform/MessageService.h"
#include "records/Conninfo.h"
#include "records/EstimateSchema.h"
#include "records/EstimateSql.h"

#include <QAtomicInteger>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

const QString kCaption = QStringLiteral("見積の保存");

// The advisory lock that lets one process at a time bring the tables up to date ("RBNK").
constexpr qint64 kLayoutLock = 0x52424e4b;
// How often a save that met another save is tried again, and the longest pause between two
// tries in milliseconds (the pause is drawn at random so that the tries spread out).
constexpr int kWriteTries = 50;
constexpr int kRetryPauseMs = 20;
// How long the connection may take, in seconds, unless the connection string says.
constexpr int kConnectTimeoutSeconds = 10;

QString NextConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("rabineku-office-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The options handed to libpq: the connection string, with this program's name for the
// server's list of sessions and a bound on the wait for a server that does not answer.
QString ConnectOptions(const QString &conninfo)
{
    ConninfoPairs pairs;
    QString unused;
    ParseConninfo(conninfo, pairs, unused);
    bool named = false, timed = false;
    for (const auto &pair : pairs) {
        named = named || pair.first == QLatin1String("application_name");
        timed = timed || pair.first == QLatin1String("connect_timeout");
    }
    if (!named)
        pairs.append({QStringLiteral("application_name"), QStringLiteral("rabineku")});
    if (!timed)
        pairs.append({QStringLiteral("connect_timeout"), QString::number(kConnectTimeoutSeconds)});
    return ConninfoText(pairs);
}

bool IsConflict(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    // serialization_failure, deadlock_detected, unique_violation
    return code == QLatin1String("40001") || code == QLatin1String("40P01") || code == QLatin1String("23505");
}

bool IsNotAllowed(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    // insufficient_privilege, read_only_sql_transaction
    return code == QLatin1String("42501") || code == QLatin1String("25006");
}

void RollBack(QSqlDatabase &db)
{
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
}

} // namespace

bool IsConnectionLost(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    // No SQLSTATE: libpq had no answer. Class 08: connection exception; 57P01..57P03: the
    // server is shutting down or starting.
    return code.isEmpty() || code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P"));
}

PgEstimateStore::PgEstimateStore(const QString &conninfo)
    : conninfo_(conninfo), connection_(NextConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
    driver_ = db.isValid();
    if (!driver_) {
        problem_ = QStringLiteral("事務所のデータベースを使えません: Qt の PostgreSQL ドライバがありません "
                                  "(パッケージ libqt6sql6-psql)。");
        Report(problem_);
        return;
    }
    db.setConnectOptions(ConnectOptions(conninfo_));
    Connect();
}

PgEstimateStore::~PgEstimateStore()
{
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

void PgEstimateStore::Report(const QString &text) const
{
    ShowErrorMessage(kCaption, text);
}

QString PgEstimateStore::Unreachable() const
{
    return QStringLiteral("事務所のデータベース (%1) に接続できません。").arg(conninfo_);
}

bool PgEstimateStore::Connected() const
{
    return QSqlDatabase::database(connection_, false).isOpen();
}

void PgEstimateStore::Drop()
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (db.isValid())
        db.close();
}

bool PgEstimateStore::Connect()
{
    if (!driver_)
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (db.isOpen())
        return true;
    if (!db.open()) {
        // libpq's reasons name the server and the user, never the password.
        problem_ = Unreachable() + QStringLiteral("\r\n") + db.lastError().text().trimmed();
        db.close();
        return false;
    }
    QString failure;
    if (!BringUpToDate(failure)) {
        problem_ = failure;
        db.close();
        return false;
    }
    problem_.clear();
    return true;
}

bool PgEstimateStore::BringUpToDate(QString &failure)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    const QList<QStringList> &steps = EstimateSchemaSteps(SqlDialect::Postgres);
    const qsizetype current = steps.size();
    const auto fail = [&](const QString &what) {
        const QSqlError error = q.lastError();
        q.finish();
        RollBack(db);
        failure = what + QStringLiteral("\r\n") + error.text().trimmed();
        return false;
    };
    // Most connections find the tables current: read without a lock.
    if (!q.exec(QStringLiteral("SELECT to_regclass('estimate_schema') IS NOT NULL")) || !q.next())
        return fail(Unreachable());
    if (q.value(0).toBool()) {
        q.finish();
        if (!q.exec(QStringLiteral("SELECT MAX(version) FROM estimate_schema")) || !q.next())
            return fail(QStringLiteral("事務所のデータベース (%1) の見積の形式を読めません。").arg(conninfo_));
        const qsizetype version = q.value(0).toLongLong();
        q.finish();
        if (version == current)
            return true;
    } else {
        q.finish();
    }
    // The steps it lacks, one process at a time, in one transaction: the tables are at one
    // layout. The numbers are this program's own, never outside text.
    const QString cannot = QStringLiteral("事務所のデータベース (%1) を見積の形式 %2 にできません。"
                                          "管理者がテーブルを作れるロールで一度ラビネクから接続してください。")
                               .arg(conninfo_)
                               .arg(current);
    if (!q.exec(QStringLiteral("BEGIN")))
        return fail(cannot);
    q.prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
    q.addBindValue(kLayoutLock);
    if (!q.exec())
        return fail(cannot);
    q.finish();
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS estimate_schema (version INTEGER NOT NULL)")) ||
        !q.exec(QStringLiteral("INSERT INTO estimate_schema (version) SELECT 0"
                               " WHERE NOT EXISTS (SELECT 1 FROM estimate_schema)")) ||
        !q.exec(QStringLiteral("SELECT MAX(version) FROM estimate_schema")) || !q.next())
        return fail(cannot);
    const qsizetype version = q.value(0).toLongLong();
    q.finish();
    if (version > current) {
        RollBack(db);
        // Written by a newer program: left as it is.
        failure = QStringLiteral("事務所のデータベース (%1) はこのラビネクより新しい版の形式です "
                                 "(形式 %2、この版は %3 まで)。ラビネクを新しくしてください。")
                      .arg(conninfo_)
                      .arg(version)
                      .arg(current);
        return false;
    }
    for (qsizetype v = version; v < current; ++v)
        for (const QString &sql : steps[v])
            if (!q.exec(sql))
                return fail(cannot);
    q.prepare(QStringLiteral("UPDATE estimate_schema SET version = ?"));
    q.addBindValue(static_cast<int>(current));
    if (!q.exec() || !q.exec(QStringLiteral("COMMIT")))
        return fail(cannot);
    return true;
}

bool PgEstimateStore::Run(const std::function<bool(QSqlError &)> &action)
{
    // One try, and one more on a new connection when the server went away meanwhile (it
    // was restarted): the action is a read or one statement, harmless to repeat.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Connect())
            return false;
        QSqlError error;
        if (action(error)) {
            problem_.clear();
            return true;
        }
        if (!IsConnectionLost(error)) {
            problem_ = QStringLiteral("事務所のデータベース (%1) を読めません。\r\n%2").arg(conninfo_, error.text().trimmed());
            return false;
        }
        Drop();
    }
    problem_ = Unreachable();
    return false;
}

std::optional<EstimateRecord> PgEstimateStore::Load(qint64 id)
{
    std::optional<EstimateRecord> record;
    Run([&](QSqlError &error) {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        const bool ok = SelectEstimate(q, id, record);
        error = q.lastError();
        return ok;
    });
    return record;
}

QList<EstimateSummary> PgEstimateStore::List()
{
    QList<EstimateSummary> list;
    Run([&](QSqlError &error) {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        const bool ok = SelectSummaries(q, list);
        error = q.lastError();
        return ok;
    });
    return list;
}

bool PgEstimateStore::Remove(qint64 id)
{
    int removed = 0;
    QString refused;
    const bool ran = Run([&](QSqlError &error) {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.prepare(QStringLiteral("DELETE FROM estimate WHERE id = ?"));
        q.addBindValue(id);
        if (!q.exec()) {
            error = q.lastError();
            if (IsNotAllowed(error)) {
                refused = QStringLiteral("事務所のデータベースで見積を削除する権限がありません。見積は削除されていません。");
                return true;
            }
            return false;
        }
        removed = q.numRowsAffected();
        return true;
    });
    if (!refused.isEmpty() || !ran) {
        Report(refused.isEmpty() ? QStringLiteral("見積を削除できませんでした。\r\n%1").arg(problem_) : refused);
        return false;
    }
    return removed == 1;
}

bool PgEstimateStore::Save(EstimateRecord &record)
{
    return Write(record, false) == CopyOutcome::Copied;
}

CopyOutcome PgEstimateStore::Copy(EstimateRecord &record)
{
    return Write(record, true);
}

PgEstimateStore::Step PgEstimateStore::TryWrite(EstimateRecord &record, bool &already, QString &failure)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    already = false;
    const auto failed = [&] {
        const QSqlError error = q.lastError();
        q.finish();
        RollBack(db);
        if (IsConflict(error))
            return Step::Retry;
        if (IsConnectionLost(error))
            return Step::Reconnect;
        if (IsNotAllowed(error))
            failure = QStringLiteral("事務所のデータベースに見積を保存する権限がありません (このロールは読み取りだけです)。"
                                     "見積は保存されていません。\r\n"
                                     "保存するには、管理者に書き込みの権限を頼んでください。");
        else
            failure = QStringLiteral("見積を事務所のデータベース (%1) に保存できませんでした。見積は保存されていません。\r\n%2")
                          .arg(conninfo_, error.text().trimmed());
        return Step::Failed;
    };
    if (!q.exec(QStringLiteral("BEGIN")))
        return failed();
    // An estimate of this unique id is here already: copied before, or this very save
    // committed just before its connection was lost.
    q.prepare(QStringLiteral("SELECT id, version FROM estimate WHERE uid = ?"));
    q.addBindValue(record.uid);
    if (!q.exec())
        return failed();
    if (q.next()) {
        record.id = q.value(0).toLongLong();
        record.version = q.value(1).toInt();
        q.finish();
        RollBack(db);
        already = true;
        return Step::Done;
    }
    q.finish();
    // The next id, past every id ever given. The row stays locked until this save ends, so
    // the saves follow one another from here and the version read next is the newest.
    if (!q.exec(QStringLiteral("UPDATE estimate_id_used SET last = last + 1 RETURNING last")) || !q.next())
        return failed();
    const qint64 id = q.value(0).toLongLong();
    q.finish();
    q.prepare(QStringLiteral("SELECT COALESCE(MAX(version), 0) + 1 FROM estimate WHERE job_name = ?"));
    q.addBindValue(record.shown.jobName.isNull() ? QString(QLatin1String("")) : record.shown.jobName);
    if (!q.exec() || !q.next())
        return failed();
    const int version = q.value(0).toInt();
    q.finish();
    if (!InsertEstimate(q, record, id, version, record.savedAt))
        return failed();
    if (!q.exec(QStringLiteral("COMMIT")))
        return failed();
    record.id = id;
    record.version = version;
    return Step::Done;
}

CopyOutcome PgEstimateStore::Write(EstimateRecord &record, bool copy)
{
    if (!driver_) {
        Report(problem_);
        return CopyOutcome::Failed;
    }
    EstimateRecord saved = record;
    if (!saved.savedAt.isValid())
        saved.savedAt = QDateTime::currentDateTimeUtc();
    saved.savedAt = saved.savedAt.toUTC();
    if (saved.uid.isEmpty() || !copy)
        saved.uid = NewEstimateUid();
    if (!copy)
        saved.savedBy = ThisSaver();
    const QString notSaved = QStringLiteral("\r\n見積は保存されていません。計算結果はそのまま残っています。"
                                            "サーバーが動き出したら、もう一度保存してください。");
    bool reconnected = false;
    for (int attempt = 0; attempt < kWriteTries; ++attempt) {
        if (!Connect()) {
            Report(problem_ + notSaved);
            return CopyOutcome::Failed;
        }
        bool already = false;
        QString failure;
        switch (TryWrite(saved, already, failure)) {
        case Step::Done:
            // Found after a lost connection: the earlier try had committed it.
            if (already && !reconnected)
                return CopyOutcome::AlreadyThere;
            record = saved;
            return CopyOutcome::Copied;
        case Step::Retry:
            QThread::msleep(QRandomGenerator::global()->bounded(1, kRetryPauseMs + 1));
            break;
        case Step::Reconnect:
            Drop();
            if (reconnected) {
                problem_ = QStringLiteral("事務所のデータベース (%1) との接続が保存中に切れました。").arg(conninfo_);
                Report(problem_ + notSaved);
                return CopyOutcome::Failed;
            }
            reconnected = true;
            break;
        case Step::Failed:
            Report(failure);
            return CopyOutcome::Failed;
        }
    }
    Report(QStringLiteral("見積を事務所のデータベース (%1) に保存できませんでした: ほかの保存と重なり続けました。")
               .arg(conninfo_) +
           notSaved);
    return CopyOutcome::Failed;
}
