#pragma once

#include "calc/COutputDataManager.h"
#include "estimate/ConditionModel.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <utility>
#include <vector>

class CDisplayCalcResultData;
class CDisplayCalcResultList;

// A haul distance and a disposal fee as typed into the cells of one result row.
struct TypedRowEdit {
    QString haulDistance; // km; empty: none, the straight-line distance counts
    QString manualFee;    // yen per unit; empty: none, the site's own fee counts
};

// What became of a typed edit. Each value is judged on its own: a value the pricing rules
// take is given to the row (and marked as typed when it differs from the row's), a value
// they refuse leaves the row's value as it was and adds a message that names the value, the
// rule and the value kept.
struct TypedEditOutcome {
    CDisplayCalcResultList *list = nullptr; // the rows re-priced; nullptr when nothing was taken
    QStringList refusals;                   // one message per refused value, in cell order
};

// One calculation as the window and the command-line tool run it: conditions to the driver,
// the job site's plane coordinates converted to latitude and longitude, the run in the chosen
// order, and every later change of the listed rows: the edits typed into them, road
// distances, and another order. The lists stay owned by the driver.
class CalculationRun {
public:
    // withLatitudeLongitude: whether the driver's job site also gets its latitude and
    // longitude texts. Nothing in the window reads them back (the map pages convert the job
    // site themselves); the command-line tool shows neither and saves the work.
    explicit CalculationRun(COutputDataManager &driver, bool withLatitudeLongitude = true)
        : driver_(driver), withLatitudeLongitude_(withLatitudeLongitude)
    {
    }

    // The cost item and the conditions of the chosen method (see ApplyConditions).
    void SetConditions(const CalcConditions &conditions);
    // The job site by its plane rectangular coordinates (zone VI, metres). Without the
    // conversion the driver's job site has empty latitude and longitude texts.
    void SetJobSite(double x, double y);
    // Latitude and longitude (decimal degrees) of plane coordinates X and Y (zone VI, metres).
    static void LatitudeLongitude(double x, double y, double &latitude, double &longitude);
    // Runs in the given order. conditionsChanged: the cost item differs from the previous
    // calculation (see COutputDataManager::Calculate).
    CDisplayCalcResultList *Calculate(SortMode order, bool conditionsChanged);
    // A haul distance (km) and a typed fee (yen) given to a listed row, each when present; the
    // rows are then re-priced and re-ordered in the order of the last run.
    CDisplayCalcResultList *ApplyEdit(CDisplayCalcResultData &row, std::optional<double> km,
                                      std::optional<qint32> fee);

    // The estimator's edit of a row: haul distance 0 to 60 km (empty: none), fee a whole
    // number of yen, 0 or more (empty: none). Fees are whole yen: "1500.5" is refused, not
    // cut to 1500 or taken as no fee. The rows are re-priced and re-ordered when a value was
    // taken.
    TypedEditOutcome ApplyTypedEdit(CDisplayCalcResultData &row, const TypedRowEdit &edit);
    // Road distances (km) given to listed rows as their haul distances (marked as road
    // distances); the rows are then
    // re-priced and re-ordered once, in the order of the last run.
    CDisplayCalcResultList *ApplyHaulDistances(const std::vector<std::pair<CDisplayCalcResultData *, double>> &rows);
    // The listed rows priced and ordered again after values were given to them directly (a
    // saved estimate's haul distances and fees, each with its own source).
    CDisplayCalcResultList *Reprice();
    // The listed rows put into another order without calculating again: by amount (ranked
    // anew) or by distance. Later runs and edits keep that order.
    CDisplayCalcResultList *Reorder(SortMode order);

    COutputDataManager &Driver() const { return driver_; }

private:
    COutputDataManager &driver_;
    bool withLatitudeLongitude_;
};
