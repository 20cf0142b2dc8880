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

bool ResolveInsideAppFolder(const QString &relative, QString &absolute)
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative))
        return false;
    const QString folder = QDir::cleanPath(AppFolder());
    const QString candidate = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    const auto inside = [](const QString &base, const QString &path) {
        return path.startsWith(base + QLatin1Char('/'));
    };
    if (!inside(folder, candidate))
        return false;
    // Links are followed as the browser would follow them: the real file must be inside
    // the real folder too; for a file not there yet, its nearest existing parent counts.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    QString existing = candidate;
    while (existing.size() > folder.size() && !QFileInfo(existing).exists())
        existing = QFileInfo(existing).path();
    const QString realPath = QFileInfo(existing).canonicalFilePath();
    if (existing != folder && !realFolder.isEmpty() && !inside(realFolder, realPath))
        return false;
    absolute = candidate;
    return true;
}
