/*
 * Reads and writes estimates through a QSqlQuery that the caller has tied to an open database. An
 * estimate is one row of estimate plus its rows in estimate_row, numbered by position from 0, and
 * chosen_row refers to that position. Nothing here begins, commits or rolls back a transaction, or
 * shows a message: a failed statement is handed back as a result and its error stays in the query.
 * Values are bound and read by place, so each column list and the code beside it have to change
 * together.
 */
#include "records/EstimateSql.h"

#include "platform/Conversions.h"

#include <QSqlQuery>
#include <QSysInfo>
#include <QUuid>
#include <QVariant>

#include <pwd.h>
#include <unistd.h>

namespace {

// A text column never holds NULL: a null QString is bound as the empty text.
QVariant Text(const QString &s)
{
    // Qt binds a null QString as SQL NULL, which the NOT NULL columns would refuse, and the whole
    // insert with it.
    return s.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(s);
}

// Reads the row the query stands on. The columns are taken by place, in the order of the
// estimate_row SELECT in SelectEstimate; a column added there needs its line at the same place
// here.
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
    // A fee is either computed or typed. The value 2, road distance, has a meaning for the haul
    // distance alone, so here it reads as computed like any other number.
    r.feeSource = fee == 1 ? ValueSource::Typed : ValueSource::Computed;
    return r;
}

// Takes the ISO 8601 text InsertEstimate writes. Text that does not parse gives an invalid
// QDateTime, not an error.
QDateTime ReadTime(const QString &text)
{
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    return t.toUTC();
}

} // namespace

QString ThisSaver()
{
    const passwd *user = ::getpwuid(::geteuid());
    // An account without a password entry, as can happen in a container, is named by its number,
    // for example "1000@host". The name is copied at once because getpwuid keeps its answer in a
    // buffer that the next call overwrites.
    const QString login = user ? QString::fromLocal8Bit(user->pw_name) : QString::number(::geteuid());
    return login + QLatin1Char('@') + QSysInfo::machineHostName();
}

