#pragma once

#include "forms/widgets/BrowserFactory.h"

#include <QObject>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <memory>

class QLabel;
class QWidget;

class BrowserControl;
class CWebDataDef;
class NyusatsuBrowser;

// The bidding-information browser right of the condition panel on the main tab: the attention
// text above it, its "戻る"/"進む" buttons, its rules and popup (NyusatsuBrowser) and its start
// page from the web definitions.
class BiddingPane : public QObject {
    Q_OBJECT
public:
    // Places the browser on mainTab, leftMargin pixels from its left edge (room for the
    // condition panel). Without a browser from makeBrowser the pane stays empty.
    BiddingPane(QWidget *mainTab, int leftMargin, const BrowserFactory &makeBrowser,
                boost::shared_ptr<CWebDataDef> defs, QObject *parent);
    ~BiddingPane() override;

    // The start-up state: the attention text on the map's coordinate capture.
    void Load();
    // The bidding browser's start page.
    void OpenStartPage();
    // The same, the load starting once control is back in the event loop: at start-up the
    // main window is shown first, and the page opens in it.
    void OpenStartPageWhenIdle();
    // Closes the bidding popup, if any (the tab changes, the window ends).
    void ClosePopup();

    BrowserControl *BiddingBrowser() const { return biddingBrowser_; }
    const boost::shared_ptr<CWebDataDef> &WebDataDef() const { return webDataDef_; }
    // The bidding browser's rules, "戻る"/"進む" and its popup (at most one); none without a
    // browser.
    NyusatsuBrowser *Nyusatsu() const { return nyusatsu_.get(); }

private:
    // The start page's address from the web definitions; empty (said) when refused.
    QString StartPageAddress() const;
    QLabel *labelAttention_ = nullptr;
    QWidget *panelBrowser_ = nullptr;
    BrowserControl *biddingBrowser_ = nullptr;
    boost::shared_ptr<CWebDataDef> webDataDef_;
    // The link last followed in the bidding browser and the kind of the last map link (0
    // survey authority, 1 prefecture map, 2 other): the rules' state between two events.
    QString lastClickedURL_;
    int lastMapKind_ = 0;
    std::unique_ptr<NyusatsuBrowser> nyusatsu_;
};
