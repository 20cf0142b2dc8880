/*
 * Steers the bidding browser by turning four of its events into decisions taken from the web
 * definitions. A navigation is judged first and, if accepted, its address is usually recorded in
 * lastClickedURL_; a later new-window event, which brings no address, is judged by that record.
 * Map links store their kind in lastMapKind_ before navigating, and the completed navigation reads
 * it to choose the explanation. Without definitions, navigations and new windows pass with cancel
 * and host untouched.
 */
#include "web/NyusatsuBrowserRules.h"

#include "platform/MessageService.h"
#include "web/CMapURLCreate.h"
#include "web/WebDataDefNames.h"

namespace {
const QString WarningCaption = QStringLiteral("警告");
const QString InformationCaption = QStringLiteral("ラビネクPro");
} // namespace

// The two references are kept, not copied, so the caller's variables and the browser must outlive
// this object. The handlers capture this, which is why the destructor has to take them off again.
NyusatsuBrowserRules::NyusatsuBrowserRules(BrowserControl &browser, QString &lastClickedURL,
                                           int &lastMapKind, PopupFactory makePopup,
                                           std::function<void()> focusMainWindow,
                                           Definitions definitions)
    : browser_(browser), lastClickedURL_(lastClickedURL), lastMapKind_(lastMapKind),
      makePopup_(std::move(makePopup)), focusMainWindow_(std::move(focusMainWindow)),
      definitions_(std::move(definitions))
{
    browser_.BeforeNavigate2 = [this](const QString &url, bool &cancel) {
        BrowserNyusatsuInfoBeforeNavigate2(url, cancel);
    };
    browser_.NewWindow2 = [this](BrowserControl *&host, bool &cancel) {
        BrowserNyusatsuInfoNewWindow2(host, cancel);
    };
    browser_.NavigateComplete2 = [this](const QString &url) {
        BrowserNyusatsuInfoNavigateComplete2(url);
    };
    browser_.WindowClosing = [this](bool isChildWindow, bool &cancel) {
        BrowserNyusatsuInfoWindowClosing(isChildWindow, cancel);
    };
}

NyusatsuBrowserRules::~NyusatsuBrowserRules()
{
    // The popup ends while the handlers are still set; they are then cleared because the browser
    // lives on and would otherwise call into a destroyed object.
    browserPopup_.reset();
    browser_.BeforeNavigate2 = nullptr;
    browser_.NewWindow2 = nullptr;
    browser_.NavigateComplete2 = nullptr;
    browser_.WindowClosing = nullptr;
}

const QString &NyusatsuBrowserRules::NotShownText()
{
    static const QString text = QStringLiteral(
        "本ツールで閲覧することは出来ません。\r\nInternetExplorer等のブラウザで閲覧してください。");
    return text;
}

const QString &NyusatsuBrowserRules::AttachmentText()
{
    static const QString text =
        QStringLiteral("本ツールでは添付ファイルを閲覧することは出来ません。\r\n"
                       "InternetExplorer等のブラウザで閲覧してください。");
    return text;
}

const QString &NyusatsuBrowserRules::ElectronicBiddingText()
{
    static const QString text = QStringLiteral("本ツールから電子入札を行うことは出来ません。\r\nInt"
                                               "ernetExplorer等のブラウザから行ってください。");
    return text;
}

QString NyusatsuBrowserRules::MapNotShownText(int mapKind)
{
    // The map-position sentences end in an ideographic space (U+3000) each.
    const QString manual =
        QStringLiteral("工事現場を表示できませんでした。\r\n\r\n"
                       "ブラウザで開かれた地図の情報を元に\r\n"
                       "手動で工事現場の場所を合わせた後、\r\n"
                       "”座標取得”ボタンをクリックし、座標を取得してください。\r\n\r\n");
    if (mapKind == CMapURLCreate::MapKindOther)
        return QStringLiteral("国土地理院以外の地図が使用されていたため、\r\n") + manual +
               QStringLiteral(
                   "\r\nラビネクProの地図のマーカー位置が、\r\nzaz庁　に設定されました。");
    return QStringLiteral("有効な座標情報を取得できなかったため、\r\n") + manual +
           QStringLiteral("ラビネクProの地図の位置が、\r\nzaz津市　zaz庁に設定されました。");
}

