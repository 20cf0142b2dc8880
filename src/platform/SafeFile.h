#pragma once

#include <QByteArray>
#include <QString>

// Files the program writes, written so that a failure never passes as success and nothing
// is written through a link planted in the program's folders.

// Replaces the file at path with bytes: a new temporary file beside it (created exclusively,
// never through a link) is written, flushed to disk and then renamed over path, so that path
// holds either its old content or the whole new one, and a link at path is replaced, not
// followed. Every write, the flush and the rename are checked; on a failure the temporary
// file is removed, path stays as it was, and the result is the error's text naming path and
// the system's reason (in the form of the platform's file errors). An empty result means success.
// An existing file's permissions carry over to the new one.
QString ReplaceFileContents(const QString &path, const QByteArray &bytes);

// Creates path as a new, empty file for writing: whatever non-folder entry is in the way
// (an old file, a link) is removed first, and the file is created exclusively without
// following links. Returns the open descriptor, or -1 with the system's reason in error.
int CreateFreshFile(const QString &path, QString &error);

// Writes all of bytes to the descriptor, continuing after partial writes and interrupted
// calls. False with the system's reason in error when a write fails (a full disk).
bool WriteAll(int fd, const QByteArray &bytes, QString &error);

// The system's reason for an error number, as text.
QString SystemReason(int errorNumber);
