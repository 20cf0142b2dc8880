#include "platform/SingleInstance.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString SingleInstanceLock::LockFilePath(const QString &name)
{
    // One lock per user, like a mutex in the user's session: in the user's private runtime
    // folder, where no other user can plant a file of that name.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(name + QStringLiteral(".lock"));
}

SingleInstanceLock::SingleInstanceLock(const QString &name)
{
    const QString path = LockFilePath(name);
    if (path.isEmpty()) {
        error_ = QStringLiteral("利用者専用の実行時フォルダ (XDG_RUNTIME_DIR) が使えません。");
        return;
    }
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        error_ = QStringLiteral("ロックファイル \"%1\" を作れません: %2").arg(path, SystemReason(errno));
        return;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0)
        existed_ = errno == EWOULDBLOCK;
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

bool IsProcessRunning(const QString &executableName)
{
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool isPid = false;
        it.fileName().toInt(&isPid);
        if (!isPid)
            continue;
        QFile comm(it.filePath() + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed();
        if (name == executableName)
            return true;
    }
    return false;
}

void OpenThroughShell(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable())
        QProcess::startDetached(info.absoluteFilePath(), {});
}
