#pragma once

#include <QStringList>

#include <memory>

class COutputDataManager;

// What start-up loads: the calculation driver with every reference table, the district list
// and the district to show first.
struct ReferenceData {
    std::unique_ptr<COutputDataManager> driver;
    QStringList districts;
    int initialDistrict = -1;
    ReferenceData();
    ~ReferenceData();
    ReferenceData(ReferenceData &&) noexcept;
    ReferenceData &operator=(ReferenceData &&) noexcept;
};

// The start-up loading sequence, under an exclusive lock on the data folder: decode every
// table, construct the driver (which loads all tables), read the district list "DA01" (its
// first line is a header), choose the initial district, and delete the decoded files, on
// every path. An error ends the sequence where it happens and reaches the caller; what was
// loaded before it stays in data.
void LoadReferenceData(ReferenceData &data);
