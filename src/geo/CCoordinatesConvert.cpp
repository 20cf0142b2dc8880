#include "geo/CCoordinatesConvert.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.141592653589793;

// GRS80, the ellipsoid of JGD2011.
constexpr double kSemiMajorAxisM = 6378137.0;
constexpr double kInverseFlattening = 298.257222101;

// Zone VI of the plane rectangular system.
constexpr double kOriginLatitudeDeg = 36.0;
constexpr double kOriginLongitudeDeg = 136.0;
constexpr double kScaleFactor = 0.9999;

double DegToRad(double deg)
{
    return deg * kPi * (1.0 / 180.0);
}
double RadToDeg(double rad)
{
    return rad * 180.0 * (1.0 / kPi);
}

// Meridian arc length from the equator to latitude phi (radians), metres:
// S(φ) = p0·φ + Σ (j = 1..8) pj·sin(2jφ). The sines of the multiples of 2φ are summed by
// Clenshaw's recurrence, which needs one sine and one cosine instead of eight sines.
double MeridianArc(const double (&arc)[9], double phi)
{
    const double twoPhi = 2.0 * phi;
    const double twoCos = 2.0 * std::cos(twoPhi);
    double next = 0.0;  // b(j+1)
    double after = 0.0; // b(j+2)
    for (int j = 8; j >= 1; --j) {
        const double b = arc[j] + twoCos * next - after;
        after = next;
        next = b;
    }
    return arc[0] * phi + next * std::sin(twoPhi);
}

// What the ellipsoid, the zone origin and the stop rule fix once for all conversions.
struct SeriesConstants {
    double e;         // first eccentricity
    double eSquared;  // e²
    double arc[9];    // p0..p8 of the meridian arc, metres
    double originArc; // meridian arc at the origin latitude, metres
    double footpointThresholdRad;

    SeriesConstants()
        : e(std::sqrt(2.0 * kInverseFlattening - 1.0) / kInverseFlattening), eSquared(e * e)
    {
        // Powers e², e⁴, ..., e¹⁶ of the first eccentricity.
        double ep[9] = {1.0};
        for (int k = 1; k <= 8; ++k)
            ep[k] = std::pow(e, 2.0 * k);

        // Meridian-arc coefficients with the survey authority's exact fractions; every fraction
        // is a power-of-two denominator once the shared factors of 7 cancel, so each is exact.
        const double A = 1.0 + 3.0 / 4.0 * ep[1] + 45.0 / 64.0 * ep[2] + 175.0 / 256.0 * ep[3] +
                         11025.0 / 16384.0 * ep[4] + 43659.0 / 65536.0 * ep[5] +
                         693693.0 / 1048576.0 * ep[6] + 19324305.0 / 29360128.0 * ep[7] +
                         4927697775.0 / 7516192768.0 * ep[8];
        const double B = 3.0 / 4.0 * ep[1] + 15.0 / 16.0 * ep[2] + 525.0 / 512.0 * ep[3] +
                         2205.0 / 2048.0 * ep[4] + 72765.0 / 65536.0 * ep[5] +
                         297297.0 / 262144.0 * ep[6] + 135270135.0 / 117440512.0 * ep[7] +
                         547521975.0 / 469762048.0 * ep[8];
        const double C = 15.0 / 64.0 * ep[2] + 105.0 / 256.0 * ep[3] + 2205.0 / 4096.0 * ep[4] +
                         10395.0 / 16384.0 * ep[5] + 1486485.0 / 2097152.0 * ep[6] +
                         45090045.0 / 58720256.0 * ep[7] + 766530765.0 / 939524096.0 * ep[8];
        const double D = 35.0 / 512.0 * ep[3] + 315.0 / 2048.0 * ep[4] +
                         31185.0 / 131072.0 * ep[5] + 165165.0 / 524288.0 * ep[6] +
                         45090045.0 / 117440512.0 * ep[7] + 209053845.0 / 469762048.0 * ep[8];
        const double E = 315.0 / 16384.0 * ep[4] + 3465.0 / 65536.0 * ep[5] +
                         99099.0 / 1048576.0 * ep[6] + 4099095.0 / 29360128.0 * ep[7] +
                         348423075.0 / 1879048192.0 * ep[8];
        const double Fc = 693.0 / 131072.0 * ep[5] + 9009.0 / 524288.0 * ep[6] +
                          4099095.0 / 117440512.0 * ep[7] + 26801775.0 / 469762048.0 * ep[8];
        const double G = 3003.0 / 2097152.0 * ep[6] + 315315.0 / 58720256.0 * ep[7] +
                         11486475.0 / 939524096.0 * ep[8];
        const double H = 45045.0 / 117440512.0 * ep[7] + 765765.0 / 469762048.0 * ep[8];
        const double I = 765765.0 / 7516192768.0 * ep[8];

        // S(φ) = p0·φ + Σ pj·sin(2jφ), with k = a(1 − e²) the meridian radius at the equator.
        const double k = kSemiMajorAxisM * (1.0 - eSquared);
        arc[0] = k * A;
        arc[1] = -k * B / 2.0;
        arc[2] = k * C / 4.0;
        arc[3] = -k * D / 6.0;
        arc[4] = k * E / 8.0;
        arc[5] = -k * Fc / 10.0;
        arc[6] = k * G / 12.0;
        arc[7] = -k * H / 14.0;
        arc[8] = k * I / 16.0;

        originArc = MeridianArc(arc, DegToRad(kOriginLatitudeDeg));

        // 2 raised to the power π, times 1e-5 (about 8.82e-5 rad): the published stop rule.
        // Each step gains about three times the digits, so the last estimate is far finer.
        footpointThresholdRad = std::pow(2.0, kPi) * 1.0e-5;
    }
};

