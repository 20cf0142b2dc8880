#pragma once

#include "web/MapsApiKey.h"
#include "web/RouteFailure.h"

#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QPushButton;

class BrowserControl;
class CWebDataDef;
class RouteTab;
class TResultsTab;

// The road-distance retrieval: "GoogleMapsサイトを開き、座標情報を送る" (or a double click on a
// result row) sends the selected site and the job site to the route page on the route tab,
// "GoogleMapsサイトから距離を取得する" reads the route's length back into the selected row,
// which the results re-price. Also offers "APIキー設定", which keeps the user's map key in the
// user's configuration and hands it to the route page.
//
// Works on the results tab's rows and the route tab's browser; asks the window to show a tab
// through its signals.
class RoutePageController : public QObject {
    Q_OBJECT
public:
    // The job site's coordinate fields' texts (X, Y) as they stand.
    using JobSiteTexts = std::function<std::pair<QString, QString>()>;

    RoutePageController(TResultsTab &results, RouteTab &routeTab, JobSiteTexts jobSite,
                        boost::shared_ptr<CWebDataDef> defs,
                        MapsApiKeyStore keyStore = MapsApiKeyStore(), QObject *parent = nullptr);

    // Sends the selected row. quiet: a failure is not told (the lowest-price run counts it).
    void ButtonSendLaLoClick(bool quiet);
    // Reads the distance into the selected row. quiet: a failure to read is not told.
    void ButtonGetDistanceClick(bool quiet);
    // Whether the route page offers the road distances of several sites in one request.
    bool OffersDistancesTogether();
    // The road distances of several result rows (counted from 1) in one request of the route
    // page: each row whose distance came gets it as its haul distance and the table is
    // re-priced and shown once. Answers false, having changed nothing, when the page offers
    // no such request or the request failed as a whole.
    bool FetchDistancesTogether(const std::vector<int> &rows);

    // Opens the key dialog; a changed key is handed to the route page, which is loaded again.
    void ButtonApiKeyClick();

    // Hands the stored key to the route page browser (a script run as each page is created).
    void InstallMapsKey();

    // Makes a browser fit to show the route page at pageUrl with key (none when empty): the
    // page, a file beside the program, may load the map library from its host, and the key is
    // offered to that page alone as its document is created.
    static void ConfigureRouteBrowser(BrowserControl &browser, const QString &key,
                                      const QString &pageUrl);

    QPushButton *ButtonApiKey = nullptr;

    // A route has been sent to the page at least once (the page then holds an old route).
    bool RouteSent() const { return routeSent_; }
    // Why the last read-back found no distance, when the route page said so.
    std::optional<RouteFailure> LastFailure() const { return lastFailure_; }

signals:
    // The route tab is to be shown (a route is sent to it).
    void RouteTabShowRequested();
    // The results tab is to be shown (a distance was read, or there is none to read).
    void ResultsShowRequested();

private:
    QString RoutePageUrl() const;
    QString CalcRouteUrl() const;
    QString CalcRouteMatrixUrl() const;
    std::pair<double, double> JobSite() const;

    TResultsTab &results_;
    RouteTab &routeTab_;
    JobSiteTexts jobSite_;
    boost::shared_ptr<CWebDataDef> defs_;
    MapsApiKeyStore keyStore_;
    bool routeSent_ = false;
    std::optional<RouteFailure> lastFailure_;
};
