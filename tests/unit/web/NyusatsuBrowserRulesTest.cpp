// The rules of the bidding-information browser against a scripted browser: each rule of
// navigation, new windows, completed navigations and script closes, with the messages.
#include "web/NyusatsuBrowserRules.h"
#include "FakeBrowserControl.h"
#include "FakePopupWindow.h"
#include "RecordingMessageService.h"
#include "TestFiles.h"
#include "web/CMapURLCreate.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Needed for strings that come from the case tables at run time, since QStringLiteral takes
// literals only.
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const char *const kDefinitions = "[URL]\r\n"
                                 "home=https://svc.example/koukyou/index.html\r\n"
                                 "MieClickMaps=https://mcm.example/entry\r\n"
                                 "[URL_click]\r\n"
                                 "clear=about:blank\r\n"
                                 "tenpu=/tenpu/\r\n"
                                 "javascript_void=javascript:void(0)\r\n"
                                 "koukoku=/koukoku/\r\n"
                                 "denshi_nyuusatu=/denshi/\r\n"
                                 "gis=/map/\r\n"
                                 "URL_click=/print/\r\n"
                                 "[not_show_HP]\r\n"
                                 "https://svc.example/manual.html\r\n"
                                 "https://svc.example/frame.html?about:blank\r\n"
                                 "[GIS_tiliin]\r\n"
                                 "/map/tiliin\r\n"
                                 "[GIS_MieClickMaps]\r\n"
                                 "/map/pref\r\n"
                                 "[tiliin_get_lat_lon]\r\n"
                                 "%*l[^#]#%*l[0-9]/%l[0-9.]/%l[0-9.]\r\n"
                                 "[CyberJapanLat_set_lat_lon]\r\n"
                                 "left=https://cj.example/map#16/\r\n"
                                 "center=/\r\n"
                                 "right=/\r\n"
                                 "[MieClickMaps_get_lat_lon]\r\n"
                                 "%*l[^?]?lat=%l[0-9.]&lon=%l[0-9.]\r\n"
                                 "[MieClickMaps_set_lat_lon]\r\n"
                                 "left=https://mcm.example/view?lat=\r\n"
                                 "center=&lon=\r\n"
                                 "right=\r\n"
                                 "[MieClickMaps_get_x_y]\r\n"
                                 "%*l[^?]?x=%l[-0-9.]&y=%l[-0-9.]\r\n"
                                 "[MieClickMaps_set_x_y]\r\n"
                                 "left=https://mcm.example/view?x=\r\n"
                                 "center=&y=\r\n"
                                 "right=\r\n";

// Must stay equal to the MieClickMaps line under [URL] above, because the entry page is recognised
// by its whole address.
const QString kEntry = QStringLiteral("https://mcm.example/entry");
// Matches none of the definitions, so it loads without a message and gives each test a neutral
// page to start from.
const QString kPrevious = QStringLiteral("https://svc.example/koukyou/list.html");

// A recorded message without its buttons, which Messages() checks for every message instead.
struct Shown {
    QString caption;
    QString text;
    MessageIcon icon;
};

// The main browser with its rules, on the job list, the last link followed being kPrevious.
class BiddingBrowser : public ::testing::Test {
protected:
    // The rules are built before the first navigation, so kPrevious passes through them and
    // becomes the last link followed. The records are cleared afterwards, which leaves each test
    // with only the messages and navigations it causes itself.
    void SetUp() override
    {
        const QString path = folder.Path() + QStringLiteral("WebDataDef.ini");
        WriteUtf8Ini(path, Q(kDefinitions));
        defs = boost::make_shared<CWebDataDef>(path);
        // The rules write the last link and the map kind back into the fixture's variables. The
        // definitions are handed over as a function, not as a pointer, so a test can exchange or
        // reset defs later and the same rules object sees the change.
        rules = std::make_unique<NyusatsuBrowserRules>(
            browser, lastClickedURL, lastMapKind,
            [this] { return std::make_unique<FakePopupWindow>(browser, popups); },
            [this] { ++focusTaken; }, [this] { return defs; });
        browser.Navigate(kPrevious);
        messages.messages.clear();
        browser.navigations.clear();
    }

