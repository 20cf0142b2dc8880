#pragma once

#include "web/PopupWindow.h"

#include <QString>
#include <QStringList>

#include <memory>

// The behaviour of a bidding-information popup: it shows itself only for the kinds of page
// it knows, hands a chosen job back to the main browser, hides when a page script closes the
// window, and hosts a window opened from it in a child popup, which it owns.
class BrowserPopupRules {
public:
    // Outer size of a popup whose page is about:blank (a small dialog-like window).
    static constexpr int BlankWidth = 270;
    static constexpr int BlankHeight = 300;

    // Handles the events of window's browser; a chosen job goes to mainBrowser; makeChild
    // makes the child popups, owned by this popup.
    BrowserPopupRules(PopupWindow &window, BrowserControl &mainBrowser, PopupFactory makeChild);
    ~BrowserPopupRules();
    BrowserPopupRules(const BrowserPopupRules &) = delete;
    BrowserPopupRules &operator=(const BrowserPopupRules &) = delete;

    // Address fragments of the pages a popup shows itself for, in the order they are tried.
    static const QStringList &ShowableFragments();
    static bool IsShowableAddress(const QString &url);

    void BrowserNavigateComplete2(const QString &url);
    void BrowserNewWindow2(BrowserControl *&host, bool &cancel);
    void BrowserWindowClosing(bool isChildWindow, bool &cancel);
    // The popup closes: its child popup is destroyed and the window hidden (not destroyed).
    void FormClose();

    // A page script closed this popup: later completed navigations are ignored.
    bool Closing() const { return closing_; }
    PopupWindow *ChildPopup() const { return childPopup_.get(); }

private:
    PopupWindow &window_;
    BrowserControl &browser_;
    BrowserControl &mainBrowser_;
    PopupFactory makeChild_;
    std::unique_ptr<PopupWindow> childPopup_;
    bool closing_ = false;
};