QString NewEstimateUid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The id, version and time come from the parameters, not from the record, which stays unchanged.
// record.uid has to be set beforehand: the column has a unique index, so a second estimate with
// the same uid, even an empty one, is refused.
bool InsertEstimate(QSqlQuery &q, const EstimateRecord &record, qint64 id, int version, const QDateTime &savedAt)
{
    const CalcConditions &c = record.conditions;
    q.prepare(QStringLiteral(
        "INSERT INTO estimate (id, job_name, version, saved_at, data_version, method, district_index, district,"
        " cost_item_index, cost_item, haul_type_index, haul_type, did, debris_work_index, debris_work,"
        " loading_index, loading, refuse_type, dump_truck_brought, load_class, sort_mode, x, y, latitude,"
        " longitude, chosen_row, row_count, uid, saved_by)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The values stand in the order of the column list above. The choices are saved both as list
    // positions and as texts, so the head can be shown with its old wording even if the lists
    // change. Flags are stored as 0 or 1.
    for (const QVariant &v : {QVariant(id), Text(record.shown.jobName), QVariant(version),
                              QVariant(savedAt.toString(Qt::ISODateWithMs)), Text(record.shown.dataVersion),
                              QVariant(static_cast<int>(c.method)), QVariant(c.district),
                              Text(record.shown.district), QVariant(c.costItem), Text(record.shown.costItem),
                              QVariant(c.haulType), Text(c.haulTypeText), QVariant(c.did ? 1 : 0),
                              QVariant(record.debrisWorkIndex), Text(c.debrisWorkText),
                              QVariant(record.loadingIndex), Text(c.loadingText), Text(c.refuseTypeText),
                              QVariant(c.dumpTruckBrought ? 1 : 0), Text(c.loadClassText),
                              QVariant(static_cast<int>(record.sortMode)), QVariant(record.x),
                              QVariant(record.y), QVariant(record.latitude), QVariant(record.longitude),
                              QVariant(record.chosenRow), QVariant(static_cast<int>(record.rows.size())),
                              Text(record.uid), Text(record.savedBy)})
        q.addBindValue(v);
    // Returns without finish(), so that the caller can still read lastError() before it rolls
    // back.
    if (!q.exec())
        return false;
    q.finish();
    // Prepared once and run again for each row. The estimate has to be written first, since
    // estimate_id refers to it.
    q.prepare(QStringLiteral(
        "INSERT INTO estimate_row (estimate_id, position, name, straight_km, haul_km, confirmed_km,"
        " direction, disposal_fee, unit, source, manual_fee, confirmed_fee, haul_cost, total, rank,"
        " change_distance, site_x, site_y, haul_source, fee_source)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < record.rows.size(); ++i) {
        const EstimateRow &r = record.rows[i];
        // The row's index becomes its position. This keeps the order shown and makes chosen_row,
        // an index into the same list, match a position.
        const QVariant values[] = {
            QVariant(id), QVariant(i), Text(r.name), QVariant(r.straightKm), QVariant(r.haulKm),
            QVariant(r.confirmedKm), Text(r.direction), QVariant(r.disposalFee), Text(r.unit),
            Text(r.source), QVariant(r.manualFee), QVariant(r.confirmedFee), QVariant(r.haulCost),
            QVariant(r.total), QVariant(r.rank), Text(r.changeDistanceText), QVariant(r.siteX),
            QVariant(r.siteY), QVariant(static_cast<int>(r.haulSource)),
            QVariant(static_cast<int>(r.feeSource))};
        // bindValue by place replaces the values of the row before.
        for (int k = 0; k < static_cast<int>(std::size(values)); ++k)
            q.bindValue(k, values[k]);
        if (!q.exec())
            return false;
    }
    q.finish();
    return true;
}

// There are three outcomes: false when a statement failed, true with out empty when there is no
// such estimate, and true with out filled. out is set at the very end, so a failure while the rows
// are being read does not leave half an estimate in it.
bool SelectEstimate(QSqlQuery &q, qint64 id, std::optional<EstimateRecord> &out)
{
    out.reset();
    q.prepare(QStringLiteral(
        "SELECT job_name, version, saved_at, data_version, method, district_index, district,"
        " cost_item_index, cost_item, haul_type_index, haul_type, did, debris_work_index, debris_work,"
        " loading_index, loading, refuse_type, dump_truck_brought, load_class, sort_mode, x, y,"
        " latitude, longitude, chosen_row, uid, saved_by FROM estimate WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec())
        return false;
    if (!q.next())
        return true;
    EstimateRecord record;
    record.id = id;
    int i = 0;
    // The job name, district, cost item and data version are held in local variables, because they
    // belong to the head, which is built only after all columns are read.
    const QString jobName = q.value(i++).toString();
    record.version = q.value(i++).toInt();
    record.savedAt = ReadTime(q.value(i++).toString());
    const QString dataVersion = q.value(i++).toString();
    CalcConditions &c = record.conditions;
    // Any number other than that of kBugakariMethod reads as the package method, so an unknown
    // value still gives a usable one. The sort mode below falls back to ByAmount in the same way.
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
    record.uid = q.value(i++).toString();
    record.savedBy = q.value(i++).toString();
    // Ends the first SELECT before the same query object is prepared for the rows.
    q.finish();
    // The head as it was shown: the choices' texts as saved, the job site as saved.
    record.shown = DescribeConditions(c, district, costItem, record.x, record.y, dataVersion);
    // These three are set after the assignment above, which replaces the whole head. The latitude
    // and longitude texts come from the saved numbers, in the same float form as when they were
    // first shown.
    record.shown.jobName = jobName;
    record.shown.latitude = FloatToText(record.latitude);
    record.shown.longitude = FloatToText(record.longitude);

    // Ordering by position rebuilds the list as it was saved, so that record.chosenRow points at
    // the same site again.
    q.prepare(QStringLiteral(
        "SELECT name, straight_km, haul_km, confirmed_km, direction, disposal_fee, unit, source,"
        " manual_fee, confirmed_fee, haul_cost, total, rank, change_distance, site_x, site_y,"
        " haul_source, fee_source FROM estimate_row WHERE estimate_id = ? ORDER BY position"));
    q.addBindValue(id);
    if (!q.exec())
        return false;
    while (q.next())
        record.rows.append(ReadRow(q));
    q.finish();
    out = record;
    return true;
}

bool SelectSummaries(QSqlQuery &q, QList<EstimateSummary> &list)
{
    list.clear();
    // The join finds at most one row per estimate, as (estimate_id, position) is the primary key.
    // Being a LEFT JOIN it also lists an estimate without a row at chosen_row, with an empty site
    // and a total of 0. saved_at is UTC text in one fixed form, so sorting the text sorts by time;
    // the id settles equal times.
    if (!q.exec(QStringLiteral(
            "SELECT e.id, e.job_name, e.version, e.saved_at, e.district, e.cost_item, e.data_version,"
            " r.name, r.total, e.saved_by FROM estimate e"
            " LEFT JOIN estimate_row r ON r.estimate_id = e.id AND r.position = e.chosen_row"
            " ORDER BY e.saved_at DESC, e.id DESC")))
        return false;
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
        s.savedBy = q.value(9).toString();
        list.append(s);
    }
    q.finish();
    return true;
}

// Callers have to tell 0 from an empty optional: 0 means the estimate is not in this store yet, an
// empty optional that the question could not be answered. Taking the second for the first would
// lead to a needless insert.
std::optional<qint64> IdOfUid(QSqlQuery &q, const QString &uid)
{
    q.prepare(QStringLiteral("SELECT id FROM estimate WHERE uid = ?"));
    q.addBindValue(Text(uid));
    if (!q.exec())
        return std::nullopt;
    const qint64 id = q.next() ? q.value(0).toLongLong() : 0;
    q.finish();
    return id;
}
