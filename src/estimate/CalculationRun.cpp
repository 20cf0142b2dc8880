#include "estimate/CalculationRun.h"

#include "calc/CDisplayCalcResultData.h"
#include "calc/CDisplayCalcResultList.h"
#include "geo/CCoordinatesConvert.h"

void CalculationRun::SetConditions(const CalcConditions &conditions)
{
    ApplyConditions(driver_, conditions);
}

void CalculationRun::SetJobSite(double x, double y)
{
    if (!withLatitudeLongitude_) {
        driver_.SetJobSitePlaneCoordinates(x, y);
        return;
    }
    double latitude = 0.0;
    double longitude = 0.0;
    LatitudeLongitude(x, y, latitude, longitude);
    driver_.SetJobSiteCoordinates(latitude, longitude, x, y);
}

void CalculationRun::LatitudeLongitude(double x, double y, double &latitude, double &longitude)
{
    CCoordinatesConvert().ConvertXYToLatLon(x, y, latitude, longitude);
}

CDisplayCalcResultList *CalculationRun::Calculate(SortMode order, bool conditionsChanged)
{
    driver_.SetSortMode(order);
    return driver_.Calculate(conditionsChanged);
}

CDisplayCalcResultList *CalculationRun::ApplyEdit(CDisplayCalcResultData &row, std::optional<double> km,
                                                  std::optional<qint32> fee)
{
    if (km)
        row.SetHaulDistance(*km);
    if (fee)
        row.SetManualDisposalFee(*fee);
    return driver_.Calculate(false);
}

CDisplayCalcResultList *CalculationRun::ApplyHaulDistances(
    const std::vector<std::pair<CDisplayCalcResultData *, double>> &rows)
{
    for (const auto &[row, km] : rows)
        row->SetHaulDistance(km);
    return driver_.Calculate(false);
}

CDisplayCalcResultList *CalculationRun::Reorder(SortMode order)
{
    driver_.SetSortMode(order);
    CDisplayCalcResultList *list = driver_.ResultList();
    if (order == SortMode::ByDistance)
        list->SortByDistance();
    else
        list->RankByAmount();
    return list;
}
