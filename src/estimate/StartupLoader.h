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
    // What loading found wrong with the data: one message per file, already shown.
    QStringList reports;
    ReferenceData();
    ~ReferenceData();
    ReferenceData(ReferenceData &&) noexcept;
    ReferenceData &operator=(ReferenceData &&) noexcept;
};

// The start-up loading sequence, under an exclusive lock on the data folder (or, when this
// user cannot write the data folder, on the user's private folder the tables are decoded
// into, which is removed afterwards): decode every table, construct the driver (which loads
// all tables), read the district list "DA01" (its first line is a header), choose the
// initial district, check what the tables require of one another, and delete the decoded
// files, on every path (a signal included). What the loaders report is collected and shown
// (one message per file) only after the lock is released and the decoded files are deleted.
// An error ends the sequence where it happens and reaches the caller after the reports; what
// was loaded before it stays in data. No lock at all is such an error.
void LoadReferenceData(ReferenceData &data);
