#include "geo/CCoordinatesConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// 1e-11 degree is about 1 µm on the ground.
constexpr double kMicrometreDeg = 1e-11;
constexpr const char *kProj = "PROJ 9.1.1, EPSG:6674 -> EPSG:6668";

struct ReferencePoint {
    const char *name;
    double x, y;      // metres
    double latitude;  // degrees
    double longitude; // degrees
    const char *source;
    double toleranceDeg; // 0: the exact double
};

// Zone VI in the prefecture: the origin, two points due south of it and the corners of the
// area the disposal sites lie in (X −260 km to −60 km, Y −70 km to +110 km).
const ReferencePoint kReferencePoints[] = {
    {"origin", 0.0, 0.0, 36.0, 136.0, "zone origin, 36 N 136 E by definition", 0.0},
    {"100 km south", -100000.0, 0.0, 35.098608454960839, 136.0, kProj, kMicrometreDeg},
    {"130 km south, 20 km east", -130000.0, 20000.0, 34.827968257076549, 136.21865153077587, kProj,
     kMicrometreDeg},
    {"south-west corner", -260000.0, -70000.0, 33.653799538915109, 135.24528017406718, kProj,
     kMicrometreDeg},
    {"south-east corner", -260000.0, 110000.0, 33.650414925252903, 137.18592226923954, kProj,
     kMicrometreDeg},
    {"north-west corner", -60000.0, -70000.0, 35.45671789236382, 135.22881892628337, kProj,
     kMicrometreDeg},
    {"north-east corner", -60000.0, 110000.0, 35.453098817797667, 137.2117839637871, kProj,
     kMicrometreDeg},
};

} // namespace

TEST(CoordinatesConvert, ReferencePointsMatchTheirSources)
{
    for (const auto &p : kReferencePoints) {
        CCoordinatesConvert convert;
        double latitude = kNaN;
        double longitude = kNaN;
        convert.ConvertXYToLatLon(p.x, p.y, latitude, longitude);
        if (p.toleranceDeg == 0.0) {
            EXPECT_EQ(latitude, p.latitude) << p.name << " (" << p.source << ")";
            EXPECT_EQ(longitude, p.longitude) << p.name << " (" << p.source << ")";
        } else {
            EXPECT_NEAR(latitude, p.latitude, p.toleranceDeg) << p.name << " (" << p.source << ")";
            EXPECT_NEAR(longitude, p.longitude, p.toleranceDeg)
                << p.name << " (" << p.source << ")";
        }
    }
}

TEST(CoordinatesConvert, OnTheCentralMeridianLongitudeIsExactlyTheOrigin)
{
    CCoordinatesConvert convert;
    for (double x : {-260000.0, -130000.0, -1.0, 1.0, 250000.0}) {
        double latitude = kNaN;
        double longitude = kNaN;
        convert.ConvertXYToLatLon(x, 0.0, latitude, longitude);
        EXPECT_EQ(longitude, 136.0) << x;
        // East and west of the meridian mirror each other: same latitude, opposite offset.
        double latEast = kNaN, lonEast = kNaN, latWest = kNaN, lonWest = kNaN;
        convert.ConvertXYToLatLon(x, 40000.0, latEast, lonEast);
        convert.ConvertXYToLatLon(x, -40000.0, latWest, lonWest);
        EXPECT_DOUBLE_EQ(latEast, latWest) << x;
        EXPECT_NEAR(lonEast - 136.0, 136.0 - lonWest, 1e-12) << x;
        EXPECT_LT(latEast, latitude) << "a point off the meridian lies south of its footpoint";
    }
}

