#include "platform/SafeFile.h"
#include "platform/SystemReason.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void IgnoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

QString SystemReason(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

bool WriteAll(int fd, const QByteArray &bytes, QString &error)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = SystemReason(errno);
            return false;
        }
        if (n == 0) { // no progress and no error: treat as a full device
            error = SystemReason(ENOSPC);
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

int CreateFreshFile(const QString &path, QString &error)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {
    };
    if (::lstat(native.constData(), &info) == 0 && !S_ISDIR(info.st_mode))
        ::unlink(native.constData()); // an old file or a planted link: never written through
    const int fd =
        ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        error = SystemReason(errno);
    return fd;
}

bool IsWriteProtected(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info {
    };
    if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return (info.st_mode & S_IWUSR) == 0 || ::access(native.constData(), W_OK) != 0;
}

QString WriteProtectedText(const QString &path)
{
    return QStringLiteral("ファイル \"%1\" は書き込みできません。").arg(QFileInfo(path).absoluteFilePath());
}

QString ReplaceFileContents(const QString &path, const QByteArray &bytes, NewFileAccess access)
{
    const QByteArray target = QFile::encodeName(path);
    const auto failure = [&](const QString &reason) {
        return QStringLiteral("ファイル \"%1\" に書き込めません: %2")
            .arg(QFileInfo(path).absoluteFilePath(), SystemReasonInJapanese(reason));
    };
    // Renaming over a file replaces it whatever its permissions, as long as the folder may
    // be written: a file the user may not write is refused as any editor refuses it.
    if (IsWriteProtected(path))
        return WriteProtectedText(path);
    // The mode of an existing regular file carries over; a new file gets the usual 0666
    // less the user's mask; a secret is the owner's alone from the start.
    struct stat old {
    };
    const bool ownerOnly = access == NewFileAccess::OwnerOnly;
    const bool keepMode =
        !ownerOnly && ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary =
            target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    ownerOnly ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return failure(SystemReason(errno));
    }
    if (fd < 0)
        return failure(SystemReason(EEXIST));
    QString reason;
    bool ok = WriteAll(fd, bytes, reason);
    if (ok && keepMode && ::fchmod(fd, old.st_mode & 07777) != 0) {
        reason = SystemReason(errno);
        ok = false;
    }
    // The flush to disk is where a full disk may show itself last: checked like a write.
    if (ok && ::fsync(fd) != 0) {
        reason = SystemReason(errno);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        reason = SystemReason(errno);
        ok = false;
    }
    if (ok && ::rename(temporary.constData(), target.constData()) != 0) {
        reason = SystemReason(errno);
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        return failure(reason);
    }
    return QString();
}
