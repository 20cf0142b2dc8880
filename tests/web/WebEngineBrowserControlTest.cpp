/*
 * Drives a browser control, and the page operations built on it, through a real web engine against
 * local fixture pages. Most tests start from a fixture that has already loaded route.html; the
 * last three build their own control because they need a different first page or none. The engine
 * answers asynchronously, so a test installs its handlers, starts a navigation, then runs the
 * event loop in a bounded wait before it checks anything. Page state is reached either through the
 * page operations or by navigating to a javascript: address.
 */
#include "WebEngineTestSupport.h"
#include "web/BrowserWait.h"
#include "web/CBrowserInterfaceOperate.h"
#include "webengine/WebEngineBrowserControl.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A browser with the route page loaded.
class RoutePage : public ::testing::Test {
protected:
    // The handler goes in before Navigate so that this first load is recorded too. A failed ASSERT
    // here makes GoogleTest skip the test body, so tests may rely on route.html being loaded.
    void SetUp() override
    {
        browser.NavigateComplete2 = [this](const QString &url) { completed.push_back(url); };
        browser.Navigate(FixtureUrl("route.html"));
        ASSERT_TRUE(WaitUntilLoaded(browser));
        ASSERT_EQ(browser.LocationURL(), FixtureUrl("route.html"));
    }

    // Declared before page, which is initialised from it; members are constructed in declaration
    // order.
    WebEngineBrowserControl browser;
    CBrowserInterfaceOperate page{browser};
    // Addresses in the order NavigateComplete2 reported them, from the SetUp load on; a test
    // comparing the whole list clears it first.
    std::vector<QString> completed;
};

// Compared with an optional: an empty value equals it, while a missing value (nullopt) does not,
// so the check tells an empty field from a failed read.
const QString kEmpty;

} // namespace

TEST_F(RoutePage, ReadAndWriteInputs)
{
    EXPECT_EQ(page.GetInputValue(QStringLiteral("stLat")), kEmpty); // empty, not a failure
    EXPECT_EQ(page.GetInputValue(QStringLiteral("stLng")), QStringLiteral("136.5"));
    EXPECT_TRUE(page.SetInputValue(QStringLiteral("stLat"), QStringLiteral("34.7188")));
    EXPECT_EQ(page.GetInputValue(QStringLiteral("stLat")), QStringLiteral("34.7188"));

    // Values reach the page as data, whatever characters they hold.
    const QString awkward = QStringLiteral("a'b\"c\\d\ne</script>');x=1;('") + QChar(0x2028) + QStringLiteral("緯度%1");
    // Quotes, a backslash, a line break, a closing script tag and U+2028 could each end or break a
    // script text they were pasted into, and %1 is a place marker of QString::arg.
    EXPECT_TRUE(page.SetInputValue(QStringLiteral("stLng"), awkward));
    // remove() changes the string in place, hence the copy. Everything but the line break must
    // come back unchanged.
    EXPECT_EQ(page.GetInputValue(QStringLiteral("stLng")), QString(awkward).remove(QLatin1Char('\n')));
    // (a single-line text field drops line breaks, as browsers do)

    const auto hand = page.GetInputElement(QStringLiteral("hand"));
    ASSERT_TRUE(hand);
    EXPECT_EQ(hand->inputType, QStringLiteral("checkbox"));
    EXPECT_TRUE(page.SetInputChecked(QStringLiteral("hand"), false));
    // The checked state is read back through the window title, which the script sets from the
    // element itself; the title reaches the control later, so the check waits for it.
    browser.Navigate(QStringLiteral("javascript:document.title = "
                                    "document.getElementById('hand').checked ? 'on' : 'off'"));
    EXPECT_TRUE(WaitFor([this] { return browser.title() == QLatin1String("off"); }));
}

