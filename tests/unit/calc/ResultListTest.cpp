/*
 * Checks ranking, sorting, lookup and cursor of the result list on rows built by hand, and how a
 * row settles its confirmed values. Fill turns short specifications into rows, the list reorders
 * them, and Order reads them back as text, so that one string comparison covers both sequence and
 * rank.
 */
#include "calc/CDisplayCalcResultList.h"

#include <gtest/gtest.h>

#include <deque>

namespace {
// Rows named by their position, with a total and a confirmed distance (km).
struct RowSpec {
    const char *name;
    qint32 total;
    double distance;
};

// Rows read their names from their sites, which outlive them.
std::deque<CSyobunjoData> sites;

void Fill(CDisplayCalcResultList &list, std::initializer_list<RowSpec> rows)
{
    for (const RowSpec &wanted : rows) {
        auto row = std::make_unique<CDisplayCalcResultData>();
        // A deque keeps its elements in place when it grows at the end, so the pointers held by
        // earlier rows stay valid; a vector could move them.
        row->SetSite(&sites.emplace_back(QString(), QString(), QString::fromUtf8(wanted.name), 0, QString(), QString()));
        row->SetTotal(wanted.total);
        row->SetStraightDistance(wanted.distance);
        // Takes over the straight distance just set, as no distance of the user's own exists; it
        // has to follow the setter.
        row->UpdateConfirmedDistance();
        list.Add(std::move(row));
    }
}

// Gives name and rank of each row, such as "d1 c2", and leaves the cursor at the end.
QString Order(CDisplayCalcResultList &list)
{
    QString order;
    for (list.First(); !list.IsEnd(); list.Next())
        order += list.Current()->GetName() + QString::number(list.Current()->GetRank()) + QLatin1Char(' ');
    return order.trimmed();
}
} // namespace

TEST(CDisplayCalcResultList, RankByAmountThenByDistance)
{
    CDisplayCalcResultList list;
    // c and d tie at 4000, so the nearer d (7.5 km) comes first. A total of 0 gets rank 0 and goes
    // last.
    Fill(list, {{"a", 5000, 12.3}, {"b", 0, 1.0}, {"c", 4000, 8.0}, {"d", 4000, 7.5}});
    list.RankByAmount();
    EXPECT_EQ(Order(list), QStringLiteral("d1 c2 a3 b0"));
    list.SortByDistance(); // nearest first, ranks kept
    EXPECT_EQ(Order(list), QStringLiteral("b0 d1 c2 a3"));
}

TEST(CDisplayCalcResultList, TiesKeepTheirPreviousOrder)
{
    CDisplayCalcResultList list;
    // Only a total of exactly 0 stays unranked: z with -5 ranks first. x and y are equal in total
    // and distance, yet get separate ranks in their order of entry.
    Fill(list, {{"x", 300, 2.0}, {"p", 0, 3.0}, {"y", 300, 2.0}, {"q", 0, 3.0}, {"z", -5, 9.0}, {"w", 300, 1.5}});
    list.RankByAmount();
    EXPECT_EQ(Order(list), QStringLiteral("z1 w2 x3 y4 p0 q0")); // totals as signed numbers
    list.SortByDistance();
    EXPECT_EQ(Order(list), QStringLiteral("w2 x3 y4 p0 q0 z1"));
    CDisplayCalcResultList empty;
    empty.RankByAmount();
    empty.SortByDistance();
    EXPECT_EQ(empty.Count(), 0);
}

TEST(CDisplayCalcResultList, AtFindByNameAndCursor)
{
    CDisplayCalcResultList list;
    EXPECT_EQ(list.At(1), nullptr);
    EXPECT_TRUE(list.IsEnd());
    EXPECT_FALSE(list.Next());
    Fill(list, {{"a", 1, 1}, {"b", 1, 1}, {"b", 2, 2}});
    EXPECT_EQ(list.At(2)->GetName(), QStringLiteral("b"));
    // Positions count from 1, and At also makes the row it returns the current one.
    EXPECT_EQ(list.Current(), list.At(2));
    EXPECT_EQ(list.At(0)->GetName(), QStringLiteral("a")); // outside 1..3: the first row
    EXPECT_EQ(list.At(4)->GetName(), QStringLiteral("a"));
    // Of two rows with the same name the first is found; the comparison is case-sensitive.
    EXPECT_EQ(list.FindByName(QStringLiteral("b"))->GetTotal(), 1);
    EXPECT_EQ(list.FindByName(QStringLiteral("B")), nullptr);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(CDisplayCalcResultData, ConfirmedValuesPreferTheUsersOwn)
{
    CDisplayCalcResultData row;
    row.SetStraightDistance(12.3);
    row.SetDisposalFee(0);
    row.UpdateConfirmedDistance();
    row.UpdateConfirmedDisposalFee();
    EXPECT_EQ(row.GetConfirmedDistance(), 12.3);
    EXPECT_EQ(row.GetConfirmedDisposalFee(), 0);
    // The straight distance of 12.3 is still stored, but the typed 15.25 takes precedence once the
    // confirmed value is worked out again.
    row.SetHaulDistance(15.25, ValueSource::Typed);
    row.SetManualDisposalFee(800);
    row.UpdateConfirmedDistance();
    row.UpdateConfirmedDisposalFee();
    EXPECT_EQ(row.GetConfirmedDistance(), 15.25);
    EXPECT_EQ(row.GetConfirmedDisposalFee(), 800);
}