const SeriesConstants &Series()
{
    static const SeriesConstants series;
    return series;
}

} // namespace

CCoordinatesConvert::CCoordinatesConvert()
    : a_(kSemiMajorAxisM), F_(kInverseFlattening), originLatitudeDeg_(kOriginLatitudeDeg),
      originLongitudeDeg_(kOriginLongitudeDeg), m0_(kScaleFactor),
      e_(std::sqrt(2.0 * F_ - 1.0) / F_), e2nd_(std::sqrt(2.0 * F_ - 1.0) / (F_ - 1.0))
{
}

void CCoordinatesConvert::ConvertXYToLatLon(double x, double y, double &latitude, double &longitude)
{
    x_ = x;
    y_ = y;
    originLatitudeRad_ = DegToRad(originLatitudeDeg_);
    originLongitudeRad_ = DegToRad(originLongitudeDeg_);

    const SeriesConstants &series = Series();
    S_ = series.originArc;
    M_ = x_ / m0_ + series.originArc;

    // Footpoint: the latitude whose meridian arc is M, by Halley's method on S(φ) − M, whose
    // slope is the meridian radius a(1 − e²)/w^(3/2). At least one step is always taken. A
    // NaN change fails the comparison and ends the search, so NaN input cannot loop. The arc
    // at the new estimate is only needed when another step follows.
    const double e2 = e_ * e_;
    double phi = originLatitudeRad_;
    double next = phi;
    for (int step = 1;; ++step) {
        const double sinPhi = std::sin(phi);
        const double cosPhi = std::cos(phi);
        const double w = 1.0 - e2 * sinPhi * sinPhi;
        const double rootW = std::sqrt(w);
        const double gap = S_ - M_;
        next = phi + 2.0 * gap * w * rootW /
                         (3.0 * e2 * gap * sinPhi * cosPhi * rootW - 2.0 * a_ * (1.0 - e2));
        if (!(std::fabs(next - phi) >= series.footpointThresholdRad))
            break;
        if (step == kMaxFootpointSteps) {
            // Only northings hundreds of thousands of kilometres away get here.
            next = std::numeric_limits<double>::quiet_NaN();
            break;
        }
        phi = next;
        S_ = MeridianArc(series.arc, phi);
    }
    phi1_ = next;

    const double sinPhi1 = std::sin(phi1_);
    const double cosPhi1 = std::cos(phi1_);
    N1_ = a_ / std::sqrt(1.0 - e2 * sinPhi1 * sinPhi1);
    const double t = std::tan(phi1_);
    const double t2 = t * t;
    const double t4 = t2 * t2;
    const double t6 = t4 * t2;
    const double eta2 = e2nd_ * e2nd_ * cosPhi1 * cosPhi1; // η²
    const double eta4 = eta2 * eta2;
    const double u = y_ / m0_; // easting on the ellipsoid, metres

    const double n2 = N1_ * N1_;
    const double n3 = n2 * N1_;
    const double n4 = n2 * n2;
    const double n5 = n4 * N1_;
    const double n6 = n4 * n2;
    const double n7 = n6 * N1_;
    const double n8 = n4 * n4;
    const double u2 = u * u;
    const double u3 = u2 * u;
    const double u4 = u2 * u2;
    const double u5 = u4 * u;
    const double u6 = u4 * u2;
    const double u7 = u6 * u;
    const double u8 = u4 * u4;

    const double latRad =
        phi1_ - t * (1.0 + eta2) / (2.0 * n2) * u2 +
        t * (1.0 / 24.0) / n4 *
            (5.0 + 3.0 * t2 + 6.0 * eta2 - 6.0 * t2 * eta2 - 3.0 * eta4 - 9.0 * t2 * eta4) * u4 -
        t * (1.0 / 720.0) / n6 *
            (61.0 + 90.0 * t2 + 45.0 * t4 + 107.0 * eta2 - 162.0 * t2 * eta2 - 45.0 * t4 * eta2) *
            u6 +
        t * (1.0 / 40320.0) / n8 * (1385.0 + 3633.0 * t2 + 4095.0 * t4 + 1575.0 * t6) * u8;

    const double lonRad =
        originLongitudeRad_ + u / (N1_ * cosPhi1) -
        (1.0 / 6.0) * (1.0 + 2.0 * t2 + eta2) / (n3 * cosPhi1) * u3 +
        (1.0 / 120.0) * (5.0 + 28.0 * t2 + 24.0 * t4 + 6.0 * eta2 + 8.0 * t2 * eta2) /
            (n5 * cosPhi1) * u5 -
        (1.0 / 5040.0) * (61.0 + 662.0 * t2 + 1320.0 * t4 + 720.0 * t6) / (n7 * cosPhi1) * u7;

    latitude = RadToDeg(latRad);
    longitude = RadToDeg(lonRad);
}