TEST_F(RoutePage, MissingOrOtherElementsFailWithoutAValue)
{
    EXPECT_FALSE(page.GetElementById(QStringLiteral("nosuch")));
    EXPECT_FALSE(page.GetInputValue(QStringLiteral("nosuch")));
    EXPECT_FALSE(page.SetInputValue(QStringLiteral("nosuch"), QStringLiteral("1")));
    EXPECT_FALSE(page.SetInputChecked(QStringLiteral("nosuch"), false));

    // An element that exists but is no input: the general lookup finds it, while the input lookup,
    // read and write all fail just as for an unknown id.
    const auto note = page.GetElementById(QStringLiteral("note"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->tagName, QStringLiteral("DIV"));
    EXPECT_FALSE(page.GetInputElement(QStringLiteral("note")));
    EXPECT_FALSE(page.GetInputValue(QStringLiteral("note")));
    EXPECT_FALSE(page.SetInputValue(QStringLiteral("note"), QStringLiteral("1")));
}

TEST_F(RoutePage, BodyTextWithCrLfLines)
{
    const QString text = page.GetBodyText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Route page\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("経路 second line\r\n")));
    // Looks for a line feed without a carriage return before it. The pattern needs some character
    // in front, so a line feed opening the text would slip through, but the startsWith check rules
    // that out.
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
}

TEST_F(RoutePage, ScriptAddressFillsAFieldLater)
{
    ASSERT_TRUE(page.SetInputValue(QStringLiteral("stLat"), QStringLiteral("34.7")));
    browser.Navigate(QStringLiteral("javascript:calcRoute()"));
    EXPECT_EQ(browser.LocationURL(), FixtureUrl("route.html")); // the page stays
    // Read as the route retrieval does: until the page has written the distance.
    std::optional<QString> distance;
    // Each poll reads the field again. A failed read and an empty field both mean not yet, and the
    // last value read stays in distance for the check below.
    EXPECT_TRUE(WaitFor([&] {
        distance = page.GetInputValue(QStringLiteral("totaldaze"));
        return distance && !distance->isEmpty();
    },
                        5000));
    EXPECT_EQ(distance, QStringLiteral("12.3km"));
}

TEST_F(RoutePage, RefusedNavigationKeepsThePage)
{
    std::vector<QString> asked;
    // Records every request before deciding on it. The match is case-sensitive: refused.html is
    // cancelled, but the javascript: address below, which holds only "toRefused", is let through.
    browser.BeforeNavigate2 = [&asked](const QString &url, bool &cancel) {
        asked.push_back(url);
        cancel = url.contains(QLatin1String("refused"));
    };
    completed.clear();
    browser.Navigate(FixtureUrl("refused.html"));
    // A refused navigation must not leave the control busy, or this wait would run out.
    EXPECT_TRUE(WaitUntilLoaded(browser));
    // A link followed in the page is refused the same way.
    browser.Navigate(QStringLiteral("javascript:document.getElementById('toRefused').click()"));
    // Three requests are due: the direct one, the javascript: address, and the link click which
    // that script causes.
    EXPECT_TRUE(WaitFor([&asked] { return asked.size() >= 3; }, 5000));
    // Gives a navigation that was wrongly let through time to show before the state is checked.
    WaitProcessingEvents(300);
    EXPECT_EQ(asked, (std::vector<QString>{FixtureUrl("refused.html"),
                                           QStringLiteral("javascript:document.getElementById('toRefused').click()"),
                                           FixtureUrl("refused.html")}));
    EXPECT_EQ(browser.LocationURL(), FixtureUrl("route.html"));
    EXPECT_TRUE(browser.IsLoaded());
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(page.GetInputValue(QStringLiteral("stLng")), QStringLiteral("136.5"));

    // A navigation let through completes, and the next read acts on the new page.
    browser.Navigate(FixtureUrl("popup.html"));
    EXPECT_TRUE(WaitUntilLoaded(browser));
    // One entry only: neither the refused requests nor the javascript: address counted as a
    // completed navigation.
    EXPECT_EQ(completed, std::vector<QString>{FixtureUrl("popup.html")});
    EXPECT_FALSE(page.GetInputValue(QStringLiteral("stLng")));
    EXPECT_EQ(page.GetInputValue(QStringLiteral("choice")), QStringLiteral("A-1"));
}

