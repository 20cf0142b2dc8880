// "座標取得" on the main window: the button runs the capture on the bidding browser and
// fills the coordinate fields, whose change handling then enables the calculation button.
#include "GuiTestSupport.h"
#include "forms/TMainForm.h"
#include "forms/conditions/TConditionPanel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The prefecture map's entry page of the shipped web definitions, and a page below it.
const QString kPrefectureMap = Q("https://gis.pref.example/map/?x=-130000.5&y=20000.25");
const QString kOtherPage = Q("https://nyusatsu.pref.example/koukyou/list.html");

FakeBrowserControl::Page MapPage(const char *northing, const char *easting)
{
    FakeBrowserControl::Page page;
    page.elements[Q("y2")].value = Q(northing);
    page.elements[Q("x2")].value = Q(easting);
    return page;
}

} // namespace

TEST(CoordinateCaptureButton, FillsTheFieldsOrSaysWhyNot)
{
    const struct {
        const char *name;
        QString address;
        FakeBrowserControl::Page page;
        const char *x; // the fields afterwards
        const char *y;
        const char *caption; // the message shown; nullptr: none
    } cases[] = {
        {"prefecture map", kPrefectureMap, MapPage("-130000.5", "20000.25"), "-130000.5",
         "20000.25", nullptr},
        {"prefecture map still drawing", kPrefectureMap, MapPage("0", "20000.25"), "1", "2",
         "座標取得失敗"},
        {"prefecture map field empty", kPrefectureMap, MapPage("", "20000.25"), "1", "2",
         "test_gui"},
        {"no map", kOtherPage, {}, "1", "2", "無効なページ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeCopy runtime;
        FakeBrowsers browsers;
        RecordingMessageService messages;
        const std::unique_ptr<TMainForm> window = MakeStartedWindow(browsers.Factory());
        window->show();
        FakeBrowserControl &bidding = *browsers.made.at(0);
        bidding.pages[c.address] = c.page;
        bidding.Navigate(c.address);
        window->Panel().EditX()->setText(Q("1"));
        window->Panel().EditY()->setText(Q("2"));
        messages.messages.clear();

        QTest::mouseClick(window->Panel().ButtonGetCoord(), Qt::LeftButton);
        EXPECT_EQ(window->Panel().EditX()->text(), Q(c.x));
        EXPECT_EQ(window->Panel().EditY()->text(), Q(c.y));
        EXPECT_TRUE(window->isEnabled());
        EXPECT_TRUE(window->Panel().ButtonCalc()->isEnabled()); // both fields hold numbers other than 0
        if (c.caption) {
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].caption, Q(c.caption));
        } else {
            EXPECT_TRUE(messages.messages.empty());
        }
    }
}
