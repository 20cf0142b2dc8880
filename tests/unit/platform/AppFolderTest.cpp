#include "platform/AppFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ResolveInsideAppFolder, RelativeValuesStayInsideTheProgramsFolder)
{
    QTemporaryDir dir;
    const QString previous = AppFolder();
    SetAppFolder(dir.path());
    const QString app = AppFolder();
    QTemporaryDir outside;
    QFile page(app + QStringLiteral("route.html"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    QDir(app).mkpath(QStringLiteral("status/pages"));
    ASSERT_TRUE(QFile::link(outside.path(), app + QStringLiteral("out")));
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
            EXPECT_EQ(resolved, QDir::cleanPath(app + QString::fromUtf8(c.resolved)))
                << c.value;
        }
    }
    SetAppFolder(previous);
}
