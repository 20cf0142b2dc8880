#pragma once

#include "calc/COutputDataManager.h"
#include "roads/RoadRouter.h"

#include <QHash>
#include <QString>

#include <functional>

class CalculationRun;
class CDisplayCalcResultData;
class CDisplayCalcResultList;

// Where each row's distance came from after a run on road data, by site name.
struct RoadDistanceNotes {
    QHash<QString, double> roadKm;   // rows given a road distance from the road data
    QHash<QString, QString> reasons; // rows tried that got none, and why
    int n = 0;                       // the top rows the run worked on
    int routes = 0;                  // routes asked for
    QString dataError;               // the road data failed: the run stopped there

    // The source of a row's distance: "道路データ", "手入力", "道のり" or "直線距離".
    QString SourceOf(const CDisplayCalcResultData &row) const;
    // Why a row carries no road-data distance; empty when it does.
    QString ReasonOf(const CDisplayCalcResultData &row) const;
};

// The lowest-price run on road data: the rows are ordered by amount; scanning the top n from
// the top, a row without a haul distance gets its road distance (quickest route from the job
// site to the site, km to one decimal as the route page gives it), the rows are re-priced
// and re-ordered and the scan starts again at row 1, until the scan passes row n. A row with
// no route keeps its straight-line distance and its reason and is passed over from then on:
// on road data the same question gives the same answer, so the run does not give up after
// failures as the route page's run does. A failure of the road data itself ends the run.
// stopRequested, when given, is asked before each route. The list ends in the given order.
CDisplayCalcResultList *RunRoadLowestPrice(CalculationRun &run, const RoadRouter &router, double jobX, double jobY,
                                           int n, SortMode finalOrder, RoadDistanceNotes &notes,
                                           const std::function<bool()> &stopRequested = {});

// The rows of job site (x, y), metres, listed afresh: the driver keeps and re-prices the rows
// of the job site it calculated last, haul distances included, so a job site seen just before
// is first moved away from.
CDisplayCalcResultList *CalculateAfresh(CalculationRun &run, double x, double y, SortMode order);

// A road distance as the table takes it: km to one decimal.
double RoadHaulKm(double km);
