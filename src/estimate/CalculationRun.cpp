#include "estimate/CalculationRun.h"

#include "calc/CDisplayCalcResultData.h"
#include "calc/CDisplayCalcResultList.h"
#include "datastore/HaulTypes.h"
#include "geo/CCoordinatesConvert.h"
#include "platform/Conversions.h"

#include <cmath>
#include <limits>

namespace {

const QString kHaulDistanceRule = QStringLiteral("運搬距離は0km以上60km以下を入力してください。");
const QString kFeeRule = QStringLiteral("処分費手入力は1円単位の0以上の整数で入力してください。");

// A typed haul distance in km, or the reason it is refused ("" when taken).
bool ParseHaulDistance(const QString &text, double &km, QString &why)
{
    km = 0.0;
    if (text.isEmpty())
        return true; // no haul distance: the straight-line distance counts
    if (!TryTextToDouble(text, km)) {
        why = QStringLiteral("数値ではない");
        return false;
    }
    if (km < 0.0 || km > kHaulReachKm) {
        why = QStringLiteral("範囲外の");
        return false;
    }
    return true;
}

// A typed fee in whole yen, or the reason it is refused. A fee with a fraction is refused
// rather than cut: money is kept in whole yen, and a silently changed fee would price the
// site wrongly.
bool ParseFee(const QString &text, qint32 &yen, QString &why)
{
    yen = 0;
    if (text.isEmpty())
        return true; // no typed fee: the site's own counts
    double value = 0.0;
    if (!TryTextToDouble(text, value)) {
        why = QStringLiteral("数値ではない");
        return false;
    }
    if (value != std::floor(value)) {
        why = QStringLiteral("小数を含む");
        return false;
    }
    if (value < 0.0 || value > std::numeric_limits<qint32>::max()) {
        why = QStringLiteral("範囲外の");
        return false;
    }
    yen = static_cast<qint32>(value); // whole already ("1500." and "1500.0" are 1500 yen)
    return true;
}

QString Refusal(const QString &rule, const QString &typed, const QString &why, const QString &what,
                const QString &kept)
{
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

TypedEditOutcome CalculationRun::ApplyTypedEdit(CDisplayCalcResultData &row, const TypedRowEdit &edit)
{
    TypedEditOutcome outcome;
    bool taken = false;

    const QString keptKm = FloatToText(row.GetHaulDistance());
    double km = 0.0;
    QString why;
    if (!ParseHaulDistance(edit.haulDistance, km, why)) {
        outcome.refusals.append(Refusal(kHaulDistanceRule, edit.haulDistance, why, QStringLiteral("運搬距離"), keptKm));
    } else {
        taken = true;
        // The value shown again is no new entry: a road distance stays one.
        if (edit.haulDistance != keptKm && km != row.GetHaulDistance())
            row.SetHaulDistance(km, ValueSource::Typed);
    }

    const QString keptFee = QString::number(row.GetManualDisposalFee());
    qint32 yen = 0;
    if (!ParseFee(edit.manualFee, yen, why)) {
        outcome.refusals.append(Refusal(kFeeRule, edit.manualFee, why, QStringLiteral("処分費手入力"), keptFee));
    } else {
        taken = true;
        row.SetManualDisposalFee(yen);
    }

    if (taken)
        outcome.list = driver_.Calculate(false);
    return outcome;
}

QString CalculationRun::HaulDistanceRefusal(const QString &text)
{
    double km = 0.0;
    QString why;
    return ParseHaulDistance(text, km, why) ? QString() : kHaulDistanceRule;
}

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
    CDisplayCalcResultList *list = driver_.ResultList();
    if (order == SortMode::ByDistance)
        list->SortByDistance();
    else
        list->RankByAmount();
    return list;
}
