/*
 * Checks how haul distances are priced from the sections of DB01.txt, each a list of bands by
 * distance. The list reads the file when it is constructed, so a test first writes the file and,
 * where messages matter, sets up the recorder. A table is then selected by DID flag, cost item and
 * haul type, and lookups go to that table until another selection succeeds.
 */
#include "RecordingMessageService.h"
#include "TestFiles.h"
#include "datastore/CBugakariList.h"

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
const QString kBeyond = QStringLiteral("上限値を超えています");

void WriteDb01(const TempAppFolder &app, const QStringList &lines)
{
    WriteTable(app.DataDir() + QStringLiteral("DB01.txt"), lines);
}
} // namespace

TEST(CBugakariList, TableNamesByDidCostItemAndHaulType)
{
    // Cost item 2 has tables of its own for haul types 3 and 4. The other items use the 2t table
    // for type 3 and have none for type 4; a combination without a table gives an empty name.
    const struct {
        bool did;
        int costItem;
        int haulType;
        const char *name;
    } cases[] = {
        {false, 2, 3, "直接掘削積込み10t DID無"},
        {true, 2, 3, "直接掘削積込み10t DID有"},
        {false, 0, 0, "10t DID無"},
        {true, 1, 0, "10t DID有"},
        {false, 2, 1, "4t DID無"},
        {true, 0, 2, "2t DID有 機械"},
        {false, 1, 3, "2t DID無 人力"},
        {true, 0, 3, "2t DID有 人力"},
        {false, 2, 4, "切削10t DID無"},
        {true, 2, 4, "切削10t DID有"},
        {false, 0, 4, ""},
        {true, 1, 4, ""},
        {false, 3, 0, ""},
        {false, -1, 0, ""},
        {false, 2, 5, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CBugakariList::GetTableName(c.did, c.costItem, c.haulType), Q(c.name))
            << c.did << c.costItem << c.haulType;
}

TEST(CBugakariList, BandEdgesAndTexts)
{
    TempAppFolder app;
    // A line holds a band's lower bound and its value; blanks around them and further fields are
    // ignored.
    WriteDb01(app, {Q("[10t DID無]"), Q("0,0.125"), Q("5 , 0.35"), Q("20,0.5,ignored")});
    CBugakariList list;
    // All twelve tables exist even though the file has one section.
    ASSERT_EQ(list.Count(), 12);
    ASSERT_TRUE(list.SelectTable(false, 0, 0));
    // A band ends 0.001 km below the next one, both ends included, and the last ends at 60. So
    // 4.9995 falls between 4.999 and 5 and finds no band: value 0 and a text without a number.
    // Above 60 the value is 99999.
    const struct {
        double d;
        double value;
        const char *text;
    } cases[] = {
        {0.0, 0.125, "4.999km以下"},
        {4.999, 0.125, "4.999km以下"},
        {4.9995, 0.0, "km以下"},
        {5.0, 0.35, "19.999km以下"},
        {19.999, 0.35, "19.999km以下"},
        {20, 0.5, "60km以下"},
        {60.0, 0.5, "60km以下"},
        {60.0001, 99999, "上限値を超えています"},
        {-0.1, 0.0, "km以下"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(list.LookupBandValue(c.d), c.value) << c.d;
        EXPECT_EQ(list.GetBandText(c.d), Q(c.text)) << c.d;
    }
}

TEST(CBugakariList, FailedSelectionKeepsTheCurrentTable)
{
    TempAppFolder app;
    WriteDb01(app, {Q("[2t DID有 人力]"), Q("0,7")});
    CBugakariList list;
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.LookupBandValue(10), 0.0); // nothing selected: no band
    // The 60 km limit is applied even with no table selected.
    EXPECT_EQ(list.GetBandText(61), kBeyond);
    ASSERT_TRUE(list.SelectTable(true, 1, 3));
    // This combination has no table name, so the selection is refused and the earlier table stays.
    EXPECT_FALSE(list.SelectTable(true, 0, 4));
    EXPECT_EQ(list.Current()->GetName(), Q("2t DID有 人力"));
    EXPECT_EQ(list.LookupBandValue(10), 7.0);
    ASSERT_TRUE(list.SelectTable(false, 1, 3)); // a table without lines: no bands
    EXPECT_EQ(list.LookupBandValue(10), 0.0);
    EXPECT_EQ(list.GetBandText(10), Q("km以下"));
}

TEST(CBugakariList, MalformedBandLineIsReportedOnceAndLeftOut)
{
    TempAppFolder app;
    WriteDb01(app, {Q("[4t DID無]"), Q("0,1"), Q("five,2"), Q("7"), Q("10,x"), Q("30,3")});
    RecordingMessageService messages;
    CBugakariList list;
    // One message for each of the three unusable lines, "five,2", "7" and "10,x", and one for the
    // absent sections.
    ASSERT_EQ(messages.messages.size(), 4u);
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("DB01.txt")));
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("4t DID無")));
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("five,2")));
    // The eleven sections the file lacks price every haul at 0 yen: said once, for the file.
    EXPECT_TRUE(messages.messages[3].text.contains(QStringLiteral("DB01.txt")));
    EXPECT_TRUE(messages.messages[3].text.contains(QStringLiteral("11 表")))
        << messages.messages[3].text.toStdString();
    ASSERT_TRUE(list.SelectTable(false, 0, 1));
    // With the lines between them dropped, the band from 0 reaches up to the next good one at 30.
    EXPECT_EQ(list.LookupBandValue(29.999), 1.0); // the good bands close up
    EXPECT_EQ(list.LookupBandValue(30), 3.0);
}

TEST(CBugakariList, MissingFileGivesTablesWithoutBands)
{
    TempAppFolder app;
    RecordingMessageService messages;
    CBugakariList list;
    ASSERT_TRUE(list.SelectTable(false, 0, 0));
    EXPECT_EQ(list.LookupBandValue(10), 0.0);
    // Exactly 60 is still within the limit, so this is the text for no band, not the one for
    // beyond the limit.
    EXPECT_EQ(list.GetBandText(60), Q("km以下"));
    EXPECT_EQ(list.LookupBandValue(60.5), 99999.0);
    // The missing table is reported once, by its code and the folder looked in.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("DB01"))) << messages.messages[0].text.toStdString();
    EXPECT_TRUE(messages.messages[0].text.contains(app.DataDir())) << messages.messages[0].text.toStdString();
}
