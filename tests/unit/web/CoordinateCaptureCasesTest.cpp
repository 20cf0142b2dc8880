// The order of the capture's cases, on a scripted browser: a survey map in another browser
// window is used only when the bidding browser shows neither map.
#include "FakeBrowserControl.h"
#include "RecordingMessageService.h"
#include "TestFiles.h"
#include "web/CoordinateCapture.h"

#include <boost/make_shared.hpp>

#include <gtest/gtest.h>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(CoordinateCaptureCases, SurveyMapOfAnotherWindow)
{
    TempAppFolder folder;
    const QString path = folder.Path() + QStringLiteral("WebDataDef.ini");
    WriteUtf8Ini(path, Q("[URL]\r\nMieClickMaps=https://mcm.example/\r\nCyberJapan=gsi.example\r\n"
                         "[CyberJapanLat_get_lat_lon]\r\n緯度 %l[0-9.] 経度 %l[0-9.]\r\n"));
    const auto defs = boost::make_shared<CWebDataDef>(path);
    const struct {
        const char *name;
        const char *shown;                 // address in the bidding browser
        std::optional<QString> windowText; // the other window's text, when there is one
        std::optional<QString> converted;  // what went to the service
        const char *caption;               // the message; nullptr: none
    } cases[] = {
        {"other window's survey map", "https://other.example/", Q("緯度 34.5 経度 136.25"),
         Q("34.5/136.25"), nullptr},
        {"the bidding browser's map comes first", "https://gsi.example/#16", Q("緯度 1.5 経度 2.5"),
         Q("34.75/136.5"), nullptr},
        {"no window and no map", "https://other.example/", std::nullopt, std::nullopt,
         "無効なページ"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingMessageService messages;
        FakeBrowserControl browser;
        browser.pages[Q("https://gsi.example/#16")].body = Q("緯度 34.75 経度 136.5");
        browser.Navigate(Q(c.shown));
        std::optional<QString> converted;
        CoordinateCapture capture(
            &browser, defs, [&c] { return c.windowText; },
            [&converted](const QString &first, const QString &second) {
                converted = first + QLatin1Char('/') + second;
                return ConversionReply{QStringLiteral("-1.5"), QStringLiteral("2.5")};
            });
        const auto captured = capture.Capture();
        EXPECT_EQ(converted, c.converted);
        EXPECT_EQ(captured.has_value(), c.converted.has_value());
        if (captured) {
            EXPECT_EQ(captured->x, Q("-1.5"));
            EXPECT_EQ(captured->y, Q("2.5"));
        }
        ASSERT_EQ(messages.messages.size(), c.caption ? 1u : 0u);
        if (c.caption) {
            EXPECT_EQ(messages.messages[0].caption, Q(c.caption));
        }
    }
}
