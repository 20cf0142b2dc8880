#pragma once

#include "datastore/Cp932.h"

#include <QString>
#include <QStringList>
#include <QStringView>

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

    // A section name, or a key within a section, that occurs again: reads find the first
    // occurrence and never the later one, so a later value is silently not used.
    struct Repeat {
        QString section;   // the section's name as written at the later occurrence
        QString key;       // the key; empty for a repeated section header
        int line = 0;      // 1-based line of the later occurrence
        int firstLine = 0; // 1-based line of the first
    };
    // The first few repeats in file order (at most kRepeatsKept), and how many there are.
    static constexpr int kRepeatsKept = 5;
    std::vector<Repeat> Repeats() const;
    qsizetype RepeatCount() const { return repeatCount_; }

private:
    IniReader() = default;
    void Parse(QString text);

    // The reader keeps the decoded text once and describes it by positions: a file of
    // millions of small sections costs a few dozen bytes per line beside its text, and no
    // string, list or hash of its own per section.
    struct Line {
        qsizetype begin = 0; // the trimmed line, in text_
        qint32 length = 0;   // a line is cut at kMaxLineLength characters
        qint32 equals = -1;  // position of the first "=" within the line; -1 for none
    };
    static constexpr qsizetype kMaxLineLength = 0x7FFFFFFF;
    // The key lines of a section of at most this many lines are found by scanning it, not
    // through keyIndex_: a file of millions of small sections then fills one table, not two.
    static constexpr qsizetype kScannedSection = 8;
    struct Section {
        qsizetype nameBegin = 0; // the trimmed name between the brackets, in text_
        qsizetype nameLength = 0;
        qsizetype firstLine = 0; // its lines are lines_[firstLine, next section's firstLine)
    };
    // An open-addressing table of indexes (linear probing), keyed by a case-folded hash and
    // compared through the text: the first section of each name, the first key line of each
    // (section, key). Each cell keeps the upper half of its hash, so that a probe compares
    // texts (far apart in memory) only when the hashes agree: without it every probe of a
    // file of millions of sections missed the cache twice, and reading grew worse than
    // linearly with the file.
    struct IndexTable {
        struct Cell {
            quint32 index = 0; // index + 1; 0 is empty
            quint32 tag = 0;   // the upper 32 bits of the hash
        };
        std::vector<Cell> cells;
        void Reserve(size_t count);
        void Prefetch(size_t hash) const; // the cell a hash starts at, into the cache
        template <class Equal>
        qsizetype Find(size_t hash, Equal equal) const;
        // Inserts index unless an earlier one of the same name is there: returns that
        // earlier one, or -1 when index was inserted.
        template <class Equal>
        qsizetype InsertFirst(size_t hash, qsizetype index, Equal equal);
    };

    QStringView NameOf(const Section &s) const;
    QStringView KeyOf(const Line &line) const;   // trimmed text before the first "="
    QStringView ValueOf(const Line &line) const; // trimmed text after it
    QString Whole(const Line &line) const;       // key=value, or the line
    qsizetype EndLine(qsizetype section) const;
    qsizetype FindSection(QStringView name) const; // -1 when there is none
    void BuildIndexes();
    struct RepeatAt;
    void NoteRepeat(const RepeatAt &repeat);

    // 1-based line numbers of positions in text_, counted as Parse cuts lines.
    std::vector<int> LineNumbersAt(std::vector<qsizetype> positions) const;

    QString text_;
    // Where the first few repeats are: the later and the first occurrence (positions in
    // text_ of the trimmed line or name), and whether it is a key line.
    struct RepeatAt {
        qsizetype at = 0;
        qsizetype firstAt = 0;
        qsizetype section = 0; // index into sections_
        qsizetype line = -1;   // index into lines_ for a key; -1 for a section header
    };
    std::vector<RepeatAt> repeats_;
    qsizetype repeatCount_ = 0;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    IndexTable sectionIndex_; // -> index into sections_
    IndexTable keyIndex_;     // -> index into lines_
};

// Decodes the bytes of an INI file by its byte-order mark, or as CP932 without one.
QString DecodeIniBytes(const QByteArray &bytes);
