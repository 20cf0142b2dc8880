#include "datastore/UserFolders.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProgramFolder = QStringLiteral("rabineku/");

QString WithSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// One folder level: created 0700, or an existing one checked and narrowed.
bool MakeOneLevel(const QByteArray &path, bool mustBePrivate, QString &error)
{
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        error = SystemReason(errno);
        return false;
    }
    if (!mustBePrivate)
        return true;
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        error = SystemReason(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = QStringLiteral("フォルダではありません (リンクかファイルです)");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        error = QStringLiteral("ほかのユーザーのフォルダです");
        return false;
    }
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) {
        error = SystemReason(errno);
        return false;
    }
    return true;
}

} // namespace

bool IsWritableFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::faccessat(AT_FDCWD, path.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

QString UserRuntimeFolder()
{
    // The runtime folder is the user's own by definition (0700, removed at log-out); Qt's
    // fallback when it is not set would print a warning, so it is read here directly.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return WithSlash(runtime) + kProgramFolder;
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)) + kProgramFolder;
}

QString UserConfigFolder()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)) + kProgramFolder;
}

QString UserDataFolder()
{
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + kProgramFolder;
}

bool MakePrivateFolder(const QString &folder, QString &error)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    // The parents are created as needed (0700 too, like the user's own ~/.config would be);
    // only the folder itself must be private.
    const QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        const bool last = i + 1 == parts.size();
        if (!last && QFileInfo(path).isDir())
            continue;
        QString reason;
        if (!MakeOneLevel(QFile::encodeName(path), last, reason)) {
            error = QStringLiteral("フォルダ \"%1\" を自分だけが使えるフォルダとして用意できません: %2")
                        .arg(last ? clean : path, reason);
            return false;
        }
    }
    return true;
}
