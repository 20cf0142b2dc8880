/*
 * Checks where the program puts its per-user folders and that a folder is made private only when
 * it is the user's own. The first test lays out one entry for each situation in a temporary folder
 * and passes each to MakePrivateFolder, then compares the result, the error text and the
 * permission bits. The second points the XDG variables into a temporary home and puts the old
 * values back at its end, because the environment is shared by the whole process.
 */
#include "datastore/UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Uses lstat, so a link would report its own bits and not those of its target. The struct starts
// zeroed, so a path that cannot be read gives 0 and fails a comparison with 0700.
int Mode(const QString &path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return static_cast<int>(info.st_mode & 0777);
}
} // namespace

TEST(MakePrivateFolder, MakesOrNarrowsTheUsersOwnFolderAndRefusesAnyOther)
{
    QTemporaryDir root;
    const QString base = root.path() + QStringLiteral("/");
    // The mode of a folder made by mkpath is cut by the umask, so chmod sets 0777 explicitly to
    // give the call something to narrow.
    QDir().mkpath(base + QStringLiteral("wide"));
    ::chmod(QFile::encodeName(base + QStringLiteral("wide")).constData(), 0777);
    QDir().mkpath(base + QStringLiteral("elsewhere"));
    ASSERT_TRUE(QFile::link(base + QStringLiteral("elsewhere"), base + QStringLiteral("link")));
    QFile(base + QStringLiteral("file")).open(QIODevice::WriteOnly);
    QDir().mkpath(base + QStringLiteral("theirs"));
    // Given to nobody, where this process may (root); otherwise it stays the user's own.
    ::chown(QFile::encodeName(base + QStringLiteral("theirs")).constData(), 65534, 65534);
    struct stat theirsInfo {};
    ::stat(QFile::encodeName(base + QStringLiteral("theirs")).constData(), &theirsInfo);
    // The owner is read back instead of relying on the result of chown. As root the folder now
    // belongs to 65534 and must be refused; otherwise it still belongs to this process and the
    // case expects success.
    const bool canGiveAway = theirsInfo.st_uid != ::geteuid();

    const struct {
        const char *folder;
        bool made;
    } cases[] = {
        {"new/rabineku/", true}, // created with its parents
        {"wide", true},          // an existing folder of the user's is narrowed
        {"link", false},         // never through a link
        {"file", false},
        {"theirs", !canGiveAway}, // another user's folder
    };
    for (const auto &c : cases) {
        const QString folder = base + QString::fromUtf8(c.folder);
        QString error;
        EXPECT_EQ(MakePrivateFolder(folder, error), c.made) << c.folder << ": " << error.toStdString();
        if (c.made) {
            EXPECT_TRUE(error.isEmpty()) << c.folder;
            EXPECT_EQ(Mode(folder), 0700) << c.folder;
        } else {
            // cleanPath drops a trailing slash, so the message has to name the folder in its plain
            // form.
            EXPECT_TRUE(error.contains(QDir::cleanPath(folder))) << error.toStdString();
        }
    }
    EXPECT_NE(Mode(base + QStringLiteral("elsewhere")), 0700); // the link's target untouched
}

TEST(UserFolders, RuntimeFolderElseCacheFolderAndTheConfigurationFolder)
{
    QTemporaryDir home;
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR"), oldCache = qgetenv("XDG_CACHE_HOME"),
                     oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/cache")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    EXPECT_EQ(UserRuntimeFolder(), home.path() + QStringLiteral("/rabineku/"));
    EXPECT_EQ(UserConfigFolder(), home.path() + QStringLiteral("/config/rabineku/"));
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(UserRuntimeFolder(), home.path() + QStringLiteral("/cache/rabineku/"));
    qputenv("XDG_RUNTIME_DIR", "relative/run"); // not a usable runtime folder
    EXPECT_EQ(UserRuntimeFolder(), home.path() + QStringLiteral("/cache/rabineku/"));
    // qgetenv gives a null array for a variable that was not set; such a variable is removed
    // again, not left behind as an empty one.
    auto restore = [](const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    restore("XDG_RUNTIME_DIR", oldRuntime);
    restore("XDG_CACHE_HOME", oldCache);
    restore("XDG_CONFIG_HOME", oldConfig);
}
