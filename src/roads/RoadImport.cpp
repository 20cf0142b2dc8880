/*
 * Checks an OpenStreetMap file, runs planetsplitter on it and installs the result as a named road
 * data folder. ImportRoadData hashes the source, lets planetsplitter write into a hidden temporary
 * folder beside the target, follows its output to report progress, then adds a manifest and
 * renames the folder into place. Until that rename the new data lives in the temporary folder,
 * which QTemporaryDir removes on an early return. The hooks are called in the importing thread,
 * between reads and waits, so a slow hook holds up the import.
 */
#include "roads/RoadImport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

// The import fails when one of these is absent, deletes other files from the work folder and lists
// these in the manifest.
const QStringList kDatabaseFiles = {QStringLiteral("nodes.mem"), QStringLiteral("segments.mem"),
                                    QStringLiteral("ways.mem"), QStringLiteral("relations.mem")};

// A wait of planetsplitter between looks at the cancel hook (ms).
constexpr int kPollMs = 100;

// planetsplitter's headings in the order it works, with the share of the import done when
// each begins (reading the file is most of a large import; the hash takes the first 5 %).
struct Stage {
    const char *heading;
    const char16_t *text;
    double share;
};
// Shares must rise from row to row, since headings are matched forward only; the first two also
// bound the estimate made while the file is read.
constexpr Stage kStages[] = {
    {"Parse OSM Data", u"道路データを読んでいます", 0.05},
    {"Sort OSM Data", u"並べ替えています", 0.45},
    {"Process OSM Data", u"道路網を組み立てています", 0.55},
    {"Prune Unneeded Data", u"不要なデータを除いています", 0.70},
    {"Process Super-Data", u"経路探索の索引を作っています", 0.80},
    {"Combine Segments", u"経路探索の索引を作っています", 0.90},
    {"Cross-Reference Nodes", u"経路探索の索引を作っています", 0.93},
    {"Write Out Database Files", u"書き出しています", 0.96},
};

enum class Kind { Xml,
                  Pbf,
                  Bzip2,
                  Unknown };

// Goes by the end of the name, in any letter case. A bare .pbf is enough, but .bz2 counts only
// after .osm: map.bz2 is Unknown.
Kind KindByName(const QString &path)
{
    const QString lower = QFileInfo(path).fileName().toLower();
    if (lower.endsWith(QLatin1String(".osm.pbf")) || lower.endsWith(QLatin1String(".pbf")))
        return Kind::Pbf;
    if (lower.endsWith(QLatin1String(".osm.bz2")))
        return Kind::Bzip2;
    if (lower.endsWith(QLatin1String(".osm")))
        return Kind::Xml;
    return Kind::Unknown;
}

// The share done while the file is read: how far planetsplitter has read its input, from
// the position of its open file (Linux's /proc); -1 when that cannot be seen.
double ReadShare(qint64 pid, const QString &source, qint64 size)
{
    if (pid <= 0 || size <= 0)
        return -1;
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fdDir).entryList(QDir::Files | QDir::System)) {
        // The entries of fd are links to the open files. The comparison works because
        // ImportRoadData passes source as a canonical path, with links resolved.
        if (QFileInfo(fdDir + QLatin1Char('/') + fd).symLinkTarget() != source)
            continue;
        QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
        if (!info.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : info.readAll().split('\n')) {
            // A line "pos: 1048576" with a size of 4194304 gives 0.25.
            if (line.startsWith("pos:"))
                return std::min(1.0, static_cast<double>(line.mid(4).trimmed().toLongLong()) / static_cast<double>(size));
        }
    }
    return -1;
}

