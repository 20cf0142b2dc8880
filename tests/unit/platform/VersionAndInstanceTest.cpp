/*
 * Checks the version labels built from chk_verup/version.ini, then the single-instance lock and
 * the process lookup. The label test writes an ini file into a temporary application folder and
 * makes a new manager for each content, so every set of labels comes from the file just written.
 * The lock tests depend on lifetimes: locks made in an inner block are released at its end, and
 * the lock made afterwards must find the name free. One of them redirects XDG_RUNTIME_DIR for the
 * whole process and restores it last.
 */
#include "TestFiles.h"
#include "datastore/CWemrixVersionIniManager.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

TEST(CWemrixVersionIniManager, LabelsFromNameAndVer)
{
    TempAppFolder app;
    QDir(app.Path()).mkpath(QStringLiteral("chk_verup"));
    // The folder path is joined without a separator, so it has to end in one.
    const QString path = app.Path() + QStringLiteral("chk_verup/version.ini");
    // The digits in name give year and month: 201804 becomes 2018年04月版. A missing part leaves its
    // place blank and the fixed text stays, so name=2018 gives 2018年月版 and a missing ver gives
    // "Ver. Pro".
    const struct {
        const char *content;
        const char *ja, *en, *notice;
    } cases[] = {
        {"[version]\nname=ラビネクPro201804\nver=1.0.0\n", "2018年04月版", "Ver.1.0.0 Pro", "本ツールは2018年04月版です。"},
        {"[version]\n", "年月版", "Ver. Pro", "本ツールは年月版です。"},
        {"[version]\nname=2018\n", "2018年月版", "Ver. Pro", "本ツールは2018年月版です。"},
    };
    for (const auto &c : cases) {
        WriteUtf8Ini(path, Q(c.content));
        const CWemrixVersionIniManager v;
        EXPECT_EQ(v.JapaneseVersionLabel(), Q(c.ja)) << c.content;
        EXPECT_EQ(v.EnglishVersionLabel(), Q(c.en)) << c.content;
        EXPECT_EQ(v.VersionNotice(), Q(c.notice)) << c.content;
    }
    QFile::remove(path);
    // A missing file gives the same label as a file without a name.
    EXPECT_EQ(CWemrixVersionIniManager().JapaneseVersionLabel(), Q("年月版")); // no file
}

TEST(SingleInstanceLock, SecondHolderSeesTheFirstAndTheLockEndsWithIt)
{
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
    const int other = ::open(QFile::encodeName(shared).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(other, 0);
    // This lock is held through a separately opened file, so it would conflict with the one below
    // if both used the shared folder, even within one process.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    {
        SingleInstanceLock lock(name);
        EXPECT_TRUE(lock.Created());
        EXPECT_FALSE(lock.AlreadyExisted());
        // In the runtime folder the file name is the lock name plus ".lock", without the user id
        // that the shared name carries.
        EXPECT_TRUE(QFile::exists(runtime.filePath(name + QStringLiteral(".lock"))));
    }
    ::close(other);
    QFile::remove(shared);
    // Unset and empty differ: qgetenv gives a null array for a variable that was not set, and that
    // state is restored by removing it.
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
    EXPECT_FALSE(IsProcessRunning(self.toUpper() + QStringLiteral("x")));
}
