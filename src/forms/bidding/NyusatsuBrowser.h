#pragma once

#include "forms/bidding/TBrowserPopupForm.h"
#include "web/NyusatsuBrowserRules.h"

#include <QString>

class QPushButton;
class QWidget;

// The bidding-information browser of the main tab: its rules on the browser's events, its
// popups (owned here, made with the main window as owner), and its "戻る" and "進む" buttons.
class NyusatsuBrowser {
public:
    // lastClickedURL and lastMapKind are the bidding pane's state; makeBrowser makes the
    // popups' browsers.
    NyusatsuBrowser(QWidget &mainWindow, BrowserControl &browser, QString &lastClickedURL,
                    int &lastMapKind, TBrowserPopupForm::BrowserFactory makeBrowser);

    // "戻る" and "進む", side by side on parent from (x, y).
    void CreateButtons(QWidget *parent, int x, int y);
    QPushButton *ButtonPrev = nullptr;
    QPushButton *ButtonNext = nullptr;

    NyusatsuBrowserRules &Rules() { return rules_; }
    TBrowserPopupForm *BrowserPopup() const;
    // Ends the popup: the main window's tab changes or the window ends.
    void ClosePopup() { rules_.ClosePopup(); }

private:
    NyusatsuBrowserRules rules_;
};
