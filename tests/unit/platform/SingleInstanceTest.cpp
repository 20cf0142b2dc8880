/*
 * Checks that a named lock is seen as taken while a holder lives and is free again once the
 * holders are gone, and that it is kept as a file under XDG_RUNTIME_DIR. The second test changes
 * that variable for the whole process and puts it back at the end, so its steps must stay in
 * order. The last test looks up the running test program in the process list by name.
 */
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TEST(SingleInstanceLock, SecondHolderSeesTheFirstAndTheLockEndsWithIt)
{
    // The process id in the name keeps test runs going on at the same time from seeing each
    // other's lock.
    const QString name = QStringLiteral("RabinekuTestLock-%1").arg(QCoreApplication::applicationPid());
    {
        SingleInstanceLock first(name);
        ASSERT_TRUE(first.Created());
        EXPECT_FALSE(first.AlreadyExisted());
        SingleInstanceLock second(name);
        EXPECT_TRUE(second.AlreadyExisted());
    }
    SingleInstanceLock again(name);
    EXPECT_FALSE(again.AlreadyExisted());
}

TEST(SingleInstanceLock, LivesInTheUsersPrivateRuntimeFolderNotTheSharedTemporaryOne)
{
    // Another instance on the same machine (or a file another user planted) holding the name
    // in the shared temporary folder does not count: each runtime folder has its own lock.
    const QString name = QStringLiteral("RabinekuTestShared-%1").arg(QCoreApplication::applicationPid());
    QTemporaryDir runtime;
    const QByteArray previous = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString shared = QDir::temp().filePath(QStringLiteral("%1-%2.lock").arg(name).arg(::getuid()));
    // The descriptor stays open until after the block, because flock lasts as long as the open
    // file does.
    const int other = ::open(QFile::encodeName(shared).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    {
        SingleInstanceLock lock(name);
        EXPECT_TRUE(lock.Created());
        EXPECT_FALSE(lock.AlreadyExisted());
        EXPECT_TRUE(QFile::exists(runtime.filePath(name + QStringLiteral(".lock"))));
    }
    ::close(other);
    QFile::remove(shared);
    // A null value means the variable was unset, which is not the same as set but empty, so it is
    // removed rather than set to "".
    if (previous.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", previous);
}

TEST(IsProcessRunning, FindsItselfByExactName)
{
    // The kernel reports at most 15 characters of the name.
    const QString self = QCoreApplication::applicationName().left(15);
    EXPECT_TRUE(IsProcessRunning(self));
    EXPECT_FALSE(IsProcessRunning(QStringLiteral("iexplore.exe")));
    // The added letter makes the name differ even where upper case changes nothing.
    EXPECT_FALSE(IsProcessRunning(self.toUpper() + QStringLiteral("x")));
}
