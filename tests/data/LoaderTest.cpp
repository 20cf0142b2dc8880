// The shipped sample data through the real loaders and the calculation driver, as the
// program's start-up uses them: decode, load, delete the decoded files, then calculate.

#include "RecordingMessageService.h"
#include "RuntimeData.h"
#include "TestFiles.h"

#include "calc/COutputDataManager.h"
#include "datastore/CBugakariList.h"
#include "datastore/CDistrictUnitPrice.h"
#include "datastore/CEnDecryption.h"
#include "datastore/CSekouPackageData.h"
#include "datastore/CSyobunjoList.h"
#include "datastore/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

std::string S(const QString &text)
{
    return text.toStdString();
}

std::string Messages(const RecordingMessageService &recorder)
{
    std::string out;
    for (const auto &m : recorder.messages)
        out += S(m.caption) + ": " + S(m.text) + "\n";
    return out;
}

// The number of words selects the overload, so a list must hold at least two and at most four. The
// last branch reads w[3] without a check of its own. AllPackageSearches puts the haul type first
// and the DID text last for each length.
void SetPackage(COutputDataManager &driver, const QStringList &w)
{
    if (w.size() == 2)
        driver.SetPackageConditions(w[0], w[1]);
    else if (w.size() == 3)
        driver.SetPackageConditions(w[0], w[1], w[2]);
    else
        driver.SetPackageConditions(w[0], w[1], w[2], w[3]);
}
} // namespace

// Loads a copy of the runtime folder's data once, as start-up does, and keeps the result.
class LoadedData : public ::testing::Test {
protected:
    // Runs once for the whole suite, because the loaded objects are kept in static members. The
    // data folder has to be filled before any decoding or loading starts, so the copy comes first.
    static void SetUpTestSuite()
    {
        app = std::make_unique<TempAppFolder>();
        const QDir source(RuntimeFolder() + QStringLiteral("dat"));
        for (const QString &name : source.entryList(QDir::Files)) {
            // Another program may be decoding in build/app at this moment: its decoded
            // tables come and go, and only the shipped files are copied.
            bool decoded = false;
            // The first letter of an encoded code is replaced by D to get the prefix of its
            // decoded file: code "EA01" gives "DA01", and a file whose name begins that way is
            // skipped.
            for (const QString &code : CEnDecryption::EncodedCodes())
                decoded = decoded || name.startsWith(QLatin1Char('D') + code.mid(1));
            if (decoded)
                continue;
            ASSERT_TRUE(QFile::copy(source.filePath(name), app->DataDir() + name)) << S(name);
        }

        // Created before the decoding starts, so that it is alive while the loaders run. Nothing
        // hands it to them explicitly.
        RecordingMessageService recorder;
        {
            // The decoded tables exist only between DecodeAll and DeleteDecodedFiles. Whatever
            // reads them, namely the driver, the haul tables and the district lines, has to be
            // built inside this block and keep its contents in memory afterwards.
            CEnDecryption decoding;
            decoding.DecodeAll();
            decodedCount = static_cast<int>(decoding.DecodedFiles().size());
            driver = std::make_unique<COutputDataManager>();
            haulTables = std::make_unique<CBugakariList>();
            districts = LoadTableLines(GetDataFilePath(Q("DA01")));
            decoding.DeleteDecodedFiles();
        }
        // Kept as text because the recorder ends with this function, while the check is made later
        // in a test.
        loadMessages = Messages(recorder);
        // Listed after the deletion, so a decoded file that was left behind would show up here.
        datAfterLoading = QDir(app->DataDir()).entryList(QDir::Files);
        // The first line of the table is not a district. With it removed, an index into this list
        // equals the area number passed to the price functions, starting at 0.
        if (!districts.isEmpty())
            districts.removeFirst();
        lists = ReadChoiceLists();
    }

    static void TearDownTestSuite()
    {
        // The folder goes last, after the objects that were loaded from it.
        driver.reset();
        haulTables.reset();
        app.reset();
    }

    // Shared by the tests of the suite. The driver and the haul tables keep the last selection
    // made, so a test has to set its own conditions before it reads a cost.
    static inline std::unique_ptr<TempAppFolder> app;
    static inline std::unique_ptr<COutputDataManager> driver;
    static inline std::unique_ptr<CBugakariList> haulTables;
    static inline QStringList districts;
    static inline QStringList datAfterLoading;
    static inline std::string loadMessages;
    static inline int decodedCount = 0;
    static inline ChoiceLists lists;
};

