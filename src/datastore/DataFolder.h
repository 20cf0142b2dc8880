#pragma once

#include <QString>
#include <QStringList>

// The data folder "dat/" in the program's data folder (AppDataFolder), ending in "/".
QString GetDataFolder();

// The name (without folder) of the first entry of folder, in the file system's own listing
// order, that is not a directory and whose name contains code (case-sensitive). Empty text
// when there is none or the folder cannot be listed.
QString FindDataFile(const QString &code, const QString &folder);

// The data folder followed by FindDataFile(code). With no match this is the data folder
// itself, which fails to open like a missing file. While a decoded-table folder is set, a
// table found there is taken from there first.
QString GetDataFilePath(const QString &code);

// The folder the decoded tables are written to and read from when the data folder cannot be
// written (an installed program): empty, the default, means the data folder itself. Set only
// while loading, under that folder's lock.
QString DecodedTableFolder();
void SetDecodedTableFolder(const QString &folder);

// The folder in which the table of code is looked for: the decoded-table folder when one is
// set and holds the table, else the data folder. Ends in "/".
QString TableFolder(const QString &code);

// Reads a table file as UTF-16 little-endian text and cuts it into lines. An open failure is
// a FileOpenError naming the full path and the system's reason.
QStringList LoadTableLines(const QString &path);

// Why the table of code cannot be read, in the words of the program's messages: names the
// table's code and the file looked for (or found and not readable) with the system's reason.
// Empty text when the file is there and readable.
QString TableFileProblem(const QString &code);

// Reads the lines of the table of code. A table that is missing or cannot be read is
// reported (TableFileProblem, with what loading does without it: withoutTable, or by default
// that loading goes on without it) and gives false.
bool ReadTableOrReport(const QString &code, QStringList &lines, const QString &withoutTable = QString());

// Reads the lines of the table of code; a table that is missing or cannot be read is an
// AppError with the text of TableFileProblem.
QStringList ReadTableOrThrow(const QString &code);

// Reports the problem of TableFileProblem(code), if any: true when the table is readable.
bool CheckTableOrReport(const QString &code, const QString &withoutTable = QString());
