#pragma once

#include <QString>

// The executable's folder, ending in "/". Every path "beside the executable" is built from
// it. Defaults to the folder of the running executable; the command-line tool (--app-dir)
// and tests set it once at start.
QString AppFolder();
void SetAppFolder(const QString &folder);

// The executable's file name without folder: the caption of file-open failure messages.
QString ExecutableFileName();
