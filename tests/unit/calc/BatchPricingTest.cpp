// The batch pricing against the driver's own run, job site by job site: the same rows, in the
// same order, with the same figures and texts, and the same reports at the same job site.
#include "EngineTables.h"
#include "RecordingMessageService.h"
#include "calc/BatchPricing.h"
#include "calc/CDisplayCalcResultList.h"
#include "calc/COutputDataManager.h"
#include "platform/Conversions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {
// The centre of the sites' area, in metres. The random sites, the special ones and the job sites
// are all placed relative to this point, apart from the sites without coordinates and the job at
// 1000.5, -2000.25.
constexpr double kJobX = -150000.0;
constexpr double kJobY = 20000.0;

struct PlacedSite {
    QString name;
    const char *fee;
    double x; // metres; NaN: no line in the coordinate table (the site stays at 0, 0)
    double y;
};

// The fixed seed gives the same sites on each call. Forty are scattered up to 75 km from the
// centre along each axis, at tenths of a metre, with fees that repeat every seven sites and
// include 0; the special ones follow. Their order matters, since WriteSites numbers the codes by
// it.
std::vector<PlacedSite> Sites()
{
    std::vector<PlacedSite> sites;
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> around(-75000.0, 75000.0);
    const char *fees[] = {"1000", "1200", "0", "950", "1000", "3000", "800"};
    for (int i = 0; i < 40; ++i)
        sites.push_back({QStringLiteral("処分場%1").arg(i), fees[i % 7], kJobX + std::round(around(random) * 10) / 10,
                         kJobY + std::round(around(random) * 10) / 10});
    // Two sites at one place with different fees (a re-pricing run takes the first one's),
    // two more alike, two without coordinates, and one at the job site itself.
    sites.push_back({QStringLiteral("同所A"), "1500", kJobX + 12000, kJobY - 3000});
    sites.push_back({QStringLiteral("同所B"), "700", kJobX + 12000, kJobY - 3000});
    sites.push_back({QStringLiteral("同所C, \"引用\""), "900", kJobX - 8000, kJobY + 8000});
    sites.push_back({QStringLiteral("同所D"), "900", kJobX - 8000, kJobY + 8000});
    sites.push_back({QStringLiteral("座標なし1"), "1100", std::nan(""), 0});
    sites.push_back({QStringLiteral("座標なし2"), "600", std::nan(""), 0});
    sites.push_back({QStringLiteral("原点"), "1000", kJobX, kJobY});
    return sites;
}

// Writes the cost items, the sites and their coordinates, which the drivers load when they are
// built. The number advances for a site without coordinates too, so codes and coordinate lines
// stay matched: the first site after the forty random ones gets C41 and the coordinates -138000,
// 17000.
void WriteSites(const EngineTables &t)
{
    QStringList lines{Q("見出し")};
    QStringList coordinates;
    int n = 0;
    for (const PlacedSite &site : Sites()) {
        const QString code = QStringLiteral("C%1").arg(++n);
        lines << SiteLine(code, Q("ｺﾝｸﾘｰﾄ塊"), site.name, Q(site.fee));
        if (!std::isnan(site.x))
            coordinates << QStringLiteral("%1,%2,%3,%4").arg(n).arg(code, FloatToText(site.x), FloatToText(site.y));
    }
    t.CostItems();
    t.Sites(lines);
    t.Coordinates(coordinates);
}

// Labour-productivity bands, and package bands of which two cannot be used (reported once,
// when a distance in them is first priced).
void WriteTables(const EngineTables &t)
{
    QStringList haul;
    for (const char *name : {"10t DID無", "10t DID有", "4t DID無", "4t DID有", "2t DID無 機械", "2t DID有 機械",
                             "2t DID無 人力", "2t DID有 人力", "直接掘削積込み10t DID無", "直接掘削積込み10t DID有",
                             "切削10t DID無", "切削10t DID有"})
        haul << Q("[") + Q(name) + Q("]") << Q("0,0.35") << Q("5,0.5") << Q("12.4,0.75") << Q("30,1.1");
    t.Prices("0", {Q("0"), Q("0")}, {Q("52000"), Q("52000"), Q("52000")}, {Q("0"), Q("0"), Q("0")});
    t.Quantities("0\n0\n1\n0\n");
    t.HaulTables(haul);
    // The bands at 10 and 20 are the unusable ones: the first ends in text that is not a number,
    // the second stops after its distance. The heading must match the "10t" and "無し" that
    // SetConditions chooses.
    t.Packages({Q("運搬 10t 無し"), PackageRow(Q("5"), 0, Q("1000"), Q("100,100,0,1,0,1,52000,1,1")),
                Q("B,10,,,,abc"), Q("B,12.4,,,,1500"), Q("B,20"), Q("B,30,,,,3000"), Q("B,60,,,,6000")});
    WriteTable(t.Dat("DS24.txt"), {Q("車種1"), Q("52000"), Q("52000"), Q("1")});
}