TEST_F(LoadedData, EveryTableLoadsWithoutAMessageAndNoDecodedFileStays)
{
    EXPECT_EQ(loadMessages, "");
    EXPECT_EQ(decodedCount, 9);
    for (const QString &name : datAfterLoading)
        EXPECT_TRUE(name.startsWith(QLatin1Char('E')) || name.endsWith(Q(".ini"))) << S(name);
    // An exact count, so a missing shipped file is noticed as well as an extra one. It changes
    // when a file is added to or removed from the data folder.
    EXPECT_EQ(datAfterLoading.size(), 17);

    ASSERT_GE(districts.size(), 12);
    const CDistrictUnitPrice &prices = driver->DistrictPrices();
    EXPECT_GT(prices.GetBasePrice(), 0);
    for (int d = 0; d < districts.size(); ++d)
        EXPECT_GT(prices.GetAreaPrice(d), 0.0) << S(districts[d]);
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(prices.GetTruckPrice1(k), 0.0);
        EXPECT_GT(prices.GetTruckPrice2(k), 0.0);
    }
    EXPECT_GT(driver->PackageTable().LineCount(), 0);
    EXPECT_EQ(haulTables->Count(), 12);
}

TEST_F(LoadedData, EveryCostItemHasSitesWithCoordinates)
{
    // A set, so a site listed under several cost items counts once. Three lists of at least 30
    // sites give 90 or more entries, of which at least 80 must have different names.
    QSet<QString> names;
    for (int c = 0; c < 3; ++c) {
        CSyobunjoList *sites = driver->SiteList(c);
        ASSERT_NE(sites, nullptr);
        EXPECT_GE(sites->Count(), 30) << "cost item " << c;
        for (sites->First(); !sites->IsEnd(); sites->Next()) {
            const CSyobunjoData *site = sites->Current();
            names.insert(site->GetName());
            // The limits form a box, X from -245000 to -85000 and Y from -15000 to 85000. Swapped
            // coordinates or a lost sign would fall outside it. The job sites of the last test lie
            // inside the same box.
            EXPECT_LE(site->GetX(), -85000.0) << S(site->GetName());
            EXPECT_GE(site->GetX(), -245000.0) << S(site->GetName());
            EXPECT_GE(site->GetY(), -15000.0) << S(site->GetName());
            EXPECT_LE(site->GetY(), 85000.0) << S(site->GetName());
        }
    }
    EXPECT_GE(names.size(), 80);
}

TEST_F(LoadedData, EveryHaulTableReaches60Km)
{
    QSet<QString> selected;
    for (bool did : {false, true}) {
        for (int c = 0; c < 3; ++c) {
            for (int h = 0; h < static_cast<int>(lists.bugakariHaul[static_cast<size_t>(c)].size()); ++h) {
                // The name is asked for separately and compared with the table really selected, so
                // the naming rule and the selection cannot drift apart.
                const QString name = CBugakariList::GetTableName(did, c, h);
                ASSERT_FALSE(name.isEmpty()) << "no table for c" << c << " h" << h;
                ASSERT_TRUE(haulTables->SelectTable(did, c, h));
                ASSERT_EQ(haulTables->Current()->GetName(), name);
                selected.insert(name);
                EXPECT_GT(haulTables->LookupBandValue(0.0), 0.0) << S(name);
                const double at60 = haulTables->LookupBandValue(60.0);
                EXPECT_GT(at60, haulTables->LookupBandValue(0.0)) << S(name);
                // At exactly 60 km the value must still come from a band, not be the one that
                // stands for distances past the table's end.
                EXPECT_LT(at60, CBugakariData::kBeyondTableValue) << S(name);
                EXPECT_EQ(haulTables->GetBandText(60.0), Q("60km以下")) << S(name);
                // Just under the last limit the text must still carry a number before the unit.
                // The bare unit text counts as a distance that falls between two bands.
                EXPECT_EQ(haulTables->GetBandText(59.9995).endsWith(Q("km以下")), true);
                EXPECT_NE(haulTables->GetBandText(59.9995), Q("km以下")) << "a gap below 60 km";
            }
        }
    }
    // Choices that share a table collapse in the set, so 12 names here match the 12 tables loaded.
    EXPECT_EQ(selected.size(), 12) << "every table is reached by some choice";
}

TEST_F(LoadedData, EveryPackageCombinationIsFoundWithoutTheWordSearchMessage)
{
    const std::vector<PackageSearch> searches = AllPackageSearches(lists);
    ASSERT_GE(searches.size(), 40u);
    for (const PackageSearch &search : searches) {
        SCOPED_TRACE(S(search.label));
        // A fresh recorder for each search ties a message to the combination named in the trace.
        RecordingMessageService recorder;
        SetPackage(*driver, search.words);
        EXPECT_EQ(Messages(recorder), "");
        EXPECT_EQ(driver->PackageTable().GetBandText(60.0), Q("60.0km以下"));
        for (int area = 0; area < districts.size(); ++area) {
            driver->SetPackageDistrictPrices(area);
            // Haul costs of hundreds to a few thousand yen per m3, rising with distance.
            qint32 previous = 0;
            // Starting from 0, the strict comparison demands a positive first cost and a rise at
            // each step, so no two of these distances may cost the same.
            for (double d : {0.2, 5.0, 20.0, 40.0, 60.0}) {
                const qint32 cost = driver->PackageHaulCost(d);
                EXPECT_GT(cost, previous) << d << " km";
                previous = cost;
            }
            // As costs rise with distance, checking the nearest and the farthest distance bounds
            // those between them too.
            EXPECT_GE(driver->PackageHaulCost(0.2), 300);
            EXPECT_LE(driver->PackageHaulCost(60.0), 7000);
        }
        // Checked again because setting the district prices and computing costs could also raise a
        // message after the first check.
        EXPECT_EQ(Messages(recorder), "");
    }
}

