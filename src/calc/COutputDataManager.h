#pragma once

#include "calc/CDisplayCalcResultList.h"
#include "datastore/HaulTypes.h"

#include <QString>
#include <QtGlobal>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

class CBugakariList;
class CDistrictUnitPrice;
class CJobSiteCoordinatesData;
class CSekouPackageData;
class CSyobunjoData;
class CSyobunjoList;

// The order of the listed rows: ranked by amount, or by distance after the ranking.
enum class SortMode { ByAmount = 0,
                      ByDistance = 1 };

// The calculation driver. It owns every reference table, the job site and the results; a
// run lists each disposal site of the chosen cost item within 60 km of the job site with
// its distance, direction, fees, haul cost and total, ranked by amount. While the job site
// stays the same a run keeps the listed rows, with the user's haul distances and typed
// fees, and re-prices them; a new job site rebuilds them.
class COutputDataManager {
public:
    // Loads every table from the data folder; each table reports its own load problems.
    COutputDataManager();
    ~COutputDataManager();
    COutputDataManager(const COutputDataManager &) = delete;
    COutputDataManager &operator=(const COutputDataManager &) = delete;

    // Chooses the site list of cost item 0, 1 or 2 for the next run. Any other index leaves
    // no list chosen, and a run then gives an empty result.
    void SelectCostItem(int index);
    // The job site: latitude and longitude (degrees), X and Y (metres).
    void SetJobSiteCoordinates(double latitude, double longitude, double x, double y);
    // The same with X and Y only: latitude and longitude become empty texts (not known).
    void SetJobSitePlaneCoordinates(double x, double y);
    void SetSortMode(SortMode mode);
    // Runs the calculation (see the class comment). conditionsChanged: the cost item differs
    // from the previous calculation press; it clears typed fees and rebuilds when a listed
    // site is not registered for the new cost item. The list stays owned by the driver.
    CDisplayCalcResultList *Calculate(bool conditionsChanged);

    // Straight-line distance (km, one decimal) and compass name of the site under the
    // cursor of the chosen list, seen from the job site.
    double DistanceToCurrentSite();
    QString DirectionToCurrentSite() const;
    // With conditionsChanged: whether some listed row's site is missing from the chosen list.
    bool AnyResultSiteMissing(bool conditionsChanged);

    // Labour-productivity method: the unit price of the dump truck, the haul table and the
    // coefficient and rounding for district (area), DID choice, cost item and haul type;
    // chooses the cost item's site list.
    void SetBugakariConditions(int area, bool did, int costItem, int haulType);
    // Construction-package method: finds the package by its words (the last is the DID text).
    void SetPackageConditions(const QString &word1, const QString &word2);
    void SetPackageConditions(const QString &word1, const QString &word2, const QString &word3);
    void SetPackageConditions(const QString &word1, const QString &word2, const QString &word3,
                              const QString &word4);
    // Gives the package the current truck, base and area prices of the district (after
    // SetPackageConditions, whose package decides the truck class).
    void SetPackageDistrictPrices(int area);

    // Haul cost, change-distance text and total of a row from its confirmed distance and fee.
    // Without the base price (MissingPriceReason) the row gets no haul cost and no total.
    void PriceRow(CDisplayCalcResultData &row);
    // Why the haul costs of the current method cannot be priced from the data: a price table
    // they need did not load (the base price; the package or haul table of the conditions).
    // The rows then have no haul cost and no total. Empty when nothing is missing.
    QString MissingPriceReason() const;
    // The total of a row (yen per unit): haul cost plus confirmed fee, or 0 (no total). A row
    // without a haul cost or without a fee has no total and stays unranked; so has a sum
    // beyond the range of an amount.
    static qint32 RowTotal(qint32 haulCost, qint32 confirmedDisposalFee)
    {
        const qint64 total = static_cast<qint64>(haulCost) + confirmedDisposalFee;
        const bool priced = haulCost != 0 && confirmedDisposalFee != 0 && total >= std::numeric_limits<qint32>::min() && total <= std::numeric_limits<qint32>::max();
        return priced ? static_cast<qint32>(total) : 0;
    }
    qint32 BugakariHaulCost(double d);
    qint32 PackageHaulCost(double d);
    QString BugakariChangeDistanceText(double d) const;
    QString PackageChangeDistanceText(double d) const;

    // The compass name of a site seen from the job site, from the angle (degrees, -180..180)
    // of the vector from the site to the job site, measured from east towards north.
    static QString DirectionName(double degrees);

    CDisplayCalcResultList *ResultList() const { return resultList_.get(); }
    const CJobSiteCoordinatesData &JobSite() const { return *jobSite_; }
    CSyobunjoList *SiteList(int costItem) const; // nullptr outside 0..2
    CSyobunjoList *CurrentSiteList() const { return currentSiteList; }
    CSekouPackageData &PackageTable() const { return *package_; }
    CDistrictUnitPrice &DistrictPrices() const { return *districtPrices_; }
    CalcMethod Method() const { return method; }
    SortMode Order() const { return sortMode_; }

private:
    bool KeepAndReprice(bool conditionsChanged);
    void Rebuild();
    void ParseJobSite();
    double SiteDistance(const CSyobunjoData &site); // km, one decimal; sets deltaX, deltaY

    // Owned tables, created in this order and destroyed in the reverse order.
    std::unique_ptr<CDisplayCalcResultList> resultList_;
    std::unique_ptr<CBugakariList> bugakariList_;
    std::unique_ptr<CJobSiteCoordinatesData> jobSite_;
    std::unique_ptr<CDistrictUnitPrice> districtPrices_;
    std::unique_ptr<CSyobunjoList> siteLists_[kCostItemCount]; // by cost item
    std::unique_ptr<CSekouPackageData> package_;

    CSyobunjoList *currentSiteList = nullptr;
    double haulCoefficient = 0.0;
    int roundingPosition = 0; // -1: up to 10 yen, -2: up to 100 yen
    int costDivisor = 0;
    double deltaX = 0.0;          // job-site X minus site X, metres, of the last distance
    double deltaY = 0.0;          // job-site Y minus site Y, metres
    qint32 bugakariUnitPrice = 0; // yen
    QString lastJobX;
    QString lastJobY;
    CalcMethod method = kPackageMethod;
    SortMode sortMode_ = SortMode::ByDistance;

    // The job-site texts parsed once per text, not once per site.
    QString parsedX_;
    QString parsedY_;
    double jobX_ = 0.0;
    double jobY_ = 0.0;
    bool jobParsed_ = false;

    // Haul costs and change-distance texts depend on the distance only through its band:
    // each band is priced once per set of conditions.
    struct BandPrice {
        qint32 cost = 0; // yen per unit
        QString text;    // the change-distance text
    };
    const BandPrice &BugakariBandPrice(double d);
    const BandPrice &PackageBandPrice(double d);
    // The price of a row's distance under the current method. Listed distances are tenths
    // of a kilometre up to 60 km, so a batch meets the same few hundred over and over: each
    // is looked up in its band once, under the same conditions as the band prices.
    const BandPrice &PriceOfDistance(double d);
    struct DistancePrice {
        double d = 0.0; // km, exactly the distance priced
        bool valid = false;
        BandPrice price;
    };
    std::vector<DistancePrice> bugakariByTenth_; // by the distance in tenths of a km
    std::vector<DistancePrice> packageByTenth_;
    std::vector<std::optional<BandPrice>> bugakariByBand_;
    std::vector<std::optional<BandPrice>> packageByBand_;
    BandPrice uncachedPrice_; // a distance outside every band
    quint64 packageRevision_ = 0;
};
