// The driver's construction, the screening of sites by distance from the job site, and the
// run that rebuilds or keeps the rows.
#include "calc/COutputDataManager.h"

#include "calc/CompassDirection.h"
#include "calc/Rounding.h"
#include "calc/SiteScreening.h"
#include "datastore/CBugakariList.h"
#include "datastore/CDistrictUnitPrice.h"
#include "datastore/CSekouPackageData.h"
#include "datastore/CSyobunjoList.h"
#include "datastore/CSyobunjoSource.h"
#include "calc/CJobSiteCoordinatesData.h"
#include "platform/AppError.h"
#include "platform/Conversions.h"

#include <cmath>

// Creates the tables but chooses no site list: currentSiteList stays null until SelectCostItem,
// and Calculate gives an empty result until then. The list of cost item k sits at index k, which
// SiteList relies on.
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

// Defined here because destroying the unique_ptr members needs the complete table types, which the
// header only declares forward.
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
    // currentSiteList only borrows the list; siteLists_ keeps the ownership. An index out of range
    // makes it null, which the other methods test for.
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

void COutputDataManager::SetJobSitePlaneCoordinates(double x, double y)
{
    // Clears what an earlier job site may have left. Distances and the test for a changed job site
    // use X and Y only, so empty texts here do not affect a run.
    jobSite_->SetLatitude(QString());
    jobSite_->SetLongitude(QString());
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
    // jobParsed_ forces the first parse: without it, empty coordinate texts would equal the
    // initial parsedX_ and parsedY_ and pass as already parsed.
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

// Leaves deltaX and deltaY set as a side effect; DirectionToCurrentSite reads them afterwards.
double COutputDataManager::SiteDistance(const CSyobunjoData &site)
{
    deltaX = jobX_ - site.GetX();
    deltaY = jobY_ - site.GetY();
    return SiteScreening::StraightDistanceKm(deltaX, deltaY); // to 0.1 km, half away from zero
}

// Takes the offsets of the last distance computed and not the cursor, so DistanceToCurrentSite has
// to be called first for the same site. A rebuild overwrites the offsets too.
QString COutputDataManager::DirectionToCurrentSite() const
{
    return CompassName(CompassPointExact(deltaX, deltaY));
}

QString COutputDataManager::DirectionName(double degrees)
{
    return CompassName(CompassPointOfAngle(degrees));
}

bool COutputDataManager::AnyResultSiteMissing(bool conditionsChanged)
{
    if (!conditionsChanged || !currentSiteList)
        return false;
    // Moves the cursor of the result list: it stops on the first row whose site is missing, or
    // runs to the end.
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
    // Rows are kept only for an unchanged job site, because their straight distance and direction
    // are not computed again by KeepAndReprice.
    const bool keep = jobX == lastJobX && jobY == lastJobY && !missing;
    // KeepAndReprice may give up after changing some rows. That does no harm, since Rebuild clears
    // the whole list before filling it.
    if (!keep || !KeepAndReprice(conditionsChanged))
        Rebuild();
    lastJobX = jobX;
    lastJobY = jobY;
    // Ranking needs the totals of all rows, so it follows the pricing. Sorting by distance comes
    // after it and the rows then carry ranks already given by amount.
    resultList_->RankByAmount();
    if (sortMode_ == SortMode::ByDistance)
        resultList_->SortByDistance();
    return resultList_.get();
}

// Refreshes fees and prices in place, leaving the straight distance and direction of each row
// alone. Returns false as soon as a row's site is not in the chosen list.
bool COutputDataManager::KeepAndReprice(bool conditionsChanged)
{
    // Rows and index slots lie scattered in memory: each is requested a few rows ahead.
    constexpr int kRowsAhead = 8;
    constexpr int kSlotsAhead = 4;
    const int count = resultList_->Count();
    for (int i = 0; i < count; ++i) {
        // Near the end of the list this index passes the last row, hence the test before the
        // prefetch.
        if (const CDisplayCalcResultData *ahead = resultList_->Row(i + kRowsAhead)) {
            __builtin_prefetch(ahead); // the numbers lead the row: two cache lines
            __builtin_prefetch(reinterpret_cast<const char *>(ahead) + 64);
        }
        if (const CDisplayCalcResultData *ahead = resultList_->Row(i + kSlotsAhead))
            currentSiteList->PrefetchCoordinates(ahead->GetSiteX(), ahead->GetSiteY());
        CDisplayCalcResultData *row = resultList_->Row(i);
        // The site is looked up again on each run because the chosen list may now be that of
        // another cost item, with its own fee.
        const CSyobunjoData *site = currentSiteList->FindByCoordinates(row->GetSiteX(), row->GetSiteY());
        if (!site)
            return false; // a row of another list (cost item changed unannounced): rebuild
        row->SetRank(0);
        row->SetDisposalFee(site->GetDisposalFee());
        // A fee typed for the previous cost item must be gone before the confirmed fee is updated;
        // without a change of conditions it is kept.
        if (conditionsChanged)
            row->SetManualDisposalFee(0);
        row->UpdateConfirmedDisposalFee();
        row->UpdateConfirmedDistance();
        // Comes last because PriceRow reads the confirmed distance and the confirmed fee.
        PriceRow(*row);
    }
    // The cursor ends past the last row, where walking the rows leaves it.
    resultList_->First();
    while (resultList_->Next()) {
    }
    return true;
}

// Starts from an empty list, so haul distances and fees entered by the user are lost here.
void COutputDataManager::Rebuild()
{
    resultList_->Clear();
    ParseJobSite(); // once: the job site does not move during the run
    for (currentSiteList->First(); !currentSiteList->IsEnd(); currentSiteList->Next()) {
        const CSyobunjoData *site = currentSiteList->Current();
        deltaX = jobX_ - site->GetX(); // as DistanceToCurrentSite
        deltaY = jobY_ - site->GetY();
        double d = 0.0;
        // Listed both decides whether the site gets a row and fills d, the straight distance
        // stored below.
        if (!SiteScreening::Listed(deltaX, deltaY, d))
            continue;
        CDisplayCalcResultData &row = resultList_->AddNew();
        row.SetSite(site);
        row.SetStraightDistance(d);
        row.UpdateConfirmedDistance();
        row.SetCompassPoint(CompassPoint(deltaX, deltaY)); // as DirectionToCurrentSite
        row.SetDisposalFee(site->GetDisposalFee());
        row.UpdateConfirmedDisposalFee();
        // The confirmed distance and fee must be set by now, as PriceRow computes the haul cost
        // from one and adds the other.
        PriceRow(row);
        // These coordinates are the key by which later runs find the site again with
        // FindByCoordinates.
        row.SetSiteX(site->GetX());
        row.SetSiteY(site->GetY());
    }
}
