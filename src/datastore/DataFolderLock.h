#pragma once

#include <QString>

// An exclusive advisory lock on the data folder, held while tables are decoded, loaded and
// the decoded files deleted, so that two processes never delete each other's decoded files.
// The lock is a file lock: a crashed process leaves nothing held. Where the lock file cannot
// be created (a read-only folder) the lock is simply not taken.
class DataFolderLock {
public:
    explicit DataFolderLock(const QString &dataFolder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