void NyusatsuBrowserRules::BrowserNyusatsuInfoBeforeNavigate2(const QString &url, bool &cancel)
{
    const auto defs = definitions_();
    if (!defs)
        return;
    // Tested first, so an address matching this entry escapes the refusals below even if it
    // matches them too. It is also not recorded, so a window opened afterwards is still judged by
    // the earlier link.
    if (defs->ContainsValue(WebDef::SectionURLClick, WebDef::KeyClear, url))
        return;
    // Both refusals return before the address is recorded, so a refused link does not replace the
    // last one followed.
    if (defs->HasLine(WebDef::SectionNotShowHP, url)) {
        ShowWarning(WarningCaption, NotShownText());
        cancel = true;
        return;
    }
    if (defs->ContainsValue(WebDef::SectionURLClick, WebDef::KeyTenpu, url)) {
        ShowWarning(WarningCaption, AttachmentText());
        cancel = true;
        return;
    }
    // A script link that does nothing itself is not the link the user followed: a window it
    // opens is judged by the link before it.
    if (!defs->ValueEquals(WebDef::SectionURLClick, WebDef::KeyJavascriptVoid, url))
        lastClickedURL_ = url;
    // This leaves cancel alone: the navigation goes on and only the focus moves. An empty
    // focusMainWindow_ skips the step.
    if (defs->ContainsValue(WebDef::SectionURLClick, WebDef::KeyKoukoku, url) && focusMainWindow_)
        focusMainWindow_();
}

void NyusatsuBrowserRules::BrowserNyusatsuInfoNewWindow2(BrowserControl *&host, bool &cancel)
{
    const auto defs = definitions_();
    if (!defs)
        return;
    // A new window carries no address: it is judged by the link just followed.
    const QString link = lastClickedURL_;
    // The order of the tests decides when a link matches several entries: electronic bidding wins
    // over the map, and the map over plain suppression.
    if (defs->ContainsValue(WebDef::SectionURLClick, WebDef::KeyDenshiNyuusatu, link)) {
        ShowWarning(WarningCaption, ElectronicBiddingText());
        cancel = true;
        return;
    }
    if (defs->ContainsValue(WebDef::SectionURLClick, WebDef::KeyGis, link)) {
        // The map opens in this browser, positioned on the job site where the link allows.
        CMapURLCreate map(defs);
        // The kind is asked of the same object after the address has been created from the link.
        // It must be stored before Navigate, since the completion handler picks its message by it.
        const QString address = map.CreateMapURL(link);
        lastMapKind_ = map.GetMapKind();
        cancel = true;
        // For MapKindOther the created address is dropped and the configured entry page opened
        // instead. Its completed navigation matches the same definition in
        // BrowserNyusatsuInfoNavigateComplete2, which then shows the text for that kind.
        browser_.Navigate(lastMapKind_ == CMapURLCreate::MapKindOther
                              ? defs->ReadValue(WebDef::SectionURL, WebDef::KeyMieClickMaps)
                              : address);
        return;
    }
    // Suppressed without a message: neither a popup nor a navigation follows.
    if (defs->ContainsValue(WebDef::SectionURLClick, WebDef::KeyURLClick, link)) {
        cancel = true;
        return;
    }
    // An empty factory and a factory that answers null end alike: host and cancel keep the values
    // they came with, and an existing popup stays.
    std::unique_ptr<PopupWindow> popup = makePopup_ ? makePopup_() : nullptr;
    if (!popup)
        return;
    browserPopup_ = std::move(popup); // the previous popup, if any, ends here
    // The browser behind host belongs to the popup held here, so it is valid until the next popup
    // replaces it, a navigation of the main browser completes or ClosePopup is called.
    host = &browserPopup_->Browser();
}

void NyusatsuBrowserRules::BrowserNyusatsuInfoNavigateComplete2(const QString &url)
{
    // Done before the definitions are looked at, so the popup ends even when there are none.
    browserPopup_.reset();
    const auto defs = definitions_();
    // Unusable map links lead to the prefecture map's entry page.
    if (defs && defs->ValueEquals(WebDef::SectionURL, WebDef::KeyMieClickMaps, url))
        ShowInformation(InformationCaption, MapNotShownText(lastMapKind_));
}

// Child and main windows are treated alike. Setting cancel keeps the browser's window in place
// while it goes back a page.
void NyusatsuBrowserRules::BrowserNyusatsuInfoWindowClosing(bool, bool &cancel)
{
    ButtonPrevClick();
    cancel = true;
}

void NyusatsuBrowserRules::ButtonPrevClick()
{
    browser_.GoBack();
}

void NyusatsuBrowserRules::ButtonNextClick()
{
    browser_.GoForward();
}
