#include "calc/CompassDirection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr double kPi = 3.141592653589793;
const double kBoundaries[] = {0, 11.25, 33.75, 56.25, 78.75, 101.25, 123.75, 146.25, 168.75, 180};
const double kRadii[] = {1e-3, 0.7, 1, 123.4, 59999.9, 60000, 1e7};

// The cheap reading must give the arctangent's answer; the vector is printed on a mismatch.
int Mismatches(double dx, double dy)
{
    const int cheap = CompassPoint(dx, dy);
    const int exact = CompassPointExact(dx, dy);
    EXPECT_EQ(cheap, exact) << std::hexfloat << "dx " << dx << " dy " << dy;
    return cheap != exact;
}

// Both signs of both legs of (dx, dy).
int MismatchesMirrored(double dx, double dy)
{
    return Mismatches(dx, dy) + Mismatches(-dx, dy) + Mismatches(dx, -dy) + Mismatches(-dx, -dy);
}

} // namespace

TEST(CompassPoint, AgreesWithTheArctangentAtEveryBoundaryWithinAFewUlps)
{
    int mismatches = 0;
    for (const double b : kBoundaries) {
        // Angles a few units in the last place either side of the boundary (degrees).
        double below = b;
        double above = b;
        for (int step = 0; step <= 8; ++step) {
            for (const double degrees : {below, above}) {
                const double radians = degrees * (kPi / 180);
                for (const double r : kRadii)
                    mismatches += MismatchesMirrored(r * std::sin(radians), r * std::cos(radians));
            }
            below = std::nextafter(below, -1.0);
            above = std::nextafter(above, 360.0);
        }
        // And the legs themselves stepped by ulps around a vector on the boundary: the
        // ratio of the legs crosses the boundary's tangent.
        const double radians = b * (kPi / 180);
        for (const double r : kRadii) {
            const double dy = r * std::cos(radians);
            double dx = r * std::sin(radians);
            for (int step = 0; step < 8; ++step)
                dx = std::nextafter(dx, -1.0);
            for (int step = 0; step <= 16; ++step, dx = std::nextafter(dx, 2.0 * r))
                mismatches += MismatchesMirrored(dx, dy);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CompassPoint, AgreesWithTheArctangentOnADenseSweep)
{
    int mismatches = 0;
    // Every 1/1000 degree round the circle, at several lengths.
    for (int i = -180000; i <= 180000; ++i) {
        const double radians = (i / 1000.0) * (kPi / 180);
        for (const double r : {1.0, 54321.0})
            mismatches += Mismatches(r * std::sin(radians), r * std::cos(radians));
    }
    // Job and site coordinates as the driver meets them: metres on a 0.1 m grid.
    std::mt19937_64 random(19);
    std::uniform_int_distribution<int> tenths(-600000, 600000);
    for (int i = 0; i < 200000; ++i)
        mismatches += Mismatches(tenths(random) / 10.0, tenths(random) / 10.0);
    EXPECT_EQ(mismatches, 0);
}

TEST(CompassPoint, AxesZerosAndNonFiniteLegsGoThroughTheArctangent)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double huge = std::numeric_limits<double>::max();
    const double legs[] = {0.0, -0.0, 1.0, -1.0, tiny, -tiny, huge, -huge, inf, -inf, nan};
    int mismatches = 0;
    for (const double dx : legs)
        for (const double dy : legs)
            mismatches += Mismatches(dx, dy);
    EXPECT_EQ(mismatches, 0);
    // The names of the points, as the results show them.
    EXPECT_EQ(CompassName(CompassPoint(1, 1)), QStringLiteral("南西"));   // 45 degrees
    EXPECT_EQ(CompassName(CompassPoint(-1, -1)), QStringLiteral("北東")); // -135 degrees
    EXPECT_EQ(CompassName(CompassPoint(-0.0, 5)), QStringLiteral("西"));
    EXPECT_EQ(CompassName(kNoCompassPoint), QString());
}
