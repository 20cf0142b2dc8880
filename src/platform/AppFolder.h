#pragma once

#include <QString>

// The executable's folder, ending in "/": where the programs are. Defaults to the folder of
// the running executable (links resolved); the command-line tool (--app-dir) and tests set it
// once at start.
QString AppFolder();
void SetAppFolder(const QString &folder);

// The folder of the program's architecture-independent files, ending in "/": the reference
// data (dat/), status/, chk_verup/version.ini, EncodeResult/ and the pages. Every file the
// program reads "beside the executable" is built from it: AppDataFolderFor(AppFolder()) with
// this build's installation folders.
QString AppDataFolder();

// The one rule placing the data of a program folder. An installation keeps its programs in
// PREFIX/installAppDir (lib/rabineku) and its data in PREFIX/installDataDir (share/rabineku),
// so a program folder that ends in installAppDir finds its data there; any other folder (a
// build's runtime folder, a copy of one, a folder named by --app-dir) holds its data beside
// the programs. Both folders are relative to the prefix, or absolute. Ends in "/".
QString AppDataFolderFor(const QString &programFolder, const QString &installAppDir,
                         const QString &installDataDir);

// The executable's file name without folder: the caption of file-open failure messages.
QString ExecutableFileName();

// A path relative to the data folder, resolved: false when it leads outside that folder
// ("..", an absolute path, or a link pointing out), so that no setting can make the program
// show or read a file elsewhere.
bool ResolveInsideAppDataFolder(const QString &relative, QString &absolute);
