#include "platform/AppFolder.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ResolveInsideAppFolder, RelativeValuesStayInsideTheProgramsFolder)
{
    TempAppFolder app;
    QTemporaryDir outside;
    WriteBytes(app.Path() + QStringLiteral("route.html"), QByteArray("<html/>"));
    QDir(app.Path()).mkpath(QStringLiteral("status/pages"));
    ASSERT_TRUE(QFile::link(outside.path(), app.Path() + QStringLiteral("out")));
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
        const bool ok = ResolveInsideAppFolder(QString::fromUtf8(c.value), resolved);
        EXPECT_EQ(ok, c.resolved != nullptr) << c.value;
        if (ok && c.resolved) {
            EXPECT_EQ(resolved, QDir::cleanPath(app.Path() + QString::fromUtf8(c.resolved)))
                << c.value;
        }
    }
}
