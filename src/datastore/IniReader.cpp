/*
 * Turns the bytes of an INI file into text and answers lookups from that text. Parse cuts the text
 * into lines and sections kept as offsets into text_, then BuildIndexes fills the hash tables and
 * notes repeated names. Lookups go from a section name to its range of lines, then to a key by a
 * short scan or through keyIndex_, depending on the size of the section. Names, keys and values
 * are trimmed views cut from text_ on demand, so text_ must stay unchanged once Parse has run.
 */
#include "datastore/IniReader.h"

#include "datastore/Cp932.h"
#include "datastore/MixBits.h"
#include "datastore/TextRules.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

QString DecodeIniBytes(const QByteArray &bytes)
{
    // The mark itself is cut off here; anything after it is text, a second mark included,
    // in all three encodings alike.
    auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const auto decodeAfterMark = [&](QStringDecoder::Encoding encoding, qsizetype markSize) {
        // By default the decoder drops a leading mark by itself. The flag turns that off, since
        // the file's own mark is already cut off and a second one has to survive as text.
        QStringDecoder decoder(encoding, QStringDecoder::Flag::ConvertInitialBom);
        return QString(decoder(QByteArrayView(bytes).sliced(markSize)));
    };
    if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF)
        return decodeAfterMark(QStringDecoder::Utf8, 3);
    // Here the bytes are passed on with their mark, unlike in the other two marked cases.
    if (bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE)
        return DecodeUtf16Le(bytes);
    if (bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF)
        return decodeAfterMark(QStringDecoder::Utf16BE, 2);
    // An empty file, or one too short to hold a mark, ends up here too.
    return DecodeCp932(bytes);
}

IniReader::IniReader(const QString &path, IniEncoding encoding)
{
    QString text;
    {
        QFile file(path);
        // After this return no table has been reserved. IndexTable::Find answers -1 for a table
        // without cells, so every lookup still works and gives its default or an empty list.
        if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
            return; // a file that is not there gives an object without sections
        // The bytes go as soon as they are decoded: the text alone is kept.
        const QByteArray bytes = file.readAll();
        text = encoding == IniEncoding::Utf16Le ? DecodeUtf16Le(bytes) : DecodeIniBytes(bytes);
    }
    Parse(std::move(text));
}

IniReader IniReader::FromText(const QString &text)
{
    IniReader reader;
    reader.Parse(text);
    return reader;
}

namespace {

// Tabs and other control characters count as blanks, but the ideographic space U+3000 does not: it
// stays part of a name or value.
bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

// The span [begin, end) of text without the INI rules' blanks (U+0000..U+0020) at both ends.
void Trim(const QChar *text, qsizetype &begin, qsizetype &end)
{
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
}

// A hash of text as compared without regard to letter case: code point by code point, each
// simply case-folded, as QStringView::compare(..., Qt::CaseInsensitive) compares them.
size_t FoldedHash(QStringView text, size_t seed)
{
    // Names that SameIgnoringCase calls equal must get equal hashes, or a lookup would miss them.
    // The seed keeps the same key in different sections apart.
    quint64 h = 0xcbf29ce484222325ull ^ seed;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A valid surrogate pair is folded as one code point; a lone surrogate is hashed as it
        // stands.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        h = (h ^ QChar::toCaseFolded(c)) * 0x100000001b3ull;
    }
    return static_cast<size_t>(MixBits(h));
}

