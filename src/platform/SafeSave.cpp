#include "platform/SafeSave.h"

#include <QDir>
#include <QSaveFile>

bool SaveFileSafely(const QString &path, const std::function<bool(QIODevice &out)> &write,
                    QString &error)
{
    // No direct-write fallback: where no temporary file can be made beside the target, the
    // save fails rather than overwriting the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + file.errorString();
        return false;
    }
    if (!write(file)) {
        error = QDir::toNativeSeparators(path) + QStringLiteral("\r\n") +
                (file.error() != QFileDevice::NoError ? file.errorString()
                                                      : QStringLiteral("書き込めませんでした。"));
        file.cancelWriting(); // the temporary file goes with the object
        return false;
    }
    if (!file.commit()) {
        error = QDir::toNativeSeparators(path) + QStringLiteral("\r\n") + file.errorString();
        return false;
    }
    return true;
}
