#include "calc/CDisplayCalcResultList.h"

#include <algorithm>
#include <cmath>
#include <limits>

void CDisplayCalcResultList::Add(std::unique_ptr<CDisplayCalcResultData> row)
{
    rows_.push_back(std::move(row));
}

CDisplayCalcResultData &CDisplayCalcResultList::AddNew()
{
    if (spare_.empty()) {
        rows_.push_back(std::make_unique<CDisplayCalcResultData>());
    } else {
        rows_.push_back(std::move(spare_.back()));
        spare_.pop_back();
        *rows_.back() = CDisplayCalcResultData();
    }
    return *rows_.back();
}

void CDisplayCalcResultList::Clear()
{
    for (auto &row : rows_)
        spare_.push_back(std::move(row));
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

// Both orders sort copies of their keys rather than comparing through the row pointers:
// the same stable order, without touching scattered rows at every comparison.

namespace {
template <typename Key>
bool ByDistanceThenPosition(const Key &a, const Key &b)
{
    if (a.distance < b.distance || b.distance < a.distance)
        return a.distance < b.distance;
    return a.position < b.position;
}
} // namespace

// A distance that is not a number (never produced by the program) sorts last rather than
// breaking the order.
double CDisplayCalcResultList::DistanceKey(double confirmedDistance)
{
    return std::isnan(confirmedDistance) ? std::numeric_limits<double>::infinity() : confirmedDistance;
}

void CDisplayCalcResultList::Reorder(const std::vector<SortKey> &keys)
{
    sorted_.clear();
    for (const SortKey &key : keys)
        sorted_.push_back(std::move(rows_[key.position]));
    rows_.swap(sorted_);
}

size_t CDisplayCalcResultList::OrderByAmount(std::vector<SortKey> &keys)
{
    // Rows with a total first; the sorts below put each group in its previous order.
    const auto unpriced = std::partition(keys.begin(), keys.end(),
                                         [](const SortKey &k) { return k.total != 0; });
    // Ties broken by the previous position: the order of a stable sort.
    std::sort(keys.begin(), unpriced, [](const SortKey &a, const SortKey &b) {
        if (a.total != b.total)
            return a.total < b.total;
        if (a.distance < b.distance || b.distance < a.distance)
            return a.distance < b.distance;
        return a.position < b.position;
    });
    std::sort(unpriced, keys.end(), [](const SortKey &a, const SortKey &b) { return ByDistanceThenPosition(a, b); });
    return static_cast<size_t>(unpriced - keys.begin());
}

void CDisplayCalcResultList::OrderByDistance(std::vector<SortKey> &keys)
{
    std::sort(keys.begin(), keys.end(), [](const SortKey &a, const SortKey &b) { return ByDistanceThenPosition(a, b); });
}

void CDisplayCalcResultList::RankByAmount()
{
    std::vector<SortKey> &keys = keys_;
    keys.clear();
    for (size_t i = 0; i < rows_.size(); ++i)
        keys.push_back({rows_[i]->GetTotal(), DistanceKey(rows_[i]->GetConfirmedDistance()), i});
    const size_t priced = OrderByAmount(keys);
    Reorder(keys);
    for (size_t i = 0; i < priced; ++i)
        rows_[i]->SetRank(static_cast<qint32>(i + 1));
}

void CDisplayCalcResultList::SortByDistance()
{
    std::vector<SortKey> &keys = keys_;
    keys.clear();
    for (size_t i = 0; i < rows_.size(); ++i)
        keys.push_back({0, DistanceKey(rows_[i]->GetConfirmedDistance()), i});
    OrderByDistance(keys);
    Reorder(keys);
}
