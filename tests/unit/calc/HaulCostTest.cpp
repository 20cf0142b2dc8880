#include "EngineTables.h"
#include "RecordingMessageService.h"
#include "calc/HaulCost.h"
#include "datastore/CSekouPackageData.h"

#include <gtest/gtest.h>

TEST(BugakariBandHaulCost, LabourProductivityChain)
{
    const struct {
        double v;
        double coefficient;
        qint32 unitPrice;
        int position;
        int divisor;
        qint32 expected;
    } cases[] = {
        {0.35, 1.3, 52000, -1, 10, 2392}, // w 0.455 -> 0.46, f 23,920
        {0.35, 1.3, 52000, -2, 100, 240}, // g 24,000
        {0.125, 1.0, 1000, -1, 10, 13},   // w 0.13, not 0.12
        {1.0, 1.0, 23921, -1, 10, 2393},
        {1.0, 1.0, 24000, -2, 100, 240},
        {1.0, 1.0, 24001, -2, 100, 241},
        {0.58, 1.0, 40450, -1, 10, 2347}, // f exactly 23,461 (binary would give 23,460)
        {0.5, 1.37, 10000, -2, 100, 69},  // w 0.685 -> 0.69, f 6,900
        {0.0, 1.3, 52000, -1, 10, 0},     // no band
        {99999, 1.3, 52000, -1, 10, 0},   // beyond the table
        {10000, 1.0, 52000, -1, 10, 0},   // too large for the (10, 6) decimal
        {0.35, 1.3, 52000, -1, 0, 0},     // no divisor yet
    };
    for (const auto &c : cases)
        EXPECT_EQ(BugakariBandHaulCost(c.v, c.coefficient, c.unitPrice, c.position, c.divisor),
                  c.expected)
            << c.v << " x " << c.coefficient << " x " << c.unitPrice;
}

namespace {
// One package per line pair, titled by its name; bands: a single one up to 60 km.
struct PackageCase {
    const char *title;
    const char *price; // the band's standard unit price as written
    const char *nine;  // ratios, factors and standard prices
    double truckPrice;
    double basePrice;
    double areaPrice;
    qint32 expected;
};
} // namespace

TEST(PackageBandHaulCost, CorrectionChain)
{
    const PackageCase cases[] = {
        // Ratios 30/40/20, prices at standard: 0.3 + 0.4 + 0.2 + 0.1 is exactly 1.
        {"標準", "1000", "30,30,40,40,20,20,10000,20000,5000", 10000, 20000, 5000, 1000},
        // Truck 10 % above standard: t1 = 0.33.
        {"車高", "1000", "30,30,40,40,20,20,10000,20000,5000", 11000, 20000, 5000, 1030},
        // E raised to 4 significant digits before the multiplication.
        {"端数", "1234.5", "30,30,40,40,30,30,1,1,1", 1, 1, 1, 1235},
        {"五桁", "12345", "30,30,40,40,30,30,1,1,1", 1, 1, 1, 12350},
        // G 0.99999 and t4 0.00000999: K = 999.99999, rounded down.
        {"切捨", "1000", "30,30,40,40,29.999001,29.999001,1,1,1", 1, 1, 1, 999},
        // Factors differing from the ratios cancel out: 0.01 * 15 * 1 * (30 / 15).
        {"係数", "1000", "30,15,40,80,20,40,10000,20000,5000", 10000, 20000, 5000, 1000},
        // t1 = 0.2 and K = 0.9: no cost.
        {"小額", "1", "30,30,40,40,20,20,3,1,1", 2, 1, 1, 0},
        // K between -1 and 0 gives 0, not -1; K of -1.5 is rounded down to -2.
        {"負小", "1", "150,150,0,1,0,1,1,1,1", 0, 1, 1, 0},
        {"負大", "3", "150,150,0,1,0,1,1,1,1", 0, 1, 1, -2},
        // A zero factor or standard price: the correction has no value.
        {"零係", "1000", "30,0,40,40,20,20,1,1,1", 1, 1, 1, 0},
        {"零標", "1000", "30,30,40,40,20,20,1,0,1", 1, 1, 1, 0},
        // t1 beyond the (10, 7) decimal's range.
        {"過大", "1000", "30,30,40,40,20,20,0.001,1,1", 1000, 1, 1, 0},
        // E beyond the (18, 8) decimal's range.
        {"巨額", "1e20", "30,30,40,40,30,30,1,1,1", 1, 1, 1, 0},
    };
    EngineTables t;
    QStringList lines;
    for (const PackageCase &c : cases)
        lines << Q(c.title) << PackageRow(QStringLiteral("60"), 0, Q(c.price), Q(c.nine)) << QString();
    t.Packages(lines);
    RecordingMessageService messages;
    CSekouPackageData package;
    for (const PackageCase &c : cases) {
        ASSERT_TRUE(package.FindPackage(Q(c.title), Q(c.title)));
        package.SetTruckPrice(c.truckPrice);
        package.SetBasePrice(c.basePrice);
        package.SetAreaPrice(c.areaPrice);
        EXPECT_EQ(PackageBandHaulCost(package, 0), c.expected) << c.title;
        EXPECT_EQ(PackageBandHaulCost(package, -1), 0);
    }
    EXPECT_TRUE(messages.messages.empty());
}
