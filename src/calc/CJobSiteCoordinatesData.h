#pragma once

#include <QString>

// The job site: latitude and longitude (decimal degrees), X and Y (metres, plane rectangular
// zone VI), each held as general float text. The driver compares the texts to tell whether
// the job site changed and parses X and Y back to measure distances.
class CJobSiteCoordinatesData {
public:
    void SetLatitude(const QString &text) { Latitude = text; }
    void SetLongitude(const QString &text) { Longitude = text; }
    void SetX(const QString &text) { X = text; }
    void SetY(const QString &text) { Y = text; }

    QString GetLatitude() const { return Latitude; }
    QString GetLongitude() const { return Longitude; }
    QString GetX() const { return X; }
    QString GetY() const { return Y; }

private:
    QString Latitude;
    QString Longitude;
    QString X;
    QString Y;
};
