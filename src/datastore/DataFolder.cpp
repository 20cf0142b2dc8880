/*
 * Turns a table code into a file whose name contains it, then reads that file as lines.
 * TableFolder picks the folder for each code, FindDataFile lists it, and LoadTableLines does the
 * reading; the callers above them differ in whether a failure is reported or thrown. The
 * decoded-table folder is shared state consulted on every lookup, and no result is cached, so a
 * changed setting or directory affects the next call.
 */
#include "datastore/DataFolder.h"

#include "datastore/LoadReport.h"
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
    return AppDataFolder() + QStringLiteral("dat/");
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
        // An entry whose stat fails, such as a dangling link, is still taken, so that opening it
        // later gives the system's reason.
        if (stat(full.constData(), &info) == 0 && S_ISDIR(info.st_mode))
            continue;
        result = name;
        break;
    }
    closedir(dir);
    return result;
}

namespace {
QString g_decodedTableFolder;
} // namespace

QString DecodedTableFolder()
{
    return g_decodedTableFolder;
}

void SetDecodedTableFolder(const QString &folder)
{
    g_decodedTableFolder = folder;
    // File names are appended straight to this text, so it must end in a slash. Empty text stays
    // empty because it means that no folder is set; "/" would mean the root.
    if (!g_decodedTableFolder.isEmpty() && !g_decodedTableFolder.endsWith(QLatin1Char('/')))
        g_decodedTableFolder += QLatin1Char('/');
}

QString TableFolder(const QString &code)
{
    // The choice is made per table: one code can come from the decoded folder while another falls
    // back to the data folder.
    if (!g_decodedTableFolder.isEmpty() && !FindDataFile(code, g_decodedTableFolder).isEmpty())
        return g_decodedTableFolder;
    return GetDataFolder();
}

QString GetDataFilePath(const QString &code)
{
    const QString folder = TableFolder(code);
    return folder + FindDataFile(code, folder);
}

QStringList LoadTableLines(const QString &path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    // GetDataFilePath gives the bare folder when no name matches, so a missing table ends here
    // with the directory error.
    if (QFileInfo(path).isDir())
        throw FileOpenError(full, QString::fromLocal8Bit(std::strerror(EISDIR)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileOpenError(full, file.errorString());
    return CutLines(DecodeUtf16Le(file.readAll()));
}

namespace {
const QString kWithoutTable = QStringLiteral("この表なしで読み込みを続けます。");

// The file name a report names: the file found, or for none the code looked for in the folder.
QString ReportedFile(const QString &code)
{
    const QString folder = TableFolder(code);
    const QString name = FindDataFile(code, folder);
    return name.isEmpty() ? QFileInfo(folder).absoluteFilePath() + QStringLiteral("*%1*").arg(code)
                          : QFileInfo(folder + name).absoluteFilePath();
}
} // namespace

QString TableFileProblem(const QString &code)
{
    const QString folder = TableFolder(code);
    const QString name = FindDataFile(code, folder);
    if (name.isEmpty()) {
        QString text = QStringLiteral("表 %1 のファイルが見つかりません: フォルダ \"%2\" に名前が \"%1\" を含むファイルがありません。")
                           .arg(code, QFileInfo(folder).absoluteFilePath());
        // Only the first letter changes: for DT19 the message names ET19.
        if (code.startsWith(QLatin1Char('D')))
            text += QStringLiteral("(暗号化されたファイル \"%1\" から復号される表です。)").arg(QLatin1Char('E') + code.mid(1));
        return text;
    }
    // This open is only a probe; the file closes on return and LoadTableLines opens it again.
    QFile file(folder + name);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("表 %1 のファイル \"%2\" を読み込めません: %3")
            .arg(code, QFileInfo(file).absoluteFilePath(), file.errorString());
    return QString();
}

bool CheckTableOrReport(const QString &code, const QString &withoutTable)
{
    const QString problem = TableFileProblem(code);
    if (problem.isEmpty())
        return true;
    ReportFileProblem(ReportedFile(code), problem, withoutTable.isEmpty() ? kWithoutTable : withoutTable);
    return false;
}

bool ReadTableOrReport(const QString &code, QStringList &lines, const QString &withoutTable)
{
    if (!CheckTableOrReport(code, withoutTable))
        return false;
    try {
        lines = LoadTableLines(GetDataFilePath(code));
    } catch (const FileOpenError &error) {
        // The file can vanish or become unreadable between the check and the read, so a failed
        // open is reported here too. The caller's lines are assigned only after a successful read.
        ReportFileProblem(ReportedFile(code), error.Text(), withoutTable.isEmpty() ? kWithoutTable : withoutTable);
        return false;
    }
    return true;
}

QStringList ReadTableOrThrow(const QString &code)
{
    const QString problem = TableFileProblem(code);
    if (!problem.isEmpty())
        throw AppError(problem);
    // Unlike the check above, this can still throw FileOpenError if the file has changed since.
    return LoadTableLines(GetDataFilePath(code));
}
