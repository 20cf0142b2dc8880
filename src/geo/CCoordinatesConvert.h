#pragma once

// Plane rectangular coordinates of the Japanese zone VI (origin 36° N, 136° E, scale factor
// 0.9999 on the central meridian) to geodetic latitude and longitude on the GRS80 ellipsoid,
// by the inverse Gauss-Krüger series published by the Geospatial Information Authority of
// Japan: meridian arc to the 16th power of the eccentricity, footpoint latitude by a
// Halley-type iteration, latitude series to the 8th and longitude series to the 7th power of
// the easting.
//
// Holds only doubles; make one where it is needed and drop it afterwards. One instance may
// convert any number of points in a row: every conversion recomputes its own working values.
class CCoordinatesConvert {
public:
    CCoordinatesConvert();

    // x: northing, y: easting, metres (X grows northwards, Y eastwards). Writes latitude and
    // longitude in decimal degrees, north and east positive, unrounded. Never fails and never
    // throws: input for which the series gives no position (NaN, infinity, or a northing so
    // far beyond the earth that the footpoint search does not settle) gives NaN for both.
    void ConvertXYToLatLon(double x, double y, double &latitude, double &longitude);

    // The footpoint search gives up after this many steps. Within the zone it takes two, and
    // up to ±670 000 km of northing never more than a handful; beyond that it can wander.
    static constexpr int kMaxFootpointSteps = 100;

private:
    // Working values, in the order the survey authority's formulas introduce them.
    double x_ = 0.0;                  // input northing, metres
    double y_ = 0.0;                  // input easting, metres
    double a_;                        // semi-major axis, metres
    double F_;                        // inverse flattening 1/f
    double originLatitudeDeg_;        // φ0, degrees
    double originLongitudeDeg_;       // λ0, degrees
    double originLatitudeRad_ = 0.0;  // φ0, radians
    double originLongitudeRad_ = 0.0; // λ0, radians
    double m0_;                       // scale factor on the central meridian
    double M_ = 0.0;                  // meridian distance of the footpoint, metres
    double N1_ = 0.0;                 // prime-vertical radius at the footpoint, metres
    double e_;                        // first eccentricity
    double e2nd_;                     // second eccentricity e′
    double S_ = 0.0;                  // meridian arc at the latest latitude estimate, metres
    double phi1_ = 0.0;               // footpoint latitude, radians
};
