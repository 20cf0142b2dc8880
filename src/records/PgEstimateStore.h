#pragma once

#include "records/EstimateStore.h"

#include <QSqlError>
#include <QString>

#include <functional>

// The office's saved estimates: one PostgreSQL database (through Qt SQL's QPSQL driver),
// shared by every desktop of the office. The same tables and layout steps as the SQLite
// file, the layout version kept in the table estimate_schema; bound parameters only.
//
// The connection string is libpq's (host=… port=… dbname=… user=… sslmode=…) and never
// holds a password: libpq finds it in ~/.pgpass or PGPASSFILE, or the server trusts the
// user's peer or GSS identity. The server being down is no reason to stop: the store stays
// usable, each action connects when it is not connected, and an action whose connection
// was lost (a server restarted) connects again once and tries again.
//
// Saves of the same job name from many desktops at once get the versions 1, 2, ... with no
// gap and none twice: each save takes the next id from estimate_id_used, whose row it keeps
// locked until it commits, so the saves follow one another; the version is read after that
// lock is had. The unique constraint on (job_name, version) stands behind it, and a save
// that meets it, a serialisation failure or a deadlock is tried again.
class PgEstimateStore : public EstimateStore {
public:
    // conninfo: checked by ParseEstimateLocation (no password). Connects at once; a server
    // that cannot be reached is not reported here but by Problem() and by the next save.
    explicit PgEstimateStore(const QString &conninfo);
    ~PgEstimateStore() override;
    PgEstimateStore(const PgEstimateStore &) = delete;
    PgEstimateStore &operator=(const PgEstimateStore &) = delete;

    // False only when Qt's PostgreSQL driver is missing (told once).
    bool IsOpen() const override { return driver_; }
    QString Where() const override { return conninfo_; }
    QString Problem() const override { return problem_; }
    bool Shared() const override { return true; }
    // Whether a connection to the server is held now.
    bool Connected() const;

    bool Save(EstimateRecord &record) override;
    CopyOutcome Copy(EstimateRecord &record) override;
    std::optional<EstimateRecord> Load(qint64 id) override;
    QList<EstimateSummary> List() override;
    bool Remove(qint64 id) override;

private:
    enum class Step { Done,
                      Retry,     // a conflict with another save: again
                      Reconnect, // the connection was lost: connect again and try once more
                      Failed };
    bool Connect();
    bool BringUpToDate(QString &failure);
    void Drop();
    // Runs action on a connection; a lost connection is made again once. False with
    // problem_ set when the server could not be reached or the action failed.
    bool Run(const std::function<bool(QSqlError &)> &action);
    Step TryWrite(EstimateRecord &record, bool &already, QString &failure);
    CopyOutcome Write(EstimateRecord &record, bool copy);
    void Report(const QString &text) const;
    QString Unreachable() const;

    QString conninfo_;
    QString connection_;
    QString problem_;
    bool driver_ = false;
};

// Whether a PostgreSQL error (its SQLSTATE in QSqlError::nativeErrorCode) says that the
// connection itself is gone, as opposed to a statement refused.
bool IsConnectionLost(const QSqlError &error);