TEST_F(RoutePage, NewWindowHostedInASecondControl)
{
    WebEngineBrowserControl popup;
    std::vector<QString> popupCompleted;
    popup.NavigateComplete2 = [&popupCompleted](const QString &url) { popupCompleted.push_back(url); };
    // The handler chooses where the new window opens by pointing host at another control.
    browser.NewWindow2 = [&popup](BrowserControl *&host, bool &) { host = &popup; };
    browser.Navigate(QStringLiteral("javascript:window.open('popup.html')"));
    // Waits for both the address and the end of loading, so that the reads below act on the
    // finished page.
    ASSERT_TRUE(WaitFor([&popup] { return popup.LocationURL() == FixtureUrl("popup.html") && popup.IsLoaded(); }));
    EXPECT_EQ(popupCompleted, std::vector<QString>{FixtureUrl("popup.html")});
    CBrowserInterfaceOperate popupPage(popup);
    EXPECT_EQ(popupPage.GetInputValue(QStringLiteral("choice")), QStringLiteral("A-1"));
    EXPECT_EQ(browser.LocationURL(), FixtureUrl("route.html"));

    // The hosted window's own close request names it a child window.
    std::optional<bool> childWindow;
    // The optional separates "not asked yet" from an answer of false.
    popup.WindowClosing = [&childWindow](bool isChildWindow, bool &) { childWindow = isChildWindow; };
    popup.Navigate(QStringLiteral("javascript:window.close()"));
    EXPECT_TRUE(WaitFor([&childWindow] { return childWindow.has_value(); }, 5000));
    EXPECT_EQ(childWindow, true);

    // A cancelled new window opens nowhere; the page stays.
    WebEngineBrowserControl unused;
    bool asked = false;
    // Cancels without naming a host. The flag shows that the request did arrive, so the unchanged
    // addresses below are not just the result of a script that never ran.
    browser.NewWindow2 = [&asked](BrowserControl *&, bool &cancel) {
        asked = true;
        cancel = true;
    };
    browser.Navigate(QStringLiteral("javascript:window.open('popup.html')"));
    EXPECT_TRUE(WaitFor([&asked] { return asked; }, 5000));
    WaitProcessingEvents(300);
    EXPECT_TRUE(unused.LocationURL().isEmpty());
    EXPECT_EQ(browser.LocationURL(), FixtureUrl("route.html"));
    // The control that hosted the earlier window is not reused for the cancelled one.
    EXPECT_EQ(popup.LocationURL(), FixtureUrl("popup.html"));
}

TEST_F(RoutePage, NewBlankWindowCompletesAsAboutBlank)
{
    WebEngineBrowserControl popup;
    std::vector<QString> popupCompleted;
    popup.NavigateComplete2 = [&popupCompleted](const QString &url) { popupCompleted.push_back(url); };
    browser.NewWindow2 = [&popup](BrowserControl *&host, bool &) { host = &popup; };
    browser.Navigate(QStringLiteral("javascript:window.open('about:blank')"));
    EXPECT_TRUE(WaitFor([&popupCompleted] { return !popupCompleted.empty(); }, 5000));
    // An empty new window still reports exactly one completion, so a caller waiting for it is not
    // left hanging.
    EXPECT_EQ(popupCompleted, std::vector<QString>{QStringLiteral("about:blank")});
    EXPECT_EQ(popup.LocationURL(), QStringLiteral("about:blank"));
}

