// The bidding-information popup's rules against scripted browsers: when it shows itself, the
// chosen job handed back, child popups, and a page script closing it.
#include "FakeBrowserControl.h"
#include "FakePopupWindow.h"

#include <gtest/gtest.h>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class Popup : public ::testing::Test {
protected:
    FakeBrowserControl mainBrowser;
    PopupRegistry popups;
    std::unique_ptr<FakePopupWindow> popup = std::make_unique<FakePopupWindow>(mainBrowser, popups);
};

} // namespace

TEST_F(Popup, ShowsItselfOnlyForPagesItKnows)
{
    struct Case {
        const char *address;
        bool shown;
        bool blankSize; // resized to 270 x 300
        const char *why;
    };
    const Case cases[] = {
        {"https://svc.example/popup/search.html?categoryCode=1", true, false, "category search"},
        {"https://svc.example/popup/organ.html?orderOrganHCode=10", true, false,
         "ordering organ (H)"},
        {"https://svc.example/popup/organ.html?orderOrganVCode=20", true, false,
         "ordering organ (V)"},
        {"https://svc.example/popup/organ.html?orderOrganPCode=30", true, false,
         "ordering organ (P)"},
        {"https://svc.example/pub?s=C001&x=1", true, false, "publication list"},
        {"about:blank", true, true, "a blank window filled by script"},
        {"https://svc.example/popup/other.html", false, false, "no known fragment: stays hidden"},
        {"https://svc.example/popup/ordercode.html", false, false, "fragments compare with case"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        popup = std::make_unique<FakePopupWindow>(mainBrowser, popups);
        popup->browser.Navigate(Q(c.address));
        EXPECT_EQ(popup->visible, c.shown);
        EXPECT_EQ(popup->width, c.blankSize ? 270 : FakePopupWindow::DesignedWidth);
        EXPECT_EQ(popup->height, c.blankSize ? 300 : FakePopupWindow::DesignedHeight);
        EXPECT_TRUE(mainBrowser.navigations.empty());
    }
    EXPECT_EQ(BrowserPopupRules::ShowableFragments(),
              (QStringList{Q("categoryCode"), Q("orderOrganHCode"), Q("orderOrganVCode"),
                           Q("orderOrganPCode"), Q("about:blank"), Q("pub?s=C001")}));
}

TEST_F(Popup, ChosenJobGoesToTheMainBrowserAndThePopupHides)
{
    popup->browser.Navigate(Q("https://svc.example/popup/select.html?orderOrganHCode=10"));
    ASSERT_TRUE(popup->visible);
    popup->browser.OpenWindow(Q("https://svc.example/popup/child.html"));
    ASSERT_EQ(popups.alive.size(), 2u);
    // A job page, even one with a showable fragment, is never shown.
    const QString job = Q("https://svc.example/koukyou/job.html?categoryCode=1&ankenNo=2026-0123");
    popup->browser.Navigate(job);
    EXPECT_FALSE(popup->visible);
    EXPECT_EQ(popup->timesShown, 1);
    EXPECT_EQ(mainBrowser.navigations, std::vector<QString>{job});
    EXPECT_EQ(popups.alive.size(), 1u) << "closing the popup ends its child";
}

TEST_F(Popup, WindowOpenedFromThePopupIsAVisibleChild)
{
    BrowserControl *host = nullptr;
    // Whatever its address: a child is shown at once.
    EXPECT_FALSE(popup->browser.OpenWindow(Q("https://svc.example/popup/other.html"), &host));
    FakePopupWindow *child = static_cast<FakePopupWindow *>(popup->rules.ChildPopup());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(host, &child->Browser());
    EXPECT_TRUE(child->visible);
    EXPECT_EQ(child->browser.LocationURL(), Q("https://svc.example/popup/other.html"));
    EXPECT_FALSE(popup->visible) << "the parent's own page decides its showing";

    // A second window replaces the first child; the grandchild lives under the child.
    popup->browser.OpenWindow(Q("https://svc.example/popup/second.html"));
    ASSERT_EQ(popups.alive.size(), 2u);
    child = static_cast<FakePopupWindow *>(popup->rules.ChildPopup());
    EXPECT_EQ(popups.alive[1], child);
    child->browser.OpenWindow(Q("https://svc.example/popup/third.html"));
    EXPECT_EQ(popups.alive.size(), 3u);

    // The user closes the popup: its children end, the popup is hidden, not destroyed.
    popup->rules.FormClose();
    EXPECT_EQ(popups.alive.size(), 1u);
    EXPECT_EQ(popup->rules.ChildPopup(), nullptr);

    // Destroying a popup ends its child too.
    popup->browser.OpenWindow(Q("https://svc.example/popup/fourth.html"));
    EXPECT_EQ(popups.alive.size(), 2u);
    popup.reset();
    EXPECT_TRUE(popups.alive.empty());
}

TEST_F(Popup, ScriptClosingThePopupHidesItForGood)
{
    popup->browser.Navigate(Q("https://svc.example/popup/close.html?orderOrganPCode=30"));
    popup->browser.OpenWindow(Q("https://svc.example/popup/child.html"));
    ASSERT_TRUE(popup->visible);
    EXPECT_FALSE(popup->browser.RequestClose(true)); // not cancelled
    EXPECT_FALSE(popup->visible);
    EXPECT_TRUE(popup->rules.Closing());
    EXPECT_EQ(popups.alive.size(), 1u);
    // Later pages neither show it nor hand a job back.
    popup->browser.Navigate(Q("https://svc.example/popup/search.html?categoryCode=1"));
    popup->browser.Navigate(Q("https://svc.example/koukyou/job.html?ankenNo=1"));
    EXPECT_FALSE(popup->visible);
    EXPECT_TRUE(mainBrowser.navigations.empty());
}
