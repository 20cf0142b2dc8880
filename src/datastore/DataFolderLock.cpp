/*
 * Takes an exclusive flock on a hidden file in the data folder and keeps it for the life of the
 * object. The private constructor does the work and reports failure through its error text and a
 * negative fd_. The public constructor turns that into an exception, TryToLock into a null
 * pointer.
 */
#include "datastore/DataFolderLock.h"

#include "platform/AppError.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString DataFolderLock::LockFilePath(const QString &dataFolder)
{
    return dataFolder + QStringLiteral(".rabineku.lock");
}

DataFolderLock::DataFolderLock(const QString &dataFolder, NoThrow, QString &error)
{
    const QString lockPath = LockFilePath(dataFolder);
    const QByteArray path = QFile::encodeName(lockPath);
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd_ = ::open(path.constData(),
                     O_RDONLY | O_NOFOLLOW | O_CLOEXEC); // flock needs no write access
    int reason = errno;
    if (fd_ >= 0) {
        // Without LOCK_NB this waits while another holder has the lock, so a busy lock means a
        // delay and not an error. A signal can break the wait with EINTR, which is retried.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                // Saved before close, which may overwrite errno.
                reason = errno;
                ::close(fd_);
                fd_ = -1;
                break;
            }
        }
    }
    if (fd_ < 0)
        error = QStringLiteral("データフォルダのロックファイル \"%1\" を開けません: %2")
                    .arg(QFileInfo(lockPath).absoluteFilePath(), SystemReason(reason));
}

DataFolderLock::DataFolderLock(const QString &dataFolder)
{
    QString error;
    DataFolderLock lock(dataFolder, NoThrow{}, error);
    if (!lock.Held())
        throw AppError(error + QStringLiteral("\n同時に動いているほかの読み込みと復号したファイルを消し合わないよう、"
                                              "データの読み込みを中止します。"));
    // The local object is left with -1, so its destructor does not release the lock taken over
    // here.
    std::swap(fd_, lock.fd_);
}

std::unique_ptr<DataFolderLock> DataFolderLock::TryToLock(const QString &dataFolder, QString &error)
{
    std::unique_ptr<DataFolderLock> lock(new DataFolderLock(dataFolder, NoThrow{}, error));
    if (!lock->Held())
        lock.reset();
    return lock;
}

DataFolderLock::~DataFolderLock()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
}
