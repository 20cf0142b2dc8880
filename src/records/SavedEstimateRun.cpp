/*
 * Replays a saved estimate through a CalculationRun and finds the rows whose price has since
 * moved. Both functions pair saved and current rows by site name alone and skip a saved row that
 * finds no partner.
 */
#include "records/SavedEstimateRun.h"

#include "calc/CDisplayCalcResultData.h"
#include "calc/CDisplayCalcResultList.h"
#include "estimate/CalculationRun.h"

CDisplayCalcResultList *RecalculateSaved(CalculationRun &run, const EstimateRecord &record,
                                         bool conditionsChanged)
{
    run.SetConditions(record.conditions);
    run.SetJobSite(record.x, record.y);
    CDisplayCalcResultList *list = run.Calculate(record.sortMode, conditionsChanged);
    bool given = false;
    for (const EstimateRow &saved : record.rows) {
        const bool km = saved.haulSource != ValueSource::Computed && saved.haulKm != 0.0;
        const bool fee = saved.feeSource != ValueSource::Computed && saved.manualFee != 0;
        if (!km && !fee)
            continue;
        // A site that is no longer listed keeps its saved value only in the saved estimate.
        CDisplayCalcResultData *row = list->FindByName(saved.name);
        if (!row)
            continue;
        // A road distance stays a road distance: the audit asks where each value came from.
        if (km)
            row->SetHaulDistance(saved.haulKm, saved.haulSource);
        // A saved fee of 0 never gets here, whatever its source, so that row keeps the fee just
        // calculated.
        if (fee)
            row->SetManualDisposalFee(saved.manualFee);
        given = true;
    }
    // Repricing waits until every row has its given values, and its list replaces the one from
    // Calculate.
    if (given)
        list = run.Reprice();
    return list;
}

QHash<QString, EstimateRow> ChangedPrices(const EstimateRecord &record,
                                          const CDisplayCalcResultList &current)
{
    QHash<QString, EstimateRow> changed;
    for (const EstimateRow &saved : record.rows) {
        const CDisplayCalcResultData *now = current.FindByName(saved.name);
        if (!now)
            continue;
        // Parts are compared as well as the total: a fee up 500 with a haul cost down 500 still
        // counts. The hash gets the saved row, not the current one.
        if (now->GetConfirmedDisposalFee() != saved.confirmedFee ||
            now->GetHaulCost() != saved.haulCost || now->GetTotal() != saved.total)
            changed.insert(saved.name, saved);
    }
    return changed;
}
