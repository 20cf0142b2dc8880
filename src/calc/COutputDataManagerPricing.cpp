// The driver's condition setters and the pricing of a row under either method.
#include "calc/COutputDataManager.h"

#include "calc/HaulCost.h"
#include "datastore/CBugakariData.h"
#include "datastore/CBugakariList.h"
#include "datastore/CDistrictUnitPrice.h"
#include "datastore/CSekouPackageData.h"
#include "datastore/HaulTypes.h"

#include <cmath>
#include <limits>

void COutputDataManager::SetBugakariConditions(int area, bool did, int costItem, int haulType)
{
    method = kBugakariMethod;
    // Cached costs hold the old unit price, coefficient, rounding and table, all of which are
    // about to change, so both caches go first.
    bugakariByBand_.clear();
    bugakariByTenth_.clear();
    // Throws for a haul type the cost item does not offer: past it, the haul type has its row.
    bugakariUnitPrice = districtPrices_->GetBugakariUnitPrice(area, costItem, haulType);
    bugakariList_->SelectTable(did, costItem, haulType); // a failed selection keeps the last table
    if (const BugakariHaulType *type = FindBugakariHaulType(costItem, haulType)) {
        haulCoefficient = type->haulCoefficient;
        roundingPosition = type->roundingPosition;
        costDivisor = type->costDivisor;
    }
    // Also moves the chosen list to its first site.
    SelectCostItem(costItem);
}

// Unlike SetBugakariConditions, this and the longer forms choose no site list; SelectCostItem has
// to be called separately.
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
    package_->SetTruckPrice(districtPrices_->GetTruckPrice1(truckClass) + districtPrices_->GetTruckPrice2(truckClass));
    package_->SetBasePrice(static_cast<double>(districtPrices_->GetBasePrice()));
    // Of the prices set here, only this one depends on the area; the truck prices follow the
    // package's truck class.
    package_->SetAreaPrice(districtPrices_->GetAreaPrice(area));
}

// Expects the confirmed distance and fee to be up to date. The haul cost is stored before the
// total because RowTotal reads it back from the row: a cost of 3000 and a fee of 2000 give 5000,
// but a cost of 0 gives a total of 0 whatever the fee.
void COutputDataManager::PriceRow(CDisplayCalcResultData &row)
{
    const double d = row.GetConfirmedDistance();
    const BandPrice &price = PriceOfDistance(d);
    // A base price of 0 would give haul costs that look plausible and are too low.
    row.SetHaulCost(districtPrices_->HasBasePrice() ? price.cost : 0);
    row.SetChangeDistanceText(price.text);
    row.SetTotal(RowTotal(row.GetHaulCost(), row.GetConfirmedDisposalFee()));
}

// Returns a reference into a cache or to uncachedPrice_, which a later pricing call may overwrite,
// so the caller should use it at once.
const COutputDataManager::BandPrice &COutputDataManager::PriceOfDistance(double d)
{
    constexpr int kTenths = static_cast<int>(kHaulReachKm * 10) + 1; // 0.0 to 60.0 km
    const bool package = method == kPackageMethod;
    if (package && packageRevision_ != package_->Revision()) {
        packageByBand_.clear(); // re-sized by the band look-up
        packageByTenth_.clear();
        packageRevision_ = package_->Revision();
    }
    const double tenths = d * 10;
    // Written as a negation so that a NaN distance also takes this way out and never reaches the
    // index computation below.
    if (!(tenths >= 0 && tenths < kTenths))
        return package ? PackageBandPrice(d) : BugakariBandPrice(d); // a typed haul distance
    std::vector<DistancePrice> &cache = package ? packageByTenth_ : bugakariByTenth_;
    if (cache.size() != static_cast<size_t>(kTenths))
        cache.assign(static_cast<size_t>(kTenths), DistancePrice{});
    // 12.3 km goes to slot 123. A distance just above the reach can round one past the end: 60.06
    // km gives 601, and the remainder brings it back to slot 0.
    DistancePrice &entry = cache[static_cast<size_t>(std::lround(tenths)) % cache.size()];
    // Slots are shared: 12.34 km also lands in slot 123. The exact comparison keeps it from
    // receiving the price of 12.3 km; it is priced itself and replaces the entry.
    if (entry.valid && entry.d == d)
        return entry.price;
    // The price is copied, because the band functions may return uncachedPrice_, which the next
    // distance outside the bands overwrites.
    entry.price = package ? PackageBandPrice(d) : BugakariBandPrice(d);
    entry.d = d;
    entry.valid = true;
    return entry.price;
}

