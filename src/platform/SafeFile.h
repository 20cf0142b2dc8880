#pragma once

#include <QByteArray>
#include <QString>

// Files the program writes, written so that a failure never passes as success and nothing
// is written through a link planted in the program's folders.

// Who may read and write a file that ReplaceFileContents writes.
enum class NewFileAccess {
    KeepOrDefault, // an existing file's permissions carry over; a new file gets 0666 less the mask
    OwnerOnly,     // 0600 from the moment the file exists: for a secret
};

// Replaces the file at path with bytes: a new temporary file beside it (created exclusively,
// never through a link) is written, flushed to disk and then renamed over path, so that path
// holds either its old content or the whole new one, and a link at path is replaced, not
// followed. Every write, the flush and the rename are checked; on a failure the temporary
// file is removed, path stays as it was, and the result is the error's text naming path and
// the system's reason (in the form of the platform's file errors). An empty result means success.
// A write-protected file at path (IsWriteProtected) is refused before anything is written,
// with the text of WriteProtectedText: the rename would otherwise replace it.
QString ReplaceFileContents(const QString &path, const QByteArray &bytes,
                            NewFileAccess access = NewFileAccess::KeepOrDefault);

// True when path is an existing file that the user may not write: the system refuses this
// user write access to it, or it is marked read-only (its owner has no write permission,
// which holds for every user, an administrator included). A missing file, a folder or a
// link (replaced, never written through) is not write-protected.
bool IsWriteProtected(const QString &path);

// The refusal of a write-protected file, naming it by its full path.
QString WriteProtectedText(const QString &path);

// Creates path as a new, empty file for writing: whatever non-folder entry is in the way
// (an old file, a link) is removed first, and the file is created exclusively without
// following links. Returns the open descriptor, or -1 with the system's reason in error.
int CreateFreshFile(const QString &path, QString &error);

// Writes all of bytes to the descriptor, continuing after partial writes and interrupted
// calls. False with the system's reason in error when a write fails (a full disk).
bool WriteAll(int fd, const QByteArray &bytes, QString &error);

// Called once as a program starts. A write beyond the file-size limit (ulimit -f) would
// otherwise end the process by the signal SIGXFSZ in the middle of a save, leaving its
// temporary file behind (and, during start-up, the decoded tables); with the signal ignored
// the write fails with EFBIG like a write to a full disk, which every save handles.
void IgnoreFileSizeLimitSignal();

// The system's reason for an error number, as text.
QString SystemReason(int errorNumber);
