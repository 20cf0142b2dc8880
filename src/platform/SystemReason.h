#pragma once

#include <QString>

// The system's reason for a failed file operation, as an estimator reads it: the Japanese
// wording for the usual reasons (a folder in the file's place, no permission, a full disk,
// a read-only file system, a missing folder), whether the reason came from the C library
// (strerror) or from Qt's file classes in English; any other reason as it came.
QString SystemReasonInJapanese(const QString &reason);