const COutputDataManager::BandPrice &COutputDataManager::BugakariBandPrice(double d)
{
    const CBugakariData *table = bugakariList_->Current();
    const int band = table ? table->FindBand(d) : CBugakariData::kNoBand;
    // A missing table ends up here too, so the look-up goes through bugakariList_ and does not
    // touch table.
    if (band < 0) {
        // Beyond the table or between its bands: priced afresh (rare).
        uncachedPrice_.cost = BugakariBandHaulCost(bugakariList_->LookupBandValue(d), haulCoefficient,
                                                   bugakariUnitPrice, roundingPosition, costDivisor);
        uncachedPrice_.text = BugakariChangeDistanceText(d);
        return uncachedPrice_;
    }
    // After SetBugakariConditions the vector is empty, so the first distance priced sizes it to
    // the new table.
    if (bugakariByBand_.size() != static_cast<size_t>(table->BandCount()))
        bugakariByBand_.assign(static_cast<size_t>(table->BandCount()), std::nullopt);
    std::optional<BandPrice> &price = bugakariByBand_[static_cast<size_t>(band)];
    // The first distance met in a band fills the price for every other distance in it.
    if (!price)
        price = BandPrice{BugakariBandHaulCost(table->LookupBandValue(d), haulCoefficient, bugakariUnitPrice,
                                               roundingPosition, costDivisor),
                          table->GetBandText(d)};
    return *price;
}

const COutputDataManager::BandPrice &COutputDataManager::PackageBandPrice(double d)
{
    const int band = package_->FindBand(d);
    if (band < 0) {
        // A haul cost of 0 makes RowTotal return 0, so such a row has no total.
        uncachedPrice_.cost = 0; // above 60 km or beyond the last band
        uncachedPrice_.text = package_->GetBandText(d);
        return uncachedPrice_;
    }
    const size_t bands = static_cast<size_t>(package_->GetBandValues().size());
    // PriceOfDistance has already taken over the new revision when it calls here, but it emptied
    // this vector, so the size test catches that case. The revision test serves calls that come
    // through PackageHaulCost.
    if (packageRevision_ != package_->Revision() || packageByBand_.size() != bands) {
        packageByBand_.assign(bands, std::nullopt);
        packageRevision_ = package_->Revision();
    }
    std::optional<BandPrice> &price = packageByBand_[static_cast<size_t>(band)];
    if (!price)
        price = BandPrice{PackageBandHaulCost(*package_, band), package_->GetBandText(d)};
    return *price;
}

// The base price is checked first because PriceRow drops the haul cost without it under either
// method. A single distance that falls outside the bands is not reported here.
QString COutputDataManager::MissingPriceReason() const
{
    if (!districtPrices_->HasBasePrice())
        return QStringLiteral("基本単価 (表 DR01) を読み込めなかったため、運搬費と合計を計算できません。");
    if (method == kPackageMethod && package_->GetBandValues().isEmpty())
        return QStringLiteral("施工パッケージの表 (DSP2) から条件に合うパッケージを読み込めなかったため、運搬費と合計を計算できません。");
    if (method == kBugakariMethod) {
        const CBugakariData *table = bugakariList_->Current();
        if (!table || table->BandCount() == 0)
            return QStringLiteral("歩掛の運搬表 (DB01) に条件に合う距離帯がないため、運搬費と合計を計算できません。");
    }
    return QString();
}

// Gives the band's cost as it is, without the base price test that PriceRow applies.
qint32 COutputDataManager::BugakariHaulCost(double d)
{
    return BugakariBandPrice(d).cost;
}

qint32 COutputDataManager::PackageHaulCost(double d)
{
    return PackageBandPrice(d).cost;
}

QString COutputDataManager::BugakariChangeDistanceText(double d) const
{
    // Asks the list directly and leaves the price cache alone, so the method can be const.
    return bugakariList_->GetBandText(d);
}

QString COutputDataManager::PackageChangeDistanceText(double d) const
{
    return package_->GetBandText(d);
}