bool SameIgnoringCase(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The size is a power of two so that a hash can be masked into a slot. For example, 5 entries need
// 5 + 2 = 7 and get 8 cells, while 6 need 6 + 3 = 9 and get 16. The table never grows afterwards,
// so count must cover every later insert; the cells left empty are what ends a probe.
void IniReader::IndexTable::Reserve(size_t count)
{
    size_t size = 8;
    while (size < count + count / 2) // at most two thirds full
        size *= 2;
    cells.assign(size, Cell{});
}

namespace {
// The slot is taken from the low bits of the hash and the tag from the high ones, so names that
// collide on a slot are mostly told apart by their tags.
quint32 HashTag(size_t hash)
{
    return static_cast<quint32>(static_cast<quint64>(hash) >> 32);
}
} // namespace

void IniReader::IndexTable::Prefetch(size_t hash) const
{
    __builtin_prefetch(&cells[hash & (cells.size() - 1)]);
}

template <class Equal>
qsizetype IniReader::IndexTable::Find(size_t hash, Equal equal) const
{
    // Without cells the mask would wrap around to the largest size_t and the probe would read
    // outside the vector.
    if (cells.empty())
        return -1;
    const size_t mask = cells.size() - 1;
    const quint32 tag = HashTag(hash);
    // A probe may stop at the first empty cell because entries are never removed. The stored index
    // is one too high, hence the - 1 before it is compared or returned.
    for (size_t slot = hash & mask; cells[slot].index != 0; slot = (slot + 1) & mask)
        if (cells[slot].tag == tag && equal(static_cast<qsizetype>(cells[slot].index) - 1))
            return static_cast<qsizetype>(cells[slot].index) - 1;
    return -1;
}

// Needs a prior Reserve. Because the first entry of a name stays in place, inserting in file order
// is what makes the first occurrence win.
template <class Equal>
qsizetype IniReader::IndexTable::InsertFirst(size_t hash, qsizetype index, Equal equal)
{
    const size_t mask = cells.size() - 1;
    const quint32 tag = HashTag(hash);
    size_t slot = hash & mask;
    for (; cells[slot].index != 0; slot = (slot + 1) & mask)
        if (cells[slot].tag == tag && equal(static_cast<qsizetype>(cells[slot].index) - 1))
            return static_cast<qsizetype>(cells[slot].index) - 1; // an earlier one of the same name wins
    cells[slot] = Cell{static_cast<quint32>(index + 1), tag};
    return -1;
}

void IniReader::Parse(QString text)
{
    text_ = std::move(text);
    const QChar *chars = text_.constData();
    const qsizetype size = text_.size();
    bool inSection = false;
    // Lines end at CR LF, a lone CR or a lone LF (the rules of every text of the program).
    for (qsizetype pos = 0; pos < size;) {
        qsizetype end = pos;
        while (end < size && chars[end] != QLatin1Char('\r') && chars[end] != QLatin1Char('\n'))
            ++end;
        qsizetype next = end;
        // CR LF is skipped as one line end, so it does not produce an empty line in between.
        if (next < size)
            next += chars[next] == QLatin1Char('\r') && next + 1 < size && chars[next + 1] == QLatin1Char('\n') ? 2 : 1;
        qsizetype begin = pos;
        pos = next;
        Trim(chars, begin, end);
        if (begin == end || chars[begin] == QLatin1Char(';'))
            continue;
        // The closing bracket has to be the last character after trimming. A line such as "[A] x"
        // is therefore no header and is stored as an ordinary line of the current section. "[]"
        // opens a section with an empty name.
        if (chars[begin] == QLatin1Char('[') && chars[end - 1] == QLatin1Char(']') && end - begin >= 2) {
            qsizetype nameBegin = begin + 1;
            qsizetype nameEnd = end - 1;
            Trim(chars, nameBegin, nameEnd);
            // The section starts at the next line to be stored. A repeated header gets an entry of
            // its own, so its lines are not merged into the earlier section.
            sections_.push_back(Section{nameBegin, nameEnd - nameBegin, static_cast<qsizetype>(lines_.size())});
            inSection = true;
            continue;
        }
        if (!inSection)
            continue; // lines before the first section header
        // Keeps the length and the position of "=" within the qint32 fields of Line.
        end = std::min(end, begin + kMaxLineLength);
        const QStringView line(chars + begin, end - begin);
        // Only the first "=" splits a line: "a=b=c" has the key "a" and the value "b=c". A line
        // that starts with "=" has equals 0 and still counts as a key line, with an empty key.
        lines_.push_back(Line{begin, static_cast<qint32>(end - begin),
                              static_cast<qint32>(line.indexOf(QLatin1Char('=')))});
    }
    lines_.shrink_to_fit();
    sections_.shrink_to_fit();
    BuildIndexes();
}

// Runs once, after all lines and sections are stored, since EndLine needs the start of the
// following section.
void IniReader::BuildIndexes()
{
    sectionIndex_.Reserve(sections_.size());
    // Counts just the key lines that the second pass will insert. Both passes must leave out the
    // same small sections, or keyIndex_ would be reserved too small.
    size_t keyLines = 0;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const qsizetype first = sections_[s].firstLine;
        const qsizetype end = EndLine(static_cast<qsizetype>(s));
        if (end - first <= kScannedSection)
            continue;
        for (qsizetype l = first; l < end; ++l)
            keyLines += lines_[static_cast<size_t>(l)].equals >= 0 ? 1 : 0;
    }
    keyIndex_.Reserve(keyLines);
    // The hashes of the section names first, so that the cell each section goes to can be
    // fetched from memory a few sections ahead: a table of millions of cells misses the cache
    // at nearly every insert, and waiting for each miss in turn made reading grow faster than
    // the file.
    std::vector<size_t> nameHashes(sections_.size());
    for (size_t s = 0; s < sections_.size(); ++s)
        nameHashes[s] = FoldedHash(NameOf(sections_[s]), 0);
    constexpr size_t kAhead = 16; // sections between the fetch of a cell and its insert
    for (size_t s = 0; s < sections_.size(); ++s) {
        if (s + kAhead < sections_.size())
            sectionIndex_.Prefetch(nameHashes[s + kAhead]);
        const QStringView name = NameOf(sections_[s]);
        const qsizetype earlier =
            sectionIndex_.InsertFirst(nameHashes[s], static_cast<qsizetype>(s), [&](qsizetype other) {
                return SameIgnoringCase(NameOf(sections_[static_cast<size_t>(other)]), name);
            });
        if (earlier >= 0)
            NoteRepeat(RepeatAt{sections_[s].nameBegin, sections_[static_cast<size_t>(earlier)].nameBegin,
                                static_cast<qsizetype>(s), -1});
        const qsizetype first = sections_[s].firstLine;
        const qsizetype end = EndLine(static_cast<qsizetype>(s));
        if (end - first <= kScannedSection) {
            // A small section is searched line by line; its repeated keys are found here, by
            // their hashes first.
            size_t hashes[kScannedSection];
            for (qsizetype l = first; l < end; ++l) {
                const Line &line = lines_[static_cast<size_t>(l)];
                if (line.equals < 0)
                    continue;
                const QStringView key = KeyOf(line);
                // Seed 0 is enough here, as these hashes are compared only within this section.
                const size_t hash = FoldedHash(key, 0);
                hashes[l - first] = hash;
                for (qsizetype m = first; m < l; ++m) {
                    const Line &other = lines_[static_cast<size_t>(m)];
                    // The test of equals comes first because hashes has no value for lines without
                    // "=".
                    if (other.equals >= 0 && hashes[m - first] == hash && SameIgnoringCase(KeyOf(other), key)) {
                        NoteRepeat(RepeatAt{line.begin, other.begin, static_cast<qsizetype>(s), l});
                        // The scan starts at the top of the section, so a third occurrence is also
                        // reported against the first and not the second.
                        break;
                    }
                }
            }
            continue;
        }
        for (qsizetype l = first; l < end; ++l) {
            const Line &line = lines_[static_cast<size_t>(l)];
            if (line.equals < 0)
                continue;
            const QStringView key = KeyOf(line);
            // Another line of the same key in this section: only lines of this section are
            // at or after its first line in the table (sections are visited in order).
            const qsizetype earlierLine = keyIndex_.InsertFirst(FoldedHash(key, s + 1), l, [&](qsizetype other) {
                return other >= first && SameIgnoringCase(KeyOf(lines_[static_cast<size_t>(other)]), key);
            });
            if (earlierLine >= 0)
                NoteRepeat(RepeatAt{line.begin, lines_[static_cast<size_t>(earlierLine)].begin,
                                    static_cast<qsizetype>(s), l});
        }
    }
}

