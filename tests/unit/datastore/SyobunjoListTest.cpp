/*
 * Exercises CSyobunjoList, which gathers the disposal sites for one line of the cost-item list and
 * lets callers walk them with a cursor. The constructor takes that line's index, picks the
 * DT19.txt lines whose cost-item column contains the entry, and adds coordinates from DC01.txt by
 * site code. Lists built on one CSyobunjoSource share its reporting, so a bad line is reported
 * once, yet they hold separate site objects. FindByCoordinates moves the same cursor that First
 * and Next move, so the order of calls matters.
 */
#include "RecordingMessageService.h"
#include "TestFiles.h"
#include "datastore/CSyobunjoList.h"
#include "datastore/CSyobunjoSource.h"

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A "DT19" line of 22 fields (or `fields` fields) with the columns the loader reads.
QString SiteLine(const char *code, const char *costItems, const char *name, const char *fee,
                 const char *source = "積算資料", int fields = 22)
{
    // Needs at least 8 fields, because the columns up to the name are set without a check. No
    // value may contain a comma, as the fields are joined without quoting.
    QStringList f(fields);
    f[0] = QStringLiteral("1");
    f[5] = Q(code);
    f[6] = Q(costItems);
    f[7] = Q(name);
    // These checks let a test ask for a line that is too short, such as one of 21 fields, without
    // writing past the end of the list.
    if (fields > 10)
        f[10] = Q(fee);
    if (fields > 11)
        f[11] = Q("t");
    if (fields > 21)
        f[21] = Q(source);
    return f.join(QLatin1Char(','));
}

// Holds the temporary data folder and writes the input files one by one, so a test can leave a
// file out. The files must be in place before the list or its source is constructed.
struct SiteTables {
    TempAppFolder app;
    // The entries are bare lines under one heading; the index given to CSyobunjoList counts them
    // from 0.
    void CostItems(const char *lines)
    {
        WriteUtf8Ini(app.DataDir() + QStringLiteral("SyobunjoKikakuSource.ini"),
                     Q("[処分費目]\n") + Q(lines));
    }
    void Sites(const QStringList &lines) { WriteTable(app.DataDir() + QStringLiteral("DT19.txt"), lines); }
    void Coordinates(const QStringList &lines) { WriteTable(app.DataDir() + QStringLiteral("DC01.txt"), lines); }
};

// Walks with the list's own cursor and leaves it at the end, so a caller must call First before
// using Current again.
QStringList Names(CSyobunjoList &list)
{
    QStringList names;
    for (list.First(); !list.IsEnd(); list.Next())
        names.append(list.Current()->GetName());
    return names;
}
} // namespace

TEST(CSyobunjoList, TakesTheSitesWhoseCostItemsContainTheEntry)
{
    SiteTables t;
    t.CostItems("ｺﾝｸﾘｰﾄ塊\nｱｽﾌｧﾙﾄ塊\n建設発生土\n");
    t.Sites({Q("番号,,,,,コード,費目,名称"), // header: too few fields
             SiteLine("S1", "ｺﾝｸﾘｰﾄ塊", "一号", "1500", " 出典 "),
             SiteLine("S2", "コンクリート塊", "二号", ""),         // full-width, empty fee
             SiteLine("S3", "ｱｽﾌｧﾙﾄ塊・ｺﾝｸﾘｰﾄ塊", "三号", "2000"), // one of several items
             SiteLine("S4", "ｺﾝｸﾘｰﾄ塊", "四号", "100", "x", 21),   // 21 fields: passed over
             SiteLine("S5", "", "五号", "100"),                    // empty: contains nothing
             SiteLine("S6", "ｱｽﾌｧﾙﾄ塊", "六号", "100"),
             QString()});
    // S1 occurs twice, once in lower case; the first line wins, so 99 must not appear. S2 has a
    // line whose coordinate fields are empty.
    t.Coordinates({Q("1,s1,-1000.5,2000"), Q("2,S3,10,20"), Q("3,S1,99,99"), Q("4,S2,,")});
    RecordingMessageService messages;
    CSyobunjoList list(0);
    // The entry is returned as written in the file, although the comparison with the sites ignores
    // character width.
    EXPECT_EQ(list.CostItemEntry(), Q("ｺﾝｸﾘｰﾄ塊"));
    EXPECT_EQ(Names(list), (QStringList{Q("一号"), Q("二号"), Q("三号")}));
    list.First();
    const CSyobunjoData *s1 = list.Current();
    EXPECT_EQ(s1->GetDisposalFee(), 1500);
    EXPECT_EQ(s1->GetUnit(), Q("t"));
    EXPECT_EQ(s1->GetSource(), Q(" 出典 ")); // not trimmed
    EXPECT_EQ(s1->GetX(), -1000.5);          // first "DC01" code, letter case ignored
    EXPECT_EQ(s1->GetY(), 2000.0);
    list.Next();
    EXPECT_EQ(list.Current()->GetDisposalFee(), 0);
    EXPECT_EQ(list.Current()->GetX(), 0.0); // empty coordinate fields read as 0
    list.Next();
    EXPECT_EQ(list.Current()->GetX(), 10.0);
    EXPECT_TRUE(messages.messages.empty());
}

