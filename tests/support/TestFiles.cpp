/*
 * Writes fixture files and changes process-wide settings for the length of a test. The table
 * writers turn lines into one text, encode it as UTF-16LE, and hand the bytes to WriteBytes, which
 * throws when it cannot write them. TempAppFolder and FileSizeLimit save the current setting when
 * built and put it back when destroyed, so nested ones must end in reverse order.
 */
#include "TestFiles.h"

#include "datastore/CEnDecryption.h"
#include "datastore/TextRules.h"
#include "platform/AppFolder.h"

#include <QDir>
#include <QFile>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>

QByteArray Utf16LeBytes(const QString &text, bool withBom)
{
    return (withBom ? QByteArray("\xFF\xFE", 2) : QByteArray()) + EncodeUtf16Le(text);
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture " + path.toStdString());
}

namespace {
// The lines of a whole table: each ends with a line break, the last one too.
QString TableText(const QStringList &lines)
{
    // {"a", "b"} becomes "a\r\nb\r\n"; no lines give an empty file, not a lone line break.
    return lines.isEmpty() ? QString() : lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
} // namespace

void WriteTable(const QString &path, const QStringList &lines)
{
    WriteBytes(path, Utf16LeBytes(TableText(lines)));
}

void WriteEncodedTable(const QString &path, const QStringList &lines)
{
    // The keystream works on the encoded bytes, not on the text.
    WriteBytes(path, CEnDecryption::ApplyKeystream(Utf16LeBytes(TableText(lines))));
}

void WriteUtf8Ini(const QString &path, const QString &text)
{
    WriteBytes(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
}

TempAppFolder::TempAppFolder()
    : previous_(AppFolder())
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    QDir(dir_.path()).mkpath(QStringLiteral("dat"));
    SetAppFolder(dir_.path());
}

TempAppFolder::~TempAppFolder()
{
    // Runs before dir_ is destroyed, so AppFolder() never names the removed folder.
    SetAppFolder(previous_);
}

QString TempAppFolder::Path() const
{
    return dir_.path() + QLatin1Char('/');
}

QString TempAppFolder::DataDir() const
{
    return Path() + QStringLiteral("dat/");
}

FileSizeLimit::FileSizeLimit(unsigned long long bytes)
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    previousSoft_ = limit.rlim_cur;
    // Only the soft limit is lowered; the hard one stays, so the destructor may raise it again.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // By default this signal ends the process; ignored, it lets the write return its error.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = previousSoft_;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

QStringList FolderEntries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}
