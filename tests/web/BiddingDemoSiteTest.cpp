// The bidding-information browser and its popups on the real engine, on the demo bidding
// service served from 127.0.0.1: each kind of link of the job list does what the rules say.
#include "DemoSite.h"
#include "RecordingMessageService.h"
#include "WebEngineTestSupport.h"
#include "forms/bidding/NyusatsuBrowser.h"
#include "platform/AppFolder.h"
#include "web/BrowserWait.h"
#include "web/CMapURLCreate.h"
#include "web/CWebDataDef.h"
#include "webengine/WebEngineBrowserControl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Web definitions for the demo site at base ("http://127.0.0.1:PORT").
QString DemoDefinitions(const QString &base)
{
    return Q("[URL]\r\n"
             "home=%1/koukyou/index.html\r\n"
             "MieClickMaps=%1/gis/index.html\r\n"
             "CyberJapan=/cyberjapan/\r\n"
             "[URL_click]\r\n"
             "clear=about:blank\r\n"
             "tenpu=/koukyou/tenpu/\r\n"
             "javascript_void=javascript:void(0)\r\n"
             "koukoku=/koukyou/koukoku/\r\n"
             "denshi_nyuusatu=/denshi/\r\n"
             "gis=/koukyou/map/\r\n"
             "URL_click=/koukyou/print/\r\n"
             "[not_show_HP]\r\n"
             "%1/koukyou/manual.html\r\n"
             "[GIS_tiliin]\r\n"
             "/koukyou/map/tiliin\r\n"
             "[GIS_MieClickMaps]\r\n"
             "/koukyou/map/pref\r\n"
             "[tiliin_get_lat_lon]\r\n"
             "%*l[^#]#%*l[0-9]/%l[0-9.]/%l[0-9.]\r\n"
             "[CyberJapanLat_set_lat_lon]\r\n"
             "left=%1/cyberjapan/map.html#16/\r\n"
             "center=/\r\n"
             "right=/\r\n"
             "[MieClickMaps_get_lat_lon]\r\n"
             "%*l[^?]?lat=%l[0-9.]&lon=%l[0-9.]\r\n"
             "[MieClickMaps_set_lat_lon]\r\n"
             "left=%1/gis/map.html?lat=\r\n"
             "center=&lon=\r\n"
             "right=\r\n"
             "[MieClickMaps_get_x_y]\r\n"
             "%*l[^?]?x=%l[-0-9.]&y=%l[-0-9.]\r\n"
             "[MieClickMaps_set_x_y]\r\n"
             "left=%1/gis/map.html?x=\r\n"
             "center=&y=\r\n"
             "right=\r\n")
        .arg(base);
}

WebEngineBrowserControl *MakeEngineBrowser(QWidget *parent, QWidget *&widget)
{
    auto *browser = new WebEngineBrowserControl(parent);
    widget = browser;
    return browser;
}

