/*
 * Exercises CDistrictUnitPrice, which reads price tables from the data folder and multiplies them
 * by the quantities in DTTankaSuryo.ini to give a unit price. A test writes its tables into a
 * TempAppFolder before it constructs the object, because the price lists are loaded then. The
 * quantities may be written or replaced later, since GetBugakariUnitPrice reads them again at its
 * call. Where loading reports matter, a RecordingMessageService is created first to catch them.
 */
#include "RecordingMessageService.h"
#include "TestFiles.h"
#include "datastore/CDistrictUnitPrice.h"
#include "platform/AppError.h"
#include "platform/AppFolder.h"

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Base price 1000; areas 500 and 600; truck classes 10 t / 4 t / 2 t.
void WritePrices(const TempAppFolder &app)
{
    WriteTable(app.DataDir() + QStringLiteral("DR01.txt"), {Q("基本"), Q("1000")});
    // The fraction in 600.5 lets a test tell the stored area price, returned unchanged, from a
    // floored product, which is 600.
    WriteTable(app.DataDir() + QStringLiteral("DT02.txt"), {Q("地区単価"), Q("500"), Q("600.5")});
    WriteTable(app.DataDir() + QStringLiteral("DS24.txt"), {Q("車種1"), Q("10.9"), Q("20"), Q("30")});
    WriteTable(app.DataDir() + QStringLiteral("DS22.txt"), {Q("車種2"), Q("10.9"), Q("2"), Q("3")});
}

// The four lines of a section are the quantities of base price, area price, truck price 1 and
// truck price 2, in that order. With the default of all ones, the 10 t section gives 1000 + 500 +
// 10 + 10 = 1520 for district 0.
void WriteQuantities(const TempAppFolder &app, const char *tenTon = "1\n1\n1\n1\n")
{
    // The sections are joined as plain text, so tenTon must end with a line break; otherwise the 4
    // t heading would run on from its last line.
    WriteUtf8Ini(app.DataDir() + QStringLiteral("DTTankaSuryo.ini"),
                 Q("[ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量]\n") + Q(tenTon) + Q("[ﾀﾞﾝﾌﾟﾄﾗｯｸ4t数量]\n0\n0\n1\n0\n") + Q("[ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量]\n0\n0\n0\n1\n") + Q("[ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(路面切削)]\n0\n1\n0\n0\n"));
}
} // namespace

TEST(CDistrictUnitPrice, PriceListsSkipTheirHeaderLine)
{
    TempAppFolder app;
    WritePrices(app);
    RecordingMessageService messages;
    const CDistrictUnitPrice prices;
    EXPECT_EQ(prices.GetBasePrice(), 1000);
    EXPECT_EQ(prices.GetAreaPrice(0), 500.0);
    EXPECT_EQ(prices.GetAreaPrice(1), 600.5);
    EXPECT_EQ(prices.GetTruckPrice1(1), 20.0);
    EXPECT_EQ(prices.GetTruckPrice2(2), 3.0);
    EXPECT_THROW(prices.GetAreaPrice(2), IndexError);
    EXPECT_THROW(prices.GetTruckPrice1(-1), IndexError);
    EXPECT_TRUE(messages.messages.empty());
}