    // Gives the recorded messages in the order they were shown, in a form that can be compared
    // with the constants below.
    std::vector<Shown> Messages() const
    {
        std::vector<Shown> out;
        for (const auto &m : messages.messages) {
            // The check sits in the helper so that every test that looks at messages also proves
            // they offer nothing but OK.
            EXPECT_EQ(m.buttons, MessageButtons::Ok);
            out.push_back({m.caption, m.text, m.icon});
        }
        return out;
    }

    TempAppFolder folder;
    boost::shared_ptr<CWebDataDef> defs;
    RecordingMessageService messages;
    FakeBrowserControl browser;
    QString lastClickedURL;
    int lastMapKind = 0;
    int focusTaken = 0;
    PopupRegistry popups;
    // Declared last and therefore destroyed first, while the browser, the popup registry and the
    // variables it works on still exist.
    std::unique_ptr<NyusatsuBrowserRules> rules;
};

// Comparing vectors of Shown in the expectations needs this operator. It stands in the same
// namespace as Shown so that the lookup from inside the library templates finds it.
bool operator==(const Shown &a, const Shown &b)
{
    return a.caption == b.caption && a.text == b.text && a.icon == b.icon;
}
// GoogleTest calls this when a comparison fails; without it the report would show the raw bytes of
// the struct.
void PrintTo(const Shown &m, std::ostream *out)
{
    *out << m.caption.toStdString() << ": " << m.text.toStdString();
}

// Refusals carry a warning icon and the caption 警告, while the map messages further down are
// information under the program's name. The constants take their text from the functions, whose
// wording is tested separately.
const Shown kNotShown{Q("警告"), NyusatsuBrowserRules::NotShownText(), MessageIcon::Warning};
const Shown kAttachment{Q("警告"), NyusatsuBrowserRules::AttachmentText(), MessageIcon::Warning};
const Shown kElectronic{Q("警告"), NyusatsuBrowserRules::ElectronicBiddingText(),
                        MessageIcon::Warning};
// One constant serves kinds 0 and 1, since MapNotShownText gives the same text for both.
const Shown kMapKind01{Q("ラビネクPro"), NyusatsuBrowserRules::MapNotShownText(0),
                       MessageIcon::Information};
const Shown kMapKind2{Q("ラビネクPro"), NyusatsuBrowserRules::MapNotShownText(2),
                      MessageIcon::Information};

} // namespace

// The other tests compare messages with the results of these same functions and would not notice a
// changed wording. Only here is the text written out, line breaks included.
TEST(BiddingBrowserMessages, TextsAsTheUserReadsThem)
{
    EXPECT_EQ(NyusatsuBrowserRules::NotShownText(),
              Q("本ツールで閲覧することは出来ません。\r\nInternetExplorer等のブラウザで閲覧してくだ"
                "さい。"));
    EXPECT_EQ(NyusatsuBrowserRules::AttachmentText(),
              Q("本ツールでは添付ファイルを閲覧することは出来ません。\r\nInternetExplorer等のブラウ"
                "ザで閲覧してください。"));
    EXPECT_EQ(NyusatsuBrowserRules::ElectronicBiddingText(),
              Q("本ツールから電子入札を行うことは出来ません。\r\nInternetExplorer等のブラウザから行"
                "ってください。"));
    // The middle part common to all kinds; only the reason before it and the position set after it
    // differ.
    const QString howTo =
        Q("工事現場を表示できませんでした。\r\n\r\nブラウザで開かれた地図の情報を元に\r\n"
          "手動で工事現場の場所を合わせた後、\r\n"
          "”座標取得”ボタンをクリックし、座標を取得してください。\r\n\r\n");
    EXPECT_EQ(NyusatsuBrowserRules::MapNotShownText(0),
              Q("有効な座標情報を取得できなかったため、\r\n") + howTo +
                  Q("ラビネクProの地図の位置が、\r\nzaz津市\u3000zaz庁に設定されました。"));
    EXPECT_EQ(NyusatsuBrowserRules::MapNotShownText(1), NyusatsuBrowserRules::MapNotShownText(0));
    // Kind 2: one more line break before the last piece.
    EXPECT_EQ(NyusatsuBrowserRules::MapNotShownText(2),
              Q("国土地理院以外の地図が使用されていたため、\r\n") + howTo +
                  Q("\r\nラビネクProの地図のマーカー位置が、\r\nzaz庁\u3000に設定されました。"));
}

