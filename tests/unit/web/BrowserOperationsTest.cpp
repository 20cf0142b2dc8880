#include "FakeBrowserControl.h"
#include "web/BrowserWait.h"
#include "web/CBrowserInterfaceOperate.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kRoute = QStringLiteral("file:///route.html");
const QString kOther = QStringLiteral("file:///other.html");

FakeBrowserControl RoutePage()
{
    FakeBrowserControl browser;
    FakeBrowserControl::Page route;
    route.elements[QStringLiteral("stLat")] = {};
    route.elements[QStringLiteral("hand")] = {QStringLiteral("INPUT"), QStringLiteral("checkbox"), {}, true};
    route.elements[QStringLiteral("note")] = {QStringLiteral("DIV"), {}, {}, false};
    route.body = QStringLiteral("Route\r\nstart");
    browser.pages[kRoute] = route;
    FakeBrowserControl::Page other;
    other.body.reset();
    browser.pages[kOther] = other;
    return browser;
}

} // namespace

TEST(BrowserInterfaceOperate, ElementsOfTheCurrentPage)
{
    FakeBrowserControl browser = RoutePage();
    const CBrowserInterfaceOperate page(browser);
    // Before anything is loaded there is no document.
    EXPECT_FALSE(page.GetElementById(QStringLiteral("stLat")));
    EXPECT_FALSE(page.GetInputValue(QStringLiteral("stLat")));
    EXPECT_EQ(page.GetBodyText(), QString());

    browser.Navigate(kRoute);
    EXPECT_EQ(page.GetInputValue(QStringLiteral("stLat")), QString()); // empty, not a failure
    EXPECT_TRUE(page.SetInputValue(QStringLiteral("stLat"), QStringLiteral("34.7")));
    EXPECT_EQ(page.GetInputValue(QStringLiteral("stLat")), QStringLiteral("34.7"));
    EXPECT_TRUE(page.SetInputChecked(QStringLiteral("hand"), false));
    EXPECT_FALSE(browser.Document().elements[QStringLiteral("hand")].checked);
    EXPECT_EQ(page.GetBodyText(), QStringLiteral("Route\r\nstart"));

    // An element that is not an input is found, but is no input element.
    ASSERT_TRUE(page.GetElementById(QStringLiteral("note")));
    EXPECT_EQ(page.GetElementById(QStringLiteral("note"))->tagName, QStringLiteral("DIV"));
    EXPECT_FALSE(page.GetInputElement(QStringLiteral("note")));
    EXPECT_FALSE(page.GetInputValue(QStringLiteral("note")));
    EXPECT_FALSE(page.SetInputValue(QStringLiteral("note"), QStringLiteral("x")));
    ASSERT_TRUE(page.GetInputElement(QStringLiteral("hand")));
    EXPECT_EQ(page.GetInputElement(QStringLiteral("hand"))->inputType, QStringLiteral("checkbox"));

    // A page changed in between: the next operation acts on the new page.
    browser.Navigate(kOther);
    EXPECT_FALSE(page.GetInputValue(QStringLiteral("stLat")));
    EXPECT_FALSE(page.SetInputChecked(QStringLiteral("hand"), true));
    EXPECT_EQ(page.GetBodyText(), QString()); // the document has no body
}

TEST(BrowserWait, WaitsForTheLoadWithinItsBound)
{
    FakeBrowserControl browser = RoutePage();
    browser.completeLoads = false;
    browser.Navigate(kRoute);
    ASSERT_FALSE(browser.IsLoaded());
    QTimer::singleShot(50, [&browser] { browser.FinishLoad(); });
    EXPECT_TRUE(WaitUntilLoaded(browser, 5000)); // the timer fires only while events are processed
    EXPECT_TRUE(browser.IsLoaded());

    browser.Navigate(kOther);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(WaitUntilLoaded(browser, 100)); // never completes
    EXPECT_GE(clock.elapsed(), 100);
}

TEST(BrowserWait, FixedDelayProcessesEvents)
{
    bool fired = false;
    QTimer::singleShot(20, [&fired] { fired = true; });
    WaitProcessingEvents(60);
    EXPECT_TRUE(fired);
}

TEST(BrowserEvents, CancelHostAndHandlersThatReplaceThemselves)
{
    FakeBrowserControl main = RoutePage();
    FakeBrowserControl popup;
    std::vector<QString> completed;
    main.BeforeNavigate2 = [](const QString &url, bool &cancel) { cancel = url == kOther; };
    main.NavigateComplete2 = [&](const QString &url) { completed.push_back(url); };
    main.Navigate(kRoute);
    main.Navigate(kOther); // refused: the page stays
    EXPECT_EQ(main.LocationURL(), kRoute);
    EXPECT_EQ(completed, std::vector<QString>{kRoute});

    main.NewWindow2 = [&popup](BrowserControl *&host, bool &) { host = &popup; };
    EXPECT_FALSE(main.RequestNewWindow(QStringLiteral("about:blank")));
    EXPECT_EQ(popup.LocationURL(), QStringLiteral("about:blank"));
    main.NewWindow2 = [](BrowserControl *&, bool &cancel) { cancel = true; };
    BrowserControl *host = &popup;
    EXPECT_TRUE(main.RequestNewWindow(QStringLiteral("x"), &host));
    EXPECT_EQ(host, nullptr);

    // A handler that clears the handlers while it runs (its window goes away) is safe.
    int closings = 0;
    main.WindowClosing = [&main, &closings](bool, bool &cancel) {
        ++closings;
        main.WindowClosing = nullptr;
        cancel = true;
    };
    EXPECT_TRUE(main.RequestClose());
    EXPECT_FALSE(main.RequestClose());
    EXPECT_EQ(closings, 1);
}

// The interface's own way to run a script: a javascript: address whose percent-encoding gives
// back every character, as the engine decodes it; nothing before a page is loaded.
TEST(BrowserControlRunScript, GoesAsAJavascriptAddressThatDecodesToTheScript)
{
    FakeBrowserControl browser;
    const QString script = QStringLiteral("f(\"50% #1 処分場\\n\", {a: 'b&c'});");
    browser.BrowserControl::RunScript(script);
    EXPECT_TRUE(browser.navigations.empty());
    browser.Navigate(QStringLiteral("file:///page.html"));
    browser.BrowserControl::RunScript(script);
    ASSERT_EQ(browser.navigations.size(), 2u);
    const QString address = browser.navigations[1];
    ASSERT_TRUE(address.startsWith(QLatin1String("javascript:")));
    EXPECT_FALSE(address.contains(QLatin1Char('#')));
    EXPECT_EQ(QUrl::fromPercentEncoding(address.mid(11).toUtf8()), script);
}
