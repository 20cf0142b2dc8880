/*
 * Checks how the data folder is derived from the program folder and which relative paths may be
 * resolved inside it. The first test hands all folders to AppDataFolderFor as arguments and
 * touches no shared state. The other two change the folder of the whole process through
 * SetAppFolder and read the outcome from AppDataFolder, so they remember the previous folder and
 * put it back at the end; later tests would otherwise look in a temporary folder that has been
 * deleted.
 */
#include "platform/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Where a program folder's data is: the installed layout maps lib/rabineku to share/rabineku
// under the same prefix; every other folder holds its data itself.
TEST(AppDataFolderFor, InstalledProgramsFindTheirDataUnderTheSamePrefix)
{
    // A relative appDir has to match whole folder names at the end of the program folder.
    // "/usr/lib/rabineku" ends in "lib/rabineku", which leaves the prefix "/usr" to join with
    // "share/rabineku". "/usr/mylib/rabineku" ends in the same characters, but its folder is
    // "mylib", so it stays its own data folder. The expected results end in a slash whether or not
    // the input did.
    const struct {
        const char *why;
        const char *programFolder;
        const char *appDir;
        const char *dataDir;
        const char *expected;
    } cases[] = {
        {"the package", "/usr/lib/rabineku/", "lib/rabineku", "share/rabineku", "/usr/share/rabineku/"},
        {"without the final slash", "/usr/lib/rabineku", "lib/rabineku", "share/rabineku", "/usr/share/rabineku/"},
        {"another prefix", "/opt/tools/lib/rabineku", "lib/rabineku", "share/rabineku", "/opt/tools/share/rabineku/"},
        {"the root as prefix", "/lib/rabineku", "lib/rabineku", "share/rabineku", "/share/rabineku/"},
        {"a configured program folder", "/usr/lib/x86_64-linux-gnu/rabineku", "lib/x86_64-linux-gnu/rabineku",
         "share/rabineku", "/usr/share/rabineku/"},
        {"an unclean folder", "/usr//lib/./rabineku/", "lib/rabineku/", "share/rabineku", "/usr/share/rabineku/"},
        {"an absolute data folder", "/usr/lib/rabineku", "lib/rabineku", "/srv/rabineku", "/srv/rabineku/"},
        {"an absolute program folder", "/opt/rabineku/bin", "/opt/rabineku/bin", "/opt/rabineku/data", "/opt/rabineku/data/"},
        {"a build's runtime folder", "/home/u/src/build/app/", "lib/rabineku", "share/rabineku", "/home/u/src/build/app/"},
        {"a name that only ends alike", "/usr/mylib/rabineku", "lib/rabineku", "share/rabineku", "/usr/mylib/rabineku/"},
        {"another program's folder", "/usr/lib/rabineku-old", "lib/rabineku", "share/rabineku", "/usr/lib/rabineku-old/"},
        {"a data folder named by --app-dir", "/usr/share/rabineku", "lib/rabineku", "share/rabineku", "/usr/share/rabineku/"},
        {"not the absolute program folder", "/opt/other/bin", "/opt/rabineku/bin", "share/rabineku", "/opt/other/bin/"},
        {"no program folder configured", "/usr/lib/rabineku", "", "share/rabineku", "/usr/lib/rabineku/"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AppDataFolderFor(QString::fromUtf8(c.programFolder), QString::fromUtf8(c.appDir),
                                   QString::fromUtf8(c.dataDir)),
                  QString::fromUtf8(c.expected))
            << c.why;
    }
}

// The process's own folders follow the rule: a test's folder, like a build's, holds its data.
TEST(AppDataFolder, FollowsTheProgramFolder)
{
    const QString previous = AppFolder();
    QTemporaryDir dir;
    SetAppFolder(dir.path());
    // The temporary path does not end in the installed program folder, so it is its own data
    // folder. absolutePath() gives no final slash, hence the one added here.
    EXPECT_EQ(AppDataFolder(), QDir(dir.path()).absolutePath() + QLatin1Char('/'));
    // This folder is never created on disk: the mapping works on the path text, with the temporary
    // folder's "prefix" taking the place of "/usr".
    const QString installed = dir.path() + QStringLiteral("/prefix/") + QStringLiteral(RABINEKU_INSTALL_APPDIR);
    SetAppFolder(installed);
    EXPECT_EQ(AppFolder(), installed + QLatin1Char('/'));
    EXPECT_EQ(AppDataFolder(), dir.path() + QStringLiteral("/prefix/") + QStringLiteral(RABINEKU_INSTALL_DATADIR) + QLatin1Char('/'));
    SetAppFolder(previous);
}

TEST(ResolveInsideAppDataFolder, RelativeValuesStayInsideTheDataFolder)
{
    QTemporaryDir dir;
    const QString previous = AppFolder();
    SetAppFolder(dir.path());
    const QString app = AppDataFolder();
    // A second temporary folder gives the link below a target that really lies outside the data
    // folder.
    QTemporaryDir outside;
    QFile page(app + QStringLiteral("route.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    QDir(app).mkpath(QStringLiteral("status/pages"));
    ASSERT_TRUE(QFile::link(outside.path(), app + QStringLiteral("out")));
    // What counts is where the path ends up, not whether it contains "..":
    // "status/pages/../../route.html" climbs two levels from two levels down and is back in the
    // folder, while "status/../../outside.html" climbs two from one and leaves it. "out/anything"
    // looks inside as text and is refused because the link is followed.
    const struct {
        const char *value;
        const char *resolved; // relative to the folder; nullptr: refused
    } cases[] = {
        {"route.html", "route.html"},
        {"status/pages/../../route.html", "route.html"},
        {"./status/pages/map.html", "status/pages/map.html"}, // need not exist yet
        {"../../../../etc/os-release", nullptr},
        {"status/../../outside.html", nullptr},
        {"/etc/os-release", nullptr},
        {"out/anything", nullptr}, // a link leading out of the folder
        {"..", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        QString resolved;
        const bool ok = ResolveInsideAppDataFolder(QString::fromUtf8(c.value), resolved);
        EXPECT_EQ(ok, c.resolved != nullptr) << c.value;
        // The resolved path is compared just for accepted values; what a refusal leaves in it is
        // not part of the test.
        if (ok && c.resolved) {
            EXPECT_EQ(resolved, QDir::cleanPath(app + QString::fromUtf8(c.resolved)))
                << c.value;
        }
    }
    SetAppFolder(previous);
}