// What the database covers, to Routino's bins: filedumper's statistics give the first bin's
// edge and the number of bins of latitude and longitude; a bin is 1/1024 radian.
LatLonBox AreaOf(const QString &folder)
{
    LatLonBox box;
    // Each failure from here on returns the box with valid false; the import goes on and the
    // manifest simply carries no area.
    const QString program = RoutinoProgram(QStringLiteral("filedumper"));
    if (program.isEmpty())
        return box;
    QProcess p;
    p.start(program, {QStringLiteral("--dir=") + folder, QStringLiteral("--statistics")});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return box;
    }
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // NaN marks a number that was not found, since 0 is a possible latitude or longitude.
    const auto number = [&out](const char *pattern) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(pattern)).match(out);
        return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
    };
    const double latBins = number(R"(Lat bins=\s*(-?[0-9.]+))");
    const double lonBins = number(R"(Lon bins=\s*(-?[0-9.]+))");
    const double latZero = number(R"(Lat zero=\s*-?[0-9]+ \(\s*(-?[0-9.]+) deg\))");
    const double lonZero = number(R"(Lon zero=\s*-?[0-9]+ \(\s*(-?[0-9.]+) deg\))");
    if (std::isnan(latBins) || std::isnan(lonBins) || std::isnan(latZero) || std::isnan(lonZero))
        return box;
    // One bin in degrees, about 0.05595. With a first edge at 35.0 and 20 bins the north edge is
    // 35.0 + 20 * 0.05595 = 36.119.
    const double bin = 180.0 / (1024.0 * M_PI);
    box.south = latZero;
    box.west = lonZero;
    box.north = latZero + latBins * bin;
    box.east = lonZero + lonBins * bin;
    box.valid = true;
    return box;
}

QString LastLines(const QString &text, int count)
{
    // Empty lines are dropped before counting: the lines a, b, an empty one and c with count 2
    // give "b / c".
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.size() > count)
        lines = lines.mid(lines.size() - count);
    return lines.join(QStringLiteral(" / ")).trimmed();
}

} // namespace

// An empty result means the file is accepted. The name decides the kind and the first 4096 bytes
// must bear it out, so a wrongly named file is refused before the long run of planetsplitter.
QString OsmFileRefusal(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("%1: ファイルがありません").arg(path);
    if (!info.isFile())
        return QStringLiteral("%1: ファイルではありません").arg(path);
    const Kind kind = KindByName(path);
    if (kind == Kind::Unknown)
        return QStringLiteral("%1: OSMデータ（.osm, .osm.pbf, .osm.bz2）ではありません").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: 読めません（%2）").arg(path, file.errorString());
    const QByteArray head = file.read(4096);
    bool looks = false;
    switch (kind) {
    // At least 15 bytes are needed: 4 for the length, 2 for the field's tag and text length, 9 for
    // the type.
    case Kind::Pbf:
        // A blob header: its length (4 bytes), then field 1, the type "OSMHeader".
        looks = head.size() > 14 && head.mid(4, 2) == QByteArray("\x0a\x09", 2) && head.mid(6, 9) == "OSMHeader";
        break;
    case Kind::Bzip2:
        looks = head.startsWith("BZh");
        break;
    case Kind::Xml: {
        // Steps over a UTF-8 byte order mark, which would hide the first tag. The osm element must
        // open within the bytes read.
        QByteArray text = head;
        if (text.startsWith("\xef\xbb\xbf"))
            text = text.mid(3);
        looks = text.trimmed().startsWith('<') && text.contains("<osm");
        break;
    }
    case Kind::Unknown:
        break;
    }
    if (!looks)
        return QStringLiteral("%1: 中身がOSMデータではありません").arg(path);
    return QString();
}

