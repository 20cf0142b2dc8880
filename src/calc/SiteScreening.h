#pragma once

#include "calc/Rounding.h"
#include "datastore/HaulTypes.h"

#include <cmath>

// The screening of one disposal site for a job site, shared by the driver's run and the
// batch pricing so that both list exactly the same sites at exactly the same distances.
namespace SiteScreening {

constexpr double kKmPerMetre = 0.001;
// Squared metres: 0.2 km past the reach, far beyond any rounding to 0.1 km.
constexpr double kSurelyBeyondMetres = (kHaulReachKm + 0.2) * 1000;
constexpr double kSurelyBeyondSquared = kSurelyBeyondMetres * kSurelyBeyondMetres;

// Straight-line distance in km, rounded to 0.1 km half away from zero, of a site at deltaX,
// deltaY metres (job site minus site).
inline double StraightDistanceKm(double deltaX, double deltaY)
{
    const double d = std::sqrt(deltaX * deltaX + deltaY * deltaY) * kKmPerMetre;
    return RoundToDecimals(d, 1);
}

// Whether the run lists a site at deltaX, deltaY metres from the job site, and its distance
// (km) when it does. A site whose squared distance is beyond the bound above cannot round
// to 60.0 km or less: it is passed over without the root and the rounding. Exactly 60.0 km
// after rounding is still listed.
inline bool Listed(double deltaX, double deltaY, double &km)
{
    if (deltaX * deltaX + deltaY * deltaY > kSurelyBeyondSquared)
        return false;
    km = StraightDistanceKm(deltaX, deltaY);
    return !(km > kHaulReachKm);
}

} // namespace SiteScreening
