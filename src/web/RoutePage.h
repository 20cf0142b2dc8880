#pragma once

#include "web/RouteFailure.h"

#include <QString>

#include <optional>
#include <vector>

class BrowserControl;

// A position in decimal degrees, north and east positive.
struct GeoPoint {
    double latitude = 0.0;
    double longitude = 0.0;
};

// The route page as the road-distance retrieval uses it: it takes a start (the job site) and an
// end (a disposal site) in input fields, computes the driving route when its calcRoute script
// address is navigated, and writes the route's length into the field "totaldaze" as kilometres
// followed by a two-character unit ("12.3km"), leaving it empty until the route is known.
//
// Made for one user action on the route page browser; it does not own the browser. Every wait
// goes through the program's clock.
class RoutePage {
public:
    // Element ids of the page.
    static const QString IdHand;     // check box, cleared before coordinates are written
    static const QString IdStartLat; // "stLat"
    static const QString IdStartLng; // "stLng"
    static const QString IdEndLat;   // "edLat"
    static const QString IdEndLng;   // "edLng"
    static const QString IdDistance; // "totaldaze"
    // Hidden field: the kind of the notice the page shows when it has no distance (see
    // RouteFailure), empty while it shows none. A page without it tells no reason.
    static const QString IdNoticeKind; // "noticeKind"
    // The request for many ends at once, when the page offers it: the ends as a JSON array of
    // [latitude, longitude] pairs, and the answer, empty until it is known, as JSON
    // {"status": "ok", "items": ["12.3km", "", ...]} (one distance text per end, empty where
    // that end has no route) or {"status": "failed"}.
    static const QString IdMatrixEnds;   // "mxDestinations"
    static const QString IdMatrixResult; // "mxResult"

    // The pause between writing the coordinates and starting the calculation, and the reads of
    // the distance: ten, each followed by a pause (also the last), so about 3 s in all.
    static constexpr int SendPauseMs = 500;
    static constexpr int ReadAttempts = 10;
    static constexpr int ReadPauseMs = 300;
    // The longest wait for the answer of a request for many ends.
    static constexpr int MatrixBoundMs = 30000;

    // pageUrl: the route page's address; calcRouteUrl: the script address that starts the
    // calculation.
    RoutePage(BrowserControl &browser, QString pageUrl, QString calcRouteUrl);

    // Loads the page afresh, without the route it holds.
    void Reload();
    // Waits, bounded, until the page is loaded; then clears the check box. Answers false when
    // the page did not load within the bound or is not the route page (no check box).
    bool Prepare();

    // Writes start and end as general float text, pauses, and starts the calculation. Answers
    // false (and starts nothing) when a field cannot be written.
    bool SendRoute(const GeoPoint &start, const GeoPoint &end);

    // Reads the distance field until it holds a text; nothing when all reads found it empty
    // (or found no such field).
    std::optional<QString> ReadDistanceText();

    // Why the page has no distance, when it says so (read once, no wait).
    std::optional<RouteFailure> ReadFailure();

    // The kilometres of a distance text: its last two characters (the unit) dropped, the rest
    // read as a decimal number. A text that is not a number so is a ConversionError.
    static double DistanceKm(const QString &text);

    // The script address that starts a request for many ends (empty: none is known).
    void SetMatrixUrl(const QString &calcRouteMatrixUrl) { matrixUrl_ = calcRouteMatrixUrl; }
    // Whether the loaded page offers the request for many ends; waits, bounded, for the page
    // to load first.
    bool OffersMatrix();
    // The driving distances from start to each end, in one request of the page (which splits
    // it as the map service requires): one text per end, empty where that end has no route.
    // Nothing when the page offers no such request, the request failed as a whole, or no
    // answer came within the bound.
    std::optional<std::vector<QString>> RequestDistances(const GeoPoint &start,
                                                         const std::vector<GeoPoint> &ends);

private:
    BrowserControl &browser_;
    QString pageUrl_;
    QString calcRouteUrl_;
    QString matrixUrl_;
};
