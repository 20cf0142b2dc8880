#pragma once

#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QWidget;

class BrowserControl;
class CWebDataDef;
class NyusatsuBrowser;

// The embedded browsers and what belongs to them in the window: the bidding-information
// browser right of the condition panel (with the attention text above it), the route page on
// the "GoogleMap" tab, the web definitions they are opened from, and the bidding popup.
//
// The browser workflows attach here: the bidding browser's events (BiddingBrowser()), the
// route page (RouteBrowser(), DistanceRequested), and, forwarded by the window, the condition
// panel's coordinate capture and the results tab's sending of a row and lowest-price run.
class TBrowserPane : public QObject {
    Q_OBJECT
public:
    // Makes the embedded browsers: the web engine in the program, a scripted fake in tests.
    // Answers the control and sets widget to what is placed in the window.
    using BrowserFactory = std::function<BrowserControl *(QWidget *parent, QWidget *&widget)>;
    static BrowserFactory &MakeBrowser();

    // An address of the web definitions: a value without a scheme names a file inside the
    // program's folder; empty when it would lead outside it.
    static QString ResolveWebAddress(const QString &value);
    // The same, with a warning naming the value when it is refused.
    static QString ResolveWebAddressOrWarn(const QString &value);

    // Places the bidding browser on mainTab (left of it: leftMargin pixels for the condition
    // panel) and fills routeTab. A missing web definition file ends the program here with its
    // start-up error.
    TBrowserPane(QWidget *mainTab, int leftMargin, QWidget *routeTab, QObject *parent);
    ~TBrowserPane() override;

    // The start-up state: the attention text on the map's coordinate capture.
    void Load();
    // The bidding browser's start page.
    void OpenStartPage();
    // The route page, loaded once for the road distances.
    void OpenRoutePage();
    // Closes the bidding popup, if any (the tab changes, the window ends).
    void ClosePopup();

    BrowserControl *BiddingBrowser() const { return biddingBrowser_; }
    BrowserControl *RouteBrowser() const { return routeBrowser_; }
    const boost::shared_ptr<CWebDataDef> &WebDataDef() const { return webDataDef_; }
    // The bidding browser's rules, "戻る"/"進む" and its popup (at most one); none without a
    // browser.
    NyusatsuBrowser *Nyusatsu() const { return nyusatsu_.get(); }
    // The link last followed in the bidding browser (not refused, not a pass-through, not the
    // do-nothing script link) and the kind of the last map link (0 survey authority, 1
    // prefecture map, 2 other): the window's browser state, written by the bidding browser's
    // rules and read by the coordinate capture.
    QString LastClickedURL;
    int LastMapKind = 0;
    bool RoutePageLoaded() const { return routePageLoaded_; }
    QWidget *PanelGoogleMap() const { return panelGoogleMap_; }
    QPushButton *ButtonGetDistance() const { return buttonGetDistance_; }

signals:
    void CloseRequested();
    // "GoogleMapsサイトから距離を取得する".
    void DistanceRequested();

private:
    void CreateRouteTab(QWidget *routeTab);
    void CreateBrowsers();

    QLabel *labelAttention_ = nullptr;
    QWidget *panelBrowser_ = nullptr;
    QWidget *panelGoogleMap_ = nullptr;
    QPushButton *buttonCloseGoogleMapTab_ = nullptr, *buttonGetDistance_ = nullptr;
    QWidget *panelRouteBrowser_ = nullptr;
    BrowserControl *biddingBrowser_ = nullptr;
    BrowserControl *routeBrowser_ = nullptr;
    boost::shared_ptr<CWebDataDef> webDataDef_;
    std::unique_ptr<NyusatsuBrowser> nyusatsu_;
    bool routePageLoaded_ = false;
};