TEST(CSyobunjoList, MissingFilesOrEntryGiveAnEmptyListAndAMissingTableIsNamed)
{
    SiteTables t;
    RecordingMessageService messages;
    // Returns the table codes named in the messages so far, in order, and then clears the
    // messages, so the next check sees just what came after it.
    const auto reported = [&messages] {
        QStringList codes;
        for (const auto &m : messages.messages)
            for (const char *code : {"DT19", "DC01"})
                if (m.text.contains(QLatin1String(code)))
                    codes.append(QLatin1String(code));
        messages.messages.clear();
        return codes;
    };
    // These lists are built without a shared source, so each one reports its missing tables anew.
    EXPECT_EQ(CSyobunjoList(0).Count(), 0); // no cost-item list, no tables
    EXPECT_EQ(reported(), (QStringList{QStringLiteral("DT19"), QStringLiteral("DC01")}));
    t.CostItems("ｺﾝｸﾘｰﾄ塊\n");
    EXPECT_EQ(CSyobunjoList(0).Count(), 0); // no "DT19"
    EXPECT_EQ(reported(), (QStringList{QStringLiteral("DT19"), QStringLiteral("DC01")}));
    t.Sites({SiteLine("S1", "ｺﾝｸﾘｰﾄ塊", "一号", "1")});
    // An index past the last entry gives an empty list and raises nothing; the missing DC01 is
    // reported all the same.
    EXPECT_EQ(CSyobunjoList(1).Count(), 0); // no line 1 in the cost-item list
    EXPECT_EQ(reported(), QStringList{QStringLiteral("DC01")});
    CSyobunjoList list(0); // no "DC01": coordinates stay 0
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Current()->GetX(), 0.0);
    // The site without coordinates is identified by its code, not by its name.
    EXPECT_EQ(list.SitesWithoutCoordinates(), QStringList{QStringLiteral("S1")});
    EXPECT_EQ(reported(), QStringList{QStringLiteral("DC01")});
}

TEST(CSyobunjoList, FeeThatIsNotAnIntegerIsReportedOnceAndOnlyThatLineIsLeftOut)
{
    SiteTables t;
    t.CostItems("ｺﾝｸﾘｰﾄ塊\nｺﾝｸﾘｰﾄ\n");
    t.Sites({SiteLine("S1", "ｺﾝｸﾘｰﾄ塊", "一号", "1"), SiteLine("S2", "ｺﾝｸﾘｰﾄ塊", "二号", "1.5"),
             SiteLine("S3", "ｺﾝｸﾘｰﾄ塊", "三号", "3")});
    t.Coordinates({Q("1,S3,5,6")});
    RecordingMessageService messages;
    const CSyobunjoSource source;
    CSyobunjoList first(0, source);
    CSyobunjoList second(1, source); // the same line again: not reported twice
    EXPECT_EQ(Names(first), (QStringList{Q("一号"), Q("三号")}));
    EXPECT_EQ(Names(second), (QStringList{Q("一号"), Q("三号")}));
    // With S2 left out, S3 is the second site, one step from the first.
    second.First();
    second.Next();
    EXPECT_EQ(second.Current()->GetX(), 5.0); // later sites keep their coordinates
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("DT19.txt")));
    // The number is that of the line in DT19.txt, counted from 1.
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral(" 2 ")));
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("1.5")));
}

