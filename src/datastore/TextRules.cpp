/*
 * Turns raw table bytes into text, lines and fields, and text back into bytes. DecodeUtf16Le
 * yields text that CutLines can divide, and a line can then go to one of two splitters that differ
 * in how they treat blanks, quotes and empty fields. TableEndProblem works on the undecoded bytes,
 * because decoding drops an odd last byte. The functions keep no state between calls.
 */
#include "datastore/TextRules.h"

QStringList CutLines(const QString &text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            // CR LF is consumed as one break; otherwise a, CR LF, b would give an extra empty line
            // between a and b.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QString DecodeUtf16Le(const QByteArray &bytes)
{
    qsizetype offset = 0;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
        offset = 2;
    // The halving rounds down: five bytes without a mark give two units, and the fifth byte is not
    // read.
    const qsizetype units = (bytes.size() - offset) / 2;
    QString text(units, Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype k = 0; k < units; ++k) {
        const auto lo = static_cast<unsigned char>(bytes[offset + 2 * k]);
        const auto hi = static_cast<unsigned char>(bytes[offset + 2 * k + 1]);
        out[k] = QChar(static_cast<char16_t>(lo | (hi << 8)));
    }
    return text;
}

QString TableEndProblem(const QByteArray &bytes)
{
    // A file holding nothing but the mark counts as empty.
    const qsizetype mark = bytes.startsWith("\xFF\xFE") ? 2 : 0;
    const qsizetype size = bytes.size() - mark;
    if (size == 0)
        return QStringLiteral("ファイルが空です (行が 1 行もありません)。");
    if (size % 2 != 0)
        return QStringLiteral("ファイルの最後 (%1 バイト目) が文字の途中で切れています。").arg(bytes.size());
    // The size is now even and not zero, so at least two bytes follow the mark. The bytes 0A 00
    // give U+000A, a line feed.
    const auto last = static_cast<char16_t>(static_cast<unsigned char>(bytes[bytes.size() - 2]) | static_cast<unsigned char>(bytes[bytes.size() - 1]) << 8);
    if (last == u'\n' || last == u'\r')
        return QString();
    return QStringLiteral("最後の行 (%1 行目) が改行で終わっていません。")
        .arg(CutLines(DecodeUtf16Le(bytes)).size());
}

QByteArray EncodeUtf16Le(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

QStringList SplitAtCommas(const QString &line)
{
    // Without this, split would return one empty field for an empty line.
    if (line.isEmpty())
        return {};
    return line.split(QLatin1Char(','), Qt::KeepEmptyParts);
}

namespace {
inline bool IsBlank(QChar c)
{
    return c.unicode() >= 0x0001 && c.unicode() <= 0x0020;
}
} // namespace

QStringList SplitCommaText(const QString &line)
{
    QStringList fields;
    const qsizetype n = line.size();
    qsizetype i = 0;
    while (i < n && IsBlank(line.at(i)))
        ++i;
    if (i >= n)
        return fields;
    const QChar quote = QLatin1Char('"');
    const QChar comma = QLatin1Char(',');
    // Each pass reads one field and then the separator after it. Blanks without a comma also end a
    // field, so the line a b,"c,d", gives four fields: a, then b, then c,d and an empty one. An
    // empty unquoted field stops on a comma, which is consumed below, so the loop advances.
    while (true) {
        QString field;
        if (i < n && line.at(i) == quote) {
            ++i;
            // A quote that is not closed takes the rest of the line.
            while (i < n) {
                if (line.at(i) == quote) {
                    if (i + 1 < n && line.at(i + 1) == quote) {
                        field.append(quote);
                        i += 2;
                        continue;
                    }
                    ++i; // closing quote
                    break;
                }
                field.append(line.at(i));
                ++i;
            }
        } else {
            const qsizetype start = i;
            while (i < n && line.at(i) != comma && !IsBlank(line.at(i)))
                ++i;
            field = line.mid(start, i - start);
        }
        fields.append(field);
        while (i < n && IsBlank(line.at(i)))
            ++i;
        if (i >= n)
            break;
        if (line.at(i) == comma) {
            ++i;
            if (i >= n) {
                fields.append(QString()); // a trailing comma adds one empty field
                break;
            }
            while (i < n && IsBlank(line.at(i)))
                ++i;
            if (i >= n)
                break; // comma, blanks, end: no further field
        }
    }
    return fields;
}