// One instance converting several points in a row gives exactly what fresh instances give,
// also after an input that yields no position.
TEST(CoordinatesConvert, ReusedInstanceMatchesFreshInstances)
{
    const double points[][2] = {
        {-130000.0, 20000.0},
        {-60000.0, -70000.0},
        {kNaN, 5000.0},
        {-1e12, 0.0},
        {-130000.0, 20000.0},
        {0.0, 0.0},
        {-260000.0, 110000.0},
    };
    CCoordinatesConvert reused;
    for (const auto &p : points) {
        double latReused = 0.0, lonReused = 0.0, latFresh = 0.0, lonFresh = 0.0;
        reused.ConvertXYToLatLon(p[0], p[1], latReused, lonReused);
        CCoordinatesConvert fresh;
        fresh.ConvertXYToLatLon(p[0], p[1], latFresh, lonFresh);
        if (std::isnan(latFresh)) {
            EXPECT_TRUE(std::isnan(latReused) && std::isnan(lonReused)) << p[0] << ", " << p[1];
        } else {
            EXPECT_EQ(latReused, latFresh) << p[0] << ", " << p[1];
            EXPECT_EQ(lonReused, lonFresh) << p[0] << ", " << p[1];
        }
    }
}

// Far outside the zone the series still ends and answers; what it answers is stated here.
// Beyond about 6 000 km the numbers are no position at all (latitude past the pole), but
// they are finite and deterministic. No number, or a northing so large that the footpoint
// search cannot settle, gives NaN for both. Between about 670 000 km and 500 million km the
// search may or may not settle within its step limit, so those northings are not listed.
TEST(CoordinatesConvert, InputsFarOutsideTheZoneEndWithAStatedAnswer)
{
    const struct {
        double x, y;
        double latitude, longitude; // NaN: the answer is NaN
        const char *what;
    } cases[] = {
        {-1e7, 0.0, -54.2654035757777, 136.0, "10 000 km south: southern hemisphere"},
        {1e7, 0.0, 125.717246171194, 136.0, "10 000 km north: the series runs past the pole"},
        {0.0, 1e7, 124.994525026461, 13.7541141648234, "10 000 km east: meaningless"},
        {0.0, -1e7, 124.994525026461, 258.245885835177, "10 000 km west: meaningless"},
        {kNaN, 0.0, kNaN, kNaN, "NaN northing"},
        {0.0, kNaN, kNaN, kNaN, "NaN easting"},
        {kInf, 0.0, kNaN, kNaN, "infinite northing"},
        {-kInf, 0.0, kNaN, kNaN, "minus infinite northing"},
        {0.0, kInf, kNaN, kNaN, "infinite easting"},
        {1e13, 0.0, kNaN, kNaN, "footpoint search would wander without end"},
        {-1e13, 0.0, kNaN, kNaN, "footpoint search would wander without end"},
        {1e20, 0.0, kNaN, kNaN, "footpoint search would wander without end"},
        {-1e300, 0.0, kNaN, kNaN, "footpoint search would wander without end"},
        {std::numeric_limits<double>::max(), 0.0, kNaN, kNaN, "largest double"},
    };
    for (const auto &c : cases) {
        CCoordinatesConvert convert;
        double latitude = 0.0;
        double longitude = 0.0;
        convert.ConvertXYToLatLon(c.x, c.y, latitude, longitude);
        if (std::isnan(c.latitude)) {
            EXPECT_TRUE(std::isnan(latitude)) << c.what << ": " << latitude;
            EXPECT_TRUE(std::isnan(longitude)) << c.what << ": " << longitude;
        } else {
            EXPECT_NEAR(latitude, c.latitude, 1e-9) << c.what;
            EXPECT_NEAR(longitude, c.longitude, 1e-9) << c.what;
        }
    }
}

// Up to 600 000 km of northing either way the footpoint search settles by itself, so the
// limit on its steps changes no answer there.
TEST(CoordinatesConvert, FootpointSettlesForEveryNorthingUpTo600000Km)
{
    CCoordinatesConvert convert;
    constexpr double kStepM = 1e5;
    for (double x = -6e8; x <= 6e8; x += kStepM) {
        double latitude = kNaN;
        double longitude = kNaN;
        convert.ConvertXYToLatLon(x, 0.0, latitude, longitude);
        ASSERT_TRUE(std::isfinite(latitude) && std::isfinite(longitude)) << x;
    }
}