// A main window holding the bidding browser with its rules, on the demo job list; the web
// definitions written into a temporary program folder and loaded as the program loads them.
class DemoService : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousFolder_ = AppFolder();
        QDir().mkpath(folder_.path() + Q("/status"));
        QFile file(folder_.path() + Q("/status/WebDataDef.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF" + DemoDefinitions(site.Url("")).toUtf8());
        file.close();
        SetAppFolder(folder_.path());
        ReleaseWebDataDef();
        ASSERT_TRUE(GetWebDataDef(WebDataDefPath()));

        mainWindow.resize(900, 600);
        auto *layout = new QVBoxLayout(&mainWindow);
        browser = new WebEngineBrowserControl(&mainWindow);
        layout->addWidget(browser);
        nyusatsu = std::make_unique<NyusatsuBrowser>(mainWindow, *browser, lastClickedURL,
                                                     lastMapKind, &MakeEngineBrowser);
        Home();
    }
    void TearDown() override
    {
        nyusatsu.reset();
        ReleaseWebDataDef();
        SetAppFolder(previousFolder_);
    }

    void Home()
    {
        browser->Navigate(site.Url("/koukyou/index.html"));
        ASSERT_TRUE(WaitUntilLoaded(*browser));
        ASSERT_EQ(browser->LocationURL(), site.Url("/koukyou/index.html"));
        messages.messages.clear();
    }
    // Clicks an element of the page in browser, as the user would (no address is navigated).
    static void Click(WebEngineBrowserControl &in, const char *id)
    {
        in.page()->runJavaScript(
            QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
    }
    TBrowserPopupForm *Popup() const { return nyusatsu->BrowserPopup(); }
    static WebEngineBrowserControl &EngineOf(TBrowserPopupForm &popup)
    {
        return static_cast<WebEngineBrowserControl &>(popup.Browser());
    }

    DemoSite site;
    RecordingMessageService messages;
    QWidget mainWindow;
    WebEngineBrowserControl *browser = nullptr;
    QString lastClickedURL;
    int lastMapKind = 0;
    std::unique_ptr<NyusatsuBrowser> nyusatsu;

private:
    QTemporaryDir folder_;
    QString previousFolder_;
};

} // namespace