void IniReader::NoteRepeat(const RepeatAt &repeat)
{
    // Only the details are capped; repeatCount_ goes on counting. Sections are visited in order,
    // each header before its keys, so the ones kept are the first in the file.
    if (repeats_.size() < static_cast<size_t>(kRepeatsKept))
        repeats_.push_back(repeat);
    ++repeatCount_;
}

// Sorting indexes instead of the positions lets one pass over the text serve all of them, while
// the results keep the caller's order.
std::vector<int> IniReader::LineNumbersAt(std::vector<qsizetype> positions) const
{
    std::vector<int> numbers(positions.size(), 0);
    const QChar *chars = text_.constData();
    const qsizetype size = text_.size();
    int line = 1;
    qsizetype pos = 0;
    // The positions in ascending order, each answered as the scan passes it.
    std::vector<size_t> order(positions.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return positions[a] < positions[b]; });
    for (size_t i : order) {
        for (; pos < positions[i] && pos < size; ++pos) {
            // In CR LF only the LF counts, so the pair adds one line, as in Parse.
            if (chars[pos] == QLatin1Char('\n') || (chars[pos] == QLatin1Char('\r') && !(pos + 1 < size && chars[pos + 1] == QLatin1Char('\n'))))
                ++line;
        }
        numbers[i] = line;
    }
    return numbers;
}

std::vector<IniReader::Repeat> IniReader::Repeats() const
{
    std::vector<qsizetype> positions;
    for (const RepeatAt &r : repeats_) {
        // Each repeat adds two positions, so the line numbers of repeat i come back at 2 * i
        // (later) and 2 * i + 1 (first).
        positions.push_back(r.at);
        positions.push_back(r.firstAt);
    }
    const std::vector<int> numbers = LineNumbersAt(positions);
    std::vector<Repeat> repeats;
    for (size_t i = 0; i < repeats_.size(); ++i) {
        const RepeatAt &r = repeats_[i];
        Repeat repeat;
        repeat.section = NameOf(sections_[static_cast<size_t>(r.section)]).toString();
        if (r.line >= 0)
            repeat.key = KeyOf(lines_[static_cast<size_t>(r.line)]).toString();
        repeat.line = numbers[2 * i];
        repeat.firstLine = numbers[2 * i + 1];
        repeats.push_back(repeat);
    }
    return repeats;
}

