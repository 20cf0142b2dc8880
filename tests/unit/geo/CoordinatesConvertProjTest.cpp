#include "ProjReference.h"

#include "geo/CCoordinatesConvert.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The series is good to far below a millimetre in the zone; a millimetre is what is asserted.
constexpr double kToleranceM = 0.001;

struct Difference {
    double metres = 0.0;
    double x = 0.0, y = 0.0;
};

Difference LargestDifference(const ProjReference &proj, double xFromM, double xToM, double yFromM,
                             double yToM, double stepM)
{
    CCoordinatesConvert convert; // one instance for the whole grid, as a caller may do
    Difference largest;
    for (double x = xFromM; x <= xToM; x += stepM) {
        for (double y = yFromM; y <= yToM; y += stepM) {
            double lat = 0.0, lon = 0.0, projLat = 0.0, projLon = 0.0;
            convert.ConvertXYToLatLon(x, y, lat, lon);
            proj.Convert(x, y, projLat, projLon);
            const double d = GroundDifferenceM(lat, lon, projLat, projLon);
            if (!(d <= largest.metres)) // also catches NaN
                largest = {d, x, y};
        }
    }
    return largest;
}

} // namespace

TEST(CoordinatesConvertProj, ReferenceTransformIsZoneSix)
{
    ProjReference proj;
    double lat = 0.0, lon = 0.0;
    proj.Convert(0.0, 0.0, lat, lon);
    EXPECT_NEAR(lat, 36.0, 1e-12);
    EXPECT_NEAR(lon, 136.0, 1e-12);
}

// The prefecture's area, X −260 km to −60 km and Y −70 km to +110 km, every 2 km (9 191
// points). Largest difference measured: 1.1e-8 m (about 0.01 µm), at X −240 km, Y +108 km.
TEST(CoordinatesConvertProj, AreaGridAgreesWithProjWithinOneMillimetre)
{
    ProjReference proj;
    const Difference d = LargestDifference(proj, -260000.0, -60000.0, -70000.0, 110000.0, 2000.0);
    EXPECT_LT(d.metres, kToleranceM)
        << "largest difference " << d.metres << " m at X " << d.x << ", Y " << d.y;
}

// Hundreds of kilometres out the series still holds: over X and Y −500..+500 km every 50 km
// the largest difference measured is 1.7e-4 m (0.17 mm), at X +500 km, Y −500 km.
TEST(CoordinatesConvertProj, HundredsOfKilometresOutStillWithinOneMillimetre)
{
    ProjReference proj;
    const Difference d = LargestDifference(proj, -500000.0, 500000.0, -500000.0, 500000.0, 50000.0);
    EXPECT_LT(d.metres, kToleranceM)
        << "largest difference " << d.metres << " m at X " << d.x << ", Y " << d.y;
}
