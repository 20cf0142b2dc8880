/*
 * Describes, lists and opens installed road data. RoadManifest goes to JSON and back here.
 * RoadDatabase::Open checks in turn the name, the folder, the manifest, the installed Routino
 * version and the size of each listed file, and hands out a RoadDatabase only when all of them
 * agree. ListRoadData is more lenient: it reads manifests but compares neither versions nor sizes,
 * so a listed entry may still fail to open. ChooseRoadData joins the two.
 */
#include "roads/RoadData.h"

#include "datastore/UserFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <mutex>

namespace {

constexpr qsizetype kNameLengthAtMost = 64;
const QString kManifestFile = QStringLiteral("manifest.json");

} // namespace

QString RoadsFolder()
{
    return UserDataFolder() + QStringLiteral("roads/");
}

// The first check that fails gives the message; an empty string means the name is accepted.
// Because '/' is not let through and a leading '.' is refused, an accepted name joined to the
// roads folder is a direct child of it, neither '..' nor a hidden folder.
QString RoadDataNameRefusal(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("the name of road data is empty");
    if (name.size() > kNameLengthAtMost)
        return QStringLiteral("the name '%1' is longer than %2 characters").arg(name).arg(kNameLengthAtMost);
    if (name.startsWith(QLatin1Char('.')))
        return QStringLiteral("the name '%1' begins with '.'").arg(name);
    // Looks at one UTF-16 unit at a time: a letter outside the basic plane comes as two
    // surrogates, which QChar does not count as letters, and is refused.
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_') && c != QLatin1Char('.'))
            return QStringLiteral("the name '%1' holds '%2': letters, digits, '-', '_' and '.' only").arg(name, c);
    }
    return QString();
}

QString RoadManifest::Id() const
{
    // The local name, the source's file name and the import time stay out of the key, so the same
    // extract imported again under another name keeps its id. For Routino 3.3.3 and kFormat 1 the
    // key is the source's hash followed by |3.3.3|1; the id is the first 16 of the 64 hex digits
    // of its SHA-256.
    const QByteArray key = (sourceSha256 + QLatin1Char('|') + routinoVersion + QLatin1Char('|') +
                            QString::number(kFormat))
                               .toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
}

QByteArray RoadManifest::ToJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("format"), kFormat);
    // For readers of the file: FromJson does not read it back, since Id() computes it from the
    // hash and the version.
    o.insert(QStringLiteral("id"), Id());
    o.insert(QStringLiteral("name"), name);
    o.insert(QStringLiteral("source_name"), sourceName);
    o.insert(QStringLiteral("source_size"), static_cast<double>(sourceSize));
    o.insert(QStringLiteral("source_sha256"), sourceSha256);
    o.insert(QStringLiteral("imported_at"), importedAt.toUTC().toString(Qt::ISODate));
    o.insert(QStringLiteral("routino_version"), routinoVersion);
    // An unknown area is left out instead of being written as zeros; FromJson then leaves valid
    // false.
    if (area.valid) {
        o.insert(QStringLiteral("area"), QJsonObject{{QStringLiteral("south"), area.south},
                                                     {QStringLiteral("west"), area.west},
                                                     {QStringLiteral("north"), area.north},
                                                     {QStringLiteral("east"), area.east}});
    }
    QJsonArray list;
    for (const File &f : files)
        list.append(QJsonObject{{QStringLiteral("name"), f.name}, {QStringLiteral("size"), static_cast<double>(f.size)}});
    o.insert(QStringLiteral("files"), list);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Fields that are missing or of another type come through as defaults (empty text, -1 for sizes),
