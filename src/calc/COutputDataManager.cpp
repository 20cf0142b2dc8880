// The driver's construction, the screening of sites by distance from the job site, and the
// run that rebuilds or keeps the rows.
#include "calc/COutputDataManager.h"

#include "calc/Rounding.h"
#include "datastore/CBugakariList.h"
#include "datastore/CDistrictUnitPrice.h"
#include "datastore/CSekouPackageData.h"
#include "datastore/CSyobunjoList.h"
#include "datastore/CSyobunjoSource.h"
#include "calc/CJobSiteCoordinatesData.h"
#include "platform/AppError.h"
#include "platform/Conversions.h"

#include <cmath>

namespace {
constexpr double kKmPerMetre = 0.001;
} // namespace

COutputDataManager::COutputDataManager()
{
    resultList_ = std::make_unique<CDisplayCalcResultList>();
    bugakariList_ = std::make_unique<CBugakariList>();
    jobSite_ = std::make_unique<CJobSiteCoordinatesData>();
    districtPrices_ = std::make_unique<CDistrictUnitPrice>();
    {
        // The three lists take their sites from one reading of the site tables.
        const CSyobunjoSource source;
        for (int k = 0; k < kCostItemCount; ++k)
            siteLists_[k] = std::make_unique<CSyobunjoList>(k, source);
    }
    package_ = std::make_unique<CSekouPackageData>();
}

COutputDataManager::~COutputDataManager()
{
    // Reverse order of creation.
    package_.reset();
    for (int k = kCostItemCount - 1; k >= 0; --k)
        siteLists_[k].reset();
    districtPrices_.reset();
    jobSite_.reset();
    bugakariList_.reset();
    resultList_.reset();
}

CSyobunjoList *COutputDataManager::SiteList(int costItem) const
{
    return (costItem >= 0 && costItem < kCostItemCount) ? siteLists_[costItem].get() : nullptr;
}

void COutputDataManager::SelectCostItem(int index)
{
    currentSiteList = SiteList(index);
    if (currentSiteList)
        currentSiteList->First();
}

void COutputDataManager::SetJobSiteCoordinates(double latitude, double longitude, double x, double y)
{
    jobSite_->SetLatitude(FloatToText(latitude));
    jobSite_->SetLongitude(FloatToText(longitude));
    jobSite_->SetX(FloatToText(x));
    jobSite_->SetY(FloatToText(y));
}

void COutputDataManager::SetSortMode(SortMode mode)
{
    sortMode_ = mode;
}

void COutputDataManager::ParseJobSite()
{
    const QString x = jobSite_->GetX();
    const QString y = jobSite_->GetY();
    if (jobParsed_ && x == parsedX_ && y == parsedY_)
        return;
    jobX_ = TextToDouble(x);
    jobY_ = TextToDouble(y);
    parsedX_ = x;
    parsedY_ = y;
    jobParsed_ = true;
}

double COutputDataManager::DistanceToCurrentSite()
{
    const CSyobunjoData *site = currentSiteList ? currentSiteList->Current() : nullptr;
    if (!site)
        throw IndexError(QStringLiteral("処分場が選ばれていません"));
    ParseJobSite();
    return SiteDistance(*site);
}

double COutputDataManager::SiteDistance(const CSyobunjoData &site)
{
    deltaX = jobX_ - site.GetX();
    deltaY = jobY_ - site.GetY();
    const double d = std::sqrt(deltaX * deltaX + deltaY * deltaY) * kKmPerMetre;
    return RoundToDecimals(d, 1); // to 0.1 km, half away from zero
}

QString COutputDataManager::DirectionToCurrentSite() const
{
    return DirectionName(RadiansToDegrees(std::atan2(deltaX, deltaY)));
}

QString COutputDataManager::DirectionName(double degrees)
{
    // Sector boundaries (degrees); each sector includes its upper boundary.
    static const double kBoundaries[9] = {0, 11.25, 33.75, 56.25, 78.75, 101.25, 123.75, 146.25, 168.75};
    // Site seen from the job site, for an angle >= 0 (site to the south) and < 0 (north).
    static const QString kSouthward[9] = {
        QStringLiteral("西"), QStringLiteral("西南西"), QStringLiteral("南西"),
        QStringLiteral("南南西"), QStringLiteral("南"), QStringLiteral("南南東"),
        QStringLiteral("南東"), QStringLiteral("東南東"), QStringLiteral("東")};
    static const QString kNorthward[9] = {
        QStringLiteral("西"), QStringLiteral("西北西"), QStringLiteral("北西"),
        QStringLiteral("北北西"), QStringLiteral("北"), QStringLiteral("北北東"),
        QStringLiteral("北東"), QStringLiteral("東北東"), QStringLiteral("東")};
    const double a = std::fabs(degrees);
    int k = 0;
    while (k < 9 && !(a <= kBoundaries[k]))
        ++k;
    const int sector = k == 0 ? 0 : k - 1;
    return degrees >= 0 ? kSouthward[sector] : kNorthward[sector];
}

