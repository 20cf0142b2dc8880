#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString g_folder;

QString ExecutablePath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
} // namespace

QString AppFolder()
{
    if (g_folder.isEmpty()) {
        const QString exe = ExecutablePath();
        g_folder = exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath();
        if (!g_folder.endsWith(QLatin1Char('/')))
            g_folder += QLatin1Char('/');
    }
    return g_folder;
}

void SetAppFolder(const QString &folder)
{
    g_folder = QDir(folder).absolutePath();
    if (!g_folder.endsWith(QLatin1Char('/')))
        g_folder += QLatin1Char('/');
}

QString ExecutableFileName()
{
    return QFileInfo(ExecutablePath()).fileName();
}
