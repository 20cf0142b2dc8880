/*
 * Pins down how IniReader turns INI text into sections, lines, keys and values, and how
 * CIni::ReadValues passes such values on. Parsing rules are tested on strings through FromText,
 * while encodings and absent files need a path, so those tests work in a QTemporaryDir. Reads find
 * the first of a repeated section or key; the later ones show up in Repeats and RepeatCount.
 */
#include "TestFiles.h"
#include "datastore/CIni.h"
#include "datastore/IniReader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

TEST(IniReader, ReadingRules)
{
    // The blanks inside the brackets and around key and value are there to be trimmed, and one
    // comment is indented to show that leading blanks do not hide the semicolon.
    const IniReader ini = IniReader::FromText(Q(
        "orphan=before any section\r\n"
        "[ 処分費目 ]\r\n"
        "  ; a comment\r\n"
        "; another\r\n"
        "\r\n"
        "コンクリート塊\r\n"
        "  key  =  value  \r\n"
        "Key=second\r\n"
        "a=b=c\r\n"
        "[Other]\r\n"
        "x=1\r\n"
        "[other]\r\n"
        "x=2\r\n"));
    EXPECT_TRUE(ini.SectionExists(Q("処分費目")));
    EXPECT_TRUE(ini.SectionExists(Q("OTHER")));
    // A line ahead of the first heading belongs to no section and does not create one.
    EXPECT_FALSE(ini.SectionExists(Q("orphan")));
    // Comments and blank lines are gone, and a key line comes back rebuilt without the blanks
    // around its equals sign.
    EXPECT_EQ(ini.ReadSectionLines(Q("処分費目")),
              (QStringList{Q("コンクリート塊"), Q("key=value"), Q("Key=second"), Q("a=b=c")}));
    // A line without an equals sign yields an empty key, so keys and lines stay parallel by index.
    EXPECT_EQ(ini.ReadSectionKeys(Q("処分費目")),
              (QStringList{QString(), Q("key"), Q("Key"), Q("a")}));
    EXPECT_EQ(ini.ReadString(Q("処分費目"), Q("KEY"), Q("d")), Q("value")); // first wins
    // Just the first equals sign splits the line; later ones are part of the value.
    EXPECT_EQ(ini.ReadString(Q("処分費目"), Q("a"), Q("d")), Q("b=c"));
    EXPECT_EQ(ini.ReadString(Q("処分費目"), Q("missing"), Q("d")), Q("d"));
    EXPECT_EQ(ini.ReadString(Q("nosuch"), Q("x"), Q("d")), Q("d"));
    EXPECT_EQ(ini.ReadString(Q("other"), Q("x"), Q("d")), Q("1")); // a repeated section is never reached
    EXPECT_TRUE(ini.ReadSectionLines(Q("nosuch")).isEmpty());
}

TEST(IniReader, EncodingsByByteOrderMarkAndCp932Without)
{
    QTemporaryDir dir;
    const QString text = Q("[区分]\r\n名前=ﾀﾞﾝﾌﾟ４t\r\n");
    const QString path = dir.path() + QStringLiteral("/t.ini");
    // One text in four byte forms. It mixes half-width katakana with a full-width digit, so the
    // check also shows that values keep their character width.
    const struct {
        const char *label;
        QByteArray bytes;
    } cases[] = {
        {"utf-8 bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"utf-16le bom", Utf16LeBytes(text, true)},
        {"utf-16be bom", QByteArray("\xFE\xFF") + [&] {
             QByteArray be;
             for (QChar c : text) {
                 // High byte first: 区 is U+533A and becomes 53 3A.
                 be.append(static_cast<char>(c.unicode() >> 8));
                 be.append(static_cast<char>(c.unicode() & 0xFF));
             }
             return be;
         }()},
        {"cp932", EncodeCp932(text)},
    };
    for (const auto &c : cases) {
        // The path is the same for all cases, so the encoding can be told from the bytes alone.
        WriteBytes(path, c.bytes);
        EXPECT_EQ(IniReader(path).ReadString(Q("区分"), Q("名前"), QString()), Q("ﾀﾞﾝﾌﾟ４t"))
            << c.label;
    }
}

TEST(IniReader, FixedUtf16LeEncodingAndMissingFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/db.txt");
    // Even with the encoding given, a leading mark has to be dropped; left in front of the bracket
    // it would keep the first line from being seen as a heading.
    WriteBytes(path, Utf16LeBytes(Q("[10t DID無]\r\n0,0.1\r\n"), true));
    EXPECT_EQ(IniReader(path, IniEncoding::Utf16Le).ReadSectionLines(Q("10t DID無")),
              QStringList{Q("0,0.1")});
    WriteBytes(path, Utf16LeBytes(Q("[s]\r\nk=v\r\n"), false)); // no mark required
    EXPECT_EQ(IniReader(path, IniEncoding::Utf16Le).ReadString(Q("s"), Q("k"), QString()), Q("v"));
    EXPECT_FALSE(IniReader(dir.path() + QStringLiteral("/none.ini")).SectionExists(Q("s")));
    EXPECT_FALSE(IniReader(dir.path()).SectionExists(Q("s"))); // a folder reads as no file
}

TEST(CIni, ReadValuesAppendsValuesInOrder)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/list.ini");
    WriteUtf8Ini(path, Q("[項目]\r\n0=コンクリート塊\r\nbare line\r\n1=アスファルト\r\n0=again\r\n"));
    QStringList list{Q("kept")};
    CIni(path).ReadValues(Q("項目"), list);
    // Values are looked up by key, one for each line: the bare line has no key and gives an empty
    // string, and the second 0 finds the first value again instead of "again".
    EXPECT_EQ(list, (QStringList{Q("kept"), Q("コンクリート塊"), QString(), Q("アスファルト"),
                                 Q("コンクリート塊")}));

    // An unknown section and an absent file both add nothing and leave the caller's list as it
    // was.
    QStringList untouched{Q("x")};
    CIni(path).ReadValues(Q("none"), untouched);
    CIni(dir.path() + QStringLiteral("/missing.ini")).ReadValues(Q("項目"), untouched);
    EXPECT_EQ(untouched, QStringList{Q("x")});
}

