// The browser events of the web engine adapter on the demo site: a new window asks about its
// address on the control that opens it, a jump within a page completes, frames complete, and
// server redirects are asked about.
#include "DemoSite.h"
#include "WebEngineTestSupport.h"
#include "web/BrowserWait.h"
#include "webengine/BrowserEngineSetup.h"
#include "webengine/WebEngineBrowserControl.h"

#include <QAction>
#include <QTcpServer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

namespace {

// A browser on the demo job list that records its events as "before <url>",
// "complete <url>", "newwindow".
class DemoPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        browser.BeforeNavigate2 = [this](const QString &url, bool &cancel) {
            events.push_back(QStringLiteral("before ") + url);
            cancel = refuse && url.contains(*refuse);
        };
        browser.NavigateComplete2 = [this](const QString &url) {
            events.push_back(QStringLiteral("complete ") + url);
        };
        browser.NewWindow2 = [this](BrowserControl *&host, bool &) {
            events.push_back(QStringLiteral("newwindow"));
            host = &popup;
        };
        Load(site.Url("/koukyou/index.html"));
    }

    void Load(const QString &url)
    {
        browser.Navigate(url);
        ASSERT_TRUE(WaitUntilLoaded(browser)) << url.toStdString();
        ASSERT_EQ(browser.LocationURL(), url);
        events.clear();
    }
    void Click(const char *id)
    {
        browser.Navigate(QStringLiteral("javascript:document.getElementById('%1').click()")
                             .arg(QLatin1String(id)));
        events.clear(); // the script address itself is no event of the page
    }

    DemoSite site;
    WebEngineBrowserControl browser;
    WebEngineBrowserControl popup;
    std::vector<QString> events;
    std::optional<QString> refuse; // fragment of addresses the handler cancels
};

QString Before(const QString &url)
{
    return QStringLiteral("before ") + url;
}
QString Complete(const QString &url)
{
    return QStringLiteral("complete ") + url;
}

} // namespace

TEST_F(DemoPage, NewWindowAsksAboutItsAddressOnTheOpeningControlFirst)
{
    struct Case {
        const char *link;
        const char *opens; // path of the window's address on the demo site
    };
    const Case cases[] = {
        {"mapTiliin", "/koukyou/map/tiliin.html#16/34.730000/136.508000/"}, // target=_blank
        {"mapVoid",
         "/koukyou/map/tiliin.html#16/34.650000/136.450000/"},     // javascript:void(0) + window.open
        {"category", "/koukyou/popup/search.html?categoryCode=1"}, // window.open with features
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        events.clear();
        Click(c.link);
        const QString url = site.Url(c.opens);
        ASSERT_TRUE(WaitFor([&] { return events.size() >= 2; }, 5000));
        EXPECT_EQ(events[0], Before(url));
        EXPECT_EQ(events[1], QStringLiteral("newwindow"));
        // The window's content loads in the host; the opening page stays.
        EXPECT_TRUE(WaitFor([&] { return popup.LocationURL() == url && popup.IsLoaded(); }));
        EXPECT_EQ(browser.LocationURL(), site.Url("/koukyou/index.html"));
        EXPECT_EQ(events.size(), 2u) << "nothing more on the opening control";
    }

    // A blank window is asked about as about:blank.
    events.clear();
    Click("blank");
    ASSERT_TRUE(WaitFor([&] { return events.size() >= 2; }, 5000));
    EXPECT_EQ(events[0], Before(QStringLiteral("about:blank")));
    EXPECT_EQ(events[1], QStringLiteral("newwindow"));
}

TEST_F(DemoPage, NewWindowRefusedByItsAddressOpensNothing)
{
    refuse = QStringLiteral("/denshi/");
    Click("denshi");
    ASSERT_TRUE(WaitFor([&] { return !events.empty(); }, 5000));
    WaitProcessingEvents(300);
    EXPECT_EQ(events, std::vector<QString>{Before(site.Url("/denshi/login.html"))});
    EXPECT_TRUE(popup.LocationURL().isEmpty());
    EXPECT_EQ(browser.LocationURL(), site.Url("/koukyou/index.html"));
}