// Both drivers of a run must get the same conditions from here, or their figures could differ for
// reasons that have nothing to do with the batch pricing. The labour method returns early, as the
// cost item and the package settings belong to the package method alone.
void SetConditions(COutputDataManager &driver, CalcMethod method)
{
    if (method == kBugakariMethod) {
        driver.SetBugakariConditions(0, false, 0, 0);
        return;
    }
    driver.SelectCostItem(0);
    driver.SetPackageConditions(Q("10t"), Q("無し"));
    driver.SetPackageDistrictPrices(0);
}

struct Job {
    double x;
    double y;
};

// Job sites across the sites' area: repeated ones, ones on a site, at 60.04 and 60.05 km,
// near the sites without coordinates, at a distance the near-integer rule leaves unrounded
// (12.399999999995 km), and with more digits than the general float text keeps.
std::vector<Job> Jobs()
{
    std::vector<Job> jobs = {{kJobX, kJobY}, {kJobX, kJobY}, {kJobX + 60040, kJobY}, {kJobX + 60050, kJobY}, {1000.5, -2000.25}, {1000.5, -2000.25}, {kJobX + 12399.999999995, kJobY}, {kJobX + 12000, kJobY - 3000}, {kJobX + 12000, kJobY - 3000}, {kJobX + 1.0 / 3, kJobY - 1.0 / 7}, {kJobX + 1.0 / 3 + 1e-12, kJobY - 1.0 / 7}};
    std::mt19937_64 random(2026);
    std::uniform_int_distribution<int> decimetres(-900000, 900000);
    // Offsets reach 90 km along each axis while the random sites reach 75, so some job sites lie
    // outside the sites' area.
    for (int i = 0; i < 1500; ++i) {
        // Rounds 4, 13, 22 and so on copy the entry just before, because the test treats a job
        // site as repeated only when it directly follows its equal.
        if (i % 9 == 4) {
            jobs.push_back(jobs.back()); // the same job site again
            continue;
        }
        jobs.push_back({kJobX + decimetres(random) * 0.1, kJobY + decimetres(random) * 0.1});
    }
    return jobs;
}

// Comparing the bit pattern shows differences that rounded decimal text would hide, even between
// 0.0 ("0") and -0.0 ("8000000000000000").
QString Bits(double x)
{
    quint64 bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return QString::number(bits, 16);
}

// Driver rows and batch rows both pass through this one format, so a mismatch comes from the data
// and not from the printing. The distance is given as bits, to be compared exactly.
QString Describe(const CDisplayCalcResultData &row, int rowNumber)
{
    return QStringLiteral("%1 %2 %3 %4 fee %5/%6 haul %7 total %8 rank %9 %10 at %11")
        .arg(rowNumber)
        .arg(row.GetName(), Bits(row.GetConfirmedDistance()), row.GetDirection())
        .arg(row.GetDisposalFee())
        .arg(row.GetConfirmedDisposalFee())
        .arg(row.GetHaulCost())
        .arg(row.GetTotal())
        .arg(row.GetRank())
        .arg(row.GetChangeDistanceText(), FloatToText(row.GetSiteX()) + QLatin1Char(',') + FloatToText(row.GetSiteY()));
}

// The driver's rows as the tool prints them (only the one ranked 1 with best).
QStringList DriverRows(CDisplayCalcResultList &list, bool best)
{
    QStringList rows;
    int rowNumber = 0;
    for (list.First(); !list.IsEnd(); list.Next()) {
        // Counted before the rank is checked, so a best row that stands third in the list keeps
        // the number 3 and can be compared with the batch's own row number.
        ++rowNumber;
        if (best && list.Current()->GetRank() != 1)
            continue;
        rows << Describe(*list.Current(), rowNumber);
        if (best)
            break;
    }
    return rows;
}

// Does no filtering of its own: with best, the batch must already have left just the one row in
// job.rows.
QStringList BatchRows(const BatchPricing &pricing, const BatchPricing::Job &job)
{
    QStringList rows;
    for (const BatchPricing::Row &r : job.rows) {
        rows << Describe(pricing.RowData(job, r), r.rowNumber);
    }
    return rows;
}
} // namespace

