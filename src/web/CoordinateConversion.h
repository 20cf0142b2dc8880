#pragma once

#include "web/CWebDataDef.h"
#include "web/ConversionReply.h"

#include <QString>

#include <boost/shared_ptr.hpp>

class BrowserControl;

// One latitude/longitude to plane X/Y conversion through the survey authority's web service,
// run in an embedded browser: the request is the address of CMapURLCreate::CreateConversionURL,
// the reply page's text is read as XML. A reply containing "ErrMsg" is tried again after a
// pause, up to MaxAttempts requests in all.
class CoordinateConversion {
public:
    static constexpr int MaxAttempts = 5;
    // Pause after an "ErrMsg" reply before the next request, in milliseconds.
    static constexpr int ErrorPauseMs = 5000;

    CoordinateConversion(BrowserControl &browser, boost::shared_ptr<CWebDataDef> defs);

    // Converts first and second (as scanned from the survey page; every CR LF pair is removed
    // before they go into the request). Throws ConversionServiceError when every attempt
    // answered "ErrMsg", when the reply is not well-formed XML, or when a reply page did not
    // finish loading within the page-load bound. A reply without OutputData, publicX or
    // publicY gives empty texts.
    ConversionReply Run(QString first, QString second);

    // Every CR LF pair removed.
    static QString WithoutLineBreaks(QString text);

private:
    BrowserControl &browser_;
    boost::shared_ptr<CWebDataDef> defs_;
};
