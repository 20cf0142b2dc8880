// The route page's operations on a scripted browser, in virtual time.
#include "web/RoutePage.h"
#include "FakeBrowserControl.h"
#include "VirtualClock.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Serves both as the address to open and as the key under which the fakes keep the scripted page.
const QString kRoute = QStringLiteral("file:///app/route.html");
// Written with its scheme as in an address; the browser is expected to run only the part behind
// "javascript:".
const QString kCalc = QStringLiteral("javascript:calcRoute()");

// A route page whose calcRoute fills the distance once fillAfterMs of virtual time passed
// after the calculation was asked for (never, when negative).
class ScriptedRoutePage : public FakeBrowserControl {
public:
    // Sets the page up but does not open it, so a test can still change the elements before it
    // navigates. The clock is kept by reference and has to outlive the page.
    ScriptedRoutePage(VirtualClock &clock, QString distance, qint64 fillAfterMs)
        : clock_(clock), distance_(std::move(distance)), fillAfterMs_(fillAfterMs)
    {
        Page route;
        for (const QString &id : {RoutePage::IdStartLat, RoutePage::IdStartLng, RoutePage::IdEndLat,
                                  RoutePage::IdEndLng, RoutePage::IdDistance})
            route.elements[id] = {};
        // The box starts ticked, so that Prepare has something to undo.
        route.elements[RoutePage::IdHand] = {
            QStringLiteral("INPUT"), QStringLiteral("checkbox"), {}, true};
        pages[kRoute] = route;
        // Any script counts as asking for the calculation; the moment is noted, and ReadInputValue
        // works out the rest from it.
        onScript = [this](FakeBrowserControl &, const QString &) { askedAt_ = clock_.NowMs(); };
    }

    // Nothing runs by itself in virtual time, so the distance is filled in at the moment somebody
    // reads it, if enough time has passed by then.
    std::optional<QString> ReadInputValue(const QString &id) override
    {
        ++reads;
        // Both values use a negative number for "not": not asked yet, and never to be filled. With
        // 1000 ms and a read every 300 ms, the reads come 0, 300, 600, 900 and 1200 ms after the
        // request, and the fifth is the first to find the text.
        if (id == RoutePage::IdDistance && askedAt_ >= 0 && fillAfterMs_ >= 0 &&
            clock_.NowMs() - askedAt_ >= fillAfterMs_)
            Document().elements[id].value = distance_;
        return FakeBrowserControl::ReadInputValue(id);
    }

    int reads = 0;

private:
    VirtualClock &clock_;
    QString distance_;
    qint64 fillAfterMs_;
    qint64 askedAt_ = -1;
};

} // namespace

TEST(RoutePage, SendWritesTheCoordinatesPausesAndStartsTheCalculation)
{
    VirtualClock clock;
    ScriptedRoutePage browser(clock, QStringLiteral("12.3km"), 0);
    browser.Navigate(kRoute);
    RoutePage page(browser, kRoute, kCalc);

    ASSERT_TRUE(page.Prepare());
    // The page was scripted with this box ticked, so it was Prepare that cleared it.
    EXPECT_FALSE(browser.Document().elements[RoutePage::IdHand].checked);
    // The long values show the limit of 15 significant digits: 34.718812345678912 is cut to
    // 34.7188123456789, and 137.000000000000001 is written as plain 137, without decimals.
    ASSERT_TRUE(page.SendRoute({34.718812345678912, 136.5}, {-0.25, 137.000000000000001}));
    auto &e = browser.Document().elements;
    EXPECT_EQ(e[RoutePage::IdStartLat].value, QStringLiteral("34.7188123456789")); // 15 digits
    EXPECT_EQ(e[RoutePage::IdStartLng].value, QStringLiteral("136.5"));
    EXPECT_EQ(e[RoutePage::IdEndLat].value, QStringLiteral("-0.25"));
    EXPECT_EQ(e[RoutePage::IdEndLng].value, QStringLiteral("137"));
    EXPECT_EQ(clock.waits, (std::vector<int>{500}));
    // The script arrives without its "javascript:" prefix and runs once.
    EXPECT_EQ(browser.scripts, (std::vector<QString>{QStringLiteral("calcRoute()")}));

    // A reload asks for the page again; the wait for it is bounded.
    page.Reload();
    EXPECT_EQ(browser.navigations.back(), kRoute);
    EXPECT_EQ(e[RoutePage::IdStartLat].value, QString()); // a fresh page
}

TEST(RoutePage, APageThatDoesNotLoadOrIsNotTheRoutePageStopsTheSend)
{
    VirtualClock clock;
    FakeBrowserControl browser;
    // Keeps the load pending, so that Prepare has to wait for it and give up when its time has run
    // out.
    browser.completeLoads = false;
    browser.Navigate(kRoute);
    RoutePage page(browser, kRoute, kCalc);
    EXPECT_FALSE(page.Prepare());
    // The clock records the limit given for the wait, so the 30 seconds are checked without
    // spending them.
    EXPECT_EQ(clock.bounds, (std::vector<int>{30000}));

    browser.FinishLoad(); // loaded, but without the route page's elements
    EXPECT_FALSE(page.Prepare());
    // The missing elements must be noticed first: the two checks below show that neither the pause
    // nor the calculation was started.
    EXPECT_FALSE(page.SendRoute({34, 136}, {35, 137}));
    EXPECT_TRUE(browser.scripts.empty());
    EXPECT_TRUE(clock.waits.empty());
}

