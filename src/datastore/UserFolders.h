#pragma once

#include <QString>

// Where the program keeps what it must write when its own folder cannot be written (an
// installed program): the user's own folders, never a shared one.

// True when this process may create and delete files in folder (by its effective user; a
// read-only file system counts as not writable).
bool IsWritableFolder(const QString &folder);

// The user's private folder for short-lived files of this program: "rabineku" in the user's
// runtime folder (XDG_RUNTIME_DIR) when there is one, otherwise in the user's cache folder.
// Not created here. Ends in "/".
QString UserRuntimeFolder();

// The user's configuration folder of this program: "rabineku" in XDG_CONFIG_HOME or
// ~/.config. Not created here. Ends in "/".
QString UserConfigFolder();

// The user's data folder of this program, for what the user keeps (saved estimates):
// "rabineku" in XDG_DATA_HOME or ~/.local/share. Not created here. Ends in "/".
QString UserDataFolder();

// Makes folder (ending in "/" or not) a folder only its owner can enter: created with mode
// 0700 (its missing parents too) or, when it exists, checked to be a real folder (not a link)
// owned by this user, and narrowed to 0700. False with the reason (naming the folder) in
// error when that cannot be had: then nothing private may be put there.
bool MakePrivateFolder(const QString &folder, QString &error);
