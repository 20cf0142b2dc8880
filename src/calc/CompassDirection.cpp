#include "calc/CompassDirection.h"

#include "calc/Rounding.h"

#include <cmath>

namespace {

// Sector boundaries (degrees); each sector includes its upper boundary.
constexpr double kBoundaries[9] = {0, 11.25, 33.75, 56.25, 78.75, 101.25, 123.75, 146.25, 168.75};
constexpr int kSectors = 9;

// Points 0..8: the site lies to the south of east-west (angle >= 0); 9..17: to the north.
const QString &Name(int point)
{
    static const QString kNames[2 * kSectors] = {
        QStringLiteral("西"), QStringLiteral("西南西"), QStringLiteral("南西"),
        QStringLiteral("南南西"), QStringLiteral("南"), QStringLiteral("南南東"),
        QStringLiteral("南東"), QStringLiteral("東南東"), QStringLiteral("東"),
        QStringLiteral("西"), QStringLiteral("西北西"), QStringLiteral("北西"),
        QStringLiteral("北北西"), QStringLiteral("北"), QStringLiteral("北北東"),
        QStringLiteral("北東"), QStringLiteral("東北東"), QStringLiteral("東")};
    static const QString kNone;
    return point >= 0 && point < 2 * kSectors ? kNames[point] : kNone;
}

// A ratio this close (relative) to a boundary's tangent is decided by the arctangent. The
// arctangent, the degree conversion and the tangents below err by a few units in the last
// place (about 1e-15 relative); this margin is a million times wider.
constexpr double kMargin = 1e-9;

// Tangents of the four boundaries below 90 degrees, 11.25 to 78.75 (the four above are
// their mirror images, 180 degrees minus each), each widened by the margin either way: a
// ratio above `above` is past the boundary, one from `below` to `above` is too close to it.
struct Tangents {
    double below[4];
    double above[4];
    Tangents()
    {
        for (int i = 0; i < 4; ++i) {
            const double t = std::tan(kBoundaries[i + 1] * (3.141592653589793 / 180.0));
            below[i] = t * (1 - kMargin);
            above[i] = t * (1 + kMargin);
        }
    }
};
const Tangents kTangents;

} // namespace

int CompassPointOfAngle(double degrees)
{
    const double a = std::fabs(degrees);
    int k = 0;
    while (k < kSectors && !(a <= kBoundaries[k]))
        ++k;
    const int sector = k == 0 ? 0 : k - 1;
    return degrees >= 0 ? sector : kSectors + sector;
}

int CompassPointExact(double deltaX, double deltaY)
{
    return CompassPointOfAngle(RadiansToDegrees(std::atan2(deltaX, deltaY)));
}

int CompassPoint(double deltaX, double deltaY)
{
    const Tangents &tangents = kTangents;
    const double ax = std::fabs(deltaX);
    const double ay = std::fabs(deltaY);
    const double r = ax / ay; // the tangent of the angle from the east-west line
    if (!(deltaX != 0 && deltaY != 0 && r > 0 && std::isfinite(r)))
        return CompassPointExact(deltaX, deltaY); // on an axis, or not a finite vector
    int above = 0;                                // boundaries below 90 degrees that the angle from the line passes
    for (int i = 0; i < 4; ++i) {
        if (r > tangents.above[i])
            ++above;
        else if (r >= tangents.below[i])
            return CompassPointExact(deltaX, deltaY);
        else
            break; // the tangents grow: below this one, below the rest
    }
    // Towards the east (deltaY > 0) the angle is that from the line; towards the west it is
    // 180 degrees minus it.
    const int sector = deltaY > 0 ? above : kSectors - 1 - above;
    return deltaX > 0 ? sector : kSectors + sector;
}

const QString &CompassName(int point)
{
    return Name(point);
}
