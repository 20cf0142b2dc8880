#pragma once

#include <QString>

// The compass name of a disposal site seen from the job site, from the angle of the vector
// from the site to the job site: atan2(deltaX, deltaY) in degrees (-180..180), deltaX the
// job site's X minus the site's (metres, northwards), deltaY the same for Y (eastwards).
// Eight sectors each side, bounded at 11.25, 33.75, ... 168.75 degrees; a sector includes
// its upper boundary. A row keeps the name as an index; the text is looked up when shown.

constexpr int kNoCompassPoint = -1;

// Index of the name for an angle in degrees.
int CompassPointOfAngle(double degrees);
// The same for the vector, through the arctangent: the reference for every vector.
int CompassPointExact(double deltaX, double deltaY);
// The same answer as CompassPointExact for every input, cheaply: the sector is read from the
// ratio of the two legs against the tangents of the boundaries, and only a vector within a
// hair of a boundary (or on an axis, or not finite) goes through the arctangent.
int CompassPoint(double deltaX, double deltaY);

// "西", "南西", ... for an index above; an empty text for kNoCompassPoint.
const QString &CompassName(int point);
