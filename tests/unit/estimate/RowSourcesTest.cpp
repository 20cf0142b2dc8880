/*
 * Checks how choice lists are filled from the ini files in the data folder and how a list is
 * picked by number. Each test sets up a temporary application folder and writes its ini files
 * before it builds the objects that read them, because the combo classes already load list 0 in
 * their constructors. PlainChoiceList stands in for the widget and shows the items and the
 * selection left after each call.
 */
#include "TestFiles.h"
#include "estimate/RowSources.h"
#include "datastore/IniReader.h"

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

TEST(RowSources, LinesStyleKeepsKeyLinesWholeValuesStyleTakesValues)
{
    TempAppFolder app;
    WriteUtf8Ini(app.DataDir() + QStringLiteral("Himoku_RowSource.ini"),
                 Q("[処分費目]\r\n鉄筋ｺﾝｸﾘｰﾄ塊\r\n1=無筋ｺﾝｸﾘｰﾄ塊\r\n"));
    WriteUtf8Ini(app.DataDir() + QStringLiteral("SPSyubetsu_RowSource.ini"),
                 Q("[鉄筋ｺﾝｸﾘｰﾄ殻]\r\n1=10t\r\nbare\r\n2=4t\r\n[ｱｽﾌｧﾙﾄ殻]\r\n1=切削\r\n"));
    EXPECT_EQ(CHimokuRowSource().Items(), (QStringList{Q("鉄筋ｺﾝｸﾘｰﾄ塊"), Q("1=無筋ｺﾝｸﾘｰﾄ塊")}));
    EXPECT_TRUE(CSPHimokuRowSource().Items().isEmpty()); // missing file: empty list

    PlainChoiceList combo;
    CSPSyubetsuComboBox haulTypes(combo);
    // A line without an equals sign still takes a place in this style, as an empty item, so "bare"
    // keeps 4t at the third position.
    EXPECT_EQ(combo.items, (QStringList{Q("10t"), QString(), Q("4t")})); // constructor selects list 0
    EXPECT_EQ(combo.selected, 0);
    // List numbers stand for fixed section names, not positions in the file: the file holds two
    // sections, yet the second one is list 2 and list 1 is found missing.
    haulTypes.SelectList(1); // missing section: empty list, no selection
    EXPECT_TRUE(combo.items.isEmpty());
    EXPECT_EQ(combo.selected, -1);
    haulTypes.SelectList(2);
    EXPECT_EQ(combo.items, QStringList{Q("切削")});
    // Unlike a missing section, which clears the combo, a number outside the lists leaves the
    // items as they were.
    haulTypes.SelectList(3); // out of range: nothing happens
    haulTypes.SelectList(-1);
    EXPECT_EQ(combo.items, QStringList{Q("切削")});
}

TEST(RowSources, LoadingListFollowsCostItemAndDebrisWork)
{
    // Cost items 0 and 1 share lists 0 and 1, item 2 uses lists 2 and 3, and the debris work picks
    // within the pair: (2, 1) gives 2 + 1 = 3. Either value out of range gives -1.
    const struct {
        int costItem, debrisWork, list;
    } cases[] = {
        {0, 0, 0},
        {0, 1, 1},
        {1, 0, 0},
        {1, 1, 1},
        {2, 0, 2},
        {2, 1, 3},
        {0, -1, -1},
        {2, 2, -1},
        {3, 0, -1},
        {-1, 0, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CSPTsumikomiComboBox::ListIndex(c.costItem, c.debrisWork), c.list)
            << c.costItem << "," << c.debrisWork;

    TempAppFolder app;
    WriteUtf8Ini(app.DataDir() + QStringLiteral("SPTsumikomiKubun_RowSource.ini"),
                 Q("[ｺﾝｸﾘｰﾄ(無筋･鉄筋)構造物とりこわし]\r\n1=a\r\n[吹付法面取壊し(ﾓﾙﾀﾙ)]\r\n1=b\r\n"
                   "[舗装版破砕]\r\n1=c\r\n[舗装版破砕積込み(電線共同溝)]\r\n1=d\r\n"));
    PlainChoiceList combo;
    CSPTsumikomiComboBox loading(combo);
    EXPECT_EQ(combo.items, QStringList{Q("a")});
    loading.SelectList(2, 1);
    EXPECT_EQ(combo.items, QStringList{Q("d")});
    loading.SelectList(2, -1); // no debris work chosen: the list stays
    EXPECT_EQ(combo.items, QStringList{Q("d")});
}
