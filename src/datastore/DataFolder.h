#pragma once

#include <QString>
#include <QStringList>

// The data folder "dat/" beside the executable, ending in "/".
QString GetDataFolder();

// The name (without folder) of the first entry of folder, in the file system's own listing
// order, that is not a directory and whose name contains code (case-sensitive). Empty text
// when there is none or the folder cannot be listed.
QString FindDataFile(const QString &code, const QString &folder);

// The data folder followed by FindDataFile(code). With no match this is the data folder
// itself, which fails to open like a missing file.
QString GetDataFilePath(const QString &code);

// Reads a table file as UTF-16 little-endian text and cuts it into lines. An open failure is
// a FileOpenError naming the full path and the system's reason.
QStringList LoadTableLines(const QString &path);
