#pragma once

#include "records/EstimateRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// One line of the list of saved estimates.
struct EstimateSummary {
    qint64 id = 0;
    QString jobName;
    int version = 0;
    QDateTime savedAt; // UTC
    QString savedBy;   // "login@computer"; empty for an estimate saved before it was kept
    QString district;
    QString costItem;
    QString chosenSite;     // name of the adopted site; empty when the estimate has no rows
    qint32 chosenTotal = 0; // its total, yen per unit (0 = not priced)
    QString dataVersion;
};

// What copying one estimate into a store came to.
enum class CopyOutcome { Copied,
                         AlreadyThere, // an estimate with its unique id is in the store
                         Failed };

// Where saved estimates are kept, as the window and the command-line tool see it: the
// user's own SQLite file (SqliteEstimateStore) or the office's PostgreSQL database
// (PgEstimateStore). Every save is one transaction: a store holds an estimate whole or not at
// all. Failures of a save are told through the message service.
class EstimateStore {
public:
    virtual ~EstimateStore() = default;

    // False when the store cannot be used at all (the user has been told why).
    virtual bool IsOpen() const = 0;
    // Where the estimates are, for messages: the file's path, or the connection string
    // (which never holds a password).
    virtual QString Where() const = 0;
    // Why the last listing or reading found nothing to read (the server cannot be reached),
    // for the list to show; empty when it worked.
    virtual QString Problem() const { return QString(); }
    // Whether others save into it too (the office's database): the list then says who saved.
    virtual bool Shared() const { return false; }

    // Saves record as a new estimate (the next version of its job name) and gives it its id,
    // version, unique id and, when it has none, the saving time and who saved it. False, with
    // the message shown and nothing written, when the save failed.
    virtual bool Save(EstimateRecord &record) = 0;
    // Saves record, saved elsewhere, keeping its unique id, saving time and saver; it becomes
    // the next version of its job name here. Nothing is written when its unique id is here.
    virtual CopyOutcome Copy(EstimateRecord &record) = 0;
    // The estimate with that id, as saved; nothing when there is none.
    virtual std::optional<EstimateRecord> Load(qint64 id) = 0;
    // Every saved estimate, newest first.
    virtual QList<EstimateSummary> List() = 0;
    // Removes the estimate with that id; false when there was none or removing failed.
    virtual bool Remove(qint64 id) = 0;
};