// and the checks after the parse refuse the ones that matter. The name, the source's name and its
// size are not among those checked.
std::optional<RoadManifest> RoadManifest::FromJson(const QByteArray &json, QString &error)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parse);
    if (!doc.isObject()) {
        error = QStringLiteral("not a manifest (%1)").arg(parse.errorString());
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("format")).toInt(-1) != kFormat) {
        error = QStringLiteral("a manifest of another format (%1)").arg(o.value(QStringLiteral("format")).toVariant().toString());
        return std::nullopt;
    }
    RoadManifest m;
    m.name = o.value(QStringLiteral("name")).toString();
    m.sourceName = o.value(QStringLiteral("source_name")).toString();
    m.sourceSize = static_cast<qint64>(o.value(QStringLiteral("source_size")).toDouble(-1));
    m.sourceSha256 = o.value(QStringLiteral("source_sha256")).toString();
    m.importedAt = QDateTime::fromString(o.value(QStringLiteral("imported_at")).toString(), Qt::ISODate);
    m.routinoVersion = o.value(QStringLiteral("routino_version")).toString();
    const QJsonObject area = o.value(QStringLiteral("area")).toObject();
    if (!area.isEmpty()) {
        m.area.south = area.value(QStringLiteral("south")).toDouble();
        m.area.west = area.value(QStringLiteral("west")).toDouble();
        m.area.north = area.value(QStringLiteral("north")).toDouble();
        m.area.east = area.value(QStringLiteral("east")).toDouble();
        m.area.valid = true;
    }
    for (const QJsonValue &v : o.value(QStringLiteral("files")).toArray()) {
        const QJsonObject f = v.toObject();
        m.files.push_back({f.value(QStringLiteral("name")).toString(),
                           static_cast<qint64>(f.value(QStringLiteral("size")).toDouble(-1))});
    }
    // 64 is the length of a SHA-256 in hex digits. Id() is built on the hash and the version, and
    // an empty list of files would let Open succeed without having looked at one.
    if (m.sourceSha256.size() != 64 || m.routinoVersion.isEmpty() || m.files.empty() || !m.importedAt.isValid()) {
        error = QStringLiteral("the manifest lacks its source, Routino version, import time or files");
        return std::nullopt;
    }
    for (const File &f : m.files) {
        // A file name of the manifest is joined to the folder: one plain name only.
        if (f.name.isEmpty() || f.name.contains(QLatin1Char('/')) || f.name.startsWith(QLatin1Char('.')) || f.size < 0) {
            error = QStringLiteral("the manifest names a file '%1' that cannot be a database file").arg(f.name);
            return std::nullopt;
        }
    }
    return m;
}

QString RoutinoProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

QString InstalledRoutinoVersion(QString &error)
{
    // The answer, success or failure, is kept for the life of the process: a Routino installed or
    // updated meanwhile is noticed after a restart. A second thread waits in call_once until the
    // first has filled version and problem.
    static std::once_flag once;
    static QString version;
    static QString problem;
    std::call_once(once, [] {
        const QString program = RoutinoProgram(QStringLiteral("planetsplitter"));
        if (program.isEmpty()) {
            problem = QStringLiteral("Routino is not installed (no planetsplitter on PATH; Debian package routino)");
            return;
        }
        QProcess p;
        p.start(program, {QStringLiteral("--version")});
        // False also when the program could not be started. The kill is waited for so that p is
        // not destroyed while its process still runs.
        if (!p.waitForFinished(30000)) {
            problem = QStringLiteral("%1 --version did not answer").arg(program);
            p.kill();
            p.waitForFinished();
            return;
        }
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        // The number must begin and end with a digit, so a full stop after it is left out:
        // "version 3.3.3." gives 3.3.3. Both output streams are searched, and the exit code is not
        // looked at.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("version ([0-9][0-9.]*[0-9])")).match(out);
        if (!m.hasMatch()) {
            problem = QStringLiteral("%1 --version gave no version: %2").arg(program, out.trimmed());
            return;
        }
        version = m.captured(1);
    });
    // On success this empties whatever error held before.
    error = problem;
    return version;
}