TEST_F(RoutePage, ScriptClosingTheWindow)
{
    std::optional<bool> childWindow;
    // Installed before the navigation, because loading close.html alone has to bring the close
    // request. Cancelling must keep WindowClosed from being emitted.
    browser.WindowClosing = [&childWindow](bool isChildWindow, bool &cancel) {
        childWindow = isChildWindow;
        cancel = true;
    };
    int closed = 0;
    QObject::connect(&browser, &WebEngineBrowserControl::WindowClosed, [&closed] { ++closed; });
    browser.Navigate(FixtureUrl("close.html")); // a second page: the history is not empty
    EXPECT_TRUE(WaitFor([&childWindow] { return childWindow.has_value(); }, 5000));
    // This control was not opened through NewWindow2, so it is no child window, unlike the hosted
    // popup in the test above.
    EXPECT_EQ(childWindow, false);
    EXPECT_EQ(closed, 0);

    // With no handler nobody can cancel, so the next close request goes through and WindowClosed
    // is emitted once.
    browser.WindowClosing = nullptr;
    browser.Navigate(QStringLiteral("javascript:window.close()"));
    EXPECT_TRUE(WaitFor([&closed] { return closed == 1; }, 5000));
}

TEST(WebEngineBrowser, XmlDocumentGivesItsXmlText)
{
    WebEngineBrowserControl browser;
    browser.Navigate(FixtureUrl("reply.xml"));
    ASSERT_TRUE(WaitUntilLoaded(browser));
    // The body text has to be the XML source with its tags. Only surrounding white space is
    // trimmed, so any other text around the root element fails the checks.
    const QString text = CBrowserInterfaceOperate(browser).GetBodyText().trimmed();
    EXPECT_TRUE(text.startsWith(QStringLiteral("<ExportData>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<publicX>-130000.5</publicX>")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</ExportData>")));
}

// Reads before any navigation return at once with no value or an empty text; they neither wait nor
// fail hard.
TEST(WebEngineBrowser, NothingLoadedIsNoDocument)
{
    WebEngineBrowserControl browser;
    EXPECT_TRUE(browser.LocationURL().isEmpty());
    EXPECT_FALSE(browser.IsLoaded());
    CBrowserInterfaceOperate page(browser);
    EXPECT_FALSE(page.GetInputValue(QStringLiteral("stLat")));
    EXPECT_EQ(page.GetBodyText(), QString());
}

TEST(WebEngineBrowser, NavigateWhenIdleLoadsOnceTheEventLoopRuns)
{
    WebEngineBrowserControl browser;
    std::vector<QString> asked;
    // Called when a navigation is really put to the engine, so asked shows when the deferred one
    // starts and how often.
    browser.BeforeNavigate2 = [&](const QString &url, bool &) { asked.push_back(url); };
    browser.NavigateWhenIdle(FixtureUrl("route.html"));
    // Busy at once, so that a wait begun now waits for the page; nothing asked of the engine.
    EXPECT_TRUE(browser.Busy());
    EXPECT_FALSE(browser.IsLoaded());
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(WaitUntilLoaded(browser));
    EXPECT_EQ(browser.LocationURL(), FixtureUrl("route.html"));
    ASSERT_EQ(asked.size(), 1u);

    // A navigation asked for before the event loop ran replaces the waiting one.
    asked.clear();
    // No events are processed between these two calls, so the first is still waiting when the
    // second replaces it.
    browser.NavigateWhenIdle(FixtureUrl("popup.html"));
    browser.Navigate(FixtureUrl("close.html"));
    ASSERT_TRUE(WaitUntilLoaded(browser));
    EXPECT_EQ(browser.LocationURL(), FixtureUrl("close.html"));
    // The waiting one would have started within this time.
    EXPECT_FALSE(WaitFor([&] { return browser.LocationURL() != FixtureUrl("close.html") || !browser.IsLoaded(); }, 300));
    // popup.html was dropped before it was ever put to BeforeNavigate2, not started and then
    // stopped.
    EXPECT_EQ(asked, std::vector<QString>{FixtureUrl("close.html")});
}