// The reader keeps positions into its text and finds sections and keys through its own
// tables: keys of one name in many sections stay apart, letter case is folded beyond ASCII,
// and the first of a repeated key or section still wins among thousands.
TEST(IniReader, ManySectionsWithTheSameKeysStayApart)
{
    // The last two letters lie outside the BMP and take two UTF-16 units each, so folding their
    // case needs whole code points rather than single units.
    QString text = Q("[Ä]\r\nÖ=small\r\nö=second\r\n[𐐀]\r\n𐐨=deseret\r\n");
    for (int s = 0; s < 5000; ++s)
        text += Q("[s%1]\nk=%1\nK=later\nplain %1\n").arg(s);
    // A lone CR ends these lines, while the text above uses CRLF and LF; all three forms occur in
    // one text.
    text += Q("[S7]\rk=repeated section\r");
    const IniReader ini = IniReader::FromText(text);
    // The repeated section is listed as well: 2 at the start, 5000 from the loop and the second S7
    // make 5003.
    EXPECT_EQ(ini.SectionNames().size(), 5003);
    // The first and last of the generated sections, one in between, and 7, whose name occurs
    // twice.
    for (int s : {0, 1, 7, 4999}) {
        const QString name = Q("S%1").arg(s);
        EXPECT_EQ(ini.ReadString(name, Q("k"), Q("none")), QString::number(s)) << s;
        EXPECT_EQ(ini.ReadSectionLines(name),
                  (QStringList{Q("k=%1").arg(s), Q("K=later"), Q("plain %1").arg(s)}));
        EXPECT_EQ(ini.ReadSectionKeys(name), (QStringList{Q("k"), Q("K"), QString()}));
    }
    EXPECT_EQ(ini.ReadString(Q("s5000"), Q("k"), Q("none")), Q("none"));
    EXPECT_EQ(ini.ReadString(Q("s1"), Q("plain 1"), Q("none")), Q("none")); // not a key line
    EXPECT_EQ(ini.ReadString(Q("ä"), Q("ö"), Q("none")), Q("small"));
    EXPECT_EQ(ini.ReadString(Q("𐐨"), Q("𐐀"), Q("none")), Q("deseret")); // beyond the BMP
}

TEST(IniReader, RepeatedSectionsAndKeysAreListedWithTheirLines)
{
    const IniReader ini = IniReader::FromText(Q("[A]\r\n"    // 1
                                                "k=1\r\n"    // 2
                                                "K = 2\r\n"  // 3: the key again, other case
                                                "x\r\n"      // 4: no key, never a repeat
                                                "x\n"        // 5
                                                "[B]\r"      // 6 (a lone CR ends it)
                                                "k=3\r\n"    // 7: the same key in another section
                                                "[ a ]\r\n"  // 8: section A again
                                                "k=4\r\n")); // 9: its key belongs to the second A
    EXPECT_EQ(ini.RepeatCount(), 2);
    const std::vector<IniReader::Repeat> repeats = ini.Repeats();
    ASSERT_EQ(repeats.size(), 2u);
    EXPECT_EQ(repeats[0].section, Q("A"));
    EXPECT_EQ(repeats[0].key, Q("K"));
    EXPECT_EQ(repeats[0].line, 3);
    EXPECT_EQ(repeats[0].firstLine, 2);
    // The name is given as written at the repeat, trimmed but not changed to the spelling of the
    // first heading.
    EXPECT_EQ(repeats[1].section, Q("a"));
    // An empty key marks the repeat of a section rather than of a key.
    EXPECT_EQ(repeats[1].key, QString());
    EXPECT_EQ(repeats[1].line, 8);
    EXPECT_EQ(repeats[1].firstLine, 1);
    EXPECT_EQ(ini.ReadString(Q("A"), Q("k"), Q("d")), Q("1")); // reads still find the first

    // Many repeats: the first few are kept, all are counted.
    QString many = Q("[S]\n");
    for (int i = 0; i < 100; ++i)
        many += Q("k=%1\n").arg(i);
    const IniReader manyRepeats = IniReader::FromText(many);
    EXPECT_EQ(manyRepeats.RepeatCount(), 99);
    ASSERT_EQ(manyRepeats.Repeats().size(), static_cast<size_t>(IniReader::kRepeatsKept));
    EXPECT_EQ(manyRepeats.Repeats().back().line, IniReader::kRepeatsKept + 2);
    EXPECT_EQ(IniReader::FromText(Q("[A]\nk=1\n[B]\nk=2\n")).RepeatCount(), 0);
}
