// CP932 decoding and encoding.
//
// ICU's "windows-31j" converter is an IBM table: for single bytes it swaps three control
// codes (0x1A -> U+001C, 0x1C -> U+007F, 0x7F -> U+001A) and maps 0x80, 0xA0 and 0xFD..0xFF
// to its substitution character, where the Windows code page gives U+0080, U+F8F0 and
// U+F8F1..U+F8F3. A line "k=v" followed by byte 0x1C then read as "v\x7f". So single bytes
// are mapped by the table below (held to the Windows code page by
// Cp932Test.EverySingleByteAsWindowsGivesIt) and only double-byte characters, where both
// tables agree, go through ICU.
#include "datastore/Cp932.h"

#include <unicode/ucnv.h>

#include <memory>

namespace {

struct ConverterCloser {
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr OpenCp932()
{
    UErrorCode status = U_ZERO_ERROR;
    ConverterPtr conv(ucnv_open("windows-31j", &status));
    if (U_FAILURE(status))
        conv.reset();
    return conv;
}

bool IsLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsTrailByte(unsigned char b)
{
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// What the Windows code page gives for a byte it cannot map (a lead byte without a trail
// byte): its default character, the katakana middle dot.
constexpr char16_t kDefaultChar = 0x30FB;

// Decodes a run of whole double-byte characters (lead byte, trail byte) through ICU.
void AppendDoubleBytes(UConverter *conv, const char *bytes, qsizetype size, QString &out)
{
    if (size == 0)
        return;
    if (!conv) {
        for (qsizetype i = 0; i < size; i += 2)
            out.append(QChar(kDefaultChar));
        return;
    }
    ucnv_reset(conv);
    UErrorCode status = U_ZERO_ERROR;
    const qsizetype start = out.size();
    out.resize(start + size); // at most one UTF-16 unit per byte
    const int32_t n =
        ucnv_toUChars(conv, reinterpret_cast<UChar *>(out.data() + start),
                      static_cast<int32_t>(size), bytes, static_cast<int32_t>(size), &status);
    if (U_FAILURE(status)) {
        out.resize(start);
        for (qsizetype i = 0; i < size; i += 2)
            out.append(QChar(kDefaultChar));
        return;
    }
    out.resize(start + n);
}

} // namespace

char16_t Cp932SingleByte(unsigned char b)
{
    if (b < 0x80)
        return b; // ASCII and the C0 controls, 0x1A, 0x1C and 0x7F included, as they are
    if (b == 0x80)
        return 0x0080;
    if (b == 0xA0)
        return 0xF8F0;
    if (b >= 0xA1 && b <= 0xDF)
        return static_cast<char16_t>(0xFF61 + (b - 0xA1)); // half-width katakana
    if (b >= 0xFD)
        return static_cast<char16_t>(0xF8F1 + (b - 0xFD));
    return 0; // a lead byte
}

QString DecodeCp932(const QByteArray &bytes)
{
    ConverterPtr conv;
    QString out;
    out.reserve(bytes.size());
    const qsizetype n = bytes.size();
    qsizetype runStart = -1; // start of the current run of double-byte characters
    auto flush = [&](qsizetype end) {
        if (runStart < 0)
            return;
        if (!conv)
            conv = OpenCp932();
        AppendDoubleBytes(conv.get(), bytes.constData() + runStart, end - runStart, out);
        runStart = -1;
    };
    qsizetype i = 0;
    while (i < n) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (IsLeadByte(b) && i + 1 < n && IsTrailByte(static_cast<unsigned char>(bytes[i + 1]))) {
            if (runStart < 0)
                runStart = i;
            i += 2;
            continue;
        }
        flush(i);
        const char16_t c = Cp932SingleByte(b);
        out.append(QChar(c != 0 ? c : kDefaultChar));
        ++i;
    }
    flush(n);
    return out;
}

qsizetype FirstNonCp932Byte(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!IsLeadByte(b))
            continue;
        if (i + 1 < n && IsTrailByte(static_cast<unsigned char>(bytes[i + 1])))
            ++i;
        else
            return i;
    }
    return -1;
}

namespace {
// The single byte of a character, or -1 when it has none.
int SingleByteOf(char16_t c)
{
    if (c < 0x80 || c == 0x0080)
        return c;
    if (c == 0xF8F0)
        return 0xA0;
    if (c >= 0xFF61 && c <= 0xFF9F)
        return 0xA1 + (c - 0xFF61);
    if (c >= 0xF8F1 && c <= 0xF8F3)
        return 0xFD + (c - 0xF8F1);
    return -1;
}
} // namespace

QByteArray EncodeCp932(const QString &text)
{
    ConverterPtr conv;
    QByteArray out;
    out.reserve(text.size() * 2);
    const qsizetype n = text.size();
    qsizetype runStart = -1;
    auto flush = [&](qsizetype end) {
        if (runStart < 0)
            return;
        if (!conv)
            conv = OpenCp932();
        const qsizetype units = end - runStart;
        QByteArray encoded(units * 4 + 4, Qt::Uninitialized);
        int32_t written = -1;
        if (conv) {
            ucnv_reset(conv.get());
            UErrorCode status = U_ZERO_ERROR;
            written =
                ucnv_fromUChars(conv.get(), encoded.data(), static_cast<int32_t>(encoded.size()),
                                reinterpret_cast<const UChar *>(text.utf16() + runStart),
                                static_cast<int32_t>(units), &status);
            if (U_FAILURE(status))
                written = -1;
        }
        if (written < 0)
            out.append(QByteArray(units, '?'));
        else
            out.append(encoded.constData(), written);
        runStart = -1;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const int single = SingleByteOf(text.at(i).unicode());
        if (single < 0) {
            if (runStart < 0)
                runStart = i;
            continue;
        }
        flush(i);
        out.append(static_cast<char>(single));
    }
    flush(n);
    return out;
}
