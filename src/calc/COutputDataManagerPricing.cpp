// The driver's condition setters and the pricing of a row under either method.
#include "calc/COutputDataManager.h"

#include "calc/HaulCost.h"
#include "datastore/CBugakariList.h"
#include "datastore/CDistrictUnitPrice.h"
#include "datastore/CSekouPackageData.h"
#include "datastore/HaulTypes.h"

#include <limits>

void COutputDataManager::SetBugakariConditions(int area, bool did, int costItem, int haulType)
{
    method = kBugakariMethod;
    bugakariCostByBand_.clear();
    // Throws for a haul type the cost item does not offer: past it, the haul type has its row.
    bugakariUnitPrice = districtPrices_->GetBugakariUnitPrice(area, costItem, haulType);
    bugakariList_->SelectTable(did, costItem, haulType); // a failed selection keeps the last table
    if (const BugakariHaulType *type = FindBugakariHaulType(costItem, haulType)) {
        haulCoefficient = type->haulCoefficient;
        roundingPosition = type->roundingPosition;
        costDivisor = type->costDivisor;
    }
    SelectCostItem(costItem);
}

void COutputDataManager::SetPackageConditions(const QString &word1, const QString &word2)
{
    method = kPackageMethod;
    package_->FindPackage(word1, word2); // a failed search has shown its message
}

void COutputDataManager::SetPackageConditions(const QString &word1, const QString &word2,
                                              const QString &word3)
{
    method = kPackageMethod;
    package_->FindPackage(word1, word2, word3);
}

void COutputDataManager::SetPackageConditions(const QString &word1, const QString &word2,
                                              const QString &word3, const QString &word4)
{
    method = kPackageMethod;
    package_->FindPackage(word1, word2, word3, word4);
}

void COutputDataManager::SetPackageDistrictPrices(int area)
{
    const int truckClass = package_->GetTruckClass();
    package_->SetTruckPrice(districtPrices_->GetTruckPrice1(truckClass)
                            + districtPrices_->GetTruckPrice2(truckClass));
    package_->SetBasePrice(static_cast<double>(districtPrices_->GetBasePrice()));
    package_->SetAreaPrice(districtPrices_->GetAreaPrice(area));
}

void COutputDataManager::PriceRow(CDisplayCalcResultData &row)
{
    const double d = row.GetConfirmedDistance();
    if (method == kPackageMethod) {
        row.SetHaulCost(PackageHaulCost(d));
        row.SetChangeDistanceText(PackageChangeDistanceText(d));
    } else {
        row.SetHaulCost(BugakariHaulCost(d));
        row.SetChangeDistanceText(BugakariChangeDistanceText(d));
    }
    // A row without a haul cost or without a fee has no total and stays unranked; so has a
    // sum beyond the range of an amount.
    const qint64 total = static_cast<qint64>(row.GetHaulCost()) + row.GetConfirmedDisposalFee();
    const bool priced = row.GetHaulCost() != 0 && row.GetConfirmedDisposalFee() != 0
        && total >= std::numeric_limits<qint32>::min() && total <= std::numeric_limits<qint32>::max();
    row.SetTotal(priced ? static_cast<qint32>(total) : 0);
}

qint32 COutputDataManager::BugakariHaulCost(double d)
{
    const CBugakariData *table = bugakariList_->Current();
    const int band = table ? table->FindBand(d) : CBugakariData::kNoBand;
    if (band < 0)
        return BugakariBandHaulCost(bugakariList_->LookupBandValue(d), haulCoefficient,
                                    bugakariUnitPrice, roundingPosition, costDivisor);
    if (bugakariCostByBand_.size() != static_cast<size_t>(table->BandCount()))
        bugakariCostByBand_.assign(static_cast<size_t>(table->BandCount()), std::nullopt);
    std::optional<qint32> &cost = bugakariCostByBand_[static_cast<size_t>(band)];
    if (!cost)
        cost = BugakariBandHaulCost(table->LookupBandValue(d), haulCoefficient, bugakariUnitPrice,
                                    roundingPosition, costDivisor);
    return *cost;
}

qint32 COutputDataManager::PackageHaulCost(double d)
{
    const int band = package_->FindBand(d);
    if (band < 0)
        return 0; // above 60 km or beyond the last band
    const size_t bands = static_cast<size_t>(package_->GetBandValues().size());
    if (packageRevision_ != package_->Revision() || packageCostByBand_.size() != bands) {
        packageCostByBand_.assign(bands, std::nullopt);
        packageRevision_ = package_->Revision();
    }
    std::optional<qint32> &cost = packageCostByBand_[static_cast<size_t>(band)];
    if (!cost)
        cost = PackageBandHaulCost(*package_, band);
    return *cost;
}

QString COutputDataManager::BugakariChangeDistanceText(double d) const
{
    return bugakariList_->GetBandText(d);
}

QString COutputDataManager::PackageChangeDistanceText(double d) const
{
    return package_->GetBandText(d);
}
