#pragma once

#include "forms/widgets/BrowserFactory.h"

#include <QWidget>

#include <boost/shared_ptr.hpp>

class QPushButton;

class BrowserControl;
class CWebDataDef;

// The tab "GoogleMap": the route page in its own browser, under a panel with the close button
// and "GoogleMapsサイトから距離を取得する". The route page is loaded once, for the road distances.
class RouteTab : public QWidget {
    Q_OBJECT
public:
    // Without a browser from makeBrowser the tab shows its panel only.
    RouteTab(const BrowserFactory &makeBrowser, boost::shared_ptr<CWebDataDef> defs,
             QWidget *parent = nullptr);

    // Loads the route page named by the web definitions.
    void OpenRoutePage();

    BrowserControl *RouteBrowser() const { return routeBrowser_; }
    bool RoutePageLoaded() const { return routePageLoaded_; }
    QWidget *PanelGoogleMap() const { return panelGoogleMap_; }
    QPushButton *ButtonGetDistance() const { return buttonGetDistance_; }
    // "道路データの取り込み": an OSM extract chosen by the user, imported in its dialog.
    QPushButton *ButtonImportRoads() const { return buttonImportRoads_; }

signals:
    void CloseRequested();
    // "GoogleMapsサイトから距離を取得する".
    void DistanceRequested();

private:
    QWidget *panelGoogleMap_ = nullptr;
    QPushButton *buttonCloseGoogleMapTab_ = nullptr, *buttonGetDistance_ = nullptr;
    QPushButton *buttonImportRoads_ = nullptr;
    QWidget *panelRouteBrowser_ = nullptr;
    BrowserControl *routeBrowser_ = nullptr;
    boost::shared_ptr<CWebDataDef> webDataDef_;
    bool routePageLoaded_ = false;
};
