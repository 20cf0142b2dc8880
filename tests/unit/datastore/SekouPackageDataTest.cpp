/*
 * Exercises CSekouPackageData, which loads DSP2.txt as blocks of a title, a package row and
 * optional band rows, parted by empty lines. FindPackage looks for a title that holds all the
 * given words and makes its block the current package, from which the getters and the band lookup
 * then answer. A failed search leaves the earlier package current, so tests select a good one
 * first and compare against it afterwards. What loading reports is caught by a
 * RecordingMessageService or a LoadReportCollector created before the table.
 */
#include "RecordingMessageService.h"
#include "TestFiles.h"
#include "datastore/CSekouPackageData.h"
#include "datastore/LoadReport.h"
#include "platform/AppFolder.h"

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
const QString kBeyond = QStringLiteral("上限値を超えています");

// A package row: upper limit, truck class, unit price, then the nine ratio fields.
QString PackageRow(const char *upper, const char *truckClass, const char *price,
                   const char *nine = "30,30,40,40,20,20,10000,20000,5000")
{
    // Six fields up to the price plus the nine ratios make 15, the number a package row must have.
    return Q("P,%1,%2,x,x,%3,%4").arg(Q(upper), Q(truckClass), Q(price), Q(nine));
}

// Call this before constructing the table, since the file is read in the constructor.
void WriteDsp2(const TempAppFolder &app, const QStringList &lines)
{
    WriteTable(app.DataDir() + QStringLiteral("DSP2.txt"), lines);
}

// Three blocks; the last ends with the file.
QStringList ThreeBlocks()
{
    return {Q("運搬 10t DID有"), PackageRow("5.0", "0", "1000"), Q("B,10,,,,1200"),
            Q("B,60,,,,1500"), QString(),
            Q("運搬 4t DID無"), PackageRow("60", "1", "800"), QString(),
            Q("運搬 2t 人力 DID無"), PackageRow("30", "2", "700", "1,2,3,4,5,6,7,8,9")};
}
} // namespace

TEST(CSekouPackageData, WordsAreComparedInHalfWidthForm)
{
    TempAppFolder app;
    WriteDsp2(app, ThreeBlocks());
    RecordingMessageService messages;
    CSekouPackageData table;
    // The title has these words in half-width letters; both sides are brought to that form before
    // they are compared.
    ASSERT_TRUE(table.FindPackage(Q("１０ｔ"), Q("ＤＩＤ有")));
    EXPECT_EQ(table.GetTruckClass(), 0);
    // The package row itself supplies the first band, 5.0 with price 1000, and the B rows add the
    // others. Bounds stay text, so "5.0" keeps its decimal.
    EXPECT_EQ(table.GetBandUpperBounds(), (QStringList{Q("5.0"), Q("10"), Q("60")}));
    EXPECT_EQ(table.GetBandValues(), (QStringList{Q("1000"), Q("1200"), Q("1500")}));
    EXPECT_EQ(table.GetTruckRatio(), 30.0);
    EXPECT_EQ(table.GetAreaStandardPrice(), 5000.0);
    ASSERT_TRUE(table.FindPackage(Q("4t"), Q("DID無")));
    EXPECT_EQ(table.GetBandValues(), QStringList{Q("800")}); // row followed by an empty line
    ASSERT_TRUE(table.FindPackage(Q("2t"), Q("人力"), Q("DID無")));
    EXPECT_EQ(table.GetTruckClass(), 2); // last block, ended by the file's end
    // With ratios 1 to 9, the value 1 shows that the truck ratio is the first of the nine fields,
    // and 9 that the area standard price is the last.
    EXPECT_EQ(table.GetTruckRatio(), 1.0);
    EXPECT_EQ(table.GetAreaStandardPrice(), 9.0);
    EXPECT_TRUE(messages.messages.empty());
}

TEST(CSekouPackageData, BandTexts)
{
    TempAppFolder app;
    WriteDsp2(app, {Q("運搬 10t"), PackageRow("5.0", "0", "1000"), Q("B,40,,,,1200")});
    CSekouPackageData table;
    EXPECT_EQ(table.GetBandText(1), kBeyond); // before any package: no bands
    ASSERT_TRUE(table.FindPackage(Q("運搬"), Q("10t")));
    // An upper bound belongs to its own band: 5 is still in band 0, while 5.0001 falls into band
    // 1. The text is the bound as written in the file followed by the unit, and beyond 40 the band
    // is -1.
    const struct {
        double d;
        const char *text;
        int band;
    } cases[] = {{0, "5.0km以下", 0}, {5, "5.0km以下", 0}, {5.0001, "40km以下", 1}, {40, "40km以下", 1}, {40.1, "上限値を超えています", -1}, // beyond the last band
                 {60.5, "上限値を超えています", -1}};
    for (const auto &c : cases) {
        EXPECT_EQ(table.GetBandText(c.d), Q(c.text)) << c.d;
        EXPECT_EQ(table.FindBand(c.d), c.band) << c.d;
    }
}

