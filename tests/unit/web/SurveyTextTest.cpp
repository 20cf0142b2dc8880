// Latitude/longitude out of the survey map's text, and the conversion service's reply.
#include "web/ConversionReply.h"
#include "web/SurveyLatLon.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Literals in these tests hold Japanese labels and messages, so they must be decoded as UTF-8; a
// Latin-1 conversion would make every such comparison fail.
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Turns an expected-value cell of a table into an optional: nullptr becomes nullopt, meaning the
// text must be rejected, while any other literal, even an empty one, becomes a present value.
std::optional<QString> Opt(const char *utf8)
{
    return utf8 ? std::optional<QString>(Q(utf8)) : std::nullopt;
}

} // namespace

// Exact values: d + m/60 + s/3600 worked by hand, to 10 decimal places.
TEST(DegreesMinutesSeconds, ExactDecimalDegrees)
{
    const struct {
        const char *text;
        const char *expected; // nullptr: not a degree-minute-second text
    } cases[] = {
        {"34度43分48秒", "34.73"},           // 34 + 43/60 + 48/3600 = 34.73 exactly
        {"136度30分28秒", "136.5077777778"}, // .5077777...: rounded up at the 10th place
        {"136度30分0.36秒", "136.5001"},     // 0.36 s = 0.0001 degree
        {"35度0分0秒", "35"},
        {"0度0分1秒", "0.0002777778"},    // 1/3600 = 0.000277777...
        {"34度59分59.999999999秒", "35"}, // rounds up through every place into the degree
        {"34°43′48″", "34.73"},
        {"34° 43' 48.5\"", "34.7301388889"}, // 48.5/3600 = 0.01347222...
        {"-34度43分48秒", "-34.73"},
        {"34度60分0秒", nullptr}, // minutes must be below 60
        {"34度0分60秒", nullptr},
        {"34度43分", nullptr}, // no seconds
        {"34.73", nullptr},
        {"34度43分48.0000000001秒", nullptr}, // more than 9 decimal places of seconds
        {"", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The result is compared as text, not as a number, so its form counts too: trailing zeros
        // are dropped ("34.73", and "35" without a point), and at most 10 decimal places remain.
        EXPECT_EQ(DmsToDecimalDegrees(Q(c.text)), Opt(c.expected));
    }
}

// Each row: a page text, the pattern lines in file order, and the values that go to the
// conversion service (nothing: no pattern gives two coordinates).
TEST(SurveyLatLon, PatternsGiveCoordinatesOnly)
{
    // A scan set must match at least one character, so the leading %*l[^緯] needs some text before
    // the label. On "中心 緯度: 34.730000" it skips "中心 ", the label matches, %*l[^0-9] skips ": ",
    // and the first field takes "34.730000". A text that begins with 緯度 fails at once.
    const QString decimalFirst = Q("%*l[^緯]緯度%*l[^0-9]%l[0-9.]%*l[^経]経度%*l[^0-9]%l[0-9.]");
    // The same without the leading skip, so the label must be the first thing in the text. At
    // least one non-digit must still follow each label.
    const QString startOfText = Q("緯度%*l[^0-9]%l[0-9.]%*l[^経]経度%*l[^0-9]%l[0-9.]");
    // With 度, 分 and 秒 in the set, a field runs through "34度43分48秒" and ends at the space, where
    // decimalFirst would end at "34".
    const QString dmsFields =
        Q("%*l[^緯]緯度%*l[^0-9]%l[0-9度分秒.]%*l[^経]経度%*l[^0-9]%l[0-9度分秒.]");
    const struct {
        const char *name;
        const char *text;
        // Tried in order until one gives two coordinates. Two converted fields are not enough:
        // decimalFirst reads 34 and 136 from the degree-minute-second text, and that pair must be
        // refused so that the next pattern gets its turn.
        QStringList patterns;
        // nullptr here means that no pattern may give a result; second is then not looked at.
        const char *first;
        const char *second;
    } cases[] = {
        {"decimal degrees",
         "中心 緯度: 34.730000 経度: 136.508000 標高",
         {decimalFirst},
         "34.730000",
         "136.508000"},
        // The first line's fields would be the degrees of the longer figures: 34 and 136.
        {"degrees of a degree-minute-second text are no coordinate",
         "中心 緯度 34度43分48秒 経度 136度30分28秒",
         {decimalFirst},
         nullptr,
         nullptr},
        {"the next line reads the whole degree-minute-second text",
         "中心 緯度 34度43分48秒 経度 136度30分28秒",
         {decimalFirst, dmsFields},
         "34.73",
         "136.5077777778"},
        {"only the second line matches a text that starts with the label",
         "緯度 34.5 経度 136.25",
         {decimalFirst, startOfText},
         "34.5",
         "136.25"},
        {"a field cut short by a width is followed by more digits",
         "x 緯度 34.730 経度 136.508",
         {Q("%*l[^緯]緯度 %4l[0-9.] 経度 %l[0-9.]")},
         nullptr,
         nullptr},
        {"only one field", "緯度 34.73", {startOfText}, nullptr, nullptr},
        {"a field that is not a number", "緯度 . 経度 .", {startOfText}, nullptr, nullptr},
        {"line breaks inside a field are left for the request to drop",
         "緯度 34.7\r\n3 経度 136.5",
         {Q("緯度 %l[0-9.\r\n] 経度 %l[0-9.]")},
         "34.7\r\n3",
         "136.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SurveyLatLon> got = ScanSurveyLatLon(Q(c.text), c.patterns);
        ASSERT_EQ(got.has_value(), c.first != nullptr);
        if (got) {
            // A decimal field comes back exactly as scanned, "34.730000" with its zeros and
            // "34.7\r\n3" with its line break, whereas a degree-minute-second field comes back
            // converted, as "34.73".
            EXPECT_EQ(got->first, Q(c.first));
            EXPECT_EQ(got->second, Q(c.second));
        }
    }
}

TEST(ConversionReply, CleanUpOfThePageText)
{
    // The dash after an inner line break goes, but the one before <a> stays although a line break
    // precedes it in the input: the blanks at the start must be cut off before dashes are looked
    // for. The line break and control character at the end go as well.
    EXPECT_EQ(CleanReplyText(Q(" \t\r\n-<a>\r\n-<b>1</b>\r\n</a>\r\n\x01")),
              Q("-<a>\r\n<b>1</b>\r\n</a>"));
}

TEST(ConversionReply, ReadsOutputDataOfTheRoot)
{
    const struct {
        const char *name;
        const char *xml;
        const char *x;
        const char *y;
    } cases[] = {
        {"a reply",
         "<?xml version=\"1.0\"?>\r\n<ExportData>\r\n<OutputData>\r\n"
         "<publicX>-130000.5</publicX>\r\n<publicY>15000.25</publicY>\r\n"
         "</OutputData>\r\n</ExportData>",
         "-130000.5", "15000.25"},
        {"no OutputData", "<ExportData><Other><publicX>1</publicX></Other></ExportData>", "", ""},
        {"publicY missing", "<E><OutputData><publicX>1</publicX></OutputData></E>", "1", ""},
        {"OutputData deeper than the root's child",
         "<E><A><OutputData><publicX>1</publicX><publicY>2</publicY></OutputData></A></E>", "", ""},
        {"the first of each name counts",
         "<E><OutputData><publicX>1</publicX><publicY>2</publicY><publicX>3</publicX>"
         "</OutputData></E>",
         "1", "2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Well-formed XML that lacks a value is not an error: the missing field stays empty and
        // the other is still returned, as in the row without publicY.
        const ConversionReply reply = ReadConversionReply(Q(c.xml));
        EXPECT_EQ(reply.publicX, Q(c.x));
        EXPECT_EQ(reply.publicY, Q(c.y));
    }
}

TEST(ConversionReply, TextThatIsNoXmlDocumentIsAnError)
{
    const struct {
        const char *name;
        const char *text;
        // The last row's text is itself well-formed XML, so a parse failure alone would not reveal
        // it; the parsererror element has to be recognised, and its message passed on.
        const char *mentions; // in the detail line
    } cases[] = {
        {"unclosed element", "<ExportData><OutputData><publicX>1</publicX>", "行"},
        {"mismatched tags", "<a><b></a></b>", "行"},
        {"empty text", "", "行"},
        {"plain text", "Service Unavailable", "行"},
        {"the browser's parse error in place of the reply",
         "<ExportData><parsererror><h3>This page contains the following errors:</h3>"
         "<div>error on line 1 at column 5</div>"
         "<h3>Below is a rendering of the page up to the first error.</h3></parsererror>"
         "</ExportData>",
         "error on line 1 at column 5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReadConversionReply(Q(c.text));
            // Reached only if nothing was thrown. It records the failure and lets the remaining
            // rows run.
            ADD_FAILURE() << "no error";
        } catch (const ConversionServiceError &error) {
            // Japanese first, the reader's detail on a line of its own; the browser's own
            // English sentences around its parser message are left out.
            const QStringList lines = error.Text().split(Q("\r\n"));
            // Must be an ASSERT, since lines[1] is read below and would be out of range if the
            // text had a single line.
            ASSERT_EQ(lines.size(), 2) << error.Text().toStdString();
            EXPECT_EQ(lines[0], Q("座標変換サービスの応答を読み取れませんでした（XMLの形式が正しくありません）。"));
            EXPECT_TRUE(lines[1].startsWith(Q("詳細："))) << lines[1].toStdString();
            EXPECT_TRUE(lines[1].contains(Q(c.mentions))) << lines[1].toStdString();
            EXPECT_FALSE(lines[1].contains(Q("This page contains")));
            EXPECT_FALSE(lines[1].contains(Q("Below is a rendering")));
            EXPECT_EQ(error.Caption(), Q("座標の変換に失敗"));
        }
    }
}