std::optional<RoadDatabase> RoadDatabase::Open(const QString &name, QString &error, const QString &roadsFolder)
{
    if (const QString refusal = RoadDataNameRefusal(name); !refusal.isEmpty()) {
        error = refusal;
        return std::nullopt;
    }
    const QString folder = QDir(roadsFolder).filePath(name);
    if (!QFileInfo(folder).isDir()) {
        error = QStringLiteral("道路データ %1 がありません（%2）").arg(name, folder);
        return std::nullopt;
    }
    QFile file(QDir(folder).filePath(kManifestFile));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("道路データ %1 は壊れています: %2 を読めません（%3）").arg(name, file.fileName(), file.errorString());
        return std::nullopt;
    }
    QString why;
    std::optional<RoadManifest> manifest = RoadManifest::FromJson(file.readAll(), why);
    if (!manifest) {
        error = QStringLiteral("道路データ %1 は壊れています: %2: %3").arg(name, file.fileName(), why);
        return std::nullopt;
    }
    QString versionProblem;
    const QString installed = InstalledRoutinoVersion(versionProblem);
    if (installed.isEmpty()) {
        error = versionProblem;
        return std::nullopt;
    }
    // The texts must be equal, with no order of versions: data made by 3.3.2 is refused under
    // 3.3.3, and the other way round.
    if (manifest->routinoVersion != installed) {
        error = QStringLiteral("道路データ %1（%2）は Routino %3 で作られています。いまの Routino は %4 です: 取り込み直してください")
                    .arg(name, folder, manifest->routinoVersion, installed);
        return std::nullopt;
    }
    for (const RoadManifest::File &f : manifest->files) {
        const QFileInfo info(QDir(folder).filePath(f.name));
        if (!info.isFile() || info.size() != f.size) {
            error = QStringLiteral("道路データ %1 は壊れています: %2 が%3").arg(name, info.filePath(), info.isFile() ? QStringLiteral("書かれた大きさ（%1 バイト）ではありません").arg(f.size) : QStringLiteral("ありません"));
            return std::nullopt;
        }
    }
    RoadDatabase db;
    db.folder_ = folder;
    db.manifest_ = std::move(*manifest);
    return db;
}

std::vector<InstalledRoadData> ListRoadData(const QString &roadsFolder)
{
    std::vector<InstalledRoadData> list;
    const QDir dir(roadsFolder);
    // The folders of imports under way begin with "." and are not road data yet.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (name.startsWith(QLatin1Char('.')))
            continue;
        InstalledRoadData item;
        item.name = name;
        QFile file(dir.filePath(name + QLatin1Char('/') + kManifestFile));
        if (!file.open(QIODevice::ReadOnly)) {
            item.problem = QStringLiteral("no readable manifest (%1)").arg(file.errorString());
        } else {
            // FromJson fills problem itself when it refuses, so an item ends with either a
            // manifest or a problem.
            item.manifest = RoadManifest::FromJson(file.readAll(), item.problem);
        }
        list.push_back(std::move(item));
    }
    return list;
}

std::optional<RoadDatabase> ChooseRoadData(const QString &name, QString &error, const QString &roadsFolder)
{
    if (!name.isEmpty())
        return RoadDatabase::Open(name, error, roadsFolder);
    const std::vector<InstalledRoadData> all = ListRoadData(roadsFolder);
    if (all.empty()) {
        error = QStringLiteral("道路データが取り込まれていません（%1）: --import-roads FILE で取り込んでください").arg(roadsFolder);
        return std::nullopt;
    }
    // Folders with an unreadable manifest count too: one good and one broken folder make two, and
    // a name is asked for. A single broken one goes on to Open, which reports what is wrong with
    // it.
    if (all.size() > 1) {
        QStringList names;
        for (const InstalledRoadData &d : all)
            names.append(d.name);
        error = QStringLiteral("道路データが複数あります（%1）: --roads-name NAME で選んでください").arg(names.join(QStringLiteral(", ")));
        return std::nullopt;
    }
    return RoadDatabase::Open(all.front().name, error, roadsFolder);
}
