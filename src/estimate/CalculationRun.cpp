/*
 * Passes the user's conditions, job site and edits to driver_ and hands back the result list.
 * Changes to a row are written to the row first, and the driver then calculates again with
 * conditionsChanged false; Reorder only sorts the existing list. The way a distance was obtained
 * travels with it as Typed or Road.
 */
#include "estimate/CalculationRun.h"

#include "calc/CDisplayCalcResultData.h"
#include "calc/CDisplayCalcResultList.h"
#include "estimate/NumberEntry.h"
#include "geo/CCoordinatesConvert.h"
#include "platform/Conversions.h"

namespace {

QString Refusal(const QString &rule, const QString &typed, const QString &why, const QString &what,
                const QString &kept)
{
    // The arg call applies to the literal alone and fills its four markers in one pass, so percent
    // signs in rule or in the typed text stay as they are.
    return rule + QStringLiteral("\r\n「%1」は%2値のため、%3を元の「%4」に戻しました。").arg(typed, why, what, kept);
}

} // namespace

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

// The two values are judged separately: a refused one keeps its old value and adds a message,
// while the other is still applied. The list is calculated anew if at least one was accepted, even
// when it equals the old value.
TypedEditOutcome CalculationRun::ApplyTypedEdit(CDisplayCalcResultData &row, const TypedRowEdit &edit)
{
    TypedEditOutcome outcome;
    bool taken = false;

    const QString keptKm = FloatToText(row.GetHaulDistance());
    double km = 0.0;
    QString why;
    if (!ReadTypedHaulDistance(edit.haulDistance, km, why)) {
        outcome.refusals.append(Refusal(HaulDistanceRule(), edit.haulDistance, why, QStringLiteral("運搬距離"), keptKm));
    } else {
        taken = true;
        // The value shown again is no new entry: a road distance stays one.
        if (edit.haulDistance != keptKm && km != row.GetHaulDistance())
            row.SetHaulDistance(km, ValueSource::Typed);
    }

    const QString keptFee = QString::number(row.GetManualDisposalFee());
    qint32 yen = 0;
    if (!ReadTypedFee(edit.manualFee, yen, why)) {
        outcome.refusals.append(Refusal(ManualFeeRule(), edit.manualFee, why, QStringLiteral("処分費手入力"), keptFee));
    } else {
        taken = true;
        row.SetManualDisposalFee(yen);
    }

    if (taken)
        outcome.list = driver_.Calculate(false);
    return outcome;
}

// An empty optional leaves that value alone; the numbers are not checked here.
CDisplayCalcResultList *CalculationRun::ApplyEdit(CDisplayCalcResultData &row, std::optional<double> km,
                                                  std::optional<qint32> fee)
{
    if (km)
        row.SetHaulDistance(*km, ValueSource::Typed);
    if (fee)
        row.SetManualDisposalFee(*fee);
    return driver_.Calculate(false);
}

CDisplayCalcResultList *CalculationRun::ApplyHaulDistances(
    const std::vector<std::pair<CDisplayCalcResultData *, double>> &rows)
{
    // The distances are all set before the single calculation. The row pointers must not be null.
    for (const auto &[row, km] : rows)
        row->SetHaulDistance(km, ValueSource::Road);
    return driver_.Calculate(false);
}

CDisplayCalcResultList *CalculationRun::Reprice()
{
    return driver_.Calculate(false);
}

CDisplayCalcResultList *CalculationRun::Reorder(SortMode order)
{
    driver_.SetSortMode(order);
    // Needs an existing result list, since nothing is calculated here.
    CDisplayCalcResultList *list = driver_.ResultList();
    if (order == SortMode::ByDistance)
        list->SortByDistance();
    else
        list->RankByAmount();
    return list;
}
