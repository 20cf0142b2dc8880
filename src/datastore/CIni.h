#pragma once

#include <QString>
#include <QStringList>

class IniReader;

// One INI file, named by its path; read afresh on every call.
class CIni {
public:
    explicit CIni(const QString &path)
        : path_(path) {}

    // Appends the values of the section's lines to list, in order: a key line gives its value,
    // a line without "=" an empty text, a repeated key its first value again. A missing file
    // or section leaves list unchanged.
    void ReadValues(const QString &section, QStringList &list) const;
    // The same from a file already read, for a caller that reads several sections of it.
    static void ReadValues(const IniReader &ini, const QString &section, QStringList &list);

    QString Path() const { return path_; }

private:
    QString path_;
};