TEST_F(BiddingBrowser, NavigationRules)
{
    // One row is one address opened from kPrevious. An empty message means that nothing may be
    // shown, not that the message is left unchecked.
    struct Case {
        const char *address;
        bool cancelled;
        std::optional<Shown> message;
        bool remembered; // becomes LastClickedURL
        bool focus;      // the main window takes the focus
        const char *why;
    };
    // The rows come partly in pairs that fix how an address is compared: "manual.html" is refused
    // while "manual.html?p=2" passes, and "javascript:void(0)" is not remembered while the same
    // text with a semicolon is. The attachment and banner rules, in contrast, match a part of the
    // address.
    const Case cases[] = {
        {"about:blank", false, {}, false, false, "clear: let through, not remembered"},
        {"https://svc.example/frame.html?about:blank",
         false,
         {},
         false,
         false,
         "clear wins over a not_show_HP line"},
        {"https://svc.example/manual.html", true, kNotShown, false, false, "not_show_HP"},
        {"https://svc.example/manual.html?p=2",
         false,
         {},
         true,
         false,
         "not_show_HP lines are whole addresses"},
        {"https://svc.example/tenpu/shiyousho.pdf", true, kAttachment, false, false, "attachment"},
        {"javascript:void(0)", false, {}, false, false, "the do-nothing script link"},
        {"javascript:void(0);", false, {}, true, false, "javascript_void is a whole address"},
        {"https://svc.example/koukoku/ad.html", false, {}, true, true, "banner"},
        {"https://svc.example/denshi/login.html",
         false,
         {},
         true,
         false,
         "electronic bidding is refused only as a new window"},
        {"https://svc.example/koukyou/job.html", false, {}, true, false, "any other page"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The cases share one fixture, so whatever the case before left behind is reset first.
        lastClickedURL = kPrevious;
        messages.messages.clear();
        focusTaken = 0;
        // Puts the browser back on the neutral page, so that a cancelled navigation can be told by
        // the location staying there. It adds no message and takes no focus, which is why the
        // counters may be reset before it.
        browser.Navigate(kPrevious);
        browser.Navigate(Q(c.address));
        const bool script = Q(c.address).startsWith(Q("javascript:")); // runs, loads nothing
        // The || binds tighter than the ?:, so the location stays at kPrevious when the navigation
        // was cancelled or was a script. For "manual.html" that is kPrevious, for
        // "manual.html?p=2" the new address.
        EXPECT_EQ(browser.LocationURL(), c.cancelled || script ? kPrevious : Q(c.address));
        // The optional becomes a list of one or none, so a message shown twice fails as well.
        EXPECT_EQ(Messages(), c.message ? std::vector<Shown>{*c.message} : std::vector<Shown>{});
        // An address that is not remembered must leave the former link in place, not clear it,
        // because a later new window may be judged by that link.
        EXPECT_EQ(lastClickedURL, c.remembered ? Q(c.address) : kPrevious);
        EXPECT_EQ(focusTaken, c.focus ? 1 : 0);
    }
}

TEST_F(BiddingBrowser, NewWindowRules)
{
    // One row is one link that asks for a new window. Refused means that no window opens, even
    // where the main browser then goes to a map instead.
    struct Case {
        const char *link;
        bool refused;
        const char *mainGoesTo; // empty: the main browser stays
        int mapKind;            // LastMapKind afterwards (starts at 0, set to 1 before each case)
        std::vector<Shown> messages;
        bool popup;
        const char *why;
    };
    // The position is carried over as text: "34.730000" keeps its zeros in the new address.
    // "?x=-130000.5&y=30000.25" does not fit the latitude pattern but fits the X/Y one, and
    // "#nopos" has no digits after the #, so only the entry page is left.
    const Case cases[] = {
        {"https://svc.example/denshi/login.html",
         true,
         "",
         1,
         {kElectronic},
         false,
         "electronic bidding"},
        {"https://svc.example/denshi/map/x.html",
         true,
         "",
         1,
         {kElectronic},
         false,
         "electronic bidding is tested before map links"},
        {"https://svc.example/map/tiliin.html#16/34.730000/136.508000/",
         true,
         "https://cj.example/map#16/34.730000/136.508000/",
         0,
         {},
         false,
         "survey map at its position"},
        {"https://svc.example/map/tiliin.html#nopos",
         true,
         "https://mcm.example/entry",
         0,
         {kMapKind01},
         false,
         "survey map without a position: the entry page and the kind-0 message"},
        {"https://svc.example/map/pref.html?lat=34.73&lon=136.508",
         true,
         "https://mcm.example/view?lat=34.73&lon=136.508",
         1,
         {},
         false,
         "prefecture map by latitude/longitude"},
        {"https://svc.example/map/pref.html?x=-130000.5&y=30000.25",
         true,
         "https://mcm.example/view?x=-130000.5&y=30000.25",
         1,
         {},
         false,
         "prefecture map by X/Y"},
        {"https://svc.example/map/pref.html?id=7",
         true,
         "https://mcm.example/entry",
         1,
         {kMapKind01},
         false,
         "prefecture map without a position"},
        {"https://svc.example/map/other.html?q=1",
         true,
         "https://mcm.example/entry",
         2,
         {kMapKind2},
         false,
         "another map: the entry page and the kind-2 message"},
        {"https://svc.example/print/list.html",
         true,
         "",
         1,
         {},
         false,
         "print preview: suppressed silently"},
        {"https://svc.example/popup/search.html?categoryCode=1",
         false,
         "",
         1,
         {},
         true,
         "anything else: a popup"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Also ends a popup from an earlier case, since a completed navigation of the main browser
        // closes it.
        browser.Navigate(kPrevious);
        // Set after the navigation and to 1, so that the kinds 0 and 2 show up as changes, while
        // links that are not maps must leave the 1 alone.
        lastMapKind = 1;
        messages.messages.clear();
        // The return to kPrevious is recorded too and would otherwise stand before the map
        // address.
        browser.navigations.clear();
        // Receives the browser that is to load the new window's page; a popup hands out its own.
        BrowserControl *host = nullptr;
        const bool refused = browser.OpenWindow(Q(c.link), &host);
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(lastMapKind, c.mapKind);
        // The entry page is explained when it has loaded, so this also shows that the rule which
        // sent the browser there adds no second message.
        EXPECT_EQ(Messages(), c.messages);
        // True when the text is not empty, as its first character is then not the terminating
        // zero.
        if (*c.mainGoesTo) {
            // Exactly one navigation is expected: the link itself must not load in the main
            // browser on the way to the map.
            EXPECT_EQ(browser.navigations, std::vector<QString>{Q(c.mainGoesTo)});
            EXPECT_EQ(browser.LocationURL(), Q(c.mainGoesTo));
            EXPECT_EQ(lastClickedURL, Q(c.mainGoesTo)); // the map page is the link just followed
        } else {
            EXPECT_TRUE(browser.navigations.empty());
            // The link counts as the last one followed even when its window is refused or becomes
            // a popup.
            EXPECT_EQ(lastClickedURL, Q(c.link));
        }
        // An ASSERT, because the lines below use the popup and must not run without one.
        ASSERT_EQ(rules->BrowserPopup() != nullptr, c.popup);
        if (c.popup) {
            EXPECT_EQ(host, &rules->BrowserPopup()->Browser());
            // The cast holds because the factory given to the rules in SetUp makes nothing but
            // FakePopupWindow.
            auto *popup = static_cast<FakePopupWindow *>(rules->BrowserPopup());
            EXPECT_EQ(popup->browser.LocationURL(), Q(c.link));
            EXPECT_TRUE(popup->visible); // its page is a category search
        }
    }
}

TEST_F(BiddingBrowser, WindowOpenedByAScriptLinkIsJudgedByTheLinkBefore)
{
    // The map link was followed, then a do-nothing script link opens the window.
    browser.Navigate(Q("https://svc.example/map/tiliin.html#16/34.8/136.6/"));
    // This script link is let through but not remembered, so the map link before it remains the
    // last one followed.
    browser.Navigate(Q("javascript:void(0)"));
    // Drops the steps taken so far, so that the list below holds only what the new window causes.
    browser.navigations.clear();
    BrowserControl *host = nullptr;
    // The request names only about:blank, so the rules fall back on the remembered map link. They
    // read 34.8 and 136.6 from it, send the main browser to the survey map and refuse the window.
    EXPECT_TRUE(browser.RequestNewWindow(Q("about:blank"), &host)); // no address of its own
    EXPECT_EQ(browser.navigations,
              std::vector<QString>{Q("https://cj.example/map#16/34.8/136.6/")});
    // With the window refused there is no browser to load it, so the pointer must stay as it was.
    EXPECT_EQ(host, nullptr);
}

TEST_F(BiddingBrowser, CompletedNavigationEndsThePopupAndExplainsTheEntryPage)
{
    // By hand, before any map link: the kind starts at 0.
    browser.Navigate(kEntry);
    EXPECT_EQ(Messages(), std::vector<Shown>{kMapKind01});
    messages.messages.clear();
    // The longer address still contains the entry address, so a test by containment would show the
    // message again here.
    browser.Navigate(kEntry + Q("?x=1")); // equal, not contained
    EXPECT_TRUE(Messages().empty());

    browser.OpenWindow(Q("https://svc.example/popup/other.html"));
    ASSERT_NE(rules->BrowserPopup(), nullptr);
    EXPECT_EQ(popups.alive.size(), 1u);
    // The page of the main browser changes, and the popup that belonged to the page before goes
    // with it.
    browser.Navigate(Q("https://svc.example/koukyou/job.html"));
    EXPECT_EQ(rules->BrowserPopup(), nullptr);
    EXPECT_TRUE(popups.alive.empty());
}

TEST_F(BiddingBrowser, TwoNewWindowsLeaveOnlyTheNewerPopup)
{
    BrowserControl *first = nullptr, *second = nullptr;
    // Both links match no rule, so each gets a popup of its own.
    browser.OpenWindow(Q("https://svc.example/popup/a.html?orderOrganHCode=1"), &first);
    browser.OpenWindow(Q("https://svc.example/popup/b.html?orderOrganVCode=2"), &second);
    ASSERT_EQ(popups.alive.size(), 1u);
    // Two were made and one is alive, so the second request built a new window instead of reusing
    // the first.
    EXPECT_EQ(popups.made, 2);
    // Only second is compared. The window behind first is gone by now, so that pointer must not be
    // used any more.
    EXPECT_EQ(&popups.alive[0]->Browser(), second);
    EXPECT_EQ(rules->BrowserPopup(), popups.alive[0]);
    rules->ClosePopup(); // the tab changes
    EXPECT_TRUE(popups.alive.empty());
}

TEST_F(BiddingBrowser, ScriptClosingTheWindowGoesBackInstead)
{
    browser.Navigate(Q("https://svc.example/koukyou/job.html"));
    // True means that the close was refused; the window stays and steps back one page in its
    // history.
    EXPECT_TRUE(browser.RequestClose());
    EXPECT_EQ(browser.LocationURL(), kPrevious);
    // Going back keeps the page that was left as the next one, so the two buttons can move forward
    // to it and back again.
    rules->ButtonNextClick();
    EXPECT_EQ(browser.LocationURL(), Q("https://svc.example/koukyou/job.html"));
    rules->ButtonPrevClick();
    EXPECT_EQ(browser.LocationURL(), kPrevious);
}

TEST_F(BiddingBrowser, MissingDefinitionsMatchNoRule)
{
    // The file has a [URL] section without entries and no other section. As every address contains
    // the empty text, a missing entry must count as no match, or it would catch every link.
    WriteUtf8Ini(folder.Path() + QStringLiteral("Empty.ini"), Q("[URL]\r\n"));
    // The rules already exist, but they ask for the definitions through their function and so work
    // with the new ones from here on.
    defs = boost::make_shared<CWebDataDef>(folder.Path() + QStringLiteral("Empty.ini"));
    browser.Navigate(Q("https://svc.example/tenpu/a.pdf"));
    EXPECT_EQ(browser.LocationURL(), Q("https://svc.example/tenpu/a.pdf"));
    // With the full definitions this link would lead to the survey map; without them it is like
    // any other link and the window may open.
    EXPECT_FALSE(browser.OpenWindow(Q("https://svc.example/map/tiliin.html#16/1/2/")));
    EXPECT_NE(rules->BrowserPopup(), nullptr); // no rule: a popup
    EXPECT_TRUE(Messages().empty());

    // The function now returns a null pointer, which the rules must take as having no definitions.
    defs.reset(); // no definitions at all
    // This address was refused under the full definitions, so loading it shows that the earlier
    // ones are not kept anywhere.
    browser.Navigate(Q("https://svc.example/manual.html"));
    EXPECT_EQ(browser.LocationURL(), Q("https://svc.example/manual.html"));
    EXPECT_TRUE(Messages().empty());
}
