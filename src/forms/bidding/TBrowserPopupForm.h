#pragma once

#include "web/BrowserPopupRules.h"
#include "web/PopupWindow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QStatusBar;

// "zaz　入札情報サービス": a window of the program showing a new window of the bidding service
// in its own browser. Created hidden; it shows itself for the kinds of page it knows, hands a
// chosen job to the main browser, hides when a page script closes it, and opens a window
// asked for by its page in a child popup.
class TBrowserPopupForm : public QWidget, public PopupWindow {
    Q_OBJECT
public:
    // Makes an embedded browser inside parent: answers the control and sets widget to what is
    // placed in the window.
    using BrowserFactory = std::function<BrowserControl *(QWidget *parent, QWidget *&widget)>;

    // Client area as designed, pixels.
    static constexpr int kClientWidth = 471;
    static constexpr int kClientHeight = 514;

    // owner: the main window (the popup is placed centred on it) or the popup that opened
    // this one (openedByPopup; placed where the system puts new windows). A chosen job goes
    // to mainBrowser. Without a browser from makeBrowser the popup shows nothing.
    TBrowserPopupForm(QWidget *owner, bool openedByPopup, BrowserControl &mainBrowser,
                      BrowserFactory makeBrowser);
    ~TBrowserPopupForm() override;

    BrowserControl &Browser() override { return *browser_; }
    void ShowPopup() override;
    void HidePopup() override;
    void ResizePopup(int outerWidth, int outerHeight) override;
    BrowserPopupRules &Rules() { return *rules_; }

    QWidget *BrowserWidget = nullptr;
    QStatusBar *StatusBar1 = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    // Places the window centred on the main window (a popup opened by a popup stays where
    // the system put it).
    void CentreOnMainWindow();
    // Sets the outer size, given the frame the window has now.
    void ApplyOuterSize();

    QPointer<QWidget> centreOn_; // the main window, for a popup placed centred on it
    BrowserControl *browser_ = nullptr;
    std::unique_ptr<BrowserControl> ownBrowser_; // a stand-in when no browser could be made
    std::optional<QSize> outerSize_;             // asked for, applied again once the frame is known
    std::unique_ptr<BrowserPopupRules> rules_;
};