TEST_F(DemoPage, JumpWithinThePageCompletes)
{
    // Survey-map addresses differ only after "#": each navigation must complete.
    const QString first = site.Url("/cyberjapan/map.html#16/34.73/136.508/");
    const QString second = site.Url("/cyberjapan/map.html#16/34.8/136.6/");
    Load(first);
    for (const QString &url : {second, second, first}) { // a new fragment, the same again, back
        SCOPED_TRACE(url.toStdString());
        events.clear();
        browser.Navigate(url);
        ASSERT_TRUE(WaitUntilLoaded(browser, 5000));
        EXPECT_EQ(browser.LocationURL(), url);
        EXPECT_TRUE(
            WaitFor([&] { return !events.empty() && events.back() == Complete(url); }, 5000));
    }
    // Back in the history and a link to an anchor in the page complete the same way.
    events.clear();
    browser.GoBack();
    EXPECT_TRUE(
        WaitFor([&] { return !events.empty() && events.back() == Complete(second); }, 5000));
    EXPECT_TRUE(browser.IsLoaded());

    Load(site.Url("/koukyou/anchors.html"));
    Click("toB");
    const QString anchored = site.Url("/koukyou/anchors.html#b");
    EXPECT_TRUE(
        WaitFor([&] { return !events.empty() && events.back() == Complete(anchored); }, 5000));
    EXPECT_TRUE(browser.IsLoaded());
}

TEST_F(DemoPage, FramesCompleteAsWellAsThePage)
{
    Click("frames");
    const QString page = site.Url("/koukyou/frames.html");
    const QString frame = site.Url("/koukyou/frame.html");
    ASSERT_TRUE(WaitFor(
        [&] {
            return std::count(events.begin(), events.end(), Complete(page)) == 1 &&
                   std::count(events.begin(), events.end(), Complete(frame)) == 1;
        },
        10000));
    // The frame's navigation was asked about too.
    EXPECT_NE(std::find(events.begin(), events.end(), Before(frame)), events.end());
}

TEST_F(DemoPage, ServerRedirectIsAskedAbout)
{
    // Let through, the redirect's target is asked about and completes.
    browser.Navigate(site.Url("/redirect/job"));
    ASSERT_TRUE(WaitUntilLoaded(browser));
    EXPECT_EQ(events, (std::vector<QString>{Before(site.Url("/redirect/job")),
                                            Before(site.Url("/koukyou/job.html")),
                                            Complete(site.Url("/koukyou/job.html"))}));

    // Refused, the page shown stays, loaded, and nothing completes.
    Load(site.Url("/koukyou/index.html"));
    refuse = QStringLiteral("/tenpu/");
    Click("redirectTenpu");
    ASSERT_TRUE(WaitFor([&] { return events.size() >= 2; }, 5000));
    EXPECT_TRUE(WaitUntilLoaded(browser, 5000));
    WaitProcessingEvents(300);
    EXPECT_EQ(events, (std::vector<QString>{Before(site.Url("/redirect/tenpu")),
                                            Before(site.Url("/koukyou/tenpu/shiyousho.pdf"))}));
    EXPECT_EQ(browser.LocationURL(), site.Url("/koukyou/index.html"));
    EXPECT_TRUE(browser.IsLoaded());
}

TEST(BrowserLanguage, ChromiumFlagsGetJapaneseUnlessALanguageIsNamed)
{
    struct Case {
        const char *flags;
        const char *expected;
    };
    const Case cases[] = {
        {"", "--lang=ja"},
        {"--disable-gpu", "--disable-gpu --lang=ja"},
        {" --disable-gpu  ", "--disable-gpu --lang=ja"},
        {"--lang=en-US --disable-gpu", "--lang=en-US --disable-gpu"}, // the user's choice stays
    };
    for (const Case &c : cases)
        EXPECT_EQ(WithJapaneseLanguage(c.flags), QByteArray(c.expected)) << c.flags;
}

TEST(BrowserLanguage, EnginePagesAndContextMenuInJapanese)
{
    WebEngineBrowserControl browser;
    EXPECT_EQ(browser.page()->action(QWebEnginePage::Back)->text(), QStringLiteral("戻る"));
    EXPECT_EQ(browser.page()->action(QWebEnginePage::Copy)->text(), QStringLiteral("コピー"));
    EXPECT_TRUE(browser.page()->profile()->httpAcceptLanguage().startsWith(QLatin1String("ja")));

    // A site that cannot be reached: the engine's own error page, in Japanese.
    QTcpServer closed; // a port that was free a moment ago and listens no more
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    std::vector<QString> completed;
    browser.NavigateComplete2 = [&completed](const QString &url) { completed.push_back(url); };
    browser.Navigate(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    ASSERT_TRUE(WaitUntilLoaded(browser));
    QString text;
    EXPECT_TRUE(WaitFor(
        [&] {
            text = browser.ReadBodyText().value_or(QString());
            return !text.isEmpty();
        },
        5000));
    EXPECT_TRUE(text.contains(QStringLiteral("アクセスできません"))) << text.toStdString();
}
