#pragma once

#include <QString>

// The executable's folder, ending in "/". Every path "beside the executable" is built from
// it. Defaults to the folder of the running executable; the command-line tool (--app-dir)
// and tests set it once at start.
QString AppFolder();
void SetAppFolder(const QString &folder);

// The executable's file name without folder: the caption of file-open failure messages.
QString ExecutableFileName();

// A path relative to the executable's folder, resolved: false when it leads outside that
// folder ("..", an absolute path, or a link pointing out), so that no setting can make the
// program show or read a file elsewhere.
bool ResolveInsideAppFolder(const QString &relative, QString &absolute);
