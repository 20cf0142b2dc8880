#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString ReplaceFileContents(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const auto failure = [&](const QString &reason) {
        return QStringLiteral("Cannot write file \"%1\". %2")
            .arg(QFileInfo(path).absoluteFilePath(), reason);
    };
    // The mode of an existing regular file carries over; a new file gets the usual 0666
    // less the user's mask.
    struct stat old {
    };
    const bool keepMode = ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);

    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary =
            target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36) + ".tmp";
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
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