TEST_F(DemoService, LinksOfTheJobList)
{
    enum class Msg { None,
                     Attachment,
                     NotShown,
                     Electronic,
                     MapKind01,
                     MapKind2 };
    struct Case {
        const char *link;
        const char *mainShows; // path on the demo site the main browser ends on
        Msg message;
        int mapKind; // LastMapKind afterwards; -1: not a map link (left at 1)
        const char *why;
    };
    const Case cases[] = {
        {"mapTiliin", "/cyberjapan/map.html#16/34.730000/136.508000/", Msg::None, 0,
         "survey map at its position"},
        {"mapTiliinNoPos", "/gis/index.html", Msg::MapKind01, 0, "survey map without a position"},
        {"mapPrefLatLon", "/gis/map.html?lat=34.73&lon=136.508", Msg::None, 1,
         "prefecture map by latitude/longitude"},
        {"mapPrefXY", "/gis/map.html?x=-130000.5&y=30000.25", Msg::None, 1,
         "prefecture map by X/Y"},
        {"mapOther", "/gis/index.html", Msg::MapKind2, 2, "another map"},
        {"mapVoid", "/cyberjapan/map.html#16/34.650000/136.450000/", Msg::None, 0,
         "javascript:void(0) link opening the map by script"},
        {"tenpu", "/koukyou/index.html", Msg::Attachment, -1, "attachment"},
        {"redirectTenpu", "/koukyou/index.html", Msg::Attachment, -1, "redirect to an attachment"},
        {"manual", "/koukyou/index.html", Msg::NotShown, -1, "page not to be shown"},
        {"denshi", "/koukyou/index.html", Msg::Electronic, -1, "electronic bidding"},
        {"print", "/koukyou/index.html", Msg::None, -1, "print preview, suppressed without a word"},
        {"banner", "/koukyou/koukoku/ad.html", Msg::None, -1, "banner"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Home();
        lastMapKind = 1;
        Click(*browser, c.link);
        const QString target = site.Url(c.mainShows);
        if (target != site.Url("/koukyou/index.html")) {
            ASSERT_TRUE(
                WaitFor([&] { return browser->LocationURL() == target && browser->IsLoaded(); }));
        } else if (c.message != Msg::None) {
            ASSERT_TRUE(WaitFor([&] { return !messages.messages.empty(); }, 5000));
        }
        WaitProcessingEvents(300); // anything more that would happen
        EXPECT_EQ(browser->LocationURL(), target);
        EXPECT_TRUE(browser->IsLoaded());
        EXPECT_EQ(Popup(), nullptr);
        EXPECT_EQ(lastMapKind, c.mapKind < 0 ? 1 : c.mapKind);
        std::optional<RecordingMessageService::Message> expected;
        switch (c.message) {
        case Msg::None:
            break;
        case Msg::Attachment:
            expected = {Q("警告"), NyusatsuBrowserRules::AttachmentText(), MessageIcon::Warning,
                        MessageButtons::Ok};
            break;
        case Msg::NotShown:
            expected = {Q("警告"), NyusatsuBrowserRules::NotShownText(), MessageIcon::Warning,
                        MessageButtons::Ok};
            break;
        case Msg::Electronic:
            expected = {Q("警告"), NyusatsuBrowserRules::ElectronicBiddingText(),
                        MessageIcon::Warning, MessageButtons::Ok};
            break;
        case Msg::MapKind01:
            expected = {Q("ラビネクPro"), NyusatsuBrowserRules::MapNotShownText(0),
                        MessageIcon::Information, MessageButtons::Ok};
            break;
        case Msg::MapKind2:
            expected = {Q("ラビネクPro"), NyusatsuBrowserRules::MapNotShownText(2),
                        MessageIcon::Information, MessageButtons::Ok};
            break;
        }
        ASSERT_EQ(messages.messages.size(), expected ? 1u : 0u);
        if (expected) {
            EXPECT_EQ(messages.messages[0].caption, expected->caption);
            EXPECT_EQ(messages.messages[0].text, expected->text);
            EXPECT_EQ(messages.messages[0].icon, expected->icon);
        }
    }
}

TEST_F(DemoService, MapAddressDifferingOnlyAfterTheHashCompletes)
{
    Click(*browser, "mapTiliin");
    const QString first = site.Url("/cyberjapan/map.html#16/34.730000/136.508000/");
    ASSERT_TRUE(WaitFor([&] { return browser->LocationURL() == first && browser->IsLoaded(); }));
    // A popup from the map page, which the next completed navigation must end.
    Click(*browser, "help");
    ASSERT_TRUE(WaitFor([&] { return Popup() && Popup()->isVisible(); }));
    QPointer<TBrowserPopupForm> help = Popup();

    // The next survey-map address differs only after "#": the page is not loaded again.
    const QString second = site.Url("/cyberjapan/map.html#16/34.800000/136.600000/");
    browser->Navigate(second);
    ASSERT_TRUE(WaitFor([&] { return browser->LocationURL() == second && browser->IsLoaded(); }, 5000));
    EXPECT_TRUE(WaitFor([&] { return help.isNull(); }, 5000)) << "the jump completed";
    EXPECT_TRUE(WaitFor(
        [&] {
            return browser->ReadBodyText().value_or(QString()).contains(
                Q("#16/34.800000/136.600000/"));
        },
        5000));
}

TEST_F(DemoService, ScriptClosingTheMainPageGoesBack)
{
    browser->Navigate(site.Url("/koukyou/job.html"));
    ASSERT_TRUE(WaitUntilLoaded(*browser));
    Home();
    Click(*browser, "closeMain");
    EXPECT_TRUE(
        WaitFor([&] { return browser->LocationURL() == site.Url("/koukyou/job.html"); }, 10000));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(DemoService, PopupsOfTheService)
{
    struct Case {
        const char *link;
        const char *popupShows; // path the popup's browser ends on
        bool visible;
        bool blankSize;
        const char *why;
    };
    const Case cases[] = {
        {"blankPlain", "about:blank", true, true, "blank window"},
        {"category", "/koukyou/popup/search.html?categoryCode=1", true, false, "category search"},
        {"unknown", "/koukyou/popup/other.html", false, false, "a page of no known kind"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Home();
        Click(*browser, c.link);
        const QString url = QString::fromUtf8(c.popupShows).startsWith(Q("about:"))
                                ? Q(c.popupShows)
                                : site.Url(c.popupShows);
        ASSERT_TRUE(WaitFor([&] {
            return Popup() && EngineOf(*Popup()).LocationURL() == url &&
                   EngineOf(*Popup()).IsLoaded();
        }));
        WaitProcessingEvents(300);
        EXPECT_EQ(Popup()->isVisible(), c.visible);
        if (c.blankSize)
            EXPECT_EQ(Popup()->frameGeometry().size(), QSize(270, 300));
        else
            EXPECT_EQ(Popup()->size(), QSize(471, 514));
        EXPECT_EQ(browser->LocationURL(), site.Url("/koukyou/index.html"));
        EXPECT_TRUE(messages.messages.empty());
    }
}

// Blank windows a page opens and fills by script, at once or later, or sends to a page later:
// none may end the program (the engine ends the whole process when such a window paints a
// document its opener wrote before the window was ever navigated). Each is shown as the
// popup rules say, at the blank window's size, with what its page shows.
TEST_F(DemoService, BlankWindowsFilledOrNavigatedByScript)
{
    struct Case {
        const char *link;
        const char *text; // part of what the popup shows in the end
        const char *why;
    };
    const Case cases[] = {
        {"blank", "発注機関を選択中", "written as it opens"},
        {"blankWrittenLater", "", "opened as about:blank, written into later"},
        {"blankNavigated", "業種", "opened blank, sent to a search page later"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Home();
        Click(*browser, c.link);
        ASSERT_TRUE(WaitFor([&] { return Popup() && Popup()->isVisible(); }));
        QPointer<TBrowserPopupForm> popup = Popup();
        WaitProcessingEvents(2000); // the script's later work, and the paints after it
        ASSERT_FALSE(popup.isNull());
        EXPECT_TRUE(popup->isVisible());
        EXPECT_TRUE(EngineOf(*popup).isVisible()) << "the page is shown, not only the window";
        EXPECT_EQ(popup->frameGeometry().size(), QSize(270, 300));
        EXPECT_TRUE(WaitFor(
            [&] { return EngineOf(*popup).ReadBodyText().value_or(QString()).contains(Q(c.text)); },
            5000));
        EXPECT_EQ(browser->LocationURL(), site.Url("/koukyou/index.html"));
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST_F(DemoService, ChosenJobChildPopupAndScriptClose)
{
    // A job chosen in the popup opens in the main browser; the popup ends.
    Click(*browser, "select");
    ASSERT_TRUE(
        WaitFor([&] { return Popup() && Popup()->isVisible() && EngineOf(*Popup()).IsLoaded(); }));
    QPointer<TBrowserPopupForm> select = Popup();
    Click(EngineOf(*select), "pick");
    const QString job = site.Url("/koukyou/job.html?ankenNo=2026-0123");
    ASSERT_TRUE(WaitFor([&] { return browser->LocationURL() == job && browser->IsLoaded(); }));
    EXPECT_TRUE(WaitFor([&] { return select.isNull(); }, 5000));

    // A window opened from a popup: a visible child popup.
    Home();
    Click(*browser, "parent");
    ASSERT_TRUE(
        WaitFor([&] { return Popup() && Popup()->isVisible() && EngineOf(*Popup()).IsLoaded(); }));
    QPointer<TBrowserPopupForm> parent = Popup();
    Click(EngineOf(*parent), "openChild");
    ASSERT_TRUE(WaitFor([&] { return parent && parent->Rules().ChildPopup(); }));
    auto *child = static_cast<TBrowserPopupForm *>(parent->Rules().ChildPopup());
    EXPECT_TRUE(child->isVisible());
    EXPECT_TRUE(WaitFor([&] {
        return EngineOf(*child).LocationURL() == site.Url("/koukyou/popup/child.html") &&
               EngineOf(*child).IsLoaded();
    }));
    // Changing the main page ends the popup and its child.
    browser->Navigate(site.Url("/koukyou/job.html"));
    ASSERT_TRUE(WaitFor([&] { return parent.isNull(); }));

    // A popup whose page closes itself hides and stays hidden.
    Home();
    Click(*browser, "closing");
    ASSERT_TRUE(WaitFor([&] { return Popup() && Popup()->Rules().Closing(); }, 10000));
    EXPECT_FALSE(Popup()->isVisible());
    EXPECT_EQ(browser->LocationURL(), site.Url("/koukyou/index.html"));
}
