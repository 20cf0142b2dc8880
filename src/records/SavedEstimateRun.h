#pragma once

#include "records/EstimateRecord.h"

#include <QHash>
#include <QString>

class CalculationRun;
class CDisplayCalcResultList;

// Calculates a saved estimate again with the data loaded now: its conditions and job site,
// then the haul distances and fees that were given to its rows (typed or read off a route
// page), each to the row of the same site, and the rows re-priced in the saved order.
// conditionsChanged: see COutputDataManager::Calculate.
CDisplayCalcResultList *RecalculateSaved(CalculationRun &run, const EstimateRecord &record,
                                         bool conditionsChanged);

// The saved rows whose price differs from the same site's row now (confirmed fee, haul cost
// or total), by site name: the data changed since the estimate was saved. Sites that are
// listed only now, or only then, are not in it.
QHash<QString, EstimateRow> ChangedPrices(const EstimateRecord &record,
                                          const CDisplayCalcResultList &current);
