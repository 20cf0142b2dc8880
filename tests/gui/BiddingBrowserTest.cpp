// The bidding browser in the main window, with scripted browsers: its buttons, its popup
// windows (caption, size, place, showing, child popups, the chosen job) and the popup's end.
#include "GuiTestSupport.h"
#include "forms/TMainForm.h"
#include "forms/bidding/NyusatsuBrowser.h"
#include "forms/bidding/BiddingPane.h"
#include "forms/distances/RouteTab.h"
#include "web/WebAddress.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/bidding/TBrowserPopupForm.h"
#include "web/CWebDataDef.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A started main window on the shipped definitions, its bidding browser on a job list.
class BiddingTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = MakeStartedWindow(browsers.Factory());
        ASSERT_NE(window->Bidding().Nyusatsu(), nullptr);
        main().Navigate(kList);
        messages.messages.clear();
    }
    FakeBrowserControl &main() { return *browsers.made[0]; }
    TBrowserPopupForm *popup() { return window->Bidding().Nyusatsu()->BrowserPopup(); }

    const QString kList = Q("https://nyusatsu.pref.example/koukyou/list.html");
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    RecordingMessageService messages;
    std::unique_ptr<TMainForm> window;
};

} // namespace

TEST_F(BiddingTab, ServiceBackAndForwardButtons)
{
    NyusatsuBrowser &nyusatsu = *window->Bidding().Nyusatsu();
    ASSERT_NE(nyusatsu.ButtonPrev, nullptr);
    EXPECT_EQ(nyusatsu.ButtonPrev->text(), Q("戻る"));
    EXPECT_EQ(nyusatsu.ButtonNext->text(), Q("進む"));
    EXPECT_EQ(nyusatsu.ButtonPrev->parentWidget(), window->TabMain());
    const QString job = Q("https://nyusatsu.pref.example/koukyou/job.html");
    main().Navigate(job);
    nyusatsu.ButtonPrev->click();
    EXPECT_EQ(main().LocationURL(), kList);
    nyusatsu.ButtonNext->click();
    EXPECT_EQ(main().LocationURL(), job);
    window->Panel().ButtonNyusatsu()->click();
    const QString home =
        ResolveWebAddress(window->Bidding().WebDataDef()->ReadValue(Q("URL"), Q("home")));
    EXPECT_EQ(main().LocationURL(), home);
    // A refusal reaches the user as a message with its caption and icon.
    main().Navigate(Q("https://nyusatsu.pref.example/koukyou/tenpu/a.pdf"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("警告"));
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(main().LocationURL(), home);
}

TEST_F(BiddingTab, PopupWindowShowsKnownPagesCentredOnTheMainWindow)
{
    window->show();
    main().OpenWindow(Q("https://nyusatsu.pref.example/koukyou/search.html?categoryCode=1"));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->windowTitle(), Q("zaz\u3000入札情報サービス"));
    EXPECT_TRUE(popup()->isWindow());
    EXPECT_EQ(popup()->size(), QSize(471, 514));
    EXPECT_NE(popup()->StatusBar1, nullptr);
    EXPECT_TRUE(popup()->isVisible());
    // Centred (to the pixel of rounding) on the main window.
    EXPECT_LE(
        (popup()->frameGeometry().center() - window->frameGeometry().center()).manhattanLength(),
        2);

    // A page of no known kind leaves a new popup hidden; a blank window is small.
    main().OpenWindow(Q("https://nyusatsu.pref.example/koukyou/other.html"));
    ASSERT_NE(popup(), nullptr);
    EXPECT_FALSE(popup()->isVisible());
    main().Navigate(kList);
    main().OpenWindow(Q("about:blank"));
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(popup()->isVisible());
    EXPECT_EQ(popup()->frameGeometry().size(), QSize(270, 300));
}

TEST_F(BiddingTab, ChildPopupAndChosenJob)
{
    main().OpenWindow(Q("https://nyusatsu.pref.example/koukyou/organ.html?orderOrganVCode=2"));
    QPointer<TBrowserPopupForm> parent = popup();
    ASSERT_TRUE(parent);
    auto &parentBrowser = static_cast<FakeBrowserControl &>(parent->Browser());
    parentBrowser.OpenWindow(Q("https://nyusatsu.pref.example/koukyou/detail.html"));
    QPointer<TBrowserPopupForm> child =
        static_cast<TBrowserPopupForm *>(parent->Rules().ChildPopup());
    ASSERT_TRUE(child);
    EXPECT_TRUE(child->isVisible()) << "a child popup is shown whatever its page";
    EXPECT_EQ(child->parentWidget(), parent.data());

    // The user closes the parent: it hides and its child ends.
    parent->close();
    EXPECT_TRUE(child.isNull());
    EXPECT_FALSE(parent->isVisible());
    ASSERT_TRUE(parent);

    // A chosen job goes to the main browser, whose completed navigation ends the popup.
    const QString job = Q("https://nyusatsu.pref.example/koukyou/job.html?ankenNo=2026-0123");
    parentBrowser.Navigate(job);
    EXPECT_EQ(main().LocationURL(), job);
    EXPECT_TRUE(parent.isNull());
    EXPECT_EQ(popup(), nullptr);
}

TEST_F(BiddingTab, ScriptCloseGoesBackAndTheWindowsEndTogether)
{
    main().Navigate(Q("https://nyusatsu.pref.example/koukyou/job.html"));
    EXPECT_TRUE(main().RequestClose());
    EXPECT_EQ(main().LocationURL(), kList);

    main().OpenWindow(Q("https://nyusatsu.pref.example/koukyou/search.html?categoryCode=1"));
    QPointer<TBrowserPopupForm> shown = popup();
    ASSERT_TRUE(shown);
    window.reset(); // the program ends
    EXPECT_TRUE(shown.isNull());
}

TEST_F(BiddingTab, BannerLinkGivesTheMainWindowTheFocus)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->Panel().EditX()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->Panel().EditX()->hasFocus(); }, 2000));
    main().Navigate(Q("https://nyusatsu.pref.example/koukyou/koukoku/ad.html"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->hasFocus(); }, 2000));
}