TEST(CSyobunjoList, UnusableCoordinateLinesAreReportedOnceAndLeaveTheSiteAtZero)
{
    SiteTables t;
    t.CostItems("ｺﾝｸﾘｰﾄ塊\nｺﾝｸﾘｰﾄ\n");
    t.Sites({SiteLine("S1", "ｺﾝｸﾘｰﾄ塊", "一号", "1"), SiteLine("S2", "ｺﾝｸﾘｰﾄ塊", "二号", "1"),
             SiteLine("S3", "ｺﾝｸﾘｰﾄ塊", "三号", "1"), SiteLine("S4", "ｺﾝｸﾘｰﾄ塊", "四号", "1")});
    t.Coordinates({Q("lonely"), Q("1,S1,12"), Q("2,S2,north,5"), Q("3,S3,7,8"), Q(""),
                   Q("4,S4,1,2")});
    RecordingMessageService messages;
    const CSyobunjoSource source;
    CSyobunjoList first(0, source);
    CSyobunjoList second(1, source);
    // The second list gets no messages of its own, but its sites must end up with the same
    // coordinates as those of the first.
    for (CSyobunjoList *list : {&first, &second}) {
        list->First();
        EXPECT_EQ(list->Current()->GetX(), 0.0); // 3 fields only
        list->Next();
        // The pair is used whole or not at all: Y is a valid 5 here, yet it stays 0 because X
        // failed.
        EXPECT_EQ(list->Current()->GetY(), 0.0); // X is not a number
        list->Next();
        EXPECT_EQ(list->Current()->GetX(), 7.0);
        list->Next();
        EXPECT_EQ(list->Current()->GetY(), 2.0);
    }
    ASSERT_EQ(messages.messages.size(), 3u); // line 1, 2 and 3 of "DC01", each once
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral(" 1 ")));
    EXPECT_TRUE(messages.messages[1].text.contains(QStringLiteral(" 2 ")));
    EXPECT_TRUE(messages.messages[2].text.contains(QStringLiteral("north")));
    for (const auto &m : messages.messages)
        EXPECT_TRUE(m.text.contains(QStringLiteral("DC01.txt")));
}

TEST(CSyobunjoList, FindByCoordinatesGivesTheFirstSiteAndLeavesTheCursorThere)
{
    SiteTables t;
    t.CostItems("ｺﾝｸﾘｰﾄ塊\n");
    // Code A is used by two sites and has two coordinate lines, which shows whether the second
    // site takes the first line or the second.
    t.Sites({SiteLine("A", "ｺﾝｸﾘｰﾄ塊", "甲", "1"), SiteLine("B", "ｺﾝｸﾘｰﾄ塊", "乙", "1"),
             SiteLine("C", "ｺﾝｸﾘｰﾄ塊", "丙", "1"), SiteLine("A", "ｺﾝｸﾘｰﾄ塊", "丁", "1")});
    t.Coordinates({Q("1,A,1,2"), Q("2,B,3,4"), Q("3,C,3,4"), Q("4,A,9,9")});
    CSyobunjoList list(0);
    const CSyobunjoData *found = list.FindByCoordinates(3, 4);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetName(), Q("乙")); // 乙 and 丙 share coordinates: the first wins
    // A successful search leaves the cursor on the site it returns, so Next goes on from there.
    EXPECT_EQ(list.Current(), found);
    ASSERT_TRUE(list.Next());
    EXPECT_EQ(list.Current()->GetName(), Q("丙"));
    // The cursor is on 丙 by now and 甲 lies before it, so the search covers the whole list and not
    // just the rest of it.
    found = list.FindByCoordinates(1, 2);
    EXPECT_EQ(found->GetName(), Q("甲")); // two sites of code A both got the first line's place
    list.Next();
    list.Next();
    list.Next();
    // Three steps from 甲 lead to 丁, the second site of code A. Its X is 1 and not 9, because the
    // first coordinate line of a code serves all sites with that code.
    EXPECT_EQ(list.Current()->GetX(), 1.0);
    EXPECT_EQ(list.FindByCoordinates(1, 3), nullptr);
    // A search without a result puts the cursor at the end, where Next returns false.
    EXPECT_TRUE(list.IsEnd());
    EXPECT_FALSE(list.Next());
    EXPECT_EQ(list.FindByCoordinates(2, 1), nullptr); // X is tested against X only
}