QStringView IniReader::NameOf(const Section &s) const
{
    return QStringView(text_).sliced(s.nameBegin, s.nameLength);
}

// Only for lines with equals >= 0; with -1 the span would end before it begins. For " Key = 5 " at
// the start of the text, Parse stores begin 1, length 7 and equals 4. The key span [1, 5) is
// trimmed to [1, 4), "Key", and ValueOf trims [6, 8) to [7, 8), "5".
QStringView IniReader::KeyOf(const Line &line) const
{
    qsizetype begin = line.begin;
    qsizetype end = line.begin + line.equals;
    Trim(text_.constData(), begin, end);
    return QStringView(text_).sliced(begin, end - begin);
}

QStringView IniReader::ValueOf(const Line &line) const
{
    qsizetype begin = line.begin + line.equals + 1;
    qsizetype end = line.begin + line.length;
    Trim(text_.constData(), begin, end);
    return QStringView(text_).sliced(begin, end - begin);
}

// Blanks around the first "=" are dropped, so "Key = 5" comes back as "Key=5".
QString IniReader::Whole(const Line &line) const
{
    if (line.equals < 0)
        return QStringView(text_).sliced(line.begin, line.length).toString();
    const QStringView key = KeyOf(line);
    const QStringView value = ValueOf(line);
    QString whole;
    whole.reserve(key.size() + 1 + value.size());
    whole.append(key).append(QLatin1Char('=')).append(value);
    return whole;
}

// Sections store no end of their own: each runs up to the start of the next, and the last one to
// the end of lines_. A header followed directly by another gives an empty range.
qsizetype IniReader::EndLine(qsizetype section) const
{
    const size_t next = static_cast<size_t>(section) + 1;
    return next < sections_.size() ? sections_[next].firstLine : static_cast<qsizetype>(lines_.size());
}

qsizetype IniReader::FindSection(QStringView name) const
{
    return sectionIndex_.Find(FoldedHash(name, 0), [&](qsizetype s) {
        return SameIgnoringCase(NameOf(sections_[static_cast<size_t>(s)]), name);
    });
}

bool IniReader::SectionExists(const QString &section) const
{
    return FindSection(section) >= 0;
}

// An unknown section and one without lines both give an empty list. Repeated keys are all listed,
// though ReadString reads only the first of them.
QStringList IniReader::ReadSectionKeys(const QString &section) const
{
    QStringList keys;
    const qsizetype s = FindSection(section);
    if (s < 0)
        return keys;
    for (qsizetype l = sections_[static_cast<size_t>(s)].firstLine; l < EndLine(s); ++l) {
        const Line &line = lines_[static_cast<size_t>(l)];
        keys.append(line.equals >= 0 ? KeyOf(line).toString() : QString());
    }
    return keys;
}

QStringList IniReader::ReadSectionLines(const QString &section) const
{
    QStringList lines;
    const qsizetype s = FindSection(section);
    if (s < 0)
        return lines;
    for (qsizetype l = sections_[static_cast<size_t>(s)].firstLine; l < EndLine(s); ++l)
        lines.append(Whole(lines_[static_cast<size_t>(l)]));
    return lines;
}

// def is returned only when the section or key is not found. A key with nothing after its "="
// gives an empty text instead.
QString IniReader::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const qsizetype s = FindSection(section);
    if (s < 0)
        return def;
    const qsizetype first = sections_[static_cast<size_t>(s)].firstLine;
    const qsizetype end = EndLine(s);
    // This must be the same limit as in BuildIndexes: the keys of small sections are not in
    // keyIndex_, so looking there would miss them.
    if (end - first <= kScannedSection) {
        for (qsizetype l = first; l < end; ++l) {
            const Line &line = lines_[static_cast<size_t>(l)];
            if (line.equals >= 0 && SameIgnoringCase(KeyOf(line), key))
                return ValueOf(line).toString();
        }
        return def;
    }
    // The seed must match the one used for the insert, the section's index plus 1. The range check
    // rejects a line of another section whose hash happens to agree.
    const qsizetype found = keyIndex_.Find(FoldedHash(key, static_cast<size_t>(s) + 1), [&](qsizetype l) {
        return l >= first && l < end && SameIgnoringCase(KeyOf(lines_[static_cast<size_t>(l)]), key);
    });
    return found < 0 ? def : ValueOf(lines_[static_cast<size_t>(found)]).toString();
}

QStringList IniReader::SectionNames() const
{
    QStringList names;
    for (const Section &s : sections_)
        names.append(NameOf(s).toString());
    return names;
}
