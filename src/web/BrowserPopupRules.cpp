#include "web/BrowserPopupRules.h"

namespace {
// A popup page whose address carries a job number: the user chose a job.
const QLatin1String JobChosen("ankenNo");
const QLatin1String BlankPage("about:blank");
} // namespace

BrowserPopupRules::BrowserPopupRules(PopupWindow &window, BrowserControl &mainBrowser,
                                     PopupFactory makeChild)
    : window_(window), browser_(window.Browser()), mainBrowser_(mainBrowser),
      makeChild_(std::move(makeChild))
{
    browser_.NavigateComplete2 = [this](const QString &url) { BrowserNavigateComplete2(url); };
    browser_.NewWindow2 = [this](BrowserControl *&host, bool &cancel) {
        BrowserNewWindow2(host, cancel);
    };
    browser_.WindowClosing = [this](bool isChildWindow, bool &cancel) {
        BrowserWindowClosing(isChildWindow, cancel);
    };
}

BrowserPopupRules::~BrowserPopupRules()
{
    childPopup_.reset();
    browser_.NavigateComplete2 = nullptr;
    browser_.NewWindow2 = nullptr;
    browser_.WindowClosing = nullptr;
}

const QStringList &BrowserPopupRules::ShowableFragments()
{
    // Search forms for categories and ordering organisations, blank script-filled windows,
    // and the service's publication list.
    static const QStringList fragments = {
        QStringLiteral("categoryCode"), QStringLiteral("orderOrganHCode"),
        QStringLiteral("orderOrganVCode"), QStringLiteral("orderOrganPCode"),
        QStringLiteral("about:blank"), QStringLiteral("pub?s=C001")};
    return fragments;
}

bool BrowserPopupRules::IsShowableAddress(const QString &url)
{
    for (const QString &fragment : ShowableFragments())
        if (url.contains(fragment))
            return true;
    return false;
}

void BrowserPopupRules::BrowserNavigateComplete2(const QString &url)
{
    if (closing_)
        return;
    if (url.contains(JobChosen)) {
        // The job opens in the main browser; this popup is done. It closes first: the main
        // browser's completed navigation ends this popup, possibly before Navigate returns.
        FormClose();
        mainBrowser_.Navigate(url);
        return;
    }
    if (url.contains(BlankPage)) {
        window_.ResizePopup(BlankWidth, BlankHeight);
        window_.ShowPopup();
        return;
    }
    if (IsShowableAddress(url))
        window_.ShowPopup();
}

void BrowserPopupRules::BrowserNewWindow2(BrowserControl *&host, bool &)
{
    std::unique_ptr<PopupWindow> child = makeChild_ ? makeChild_() : nullptr;
    if (!child)
        return;
    childPopup_ = std::move(child); // the previous child, if any, ends here
    host = &childPopup_->Browser();
    childPopup_->ShowPopup();
}

void BrowserPopupRules::BrowserWindowClosing(bool, bool &)
{
    FormClose();
    closing_ = true;
}

void BrowserPopupRules::FormClose()
{
    childPopup_.reset();
    window_.HidePopup();
}
