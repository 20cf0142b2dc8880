#pragma once

#include "web/MapsApiKey.h"

#include <QObject>
#include <QString>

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
class RoutePageController : public QObject {
    Q_OBJECT
public:
    explicit RoutePageController(TMainForm &form, MapsApiKeyStore keyStore = MapsApiKeyStore());

    void ButtonSendLaLoClick(QObject *sender);
    void ButtonGetDistanceClick(QObject *sender);
    // Opens the key dialog; a changed key is handed to the route page, which is loaded again.
    void ButtonApiKeyClick();

    // Hands the stored key to the route page browser (a script run as each page is created).
    void InstallMapsKey();

    // Makes an engine browser fit to show the route page at pageUrl with key (none when
    // empty): the page, a file beside the program, may load the map library from its host,
    // and the key is offered to that page alone as its document is created.
    static void ConfigureRouteBrowser(WebEngineBrowserControl &browser, const QString &key, const QString &pageUrl);

    QPushButton *ButtonApiKey = nullptr;

private:
    QString RoutePageUrl() const;
    QString CalcRouteUrl() const;
    bool Quiet(QObject *sender) const;

    TMainForm &form_;
    MapsApiKeyStore keyStore_;
};
