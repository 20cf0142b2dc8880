#pragma once

#include <QString>
#include <QStringList>

// The saved initial district: F_chiku.ini, section "ラビネク", key "地区", a district name
// exactly as the district list shows it. The file lies in the program's data folder (beside
// the executable in a build); when that folder cannot be written (an installed program) the
// user's own file lies in the user's configuration folder instead. This is the file a save
// writes.
QString InitialDistrictFilePath();

// F_chiku.ini in the program's data folder, whether or not it can be written.
QString DataFolderInitialDistrictFilePath();

// The district shown at start-up: the first district equal to the saved name (letter case
// ignored); index 3, the fourth district, when there is no file, no key or no such district.
// In a folder the user cannot write, the user's file decides when it holds the key, else the
// data folder's file.
int InitialDistrictIndex(const QStringList &districts);

// Saves name as the initial district. The file is rewritten whole (its sections and keys
// stay, blank and comment lines go) through a temporary file renamed over the old one, so a
// failed write or flush (a full disk) leaves the old file as it was and is reported; a link
// in the file's place is replaced, never written through. An existing file keeps its encoding and
// byte-order mark; a new one is written in CP932 without a mark (the user's first file is a
// copy of the data folder's, when there is one, with the key set). A read-only file
// refuses the save. Returns an empty text on success, else the error's text naming the file.
QString SaveInitialDistrict(const QString &name);
