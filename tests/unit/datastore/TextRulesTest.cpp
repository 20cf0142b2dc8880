#include "datastore/LoadReport.h"
#include "datastore/TextRules.h"

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
QStringList L(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *s : items)
        out.append(QString::fromUtf8(s));
    return out;
}
} // namespace

TEST(CutLines, BreaksAtCrLfLoneCrAndLoneLf)
{
    const struct {
        const char *text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", L({"a"})},
        {"a\r\nb", L({"a", "b"})},
        {"a\rb\nc", L({"a", "b", "c"})},
        {"a\r\n", L({"a"})},               // a break at the very end adds no line
        {"a\r\n\r\nb", L({"a", "", "b"})}, // an empty line inside stays
        {"\n", L({""})},
        {"a\n\r", L({"a", ""})}, // LF then a lone CR: two breaks
    };
    for (const auto &c : cases)
        EXPECT_EQ(CutLines(Q(c.text)), c.lines) << c.text;
}

TEST(DecodeUtf16Le, SkipsByteOrderMarkAndDropsLoneLastByte)
{
    EXPECT_EQ(DecodeUtf16Le(QByteArray("\xFF\xFE"
                                       "a\0b\0",
                                       6)),
              Q("ab"));
    EXPECT_EQ(DecodeUtf16Le(QByteArray("a\0b\0c", 5)), Q("ab"));
    EXPECT_EQ(DecodeUtf16Le(QByteArray("\xE6\x5F", 2)), Q("忦"));
}

TEST(SplitAtCommas, CutsAtEveryCommaWithoutTrimming)
{
    const struct {
        const char *line;
        QStringList fields;
    } cases[] = {
        {"", {}},
        {"a", L({"a"})},
        {"a, b", L({"a", " b"})}, // the blank stays
        {"a,,b", L({"a", "", "b"})},
        {",", L({"", ""})},
        {"\"a,b\"", L({"\"a", "b\""})}, // no quoting
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitAtCommas(Q(c.line)), c.fields) << c.line;
}

TEST(SplitCommaText, BlanksSeparateQuotesEnclose)
{
    const struct {
        const char *line;
        QStringList fields;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a,,b", L({"a", "", "b"})},
        {"a, b", L({"a", "b"})},
        {"a ,b", L({"a", "b"})},
        {"a b", L({"a", "b"})},
        {",a", L({"", "a"})},
        {"a,", L({"a", ""})}, // a comma that is the last character adds one empty field
        {"a, ", L({"a"})},    // comma, blank, end: nothing more
        {"  a\tb", L({"a", "b"})},
        {"\"x, y\",z", L({"x, y", "z"})},
        {"\"say \"\"hi\"\"\",2", L({"say \"hi\"", "2"})},
        {"\"open", L({"open"})}, // without a closing quote the field runs to the end
        {"\"ab\"cd", L({"ab", "cd"})},
        {"K01,-120000.5,30000.25", L({"K01", "-120000.5", "30000.25"})},
        {"0 , 1.5", L({"0", "1.5"})},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitCommaText(Q(c.line)), c.fields) << c.line;
}

TEST(BoundedText, LongTextsFromFilesAreCutInMessages)
{
    EXPECT_EQ(BoundedText(QStringLiteral("12.5")), QStringLiteral("12.5"));
    const QString huge(3000000, QLatin1Char('9'));
    const QString cut = BoundedText(huge);
    EXPECT_LT(cut.size(), 100);
    EXPECT_TRUE(cut.startsWith(QString(80, QLatin1Char('9'))));
    EXPECT_TRUE(cut.contains(QStringLiteral("3000000"))); // the full length is said
}

TEST(TableEndProblem, AWholeTableEndsWithALineBreak)
{
    const auto bytes = [](const char16_t *text) { return EncodeUtf16Le(QString::fromUtf16(text)); };
    const struct {
        QByteArray bytes;
        const char *problem; // a part of the text; nullptr: whole
    } cases[] = {
        {bytes(u"基本単価\r\n22100\r\n"), nullptr},
        {QByteArray("\xFF\xFE", 2) + bytes(u"h\n1\n"), nullptr}, // with a byte-order mark, LF ends
        {bytes(u"h\r\n1\r"), nullptr},                           // a lone CR ends a line too
        {bytes(u"基本単価\r\n221"), "最後の行 (2 行目) が改行で終わっていません"},
        {bytes(u"基本単価\r\n22100\r\n") + QByteArray(1, '\x32'), "(27 バイト目) が文字の途中で切れています"},
        {bytes(u"基本単価\r\n22100\r"), nullptr},
        {bytes(u"a\r\n\r\nb"), "(3 行目)"},
        {QByteArray(), "ファイルが空です"},
        {QByteArray("\xFF\xFE", 2), "ファイルが空です"},
    };
    for (const auto &c : cases) {
        const QString problem = TableEndProblem(c.bytes);
        if (!c.problem)
            EXPECT_EQ(problem, QString()) << c.bytes.toHex().toStdString();
        else
            EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem)))
                << c.bytes.toHex().toStdString() << " " << problem.toStdString();
    }
}
