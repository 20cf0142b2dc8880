#pragma once

// PROJ's transformation from JGD2011 plane rectangular zone VI (EPSG:6674, axes northing X,
// easting Y, metres) to JGD2011 geographic (EPSG:6668, latitude then longitude, degrees): the
// independent reference for CCoordinatesConvert in tests and benchmarks.

#include <proj.h>

#include <cmath>
#include <stdexcept>

class ProjReference {
public:
    ProjReference()
        : context_(proj_context_create()),
          transform_(proj_create_crs_to_crs(context_, "EPSG:6674", "EPSG:6668", nullptr))
    {
        if (!transform_) {
            proj_context_destroy(context_);
            throw std::runtime_error("PROJ cannot build EPSG:6674 -> EPSG:6668 (proj.db missing?)");
        }
    }
    ~ProjReference()
    {
        proj_destroy(transform_);
        proj_context_destroy(context_);
    }
    ProjReference(const ProjReference &) = delete;
    ProjReference &operator=(const ProjReference &) = delete;

    // x northing, y easting in metres; latitude and longitude in degrees.
    void Convert(double x, double y, double &latitude, double &longitude) const
    {
        const PJ_COORD out = proj_trans(transform_, PJ_FWD, proj_coord(x, y, 0.0, 0.0));
        latitude = out.v[0];
        longitude = out.v[1];
    }

private:
    PJ_CONTEXT *context_;
    PJ *transform_;
};

// Distance on the ground, metres, between two nearby positions given in degrees: the
// latitude difference times the meridian radius, the longitude difference times the radius
// of the parallel (GRS80). Good to a fraction of a percent for differences of millimetres.
inline double GroundDifferenceM(double lat1, double lon1, double lat2, double lon2)
{
    constexpr double kSemiMajorAxisM = 6378137.0;
    constexpr double kEccentricitySquared = 0.0066943800229008; // GRS80 e²
    constexpr double kRadPerDeg = 3.141592653589793 / 180.0;
    const double phi = lat2 * kRadPerDeg;
    const double sinPhi = std::sin(phi);
    const double w = 1.0 - kEccentricitySquared * sinPhi * sinPhi;
    const double meridianRadiusM =
        kSemiMajorAxisM * (1.0 - kEccentricitySquared) / (w * std::sqrt(w));
    const double parallelRadiusM = kSemiMajorAxisM / std::sqrt(w) * std::cos(phi);
    const double northM = (lat1 - lat2) * kRadPerDeg * meridianRadiusM;
    const double eastM = (lon1 - lon2) * kRadPerDeg * parallelRadiusM;
    return std::hypot(northM, eastM);
}
