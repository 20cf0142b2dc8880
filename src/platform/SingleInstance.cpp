#include "platform/SingleInstance.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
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
    // Runs at every start, before any window, over every process of the machine (thousands
    // on a busy one): plain system calls, one small read per process.
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return false;
    const int procFd = ::dirfd(proc);
    bool found = false;
    while (!found) {
        const dirent *entry = ::readdir(proc);
        if (!entry)
            break;
        const char *name = entry->d_name;
        if (*name < '0' || *name > '9')
            continue; // not a process
        const QByteArray path = QByteArray(name) + "/comm";
        const int fd = ::openat(procFd, path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue; // ended meanwhile
        char comm[64];
        const ssize_t length = ::read(fd, comm, sizeof comm);
        ::close(fd);
        if (length <= 0)
            continue;
        found = QString::fromLocal8Bit(comm, static_cast<qsizetype>(length)).trimmed() == executableName;
    }
    ::closedir(proc);
    return found;
}

void OpenThroughShell(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable())
        QProcess::startDetached(info.absoluteFilePath(), {});
}