TEST(CDistrictUnitPrice, BugakariUnitPriceFloorsEachProductAndPicksTheSection)
{
    TempAppFolder app;
    WritePrices(app);
    WriteQuantities(app, "0\n0\n1\n1\n");
    CDistrictUnitPrice prices;
    // 10.9 + 10.9 (10 t truck prices, quantities 1): each floored, 20 rather than 21.
    EXPECT_EQ(prices.GetBugakariUnitPrice(0, 0, 0), 20);
    // The sections differ in which quantity is 1, so the result shows both the section and the
    // truck class that were picked: 20 and 3 are truck prices, 500 an area price.
    const struct {
        int costItem;
        int haulType;
        qint32 expected;
    } cases[] = {
        {0, 1, 20}, // 4 t: truck price 1 of class 1
        {0, 2, 3},  // 2 t machine loading: truck price 2 of class 2
        {0, 3, 3},  // 2 t manual loading: the 2 t section, class 2
        {1, 3, 3},
        {2, 3, 20},  // direct excavation and loading: the 10 t section, class 0
        {2, 4, 500}, // road-surface cutting: its own section, area price of district 0
    };
    for (const auto &c : cases)
        EXPECT_EQ(prices.GetBugakariUnitPrice(0, c.costItem, c.haulType), c.expected)
            << c.costItem << "/" << c.haulType;
    EXPECT_EQ(prices.GetBugakariUnitPrice(1, 2, 4), 600);           // 600.5 floored
    EXPECT_THROW(prices.GetBugakariUnitPrice(0, 0, 4), IndexError); // no cutting for item 0
    EXPECT_THROW(prices.GetBugakariUnitPrice(0, 2, 5), IndexError);
    EXPECT_THROW(prices.GetBugakariUnitPrice(5, 2, 4), IndexError); // no such district
}

TEST(CDistrictUnitPrice, QuantitiesMustBeOfTheirKind)
{
    TempAppFolder app;
    WritePrices(app);
    CDistrictUnitPrice prices;
    WriteQuantities(app, "1\n0\n1.0\n0\n"); // read afresh on every call
    // 1 x 1000 for the base price plus 1.0 x 10.9 floored to 10. A decimal text is accepted for a
    // truck quantity but raises ConversionError for the base and area quantities below.
    EXPECT_EQ(prices.GetBugakariUnitPrice(0, 0, 0), 1000 + 10);
    WriteQuantities(app, "1.0\n0\n0\n0\n");
    EXPECT_THROW(prices.GetBugakariUnitPrice(0, 0, 0), ConversionError);
    WriteQuantities(app, "1\n1.0\n0\n0\n");
    EXPECT_THROW(prices.GetBugakariUnitPrice(0, 0, 0), ConversionError);
    // Three lines leave the fourth quantity without a line, which is an IndexError rather than a
    // quantity of 0.
    WriteQuantities(app, "1\n1\n1\n");
    EXPECT_THROW(prices.GetBugakariUnitPrice(0, 0, 0), IndexError);
    // The line count is right here, but a line in key=value form is not a number.
    WriteQuantities(app, "1\n1\n1\nkey=1\n");
    EXPECT_THROW(prices.GetBugakariUnitPrice(0, 0, 0), ConversionError);
}

TEST(CDistrictUnitPrice, UnreadablePriceFilesAreReportedOnceAndLoadingGoesOn)
{
    TempAppFolder app;
    WritePrices(app);
    WriteQuantities(app);
    // Three different failures are set up: a file that is absent, a base price that is no integer,
    // and a table without lines.
    QFile::remove(app.DataDir() + QStringLiteral("DS24.txt"));
    WriteTable(app.DataDir() + QStringLiteral("DR01.txt"), {Q("基本"), Q("10.5")});
    WriteTable(app.DataDir() + QStringLiteral("DS22.txt"), {});
    RecordingMessageService messages;
    CDistrictUnitPrice prices;
    EXPECT_EQ(prices.GetBasePrice(), 0);
    EXPECT_EQ(prices.GetAreaPrice(1), 600.5); // the next file was still read
    ASSERT_EQ(messages.messages.size(), 3u);
    for (const auto &m : messages.messages) {
        EXPECT_EQ(m.caption, ExecutableFileName());
        EXPECT_EQ(m.icon, MessageIcon::Warning);
    }
    // The messages follow the loading order: DR01, then DS24, then DS22.
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("DR01.txt")));
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("10.5")));
    EXPECT_TRUE(messages.messages[1].text.contains(app.DataDir())); // open failure: full path
    EXPECT_TRUE(messages.messages[2].text.contains(QStringLiteral("DS22.txt")));
    // The missing truck prices fail at their first use.
    EXPECT_THROW(prices.GetBugakariUnitPrice(0, 0, 0), IndexError);
}
