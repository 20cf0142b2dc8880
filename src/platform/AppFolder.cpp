/*
 * Works out where the program and its data lie. Both folders are kept in file-wide strings that
 * are set together, from the running executable on first use or from a folder named explicitly, so
 * that the two match. Relative paths are resolved against the data folder and refused when they
 * lead out of it.
 */
#include "platform/AppFolder.h"

#include <QDir>
#include <QFileInfo>

#ifndef RABINEKU_INSTALL_APPDIR
#error "RABINEKU_INSTALL_APPDIR (the program folder under the install prefix) must be defined"
#endif
#ifndef RABINEKU_INSTALL_DATADIR
#error "RABINEKU_INSTALL_DATADIR (the data folder under the install prefix) must be defined"
#endif

namespace {
QString g_folder;
QString g_dataFolder;

QString WithSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void SetFolders(const QString &folder)
{
    g_folder = WithSlash(folder);
    g_dataFolder = AppDataFolderFor(g_folder, QStringLiteral(RABINEKU_INSTALL_APPDIR),
                                    QStringLiteral(RABINEKU_INSTALL_DATADIR));
}

QString ExecutablePath()
{
    // The canonical path is empty when the link cannot be resolved, so callers must handle an
    // empty result; AppFolder then falls back to the current directory.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
} // namespace

QString AppFolder()
{
    if (g_folder.isEmpty()) {
        const QString exe = ExecutablePath();
        SetFolders(exe.isEmpty() ? QDir::currentPath() : QFileInfo(exe).absolutePath());
    }
    return g_folder;
}

void SetAppFolder(const QString &folder)
{
    SetFolders(QDir(folder).absolutePath());
}

QString AppDataFolder()
{
    // Called for its side effect: it fills g_dataFolder if no folder has been set yet.
    AppFolder();
    return g_dataFolder;
}

QString AppDataFolderFor(const QString &programFolder, const QString &installAppDir,
                         const QString &installDataDir)
{
    const QString folder = QDir::cleanPath(programFolder);
    const QString appDir = QDir::cleanPath(installAppDir);
    QString prefix;
    if (QDir::isAbsolutePath(appDir)) {
        if (folder != appDir)
            return WithSlash(folder);
    } else {
        // The slash makes the match begin at a whole folder name: /opt/mylib/rabineku does not
        // count as ending in lib/rabineku.
        if (appDir.isEmpty() || appDir == QLatin1String(".") || !folder.endsWith(QLatin1Char('/') + appDir))
            return WithSlash(folder);
        // The extra 1 drops the slash before appDir: /usr/lib/rabineku less lib/rabineku leaves
        // /usr, so share/rabineku gives /usr/share/rabineku/.
        prefix = folder.left(folder.size() - appDir.size() - 1);
    }
    if (QDir::isAbsolutePath(installDataDir))
        return WithSlash(QDir::cleanPath(installDataDir));
    return WithSlash(QDir::cleanPath(prefix + QLatin1Char('/') + installDataDir));
}

QString ExecutableFileName()
{
    return QFileInfo(ExecutablePath()).fileName();
}

bool ResolveInsideAppDataFolder(const QString &relative, QString &absolute)
{
    if (relative.isEmpty() || QDir::isAbsolutePath(relative))
        return false;
    const QString folder = QDir::cleanPath(AppDataFolder());
    // Cleaning folds ".." before the comparison, so dat/../../x shows up as outside the folder.
    const QString candidate = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    // The added slash keeps a sibling such as /data2 from passing as a path inside /data.
    const auto inside = [](const QString &base, const QString &path) {
        return path.startsWith(base + QLatin1Char('/'));
    };
    if (!inside(folder, candidate))
        return false;
    // Links are followed as the browser would follow them: the real file must be inside
    // the real folder too; for a file not there yet, its nearest existing parent counts.
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    QString existing = candidate;
    // A canonical path exists only for something that exists, hence the climb; the size test ends
    // it at the data folder.
    while (existing.size() > folder.size() && !QFileInfo(existing).exists())
        existing = QFileInfo(existing).path();
    const QString realPath = QFileInfo(existing).canonicalFilePath();
    if (existing != folder && !realFolder.isEmpty() && !inside(realFolder, realPath))
        return false;
    // Written only on success, and as the path was named, with links left in place.
    absolute = candidate;
    return true;
}
