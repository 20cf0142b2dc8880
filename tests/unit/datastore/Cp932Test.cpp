// The legacy code page: every single byte as the Windows code page 932 gives it, double-byte
// characters unchanged, and the byte-order marks of the other INI encodings.
#include "TestFiles.h"
#include "datastore/IniReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The Windows code page 932 for one byte that is not a lead byte, from its published table
// (bestfit932.txt / cp932.txt): ASCII and every C0 control as they are, 0x80 -> U+0080,
// 0xA0 -> U+F8F0, 0xA1..0xDF the half-width katakana U+FF61..U+FF9F, 0xFD..0xFF ->
// U+F8F1..U+F8F3. 0 marks a lead byte (0x81..0x9F, 0xE0..0xFC).
char16_t WindowsSingleByte(int b)
{
    if (b < 0x80)
        return static_cast<char16_t>(b);
    if (b == 0x80)
        return 0x0080;
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
        return 0;
    if (b == 0xA0)
        return 0xF8F0;
    if (b <= 0xDF)
        return static_cast<char16_t>(0xFF61 + b - 0xA1);
    return static_cast<char16_t>(0xF8F1 + b - 0xFD);
}
} // namespace

TEST(Cp932Test, EverySingleByteAsWindowsGivesIt)
{
    for (int b = 0; b < 256; ++b) {
        const char16_t expected = WindowsSingleByte(b);
        if (expected == 0)
            continue;
        const QByteArray bytes(1, static_cast<char>(b));
        EXPECT_EQ(DecodeCp932(bytes), QString(QChar(expected))) << "byte " << b;
        // Between two letters, so that a byte is never taken as part of its neighbours.
        EXPECT_EQ(DecodeCp932(QByteArray("a") + bytes + "b"),
                  QStringLiteral("a") + QChar(expected) + QStringLiteral("b"))
            << "byte " << b;
        EXPECT_EQ(EncodeCp932(QString(QChar(expected))), bytes) << "byte " << b;
    }
}

TEST(Cp932Test, DoubleByteCharactersUnchanged)
{
    const struct {
        const char *bytes;
        const char *text;
        bool roundTrip = true; // false: the character's own code is elsewhere
    } cases[] = {
        {"\x81\x40", "\u3000"},            // ideographic space
        {"\x82\xA0", "あ"},                // hiragana
        {"\x83\x5F", "ダ"},                // trail byte in the ASCII range
        {"\x88\x9F", "亜"},                // first kanji of level 1
        {"\x87\x40", "①"},                 // NEC special characters
        {"\xED\x40", "纊", false},         // NEC-selected IBM extension, written 0xFA5C
        {"\xFA\x40", "ⅰ"},                 // IBM extensions
        {"\x81\x80", "÷"},                 // trail byte 0x80
        {"\x82\xA0\xB1\x82\xA2", "あｱい"}, // half-width katakana between double bytes
        {"k=\x83\x5C\x1C", "k=ソ\x1C"},    // 0x5C as trail byte, then a control code
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DecodeCp932(QByteArray(c.bytes)), Q(c.text)) << c.text;
        if (c.roundTrip) {
            EXPECT_EQ(EncodeCp932(Q(c.text)), QByteArray(c.bytes)) << c.text;
        }
    }
}

TEST(Cp932Test, ControlCodesAfterAValueStayInTheValueAndFindTheSection)
{
    // Trimming takes U+0000..U+0020 off the ends, so a 0x1C after the value is dropped and a
    // section name holding 0x1C is found by that name.
    const IniReader ini =
        IniReader::FromText(DecodeCp932(QByteArray("[a\x1C"
                                                   "b]\r\nk=v\x1C\r\nj=w\x7F\r\n")));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("a\x1C"
                                                 "b")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("a\x1C"
                                            "b"),
                             QStringLiteral("k"), QString()),
              QStringLiteral("v"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("a\x1C"
                                            "b"),
                             QStringLiteral("j"), QString()),
              QStringLiteral("w\x7F"));
}

TEST(Cp932Test, ASecondByteOrderMarkIsTextInEveryMarkedEncoding)
{
    const QString text = QString(QChar(0xFEFF)) + Q("[s]\r\nk=v\r\n");
    QByteArray be;
    for (QChar c : text) {
        be.append(static_cast<char>(c.unicode() >> 8));
        be.append(static_cast<char>(c.unicode() & 0xFF));
    }
    const struct {
        const char *label;
        QByteArray bytes;
    } cases[] = {
        {"utf-8", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf-16le", Utf16LeBytes(text, true)},
        {"utf-16be", QByteArray("\xFE\xFF") + be},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DecodeIniBytes(c.bytes), text) << c.label;
        // The section header then starts with the mark and is no header.
        EXPECT_FALSE(IniReader::FromText(DecodeIniBytes(c.bytes)).SectionExists(Q("s"))) << c.label;
    }
}

TEST(Cp932, FirstByteThatBeginsNoCharacter)
{
    const struct {
        QByteArray bytes;
        qsizetype at;
    } cases[] = {
        {QByteArray("abc\x82\xA0\xB1"), -1},  // ASCII, a double-byte character, half-width kana
        {QByteArray("ab\x82"), 2},            // a lead byte at the very end
        {QByteArray("\x82\xA0x\x82\r\n"), 3}, // a lead byte before a line break
        {QByteArray("\xE3\x81\x82"), 2},      // UTF-8 without its mark: E3 81 pair, 82 alone
        {QByteArray(), -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstNonCp932Byte(c.bytes), c.at) << c.bytes.toHex().toStdString();
}
