#pragma once

#include "web/MapsApiKey.h"
#include "web/RouteFailure.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class QPushButton;
class TMainForm;
class WebEngineBrowserControl;

// The road-distance retrieval of the main window: "GoogleMapsサイトを開き、座標情報を送る"
// sends the selected site and the job site to the route page on the "GoogleMap" tab,
// "GoogleMapsサイトから距離を取得する" reads the route's length back into the selected row and
// re-prices the table; a double click on a result row sends that row. Both handlers are quiet
// when the lowest-price run calls them (sender BitBtnGetLowest). Also offers "APIキー設定",
// which keeps the user's map key in the user's configuration and hands it to the route page.
//
// A child of the window, made once it has its controls and browsers.
class RoutePageController : public QObject
{
    Q_OBJECT
public:
    explicit RoutePageController(TMainForm &form, MapsApiKeyStore keyStore = MapsApiKeyStore());

    void ButtonSendLaLoClick(QObject *sender);
    void ButtonGetDistanceClick(QObject *sender);
    // Whether the route page offers the road distances of several sites in one request.
    bool OffersDistancesTogether();
    // The road distances of several result rows (grid rows counted from 1) in one request of
    // the route page: each row whose distance came gets it as its haul distance and the table
    // is re-priced and shown once. Answers false, having changed nothing, when the page offers
    // no such request or the request failed as a whole.
    bool FetchDistancesTogether(const std::vector<int> &rows);

    // Opens the key dialog; a changed key is handed to the route page, which is loaded again.
    void ButtonApiKeyClick();

    // Hands the stored key to the route page browser (a script run as each page is created).
    void InstallMapsKey();

    // Makes an engine browser fit to show the route page at pageUrl with key (none when
    // empty): the page, a file beside the program, may load the map library from its host,
    // and the key is offered to that page alone as its document is created.
    static void ConfigureRouteBrowser(WebEngineBrowserControl &browser, const QString &key,
                                      const QString &pageUrl);

    QPushButton *ButtonApiKey = nullptr;

    // A route has been sent to the page at least once (the page then holds an old route).
    bool RouteSent() const { return routeSent_; }
    // Why the last read-back found no distance, when the route page said so.
    std::optional<RouteFailure> LastFailure() const { return lastFailure_; }

private:
    QString RoutePageUrl() const;
    QString CalcRouteUrl() const;
    QString CalcRouteMatrixUrl() const;
    bool Quiet(QObject *sender) const;

    TMainForm &form_;
    MapsApiKeyStore keyStore_;
    bool routeSent_ = false;
    std::optional<RouteFailure> lastFailure_;
};
