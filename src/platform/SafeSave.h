#pragma once

#include <QString>

#include <functional>

class QIODevice;

// Writes a file so that it is either replaced whole or not at all: the bytes go to a temporary
// file beside the target, which takes the target's name only once everything was written.
// A failed write (the writer answering false, the disk full, no right to the folder) leaves an
// existing file as it was and no temporary file behind. On failure, error holds the path and
// the system's reason.
bool SaveFileSafely(const QString &path, const std::function<bool(QIODevice &out)> &write,
                    QString &error);
