#include "datastore/DataFolder.h"

#include "datastore/TextRules.h"
#include "platform/AppError.h"
#include "platform/AppFolder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

QString GetDataFolder()
{
    return AppFolder() + QStringLiteral("dat/");
}

QString FindDataFile(const QString &code, const QString &folder)
{
    // readdir gives the entries in the file system's own order, which decides between two
    // files that both contain the code; no sorting on purpose.
    const QByteArray nativeFolder = QFile::encodeName(folder);
    DIR *dir = opendir(nativeFolder.constData());
    if (!dir)
        return QString();
    QString result;
    while (dirent *entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (!name.contains(code, Qt::CaseSensitive))
            continue;
        QByteArray full = nativeFolder;
        if (!full.endsWith('/'))
            full += '/';
        full += entry->d_name;
        struct stat info {};
        if (stat(full.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        result = name;
        break;
    }
    closedir(dir);
    return result;
}

QString GetDataFilePath(const QString &code)
{
    const QString folder = GetDataFolder();
    return folder + FindDataFile(code, folder);
}

QStringList LoadTableLines(const QString &path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(path).isDir())
        throw FileOpenError(full, QString::fromLocal8Bit(std::strerror(EISDIR)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileOpenError(full, file.errorString());
    return CutLines(DecodeUtf16Le(file.readAll()));
}
