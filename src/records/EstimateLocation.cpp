/*
 * Decides whether estimates are kept in a local SQLite file or in the office's database, and opens
 * the matching store. ParseEstimateLocation turns text into a location, handing whatever lacks the
 * "sqlite:" prefix to ParseConninfo. SaveEstimateLocation writes the settings file that
 * ConfiguredEstimateLocation reads back, and CopyEstimates carries records from one store to
 * another.
 */
#include "records/EstimateLocation.h"

#include "datastore/IniReader.h"
#include "datastore/UserFolders.h"
#include "platform/SafeFile.h"
#include "records/Conninfo.h"
#include "records/PgEstimateStore.h"
#include "records/SqliteEstimateStore.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("estimates");
const QString kStoreKey = QStringLiteral("store");
const QString kConninfoKey = QStringLiteral("conninfo");
// Written to the file and used as the default, but not compared with: a store value other than
// "office" counts as local.
const QString kLocal = QStringLiteral("local");
const QString kOffice = QStringLiteral("office");
const QString kSqlitePrefix = QStringLiteral("sqlite:");

} // namespace

QString EstimateLocation::Text() const
{
    return kind == Kind::Office ? conninfo : kSqlitePrefix + (path.isEmpty() ? SqliteEstimateStore::DefaultPath() : path);
}

bool ParseEstimateLocation(const QString &text, EstimateLocation &location, QString &error)
{
    // Reset first, so that after a refusal location is the default one.
    location = EstimateLocation();
    if (text.startsWith(kSqlitePrefix)) {
        location.path = text.mid(kSqlitePrefix.size());
        if (location.path.isEmpty()) {
            error = QStringLiteral("sqlite: needs the path of the estimates file");
            return false;
        }
        return true;
    }
    ConninfoPairs pairs;
    if (!ParseConninfo(text, pairs, error))
        return false;
    location.kind = EstimateLocation::Kind::Office;
    // Rebuilt from the pairs, which evens out spacing and quoting: "host = db  port=5432" is kept
    // as "host=db port=5432".
    location.conninfo = ConninfoText(pairs);
    return true;
}

QString EstimateSettingsPath()
{
    return UserConfigFolder() + QStringLiteral("estimates.ini");
}

// problem is set only for an unusable connection string; a missing file or a local store leaves it
// untouched.
EstimateLocation ConfiguredEstimateLocation(QString *problem)
{
    const QString path = EstimateSettingsPath();
    if (!QFileInfo::exists(path))
        return EstimateLocation();
    const IniReader ini(path);
    if (ini.ReadString(kSection, kStoreKey, kLocal) != kOffice)
        return EstimateLocation();
    EstimateLocation location;
    QString error;
    const QString conninfo = ini.ReadString(kSection, kConninfoKey, QString());
    // The kind is checked too, because a "sqlite:" text parses successfully without being a
    // connection string.
    if (!ParseEstimateLocation(conninfo, location, error) || location.kind != EstimateLocation::Kind::Office) {
        if (problem)
            *problem = QStringLiteral("\"%1\" の事務所のデータベースの接続文字列が使えないため、この端末に保存します: %2")
                           .arg(path, error);
        return EstimateLocation();
    }
    return location;
}

QString SaveEstimateLocation(const EstimateLocation &location)
{
    QString error;
    if (!MakePrivateFolder(UserConfigFolder(), error))
        return error;
    QString text = QStringLiteral("[%1]\r\n%2=%3\r\n").arg(kSection, kStoreKey, location.kind == EstimateLocation::Kind::Office ? kOffice : kLocal);
    // Also kept for a local location that holds one; the reader ignores it until store is
    // "office". One arg() call fills both places, so a "%1" inside the connection string is not
    // replaced.
    if (!location.conninfo.isEmpty())
        text += QStringLiteral("%1=%2\r\n").arg(kConninfoKey, location.conninfo);
    // UTF-8 with its mark: a database or user name may be written in Japanese.
    return ReplaceFileContents(EstimateSettingsPath(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
                               NewFileAccess::OwnerOnly);
}

// The caller owns the store. An empty path stands for the default file, as in Text().
std::unique_ptr<EstimateStore> OpenEstimateStore(const EstimateLocation &location)
{
    if (location.kind == EstimateLocation::Kind::Office)
        return std::make_unique<PgEstimateStore>(location.conninfo);
    return std::make_unique<SqliteEstimateStore>(location.path.isEmpty() ? SqliteEstimateStore::DefaultPath()
                                                                         : location.path);
}

CopyCount CopyEstimates(EstimateStore &from, EstimateStore &to)
{
    CopyCount count;
    // Oldest first: the versions of a job name keep their order in the other store.
    QList<EstimateSummary> list = from.List();
    std::reverse(list.begin(), list.end());
    for (const EstimateSummary &s : list) {
        // A record that can't be loaded is counted and passed over, while a failed Copy ends the
        // run. With five listed and the third Copy failing, the result is two copied or already
        // there, one failed, and two not counted.
        std::optional<EstimateRecord> record = from.Load(s.id);
        if (!record) {
            ++count.failed;
            continue;
        }
        switch (to.Copy(*record)) {
        case CopyOutcome::Copied:
            ++count.copied;
            break;
        case CopyOutcome::AlreadyThere:
            ++count.already;
            break;
        case CopyOutcome::Failed:
            ++count.failed;
            return count; // told by the store; the rest would fail the same way
        }
    }
    return count;
}
