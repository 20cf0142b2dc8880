#pragma once

#include "web/CWebDataDef.h"
#include "web/ConversionReply.h"

#include <QString>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <optional>

class BrowserControl;

// The capture of the job site's plane coordinates from the map shown in the bidding browser
// ("座標取得"). Exactly one case applies, in this order:
//  1. the prefecture GIS map: its input fields y2 (northing) and x2 (easting) give X and Y;
//  2. the survey authority's map: latitude and longitude are scanned out of the page text and
//     converted to X and Y by the survey authority's web service;
//  3. a survey-authority map in a separate browser window: its text, the same way (the
//     window's search is given by the caller; where the desktop's browser windows cannot be
//     listed, it never finds one and this case never applies);
//  4. neither: a message asks for one of the maps.
// The program's own refusals are shown through MessageService; errors that end the capture
// (a field that is not a number, no usable reply of the service) are thrown.
class CoordinateCapture {
public:
    // The new contents of the X and Y fields.
    struct Coordinates {
        QString x;
        QString y;
    };
    // The text of a survey-authority map open in another browser window, when there is one.
    using FindWindowText = std::function<std::optional<QString>()>;
    // Converts latitude and longitude (decimal degrees, as text) to plane X/Y.
    using Convert = std::function<ConversionReply(const QString &first, const QString &second)>;

    // Reads of the prefecture map's fields: the page may still be filling them in.
    static constexpr int PrefectureMapReads = 3;

    CoordinateCapture(BrowserControl *biddingBrowser, boost::shared_ptr<CWebDataDef> defs,
                      FindWindowText findWindowText, Convert convert);

    // The captured coordinates, or nothing when the fields are to stay as they are (a message
    // has then been shown).
    std::optional<Coordinates> Capture();

private:
    std::optional<Coordinates> FromPrefectureMap();
    std::optional<Coordinates> FromSurveyText(const QString &text);

    BrowserControl *browser_;
    boost::shared_ptr<CWebDataDef> defs_;
    FindWindowText findWindowText_;
    Convert convert_;
};
