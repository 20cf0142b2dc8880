#pragma once

#include <QString>

#include <memory>

// An exclusive advisory lock on the data folder, held while tables are decoded, loaded and
// the decoded files deleted, so that two processes never delete each other's decoded files.
// The lock is a file lock: a crashed process leaves nothing held. The lock file is opened
// for writing (created if missing) or, where only reading is allowed (another user created
// it), for reading: either way the lock is the same. It is never opened through a link.
// When no lock can be had at all, the constructor throws an AppError naming the lock file:
// loading unlocked would let concurrent runs delete each other's tables.
class DataFolderLock {
public:
    explicit DataFolderLock(const QString &dataFolder);
    // The same lock without the error: null, with the error's text in error, when no lock
    // can be had, so that the caller may take another way (the user's private folder).
    static std::unique_ptr<DataFolderLock> TryToLock(const QString &dataFolder, QString &error);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    bool Held() const { return fd_ >= 0; }

    // The lock file of a data folder (ending in "/").
    static QString LockFilePath(const QString &dataFolder);

private:
    struct NoThrow {};
    DataFolderLock(const QString &dataFolder, NoThrow, QString &error);

    int fd_ = -1;
};
