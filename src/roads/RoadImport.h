#pragma once

#include "roads/RoadData.h"

#include <QString>

#include <functional>
#include <optional>

// Imports an OpenStreetMap extract (.osm, .osm.pbf, .osm.bz2) as road data NAME: Routino's
// planetsplitter builds the database in a temporary folder beside the target
// (roadsFolder/.NAME.importing-XXXXXX), the manifest is written there, and only then is the
// folder swapped in for the previous road data of that name. A refused, failed or cancelled
// import, a full disk included, leaves the previous road data as it was and no temporary
// folder behind.
//
// Runs on the calling thread until done; a dialog runs it on a worker thread and hears of it
// through the hooks, which are called on that thread.
struct RoadImportHooks {
    // The stage being worked on (a short text) and the share of the whole import done, 0..1.
    std::function<void(const QString &stage, double share)> progress;
    // Asked a few times a second: true ends the import as cancelled.
    std::function<bool()> cancelRequested;
};

struct RoadImportResult {
    bool ok = false;
    bool cancelled = false;
    QString message; // why it failed, naming the file; empty on success
    std::optional<RoadManifest> manifest;
};

// Why path cannot be an OpenStreetMap extract the import reads, judged by its name and its
// first bytes; empty when it may be one.
QString OsmFileRefusal(const QString &path);

RoadImportResult ImportRoadData(const QString &sourcePath, const QString &name, const RoadImportHooks &hooks = {},
                                const QString &roadsFolder = RoadsFolder());
