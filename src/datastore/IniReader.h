#pragma once

#include "datastore/Cp932.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// How an INI file's bytes become text.
enum class IniEncoding {
    FromByteOrderMark, // UTF-8 / UTF-16 LE / UTF-16 BE by their mark; without one, CP932
    Utf16Le,           // always UTF-16 little-endian (a leading mark is skipped)
};

// An INI file read once into memory; it never writes. Sections and keys are matched without
// regard to letter case and the first occurrence wins. A missing file has no sections.
class IniReader {
public:
    explicit IniReader(const QString &path, IniEncoding encoding = IniEncoding::FromByteOrderMark);

    // Parses text that is already decoded (used by the constructor and by tests).
    static IniReader FromText(const QString &text);

    bool SectionExists(const QString &section) const;
    // The key of each line of the section in order; empty text for a line without "=".
    QStringList ReadSectionKeys(const QString &section) const;
    // The section's lines as stored: key lines as key=value, other lines whole.
    QStringList ReadSectionLines(const QString &section) const;
    // The value of the first key line of the section whose key matches; default otherwise.
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // The section names in file order, a repeated name as often as it occurs.
    QStringList SectionNames() const;

private:
    IniReader() = default;
    void Parse(const QString &text);

    struct Entry {
        bool hasKey = false;
        QString key;   // trimmed text before the first "="
        QString value; // trimmed text after it
        QString whole; // the line as stored
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
        // Case-folded key -> index of its first entry: a read is one look-up, so reading
        // every key of a large section stays linear.
        QHash<QString, qsizetype> firstOfKey;
    };
    const Section *Find(const QString &section) const;

    std::vector<Section> sections_;
    QHash<QString, qsizetype> firstOfSection_; // case-folded name -> first section
};

// Decodes the bytes of an INI file by its byte-order mark, or as CP932 without one.
QString DecodeIniBytes(const QByteArray &bytes);