// Runs both methods, both orders and both row choices, eight runs in all, over the same job sites.
// One driver calculates each job site as the reference, while the second only provides the
// conditions that BatchPricing is built from. Both are new in each run, so reports that appear
// once can appear again.
TEST(BatchPricing, EveryJobSiteAsTheDriversRunGivesIt)
{
    EngineTables t;
    WriteSites(t);
    WriteTables(t);
    const std::vector<Job> jobs = Jobs();
    for (const CalcMethod method : {kBugakariMethod, kPackageMethod}) {
        for (const SortMode order : {SortMode::ByAmount, SortMode::ByDistance}) {
            for (const bool best : {false, true}) {
                SCOPED_TRACE(testing::Message() << "method " << method << " order " << static_cast<int>(order)
                                                << (best ? " best" : ""));
                // Must exist before the drivers, so that the messages of their loading are caught
                // here and can be cleared.
                RecordingMessageService messages;
                COutputDataManager reference;
                COutputDataManager batchDriver;
                messages.messages.clear(); // the loading's own reports
                SetConditions(reference, method);
                SetConditions(batchDriver, method);
                // Only the reference is given the order this way; the batch gets it as an argument
                // of Price.
                reference.SetSortMode(order);
                ASSERT_TRUE(messages.messages.empty());
                const BatchPricing pricing(batchDriver);
                ASSERT_TRUE(messages.messages.empty()); // kept for the job sites
                // Workspace and job are reused for the whole run, so anything wrongly left over
                // from the previous job site would show up in the comparison.
                BatchPricing::Workspace work;
                BatchPricing::Job job;
                // Bands whose reports were already counted, by band number. The driver reports an
                // unusable band once per run, whereas job.reportBands may name it for several job
                // sites.
                std::vector<bool> reported;
                bool anyOdd = false;
                bool anyReport = false;
                size_t listedAtTheSamePlace = 0;
                for (size_t i = 0; i < jobs.size(); ++i) {
                    const double x = BatchPricing::AsDriverReadsIt(jobs[i].x);
                    const double y = BatchPricing::AsDriverReadsIt(jobs[i].y);
                    // Repetition is judged on the coordinates as the driver reads them, so two job
                    // sites that differ only in digits lost in the text count as the same.
                    const bool repeat = i > 0 && x == BatchPricing::AsDriverReadsIt(jobs[i - 1].x) && y == BatchPricing::AsDriverReadsIt(jobs[i - 1].y);
                    reference.SetJobSitePlaneCoordinates(jobs[i].x, jobs[i].y);
                    CDisplayCalcResultList &list = *reference.Calculate(false);
                    QStringList driverReports;
                    for (const auto &m : messages.messages)
                        driverReports << m.text;
                    // Cleared before Price runs, so a message shown by the batch itself would land
                    // among the next job site's driver reports and fail the comparison.
                    messages.messages.clear();
                    pricing.Price(x, y, repeat, order, best, work, job);
                    QStringList batchReports;
                    for (const int band : job.reportBands) {
                        if (reported.size() <= static_cast<size_t>(band))
                            reported.resize(static_cast<size_t>(band) + 1);
                        if (!reported[static_cast<size_t>(band)])
                            for (const auto &r : pricing.BandReports(band))
                                batchReports << r.text;
                        reported[static_cast<size_t>(band)] = true;
                    }
                    ASSERT_EQ(BatchRows(pricing, job), DriverRows(list, best)) << "job " << i;
                    // The count covers the driver's full list, even when best leaves a single row
                    // to compare.
                    ASSERT_EQ(job.listed, list.Count()) << "job " << i;
                    ASSERT_EQ(batchReports, driverReports) << "job " << i;
                    anyOdd = anyOdd || !job.oddTexts.empty();
                    anyReport = anyReport || !driverReports.isEmpty();
                    // Counts the rows listed when the job site on the shared place of 同所A and 同所B
                    // is priced a second time in a row.
                    if (repeat && i > 0 && jobs[i].x == kJobX + 12000)
                        listedAtTheSamePlace += static_cast<size_t>(list.Count());
                }
                // The cases that take the rare paths were met.
                EXPECT_TRUE(anyOdd);
                // Only the package tables hold unusable bands, so the labour method must stay
                // without reports.
                EXPECT_EQ(anyReport, method == kPackageMethod);
                EXPECT_GT(listedAtTheSamePlace, 0u);
            }
        }
    }
}

TEST(BatchPricing, JobSiteCoordinatesReadBackAsTheirGeneralFloatText)
{
    // Covers values that need more digits than usual, such as 0.1 + 0.2, very large ones, and the
    // subnormal 1e-310 and -5e-324. The expected value is the number after a real trip through
    // text, which need not equal the number put in.
    for (const double x : {-150000.0, -150000.1, 30000.25, 0.1 + 0.2, -150000.0 + 1.0 / 3, 1e-310, 123456789012345.6,
                           1.0000000000000002, 9007199254740993.0, 1e22, -5e-324})
        EXPECT_EQ(Bits(BatchPricing::AsDriverReadsIt(x)), Bits(TextToDouble(FloatToText(x)))) << x;
}
