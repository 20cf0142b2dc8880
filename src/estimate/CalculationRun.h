#pragma once

#include "calc/COutputDataManager.h"
#include "estimate/ConditionModel.h"

#include <QtGlobal>

#include <optional>

class CDisplayCalcResultData;
class CDisplayCalcResultList;

// One calculation as the window and the command-line tool run it: conditions to the driver,
// the job site's plane coordinates converted to latitude and longitude, the run in the chosen
// order, and the edits typed into the result rows. The lists stay owned by the driver.
class CalculationRun {
public:
    explicit CalculationRun(COutputDataManager &driver) : driver_(driver) {}

    // The cost item and the conditions of the chosen method (see ApplyConditions).
    void SetConditions(const CalcConditions &conditions);
    // The job site by its plane rectangular coordinates (zone VI, metres).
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

    COutputDataManager &Driver() const { return driver_; }

private:
    COutputDataManager &driver_;
};