TEST(CSyobunjoList, ASiteOfTwoCostItemsIsInBothListsAsSeparateObjects)
{
    SiteTables t;
    t.CostItems("ｺﾝｸﾘｰﾄ塊\nｱｽﾌｧﾙﾄ塊\n建設発生土\n");
    t.Sites({SiteLine("A", "ｺﾝｸﾘｰﾄ塊/ｱｽﾌｧﾙﾄ塊", "甲", "1")});
    const CSyobunjoSource source;
    CSyobunjoList a(0, source);
    CSyobunjoList b(1, source);
    CSyobunjoList c(2, source);
    ASSERT_EQ(a.Count(), 1);
    ASSERT_EQ(b.Count(), 1);
    // No site names the third cost item, which gives an empty list without any failure.
    EXPECT_EQ(c.Count(), 0);
    // Both objects come from the same DT19 line, but a pointer obtained from one list never stands
    // for the site in the other.
    EXPECT_NE(a.Current(), b.Current());
}

TEST(CSyobunjoList, IndexedLookupAgreesWithASearchFromTheFirstSite)
{
    SiteTables t;
    t.CostItems("ｺﾝｸﾘｰﾄ塊\n");
    QStringList sites;
    QStringList coordinates;
    // 600 sites on a 7 x 5 grid of whole metres: many share a place; "-0" equals 0.
    for (int i = 0; i < 600; ++i) {
        // The temporary byte arrays live until the end of the statement, so the pointers stay
        // valid while SiteLine copies the text.
        sites << SiteLine(QStringLiteral("K%1").arg(i).toUtf8().constData(), "ｺﾝｸﾘｰﾄ塊",
                          QStringLiteral("%1").arg(i).toUtf8().constData(), "1");
        // The products reduce to 2i mod 7 and 4i mod 5, so site 1 gets gx 2 and gy 4. Any 35 sites
        // in a row cover all 35 places, which puts 17 or 18 sites on each one.
        const int gx = (i * 7919) % 7;
        const int gy = (i * 104729) % 5;
        // Odd sites in column 0 are written with "-0" and even ones with "0": site 7 and site 14
        // lie in the same column but differ in their text.
        coordinates << QStringLiteral("%1,K%1,%2,%3")
                           .arg(i)
                           .arg(gx == 0 && i % 2 ? QStringLiteral("-0") : QString::number(gx * 1000))
                           .arg(gy * -1000.5);
    }
    t.Sites(sites);
    t.Coordinates(coordinates);
    CSyobunjoList list(0);
    ASSERT_EQ(list.Count(), 600);
    // Both loops go one step beyond the grid on either side, so places without a site are searched
    // too: 63 places, of which 35 are occupied.
    for (int gx = -1; gx <= 7; ++gx) {
        for (int gy = -1; gy <= 5; ++gy) {
            const double x = gx * 1000.0;
            // Whole multiples of 1000.5 are exact in binary, so the values read from text can be
            // compared with == here.
            const double y = gy * -1000.5;
            // The search as a walk from the first site.
            const CSyobunjoData *walked = nullptr;
            for (list.First(); !list.IsEnd(); list.Next()) {
                if (list.Current()->GetX() == x && list.Current()->GetY() == y) {
                    walked = list.Current();
                    break;
                }
            }
            EXPECT_EQ(list.FindByCoordinates(x, y), walked) << x << "," << y;
            // For a place without a site, walked is null, and Current must be null as well with
            // the cursor at the end.
            EXPECT_EQ(list.Current(), walked); // the cursor where the walk stopped
            EXPECT_EQ(list.IsEnd(), walked == nullptr);
            // Asks for column 0 with a negative zero. The two zeros are equal under == but differ
            // in their bits, so a lookup keyed on the raw bits would miss sites that the walk
            // finds.
            EXPECT_EQ(list.FindByCoordinates(x == 0.0 ? -0.0 : x, y), walked);
        }
    }
}