TEST_F(LoadedData, EveryLabourCombinationPricesTheHaul)
{
    for (int c = 0; c < lists.bugakariItems.size(); ++c) {
        const QStringList &hauls = lists.bugakariHaul[static_cast<size_t>(c)];
        for (int h = 0; h < hauls.size(); ++h) {
            for (bool did : {false, true}) {
                SCOPED_TRACE(S(lists.bugakariItems[c] + QLatin1Char(' ') + hauls[h]));
                for (int area = 0; area < districts.size(); ++area) {
                    const qint32 unitPrice =
                        driver->DistrictPrices().GetBugakariUnitPrice(area, c, h);
                    EXPECT_GE(unitPrice, 10000);
                    EXPECT_LT(unitPrice, 100000);
                    // District, DID, cost item and haul type are set together before any cost is
                    // asked for. The package method instead sets its words and its district prices
                    // in two calls.
                    driver->SetBugakariConditions(area, did, c, h);
                    qint32 previous = 0;
                    for (double d : {0.2, 5.0, 20.0, 40.0, 60.0}) {
                        const qint32 cost = driver->BugakariHaulCost(d);
                        EXPECT_GT(cost, previous) << d << " km";
                        previous = cost;
                    }
                    EXPECT_GE(driver->BugakariHaulCost(0.2), 200);
                    EXPECT_LE(driver->BugakariHaulCost(60.0), 7000);
                }
            }
        }
    }
}

TEST_F(LoadedData, CalculationsFromAcrossTheAreaGiveRankedTables)
{
    struct JobSite {
        double x, y;
    };
    // Five sites, three cost items and two methods make 30 calculations on the same driver, so
    // settings left by one run must not disturb the next.
    const JobSite jobSites[] = {{-95000, 30000}, {-130000, 35000}, {-160000, 5000}, {-190000, 75000}, {-235000, 20000}};
    const std::vector<PackageSearch> searches = AllPackageSearches(lists);
    RecordingMessageService recorder;
    for (const JobSite &job : jobSites) {
        for (int c = 0; c < 3; ++c) {
            for (int method = 0; method < 2; ++method) {
                SCOPED_TRACE(::testing::Message() << "X " << job.x << " Y " << job.y << " c" << c
                                                  << (method ? " package" : " labour"));
                driver->SelectCostItem(c);
                if (method == 1) {
                    // The first combination of this cost item (the panel's start state).
                    for (const PackageSearch &s : searches)
                        if (s.label.startsWith(QStringLiteral("c%1 ").arg(c))) {
                            // The space after the number in the prefix belongs to the label format
                            // of AllPackageSearches. The searches come in haul-type order, so the
                            // first match has haul type 0 without DID.
                            SetPackage(*driver, s.words);
                            break;
                        }
                    driver->SetPackageDistrictPrices(3);
                } else {
                    driver->SetBugakariConditions(3, false, c, 0);
                }
                driver->SetJobSiteCoordinates(34.5, 136.5, job.x, job.y);
                driver->SetSortMode(SortMode::ByAmount);
                CDisplayCalcResultList *rows = driver->Calculate(true);
                ASSERT_NE(rows, nullptr);
                ASSERT_GE(rows->Count(), 2);
                qint32 previousTotal = 0;
                int ranked = 0;
                for (rows->First(); !rows->IsEnd(); rows->Next()) {
                    const CDisplayCalcResultData *row = rows->Current();
                    EXPECT_LE(row->GetStraightDistance(), 60.0);
                    // Rows without a positive rank are left out of the order check. Equal totals
                    // may follow each other, but a smaller one after a larger one fails.
                    if (row->GetRank() > 0) {
                        ++ranked;
                        EXPECT_GE(row->GetTotal(), previousTotal);
                        EXPECT_EQ(row->GetTotal(), row->GetHaulCost() + row->GetDisposalFee());
                        previousTotal = row->GetTotal();
                    }
                }
                // With fewer than two ranked rows the order check above would have nothing to
                // compare.
                EXPECT_GE(ranked, 2);
            }
        }
    }
    EXPECT_EQ(Messages(recorder), "");
}
