#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Access to the built runtime folder (build/app) for the data tests.

// The runtime folder, ending in "/": RABINEKU_APP_DIR of the environment, else build/app of
// the build the test belongs to.
QString RuntimeFolder();

// The lines of the shipped encoded table whose code is encodedCode ("EA01" ...), decoded in
// memory; the test fails when the table is missing.
QStringList DecodedTableLines(const QString &encodedCode);
QString DecodedTableText(const QString &encodedCode);

// The choice lists of the condition panel, read from the runtime folder in the reading style
// of each file ("lines" or "values").
struct ChoiceLists {
    QStringList bugakariItems;             // Himoku_RowSource.ini
    std::vector<QStringList> bugakariHaul; // Syubetsu_RowSource.ini, by cost item
    QStringList packageItems;              // SPHimoku_RowSource.ini
    std::vector<QStringList> packageHaul;  // SPSyubetsu_RowSource.ini, by cost item
    std::vector<QStringList> debrisWork;   // SPGaraHassei_RowSource.ini, by cost item
    std::vector<QStringList> loading;      // SPTsumikomiKubun_RowSource.ini, lists 0-3
    QString refuseKind;                    // EncodeResult/SPJinkai_RowSource.ini
    QString loadClass;                     // the load class the panel offers
};
ChoiceLists ReadChoiceLists();

// The loading list the panel shows for cost item c and debris work w (empty for other pairs).
QStringList LoadingList(const ChoiceLists &lists, int c, int w);

// One search of the construction-package method as the condition panel makes it.
struct PackageSearch {
    QString label;     // for failure messages
    QStringList words; // 2 to 4 words, the last the DID text
};
// Every combination the condition panel can produce under the construction-package method.
std::vector<PackageSearch> AllPackageSearches(const ChoiceLists &lists);