RoadImportResult ImportRoadData(const QString &sourcePath, const QString &name, const RoadImportHooks &hooks,
                                const QString &roadsFolder)
{
    RoadImportResult result;
    const auto fail = [&result](const QString &message) {
        result.message = message;
        return result;
    };
    const auto progress = [&hooks](const QString &stage, double share) {
        if (hooks.progress)
            hooks.progress(stage, share);
    };
    const auto cancelled = [&hooks, &result] {
        if (hooks.cancelRequested && hooks.cancelRequested()) {
            result.cancelled = true;
            result.message = QStringLiteral("道路データの取り込みを中止しました。");
            return true;
        }
        return false;
    };
    if (const QString refusal = RoadDataNameRefusal(name); !refusal.isEmpty())
        return fail(refusal);
    if (const QString refusal = OsmFileRefusal(sourcePath); !refusal.isEmpty())
        return fail(refusal);
    QString problem;
    const QString version = InstalledRoutinoVersion(problem);
    const QString splitter = RoutinoProgram(QStringLiteral("planetsplitter"));
    // problem is empty when the version was read earlier in this process but planetsplitter has
    // since gone from PATH, hence the message of its own.
    if (version.isEmpty() || splitter.isEmpty())
        return fail(problem.isEmpty() ? QStringLiteral("planetsplitter is not installed") : problem);

    // An absolute path: planetsplitter never takes it for an option.
    const QString source = QFileInfo(sourcePath).canonicalFilePath();
    RoadManifest manifest;
    manifest.name = name;
    manifest.sourceName = QFileInfo(sourcePath).fileName();
    manifest.routinoVersion = version;
    {
        progress(QStringLiteral("ファイルを確かめています"), 0.0);
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: 読めません（%2）").arg(sourcePath, file.errorString()));
        manifest.sourceSize = file.size();
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QByteArray block;
        qint64 done = 0;
        // Blocks of 1 MiB, with the cancel hook asked after each. An empty block means the end or
        // a read error; the check after the loop tells them apart. Half the file read gives a
        // share of 0.05 * 0.5 = 0.025.
        while (!(block = file.read(1 << 20)).isEmpty()) {
            hash.addData(block);
            done += block.size();
            if (cancelled())
                return result;
            progress(QStringLiteral("ファイルを確かめています"),
                     0.05 * static_cast<double>(done) / static_cast<double>(std::max<qint64>(1, manifest.sourceSize)));
        }
        if (file.error() != QFile::NoError)
            return fail(QStringLiteral("%1: 読めません（%2）").arg(sourcePath, file.errorString()));
        manifest.sourceSha256 = QString::fromLatin1(hash.result().toHex());
    }

    if (!QDir().mkpath(roadsFolder))
        return fail(QStringLiteral("%1: フォルダを作れません").arg(roadsFolder));
    // The leading '.' keeps the folder out of ListRoadData while the import runs, and its place
    // beside the target lets the last step be a rename instead of a copy.
    QTemporaryDir work(QDir(roadsFolder).filePath(QStringLiteral(".%1.importing-XXXXXX").arg(name)));
    if (!work.isValid())
        return fail(QStringLiteral("%1: 一時フォルダを作れません（%2）").arg(roadsFolder, work.errorString()));

    QProcess splitting;
    // Both streams go into one log, so the failure message can quote planetsplitter's last lines
    // whichever stream they came on.
    splitting.setProcessChannelMode(QProcess::MergedChannels);
    splitting.start(splitter, {QStringLiteral("--dir=") + work.path(), QStringLiteral("--tmpdir=") + work.path(),
                               QStringLiteral("--loggable"), source});
    if (!splitting.waitForStarted())
        return fail(QStringLiteral("%1 を起動できません（%2）").arg(splitter, splitting.errorString()));
    QString log;
    QByteArray pending;
    size_t stage = 0;
    double share = 0.05;
    QString stageText = QString::fromUtf16(kStages[0].text);
    progress(stageText, share);
    for (;;) {
        // Waits at most kPollMs. The output is read before finished is acted on, so lines written
        // just before the end are still taken in.
        const bool finished = splitting.waitForFinished(kPollMs);
        pending += splitting.readAll();
        qsizetype end;
        // Whole lines only: a rest without a line end stays in pending for the next round, so a
        // multi-byte character cut by a read is not decoded in halves.
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLocal8Bit(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            log += line + QLatin1Char('\n');
            // Starts past the current stage, so the share does not fall back when an earlier
            // heading turns up again, and a heading that never comes is passed over.
            for (size_t s = stage + 1; s < std::size(kStages); ++s) {
                if (line.startsWith(QLatin1String(kStages[s].heading))) {
                    stage = s;
                    share = kStages[s].share;
                    stageText = QString::fromUtf16(kStages[s].text);
                }
            }
        }
        if (finished)
            break;
        // With half the file read the share is 0.05 + 0.5 * (0.45 - 0.05) = 0.25. When the
        // position cannot be seen, the last share stays.
        if (stage == 0) {
            const double read = ReadShare(splitting.processId(), source, manifest.sourceSize);
            if (read >= 0)
                share = kStages[0].share + read * (kStages[1].share - kStages[0].share);
        }
        progress(stageText, share);
        if (cancelled()) {
            // Waited for, so that planetsplitter no longer writes into the folder when it is
            // removed.
            splitting.kill();
            splitting.waitForFinished();
            return result; // the temporary folder goes with work
        }
    }
    log += QString::fromLocal8Bit(pending);
    if (splitting.exitStatus() != QProcess::NormalExit || splitting.exitCode() != 0) {
        return fail(QStringLiteral("%1 を取り込めませんでした（planetsplitter: %2）")
                        .arg(sourcePath, LastLines(log, 2).isEmpty() ? splitting.errorString() : LastLines(log, 2)));
    }
    // A normal exit is not enough: the logged count of segments decides whether there are roads. A
    // log without this line is treated like a count of 0.
    const QRegularExpressionMatch wrote = QRegularExpression(QStringLiteral("Wrote Segments: Segments=([0-9]+)")).match(log);
    if (!wrote.hasMatch() || wrote.captured(1).toLongLong() == 0)
        return fail(QStringLiteral("%1 に道路がありません").arg(sourcePath));

    progress(QStringLiteral("仕上げています"), 0.98);
    const QDir dir(work.path());
    // Only the database stays: whatever else planetsplitter left (its temporary files) goes.
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (!kDatabaseFiles.contains(file))
            QFile::remove(dir.filePath(file));
    }
    for (const QString &file : kDatabaseFiles) {
        const QFileInfo info(dir.filePath(file));
        if (!info.isFile())
            return fail(QStringLiteral("planetsplitter が %1 を書きませんでした").arg(file));
        // RoadDatabase::Open later compares the files with these sizes, so nothing may change them
        // after this point.
        manifest.files.push_back({file, info.size()});
    }
    manifest.area = AreaOf(work.path());
    manifest.importedAt = QDateTime::currentDateTimeUtc();
    {
        // Written after the clean-up above, which would delete it, and under the name that
        // RoadDatabase::Open and ListRoadData read.
        QSaveFile file(dir.filePath(QStringLiteral("manifest.json")));
        if (!file.open(QIODevice::WriteOnly) || file.write(manifest.ToJson()) < 0 || !file.commit())
            return fail(QStringLiteral("%1 を書けません（%2）").arg(file.fileName(), file.errorString()));
    }
    // The last look at the cancel hook: the swap below is not interrupted by it.
    if (cancelled())
        return result;

    // The swap: the old folder aside, the new one in its place, the old one removed; if the
    // new one cannot take its place the old one goes back.
    const QString target = QDir(roadsFolder).filePath(name);
    QString aside;
    if (QFileInfo::exists(target)) {
        QTemporaryDir asideName(QDir(roadsFolder).filePath(QStringLiteral(".%1.old-XXXXXX").arg(name)));
        if (!asideName.isValid())
            return fail(QStringLiteral("%1: 一時フォルダを作れません").arg(roadsFolder));
        aside = asideName.path();
        asideName.remove();
        if (!QDir().rename(target, aside))
            return fail(QStringLiteral("%1 を入れ替えられません").arg(target));
    }
    if (!QDir().rename(work.path(), target)) {
        if (!aside.isEmpty())
            QDir().rename(aside, target);
        return fail(QStringLiteral("%1 を入れ替えられません").arg(target));
    }
    // The folder now bears the target's name, so work has nothing left to remove.
    work.setAutoRemove(false);
    if (!aside.isEmpty())
        QDir(aside).removeRecursively();
    progress(QStringLiteral("完了"), 1.0);
    result.ok = true;
    result.manifest = std::move(manifest);
    return result;
}