TEST(CSekouPackageData, FailedSearchShowsTheWordsAndKeepsThePackage)
{
    TempAppFolder app;
    WriteDsp2(app, ThreeBlocks());
    RecordingMessageService messages;
    CSekouPackageData table;
    ASSERT_TRUE(table.FindPackage(Q("4t"), Q("DID無")));
    // "10t" and "DID無" occur only on different lines.
    EXPECT_FALSE(table.FindPackage(Q("10t"), Q("DID無"), Q("運搬")));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("単語検索エラー"));
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Error);
    // The words are listed in the order of the arguments, as passed by the caller.
    EXPECT_EQ(messages.messages[0].text,
              Q("施工パッケージのデータから情報の取得に失敗しました。\n\n単語1: 10t\n単語2: DID無\n"
                "単語3: 運搬\n上記の単語を見つける事ができませんでした。"));
    // Class 1 and price 800 come from the 4t block selected before the failed search.
    EXPECT_EQ(table.GetTruckClass(), 1);
    EXPECT_EQ(table.GetBandValues(), QStringList{Q("800")});
    EXPECT_FALSE(table.FindPackage(Q("4t"), QString())); // an empty word is found nowhere
}

TEST(CSekouPackageData, UnreadablePackageIsReportedAndTheSearchFails)
{
    TempAppFolder app;
    // Each bad block fails in its own way: a row of 7 fields, a truck class that is no number, an
    // empty ratio, and a title with no row after it.
    WriteDsp2(app, {Q("良 10t"), PackageRow("60", "1", "900"), QString(),
                    Q("短 10t"), Q("P,60,0,x,x,1000,30"), QString(),
                    Q("級 10t"), PackageRow("60", "one", "900"), QString(),
                    Q("比 10t"), PackageRow("60", "0", "900", "30,,40,40,20,20,1,1,1"), QString(),
                    Q("末 10t")});
    RecordingMessageService messages;
    CSekouPackageData table;
    ASSERT_TRUE(table.FindPackage(Q("良"), Q("10t")));
    const struct {
        const char *word;
        int line;
    } cases[] = {{"短", 5}, {"級", 8}, {"比", 11}, {"末", 13}};
    for (const auto &c : cases) {
        // Earlier messages are dropped so that the count below covers this search alone.
        messages.messages.clear();
        EXPECT_FALSE(table.FindPackage(Q(c.word), Q("10t"))) << c.word;
        // One message and no more: the warning about the package takes the place of the error for
        // words not found.
        ASSERT_EQ(messages.messages.size(), 1u) << c.word;
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("DSP2.txt")));
        EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral(" %1 ").arg(c.line))) << c.word;
        EXPECT_TRUE(messages.messages[0].text.contains(Q("このパッケージは使用できません"))) << c.word;
        EXPECT_EQ(table.GetTruckClass(), 1); // the good package stays in force
        EXPECT_EQ(table.GetBandValues(), QStringList{Q("900")});
    }
}

TEST(CSekouPackageData, MissingFileIsReportedAndEverySearchFails)
{
    TempAppFolder app;
    RecordingMessageService messages;
    CSekouPackageData table;
    // The message is there right after construction, before any search.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, ExecutableFileName());
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(messages.messages[0].text.contains(app.DataDir()));
    EXPECT_FALSE(table.FindPackage(Q("a"), Q("b")));
    // The loading warning is still first in the list, so the search error is taken from the end.
    EXPECT_EQ(messages.messages.back().caption, Q("単語検索エラー"));
}

// At loading: a table without a usable package, and a last line shorter than its row needs
// (the file ends inside a block), are reported naming the file and the line.
TEST(CSekouPackageData, NoUsablePackageAndACutLastLineAreReportedAtLoading)
{
    struct Case {
        const char *label;
        QStringList lines;
        const char *report; // a part of the one message; nullptr: no message
    };
    const QStringList three = ThreeBlocks();
    const Case cases[] = {
        {"whole table", three, nullptr},
        {"trailing empty lines", three + QStringList{QString(), QString()}, nullptr},
        {"empty file", {}, "使用できるパッケージが 1 つもありません"},
        {"no package row of 15 fields", {Q("題"), Q("P,1,0,x,x,5"), Q("B,60,,,,7")}, "使用できるパッケージが 1 つもありません"},
        {"package row with a ratio that is no number",
         {Q("題"), PackageRow("60", "0", "1", "30,30,x,40,20,20,1,1,1")},
         "使用できるパッケージが 1 つもありません"},
        {"cut inside a band row", three.mid(0, 3) + QStringList{Q("B,60,")},
         "4 行目を読み込めません: 最後の行の欄が 3 個しかありません (6 個必要)"},
        {"cut inside the last package row", three.mid(0, 9) + QStringList{Q("P,30,2,x")},
         "10 行目を読み込めません: 最後の行の欄が 4 個しかありません (15 個必要)"},
        {"cut after a title", three.mid(0, 6), "6 行目を読み込めません: 表題の次にパッケージの行がありません"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TempAppFolder app;
        WriteDsp2(app, c.lines);
        RecordingMessageService messages;
        {
            // The collector has to exist before the table, because the reports arise while the
            // table is being constructed.
            const LoadReportCollector collector;
            CSekouPackageData table;
            const QStringList reports = collector.Messages();
            if (!c.report) {
                EXPECT_TRUE(reports.isEmpty()) << reports.join(Q("\n")).toStdString();
                continue;
            }
            // A table with no usable package gives a single report for the whole file, not one for
            // each row that failed.
            ASSERT_EQ(reports.size(), 1) << reports.join(Q("\n")).toStdString();
            EXPECT_TRUE(reports[0].contains(Q("DSP2.txt")));
            EXPECT_TRUE(reports[0].contains(Q(c.report))) << reports[0].toStdString();
        }
    }
}
