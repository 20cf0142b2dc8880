#include "datastore/IniReader.h"

#include "datastore/Cp932.h"
#include "datastore/TextRules.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// The trimming of the INI rules: characters U+0000..U+0020 at both ends.
QString TrimControl(const QString &s)
{
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && s.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && s.at(end - 1).unicode() <= 0x20)
        --end;
    return s.mid(begin, end - begin);
}

} // namespace

QString DecodeIniBytes(const QByteArray &bytes)
{
    // The mark itself is cut off here; anything after it is text, a second mark included,
    // in all three encodings alike.
    auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(bytes.at(i)); };
    const auto decodeAfterMark = [&](QStringDecoder::Encoding encoding, qsizetype markSize) {
        QStringDecoder decoder(encoding, QStringDecoder::Flag::ConvertInitialBom);
        return QString(decoder(QByteArrayView(bytes).sliced(markSize)));
    };
    if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF)
        return decodeAfterMark(QStringDecoder::Utf8, 3);
    if (bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE)
        return DecodeUtf16Le(bytes);
    if (bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF)
        return decodeAfterMark(QStringDecoder::Utf16BE, 2);
    return DecodeCp932(bytes);
}

IniReader::IniReader(const QString &path, IniEncoding encoding)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        return; // a file that is not there gives an object without sections
    const QByteArray bytes = file.readAll();
    Parse(encoding == IniEncoding::Utf16Le ? DecodeUtf16Le(bytes) : DecodeIniBytes(bytes));
}

IniReader IniReader::FromText(const QString &text)
{
    IniReader reader;
    reader.Parse(text);
    return reader;
}

void IniReader::Parse(const QString &text)
{
    Section *current = nullptr;
    for (const QString &raw : CutLines(text)) {
        const QString line = TrimControl(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            sections_.push_back(Section{TrimControl(line.mid(1, line.size() - 2)), {}, {}});
            current = &sections_.back();
            const QString folded = current->name.toCaseFolded();
            if (!firstOfSection_.contains(folded))
                firstOfSection_.insert(folded, static_cast<qsizetype>(sections_.size() - 1));
            continue;
        }
        if (!current)
            continue; // lines before the first section header
        Entry entry;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0) {
            entry.hasKey = true;
            entry.key = TrimControl(line.left(eq));
            entry.value = TrimControl(line.mid(eq + 1));
            entry.whole = entry.key + QLatin1Char('=') + entry.value;
            const QString folded = entry.key.toCaseFolded();
            if (!current->firstOfKey.contains(folded))
                current->firstOfKey.insert(folded, static_cast<qsizetype>(current->entries.size()));
        } else {
            entry.whole = line;
        }
        current->entries.push_back(std::move(entry));
    }
}

const IniReader::Section *IniReader::Find(const QString &section) const
{
    const auto found = firstOfSection_.constFind(section.toCaseFolded());
    return found == firstOfSection_.cend() ? nullptr : &sections_[static_cast<size_t>(found.value())];
}

bool IniReader::SectionExists(const QString &section) const
{
    return Find(section) != nullptr;
}

QStringList IniReader::ReadSectionKeys(const QString &section) const
{
    QStringList keys;
    if (const Section *s = Find(section))
        for (const Entry &e : s->entries)
            keys.append(e.hasKey ? e.key : QString());
    return keys;
}

QStringList IniReader::ReadSectionLines(const QString &section) const
{
    QStringList lines;
    if (const Section *s = Find(section))
        for (const Entry &e : s->entries)
            lines.append(e.whole);
    return lines;
}

QString IniReader::ReadString(const QString &section, const QString &key, const QString &def) const
{
    if (const Section *s = Find(section)) {
        const auto found = s->firstOfKey.constFind(key.toCaseFolded());
        if (found != s->firstOfKey.cend())
            return s->entries[static_cast<size_t>(found.value())].value;
    }
    return def;
}

QStringList IniReader::SectionNames() const
{
    QStringList names;
    for (const Section &s : sections_)
        names.append(s.name);
    return names;
}
