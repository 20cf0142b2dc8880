#include "calc/CDisplayCalcResultList.h"

#include <algorithm>

void CDisplayCalcResultList::Add(std::unique_ptr<CDisplayCalcResultData> row)
{
    rows_.push_back(std::move(row));
}

void CDisplayCalcResultList::Clear()
{
    rows_.clear();
    cursor_ = 0;
}

bool CDisplayCalcResultList::Next()
{
    if (IsEnd())
        return false;
    ++cursor_;
    return true;
}

CDisplayCalcResultData *CDisplayCalcResultList::At(int n)
{
    if (rows_.empty())
        return nullptr;
    cursor_ = (n >= 1 && static_cast<size_t>(n) <= rows_.size()) ? static_cast<size_t>(n - 1) : 0;
    return rows_[cursor_].get();
}

CDisplayCalcResultData *CDisplayCalcResultList::FindByName(const QString &name) const
{
    for (const auto &row : rows_)
        if (row->GetName() == name)
            return row.get();
    return nullptr;
}

void CDisplayCalcResultList::RankByAmount()
{
    // Priced rows first, each group keeping its order, then each group sorted stably.
    const auto unpriced = std::stable_partition(rows_.begin(), rows_.end(),
                                                [](const auto &row) { return row->GetTotal() != 0; });
    std::stable_sort(rows_.begin(), unpriced, [](const auto &a, const auto &b) {
        if (a->GetTotal() != b->GetTotal())
            return a->GetTotal() < b->GetTotal();
        return a->GetConfirmedDistance() < b->GetConfirmedDistance();
    });
    std::stable_sort(unpriced, rows_.end(), [](const auto &a, const auto &b) {
        return a->GetConfirmedDistance() < b->GetConfirmedDistance();
    });
    qint32 rank = 1;
    for (auto row = rows_.begin(); row != unpriced; ++row)
        (*row)->SetRank(rank++);
}

void CDisplayCalcResultList::SortByDistance()
{
    std::stable_sort(rows_.begin(), rows_.end(), [](const auto &a, const auto &b) {
        return a->GetConfirmedDistance() < b->GetConfirmedDistance();
    });
}
