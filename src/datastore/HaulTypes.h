#pragma once

#include <QString>

// What each estimating method, cost item and haul type means: one table read by the haul
// tables, the unit prices, the driver's pricing, the package search and the condition panel.

// How far a disposal site may lie from the job site to be listed, and where every haul table
// ends (km). A haul distance typed by the user may not exceed it either.
inline constexpr double kHaulReachKm = 60.0;

// Estimating methods, as the driver and the main window number them.
enum CalcMethod { kBugakariMethod = 0,
                  kPackageMethod = 1 };

// Cost items: the position in the cost-item list of either method, the line of
// "SyobunjoKikakuSource.ini" and the selector of the site list.
enum class CostItem { ReinforcedConcrete = 0,
                      PlainConcrete = 1,
                      Asphalt = 2 };
inline constexpr int kCostItemCount = 3;

// Labour-productivity method: what a haul type (position in the haul-type list of a cost
// item) means.
struct BugakariHaulType {
    // Name of the haul table: prefix, then "DID有" or "DID無", then suffix; hasTable is false
    // for a cost item outside the lists, which selects no table.
    const char16_t *tablePrefix;
    const char16_t *tableSuffix;
    bool hasTable;
    const char16_t *quantitySection; // section of "DTTankaSuryo.ini"
    int truckClass;                  // 0 = 10 t, 1 = 4 t, 2 = 2 t
    // The factor by which the haul table's band value is multiplied before the unit price.
    double haulCoefficient;
    // The haul cost is rounded up at this position (-1: to 10 yen, -2: to 100 yen) and then
    // divided by the divisor: the 4 t and 2 t trucks are priced per 10 yen, the 10 t work per
    // 100 yen.
    int roundingPosition;
    int costDivisor;
};

// The row for a cost item and haul type; nullptr for a haul type the cost item does not
// offer. A cost item outside the lists (none chosen) reads the asphalt column's quantities with
// the plain coefficient 1.3 and selects no haul table.
const BugakariHaulType *FindBugakariHaulType(int costItem, int haulType);

// Construction-package method: the further choices that follow a haul type (position in the
// package haul-type list), and with them the words of the package search and the panel shown
// under the haul-type choice.
enum class PackageFurtherChoice {
    DebrisWorkAndLoading, // 殻運搬: debris-producing work and loading method
    RefuseAndDumpTruck,   // 塵芥運搬: kind of refuse, dump truck brought in or lent
    None,                 // nothing further
    LoadClass,            // load class
};

// The further choices of a package haul type; false for a position outside the table.
bool PackageHaulTypeChoice(int haulType, PackageFurtherChoice &choice);
