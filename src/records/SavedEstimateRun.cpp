#include "records/SavedEstimateRun.h"

#include "calc/CDisplayCalcResultData.h"
#include "calc/CDisplayCalcResultList.h"
#include "estimate/CalculationRun.h"

#include <optional>

CDisplayCalcResultList *RecalculateSaved(CalculationRun &run, const EstimateRecord &record,
                                         bool conditionsChanged)
{
    run.SetConditions(record.conditions);
    run.SetJobSite(record.x, record.y);
    CDisplayCalcResultList *list = run.Calculate(record.sortMode, conditionsChanged);
    for (const EstimateRow &saved : record.rows) {
        std::optional<double> km;
        std::optional<qint32> fee;
        if (saved.haulSource != ValueSource::Computed && saved.haulKm != 0.0)
            km = saved.haulKm;
        if (saved.feeSource != ValueSource::Computed && saved.manualFee != 0)
            fee = saved.manualFee;
        if (!km && !fee)
            continue;
        // A site that is no longer listed keeps its saved value only in the saved estimate.
        if (CDisplayCalcResultData *row = list->FindByName(saved.name))
            list = run.ApplyEdit(*row, km, fee);
    }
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
        if (now->GetConfirmedDisposalFee() != saved.confirmedFee ||
            now->GetHaulCost() != saved.haulCost || now->GetTotal() != saved.total)
            changed.insert(saved.name, saved);
    }
    return changed;
}