TEST(RoutePage, ReadsTheDistanceUpToTenTimes)
{
    struct Case {
        const char *what;
        qint64 fillAfterMs;
        std::optional<QString> text;
        std::vector<int> waits; // after the send's 500 ms
    };
    // Nine pauses of 300 ms make 2700 ms, so a text that appears then is caught by the tenth and
    // last read. If it never comes, there is one more pause after that read, which makes ten.
    const std::vector<Case> cases = {
        {"already there", 0, QStringLiteral("12.3km"), {}},
        {"one second later: the fifth read (after 4 x 300 ms)",
         1000,
         QStringLiteral("12.3km"),
         {300, 300, 300, 300}},
        {"at the last read", 2700, QStringLiteral("12.3km"), std::vector<int>(9, 300)},
        {"never: ten reads, ten pauses", -1, std::nullopt, std::vector<int>(10, 300)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VirtualClock clock;
        ScriptedRoutePage browser(clock, QStringLiteral("12.3km"), c.fillAfterMs);
        browser.Navigate(kRoute);
        RoutePage page(browser, kRoute, kCalc);
        // Prepare is not called here; sending works on the loaded page without it.
        ASSERT_TRUE(page.SendRoute({34, 136}, {35, 137}));
        // Removes the pause of the send, so that only those between the reads are compared.
        clock.waits.clear();
        EXPECT_EQ(page.ReadDistanceText(), c.text);
        EXPECT_EQ(clock.waits, c.waits);
    }
}

TEST(RoutePage, DistanceTextDropsItsTwoCharacterUnit)
{
    // The last two characters are dropped whatever they are, and the rest must be a number: "60km"
    // leaves "60".
    EXPECT_EQ(RoutePage::DistanceKm(QStringLiteral("12.3km")), 12.3);
    EXPECT_EQ(RoutePage::DistanceKm(QStringLiteral("0.4km")), 0.4);
    EXPECT_EQ(RoutePage::DistanceKm(QStringLiteral("60km")), 60.0);
    // Cutting two characters leaves "1,234.5", "12.3 " with its blank, nothing at all, or a word.
    // None of them may pass as a distance, so each throws instead of giving 0.
    for (const char *bad : {"1,234.5km", "12.3 km", "km", "", "zwölf km"})
        EXPECT_THROW(RoutePage::DistanceKm(QString::fromUtf8(bad)), ConversionError) << bad;
}

namespace {

// A route page that also answers requests for many ends, as scripted.
struct MatrixPage : FakeBrowserControl {
    // What makes a page offer the request is its result field: the field for the ends is present
    // in either case, so the tests tell the two pages apart by the result alone.
    explicit MatrixPage(bool offersMatrix)
    {
        Page route;
        for (const QString &id :
             {RoutePage::IdStartLat, RoutePage::IdStartLng, RoutePage::IdEndLat,
              RoutePage::IdEndLng, RoutePage::IdDistance, RoutePage::IdMatrixEnds})
            route.elements[id] = {};
        if (offersMatrix)
            route.elements[RoutePage::IdMatrixResult] = {};
        pages[kRoute] = route;
        // Runs at the moment the script is started and takes the answer as it stands then, so a
        // test may set it after the page has been built. Any other script is ignored.
        onScript = [this](FakeBrowserControl &browser, const QString &script) {
            if (script != QLatin1String("calcRouteMatrix()"))
                return;
            // The ends are copied at once, since the field could be overwritten by a later
            // request.
            asked.push_back(browser.Document().elements[RoutePage::IdMatrixEnds].value);
            browser.Document().elements[RoutePage::IdMatrixResult].value = answer;
        };
        Navigate(kRoute);
    }
    QString answer;
    std::vector<QString> asked;
};

const QString kMatrix = QStringLiteral("javascript:calcRouteMatrix()");

} // namespace

TEST(RoutePage, ManyEndsInOneRequest)
{
    VirtualClock clock;
    MatrixPage browser(true);
    // One item per end, in the order of the request; the empty one stands for an end without a
    // distance and must keep its place, or the later distances would move to the wrong ends.
    browser.answer = QStringLiteral(R"({"status":"ok","items":["12.3km","","7km"]})");
    RoutePage page(browser, kRoute, kCalc);
    page.SetMatrixUrl(kMatrix);
    EXPECT_TRUE(page.OffersMatrix());
    const auto distances =
        page.RequestDistances({34.7, 136.5}, {{34.8, 136.6}, {-0.5, 137}, {35, 136.25}});
    ASSERT_TRUE(distances);
    EXPECT_EQ(*distances,
              (std::vector<QString>{QStringLiteral("12.3km"), QString(), QStringLiteral("7km")}));
    // The ends travel as one JSON list of latitude and longitude pairs. Whole numbers are written
    // without decimals, so 137.0 becomes 137.
    EXPECT_EQ(browser.asked,
              (std::vector<QString>{QStringLiteral("[[34.8,136.6],[-0.5,137],[35,136.25]]")}));
    // The start is not part of that list; it goes into the same field as for a single route.
    EXPECT_EQ(browser.Document().elements[RoutePage::IdStartLat].value, QStringLiteral("34.7"));
    EXPECT_TRUE(clock.waits.empty()); // the answer was there at the first read
}

TEST(RoutePage, ManyEndsNotPossible)
{
    // The count of requests tells two kinds of failure apart: 0 means given up before any script
    // ran, 1 means asked, with the answer then rejected.
    struct Case {
        const char *what;
        bool offers;
        bool urlKnown;
        const char *answer;
        size_t requests;
    };
    // Two items for one requested end cannot be matched up, so the whole answer is dropped instead
    // of using its first item.
    const Case cases[] = {
        {"page without the request", false, true, R"({"status":"ok","items":["1km"]})", 0},
        {"no script address in the definitions", true, false, R"({"status":"ok","items":["1km"]})",
         0},
        {"refused as a whole", true, true, R"({"status":"failed"})", 1},
        {"an answer for other ends", true, true, R"({"status":"ok","items":["1km","2km"]})", 1},
        {"not JSON", true, true, "12.3km", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        VirtualClock clock;
        MatrixPage browser(c.offers);
        browser.answer = QString::fromUtf8(c.answer);
        RoutePage page(browser, kRoute, kCalc);
        if (c.urlKnown)
            page.SetMatrixUrl(kMatrix);
        EXPECT_EQ(page.RequestDistances({34.7, 136.5}, {{34.8, 136.6}}), std::nullopt);
        EXPECT_EQ(browser.asked.size(), c.requests);
    }
    // A page that never answers: read every 300 ms up to the bound of 30 s.
    VirtualClock clock;
    MatrixPage silent(true);
    // With no handler the script changes nothing, and the result field stays empty for good.
    silent.onScript = nullptr;
    RoutePage page(silent, kRoute, kCalc);
    page.SetMatrixUrl(kMatrix);
    EXPECT_EQ(page.RequestDistances({34.7, 136.5}, {{34.8, 136.6}}), std::nullopt);
    // 100 pauses of 300 ms add up to the limit of 30000 ms.
    EXPECT_EQ(clock.waits, std::vector<int>(100, 300));
}

// The page's own reason for having no distance, by the kind it writes beside its notice, and
// the read-back's message that says it with what to do.
TEST(RoutePage, TheReasonThePageGivesForNoDistance)
{
    // An empty kind, an unknown one and a missing field all give no reason, and the message then
    // falls back on the advice to send the route again.
    const struct {
        const char *kind; // nullptr: the page has no such field
        std::optional<RouteFailure> failure;
        const char *advice; // part of the message
    } cases[] = {
        {"nokey", RouteFailure::NoKey, "「APIキー設定」ボタンからキーを設定"},
        {"badkey", RouteFailure::KeyRefused, "「APIキー設定」ボタンから正しいキーを設定"},
        {"noload", RouteFailure::LibraryNotLoaded, "ネットワークに接続されているか確認"},
        {"noroute", RouteFailure::NoRoute, "運搬距離を計算結果の表に直接入力"},
        {"failed", RouteFailure::RouteNotComputed, "ネットワークの接続を確認"},
        {"", std::nullopt, "再度「GoogleMapsサイトを開き、座標情報を送る」ボタンをクリック"},
        {"something else", std::nullopt, "再度「GoogleMapsサイトを開き、座標情報を送る」ボタンをクリック"},
        {nullptr, std::nullopt, "再度「GoogleMapsサイトを開き、座標情報を送る」ボタンをクリック"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind ? c.kind : "no field");
        VirtualClock clock;
        ScriptedRoutePage browser(clock, QString(), -1);
        // Writing through [] also creates the field, so skipping this for nullptr leaves a page
        // without it. It has to happen before the navigation, which loads the page as scripted at
        // that time.
        if (c.kind)
            browser.pages[kRoute].elements[RoutePage::IdNoticeKind].value = QString::fromUtf8(c.kind);
        browser.Navigate(kRoute);
        RoutePage page(browser, kRoute, kCalc);
        EXPECT_EQ(page.ReadFailure(), c.failure);
        EXPECT_TRUE(clock.waits.empty()); // read once, at once
        // The first line of the message is the same for every reason; only the advice after it
        // depends on the kind.
        const QString text = DistanceFailureText(c.failure);
        EXPECT_TRUE(text.startsWith(QStringLiteral("距離の計算に失敗しました。\r\n")));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.advice))) << text.toStdString();
    }
}
