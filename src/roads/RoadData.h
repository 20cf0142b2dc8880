#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Road data of the estimator's own: an OpenStreetMap extract turned by Routino's
// planetsplitter into a routing database, kept per name in
// $XDG_DATA_HOME/rabineku/roads/NAME/ (the database files and manifest.json).

// The texts a row without a road distance carries.
inline const QString kRoadReasonOffRoad = QStringLiteral("道路から離れています");
inline const QString kRoadReasonNotConnected = QStringLiteral("道路でつながっていません");
// The source of a distance taken from road data, beside "道のり" of the route page.
inline const QString kRoadDataSource = QStringLiteral("道路データ");

// The folder holding every installed road data (ends in "/"; not created here).
QString RoadsFolder();

// A name of road data is one folder name: letters (any script), digits, "-", "_" and "."
// (not first), at most 64 characters. Empty when it is one, else why not.
QString RoadDataNameRefusal(const QString &name);

// A box of latitudes and longitudes (decimal degrees).
struct LatLonBox {
    double south = 0.0, west = 0.0, north = 0.0, east = 0.0;
    bool valid = false;
};

// What the manifest of installed road data records.
struct RoadManifest {
    static constexpr int kFormat = 1; // of this manifest and the folder's layout

    QString name;
    QString sourceName; // the extract's file name, without its folder
    qint64 sourceSize = 0;
    QString sourceSha256; // hex, lower case
    QDateTime importedAt; // UTC
    QString routinoVersion;
    LatLonBox area; // what the database covers, to Routino's bins (about 6 km)
    struct File {
        QString name;
        qint64 size = 0;
    };
    std::vector<File> files; // the database files as written
    // Names the road data for a saved estimate: the same extract made by the same Routino
    // gives the same id, hence the same routes.
    QString Id() const;

    QByteArray ToJson() const;
    // Nothing when the text is not such a manifest; error says why.
    static std::optional<RoadManifest> FromJson(const QByteArray &json, QString &error);
};

// The version of the installed Routino ("3.3.3"), read once from planetsplitter --version;
// empty when Routino is not installed (error says so).
QString InstalledRoutinoVersion(QString &error);

// The path of a Routino program (planetsplitter, routino-router) on PATH; empty if none.
QString RoutinoProgram(const QString &name);

// Installed road data ready for routing: its folder and manifest, checked.
class RoadDatabase {
public:
    // Opens road data NAME under roadsFolder. Nothing, with a message naming the folder, when
    // it is missing, its manifest is unreadable, a database file is missing or not of the
    // size written, or it was made by another Routino version than the installed one.
    static std::optional<RoadDatabase> Open(const QString &name, QString &error,
                                            const QString &roadsFolder = RoadsFolder());
    const QString &Folder() const { return folder_; }
    const RoadManifest &Manifest() const { return manifest_; }

private:
    QString folder_;
    RoadManifest manifest_;
};

// The road data installed under roadsFolder, by name; each with its manifest or the reason
// it cannot be read.
struct InstalledRoadData {
    QString name;
    std::optional<RoadManifest> manifest;
    QString problem;
};
std::vector<InstalledRoadData> ListRoadData(const QString &roadsFolder = RoadsFolder());

// The road data a run uses: NAME when given, else the only one installed. Nothing, with a
// message, when there is none, several and no name, or it does not open.
std::optional<RoadDatabase> ChooseRoadData(const QString &name, QString &error,
                                           const QString &roadsFolder = RoadsFolder());
