#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Small fixture files written into a temporary folder, through the real file formats.

// Text as UTF-16LE bytes, optionally with a byte-order mark.
QByteArray Utf16LeBytes(const QString &text, bool withBom = false);

void WriteBytes(const QString &path, const QByteArray &bytes);
// A plain table file (UTF-16LE lines, each ending with CR LF, as a whole table ends).
void WriteTable(const QString &path, const QStringList &lines);
// The same table, encoded with the data format's keystream.
void WriteEncodedTable(const QString &path, const QStringList &lines);
// An INI file in UTF-8 with byte-order mark.
void WriteUtf8Ini(const QString &path, const QString &text);

// A temporary application folder with its "dat/" subfolder, installed as AppFolder() for the
// fixture's lifetime.
class TempAppFolder {
public:
    TempAppFolder();
    ~TempAppFolder();
    QString Path() const;    // ends in "/"
    QString DataDir() const; // Path() + "dat/"

private:
    QTemporaryDir dir_;
    QString previous_;
};

// While alive, files this process writes may grow to at most bytes: a write beyond fails
// with EFBIG, as a write to a full disk fails with ENOSPC (SIGXFSZ is ignored meanwhile).
class FileSizeLimit {
public:
    explicit FileSizeLimit(unsigned long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    unsigned long long previousSoft_ = 0;
    void (*previousHandler_)(int) = nullptr;
};

// The names of the entries of a folder, sorted (hidden ones included, "." and ".." not).
QStringList FolderEntries(const QString &folder);
