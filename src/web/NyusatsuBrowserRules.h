#pragma once

#include "web/CWebDataDef.h"
#include "web/PopupWindow.h"

#include <QString>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>

// The rules of the bidding-information browser, all driven by the web definitions: pages
// refused with a warning (attachments, addresses not to be shown), new windows refused
// (electronic bidding), suppressed (print previews) or replaced by a map page positioned on
// the job site (map links), every other new window hosted in a popup; a completed navigation
// ends the popup and, on the prefecture map's entry page, explains that the job site could
// not be shown; a page script closing the window makes the browser go back instead.
class NyusatsuBrowserRules {
public:
    using Definitions = std::function<boost::shared_ptr<CWebDataDef>()>;

    // Handles the events of browser. lastClickedURL and lastMapKind belong to the caller (the
    // bidding pane) and are updated here; makePopup makes the popups, owned here; focusMainWindow gives the
    // main window the keyboard focus. The definitions are taken afresh for each event.
    NyusatsuBrowserRules(
        BrowserControl &browser, QString &lastClickedURL, int &lastMapKind, PopupFactory makePopup,
        std::function<void()> focusMainWindow,
        Definitions definitions = [] { return GetWebDataDef(); });
    ~NyusatsuBrowserRules();
    NyusatsuBrowserRules(const NyusatsuBrowserRules &) = delete;
    NyusatsuBrowserRules &operator=(const NyusatsuBrowserRules &) = delete;

    void BrowserNyusatsuInfoBeforeNavigate2(const QString &url, bool &cancel);
    void BrowserNyusatsuInfoNewWindow2(BrowserControl *&host, bool &cancel);
    void BrowserNyusatsuInfoNavigateComplete2(const QString &url);
    void BrowserNyusatsuInfoWindowClosing(bool isChildWindow, bool &cancel);
    void ButtonPrevClick();
    void ButtonNextClick();

    // The popup of the last new window, if it still exists.
    PopupWindow *BrowserPopup() const { return browserPopup_.get(); }
    // Ends the popup (the main window's tab changes, or the window ends).
    void ClosePopup() { browserPopup_.reset(); }

    // The messages of the rules, exactly as shown.
    static const QString &NotShownText();
    static const QString &AttachmentText();
    static const QString &ElectronicBiddingText();
    // Why the job site could not be shown, by the kind of the last map link.
    static QString MapNotShownText(int mapKind);

private:
    BrowserControl &browser_;
    QString &lastClickedURL_;
    int &lastMapKind_;
    PopupFactory makePopup_;
    std::function<void()> focusMainWindow_;
    Definitions definitions_;
    std::unique_ptr<PopupWindow> browserPopup_;
};
