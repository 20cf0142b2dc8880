#pragma once

#include <QString>

// The named mutex that marks a running instance, as an exclusive lock on a file named after
// it in the user's private runtime folder ($XDG_RUNTIME_DIR; a test gives each run its own). The kernel drops the lock when the process ends, so a crashed
// instance leaves nothing held.
class SingleInstanceLock {
public:
    explicit SingleInstanceLock(const QString &name);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock &) = delete;
    SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

    bool Created() const { return fd_ >= 0; }        // false: the lock could not be made at all
    bool AlreadyExisted() const { return existed_; } // another instance holds it
    QString Error() const { return error_; }         // why the lock could not be made

    // The lock file of a name; empty when the user has no private runtime folder.
    static QString LockFilePath(const QString &name);

private:
    int fd_ = -1;
    bool existed_ = false;
    QString error_;
};

// True when a running process reports exactly this executable name (case-sensitive).
bool IsProcessRunning(const QString &executableName);

// Starts the file through the desktop: a program that exists is started detached, without
// waiting and without looking at the result.
void OpenThroughShell(const QString &path);
