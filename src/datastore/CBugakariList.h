#pragma once

#include "datastore/CBugakariData.h"

#include <memory>
#include <vector>

// The twelve labour-productivity haul tables, one per haul type and DID choice, and the
// table selected for pricing.
class CBugakariList {
public:
    // Builds the twelve tables in their fixed order from one reading of "DB01".
    CBugakariList();
    CBugakariList(const CBugakariList &) = delete;
    CBugakariList &operator=(const CBugakariList &) = delete;

    // The table name for the DID choice, cost-item index and haul-type index; empty text for
    // a combination that has no table.
    static QString GetTableName(bool did, int costItem, int haulType);

    // Makes the named table current. False, with the current table unchanged, when the
    // combination has no table.
    bool SelectTable(bool did, int costItem, int haulType);

    // The current table, or nullptr before the first selection.
    const CBugakariData *Current() const;
    int Count() const { return static_cast<int>(tables_.size()); }

    // Answers of the current table. Without a current table every distance up to 60 km lies
    // in no band.
    double LookupBandValue(double d) const;
    QString GetBandText(double d) const;

private:
    void ReportTablesWithoutBands(const QString &path) const;

    std::vector<std::unique_ptr<CBugakariData>> tables_;
    size_t cursor_ = kNone;
    static constexpr size_t kNone = static_cast<size_t>(-1);
};
