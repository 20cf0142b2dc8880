#pragma once

#include "records/EstimateStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class QSqlQuery;

// The statements both stores run on the same tables, with bound parameters only: the
// SQLite file and the office's PostgreSQL database differ in how they are opened, locked and
// brought up to date, never in what an estimate is.

// Who saves from this process: the login name and the computer, as "login@computer".
QString ThisSaver();

// A new estimate's unique id (a random UUID, lower case without braces): the same estimate
// copied to another store keeps it, so it is never copied twice.
QString NewEstimateUid();

// Writes record as estimate id, version of its job name, saved at savedAt (UTC), with its rows.
// The caller holds the transaction; false with q's error when a statement failed.
bool InsertEstimate(QSqlQuery &q, const EstimateRecord &record, qint64 id, int version,
                    const QDateTime &savedAt);

// Reads estimate id into record (nothing when there is none); false when a statement failed.
bool SelectEstimate(QSqlQuery &q, qint64 id, std::optional<EstimateRecord> &record);

// Every estimate, newest first; false when the statement failed.
bool SelectSummaries(QSqlQuery &q, QList<EstimateSummary> &list);

// The id of the estimate with that unique id, 0 when there is none; nothing when the
// statement failed.
std::optional<qint64> IdOfUid(QSqlQuery &q, const QString &uid);