bool COutputDataManager::AnyResultSiteMissing(bool conditionsChanged)
{
    if (!conditionsChanged || !currentSiteList)
        return false;
    for (resultList_->First(); !resultList_->IsEnd(); resultList_->Next()) {
        const CDisplayCalcResultData *row = resultList_->Current();
        if (!currentSiteList->FindByCoordinates(row->GetSiteX(), row->GetSiteY()))
            return true;
    }
    return false;
}

CDisplayCalcResultList *COutputDataManager::Calculate(bool conditionsChanged)
{
    if (!currentSiteList) {
        // No list chosen: nothing to list, and the next run with a list starts afresh.
        resultList_->Clear();
        lastJobX.clear();
        lastJobY.clear();
        return resultList_.get();
    }
    const bool missing = AnyResultSiteMissing(conditionsChanged);
    currentSiteList->First();
    const QString jobX = jobSite_->GetX();
    const QString jobY = jobSite_->GetY();
    const bool keep = jobX == lastJobX && jobY == lastJobY && !missing;
    if (!keep || !KeepAndReprice(conditionsChanged))
        Rebuild();
    lastJobX = jobX;
    lastJobY = jobY;
    resultList_->RankByAmount();
    if (sortMode_ == SortMode::ByDistance)
        resultList_->SortByDistance();
    return resultList_.get();
}

bool COutputDataManager::KeepAndReprice(bool conditionsChanged)
{
    // Rows and index slots lie scattered in memory: each is requested a few rows ahead.
    constexpr int kRowsAhead = 8;
    constexpr int kSlotsAhead = 4;
    const int count = resultList_->Count();
    for (int i = 0; i < count; ++i) {
        if (const CDisplayCalcResultData *ahead = resultList_->Row(i + kRowsAhead)) {
            __builtin_prefetch(ahead); // the numbers lead the row: two cache lines
            __builtin_prefetch(reinterpret_cast<const char *>(ahead) + 64);
        }
        if (const CDisplayCalcResultData *ahead = resultList_->Row(i + kSlotsAhead))
            currentSiteList->PrefetchCoordinates(ahead->GetSiteX(), ahead->GetSiteY());
        CDisplayCalcResultData *row = resultList_->Row(i);
        const CSyobunjoData *site = currentSiteList->FindByCoordinates(row->GetSiteX(), row->GetSiteY());
        if (!site)
            return false; // a row of another list (cost item changed unannounced): rebuild
        row->SetRank(0);
        row->SetDisposalFee(site->GetDisposalFee());
        if (conditionsChanged)
            row->SetManualDisposalFee(0);
        row->UpdateConfirmedDisposalFee();
        row->UpdateConfirmedDistance();
        PriceRow(*row);
    }
    // The cursor ends past the last row, where walking the rows leaves it.
    resultList_->First();
    while (resultList_->Next()) {
    }
    return true;
}

void COutputDataManager::Rebuild()
{
    resultList_->Clear();
    ParseJobSite(); // once: the job site does not move during the run
    for (currentSiteList->First(); !currentSiteList->IsEnd(); currentSiteList->Next()) {
        const CSyobunjoData *site = currentSiteList->Current();
        const double d = SiteDistance(*site); // as DistanceToCurrentSite
        if (d > kHaulReachKm)
            continue; // exactly 60.0 km after rounding is still listed
        auto row = std::make_unique<CDisplayCalcResultData>();
        row->SetName(site->GetName());
        row->SetStraightDistance(d);
        row->UpdateConfirmedDistance();
        row->SetDirection(DirectionToCurrentSite());
        row->SetDisposalFee(site->GetDisposalFee());
        row->UpdateConfirmedDisposalFee();
        row->SetUnit(site->GetUnit());
        row->SetSource(site->GetSource());
        PriceRow(*row);
        row->SetSiteX(site->GetX());
        row->SetSiteY(site->GetY());
        resultList_->Add(std::move(row));
    }
}
