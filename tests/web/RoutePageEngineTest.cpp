// The route page on the real engine: the stub pages of the fixtures, and the shipped page
// itself against a fake Maps library (no network, no real key).
#include "FakeMapsService.h"
#include "VirtualClock.h"
#include "WebEngineTestSupport.h"
#include "forms/distances/RoutePageController.h"
#include "web/BrowserWait.h"
#include "web/CBrowserInterfaceOperate.h"
#include "web/MapsApiKey.h"
#include "web/RoutePage.h"
#include "webengine/WebEngineBrowserControl.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <gtest/gtest.h>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

const QString kCalc = QStringLiteral("javascript:calcRoute()");
// A key of the right form; no service knows it.
const QString kKey = QStringLiteral("AIzaFAKE-key_for_tests_0123456789");
const GeoPoint kJobSite{34.718812345678, 136.505};
const GeoPoint kSite{34.8, 136.6};

} // namespace

TEST(RoutePageStub, DistanceArrivesAfterTheSendWithinTheReads)
{
    WebEngineBrowserControl browser;
    RoutePage page(browser, FixtureUrl("route.html"), kCalc);
    page.Reload();
    ASSERT_TRUE(page.Prepare());
    ASSERT_TRUE(page.SendRoute(kJobSite, kSite));
    const CBrowserInterfaceOperate fields(browser);
    EXPECT_EQ(fields.GetInputValue(RoutePage::IdEndLat), Q("34.8"));
    EXPECT_EQ(fields.GetInputValue(RoutePage::IdStartLat), Q("34.718812345678"));
    // The stub fills the field 300 ms after the calculation was asked for (real time).
    EXPECT_EQ(page.ReadDistanceText(), Q("12.3km"));
    EXPECT_EQ(RoutePage::DistanceKm(Q("12.3km")), 12.3);
}

TEST(RoutePageStub, APageThatNeverAnswersCostsTenReads)
{
    // Fine poll steps: the page's first load (a new renderer process) takes real seconds on a
    // busy machine, and the 30 s load bound must not run out in virtual time before it ends.
    VirtualClock clock(10);
    WebEngineBrowserControl browser;
    RoutePage page(browser, FixtureUrl("route-silent.html"), kCalc);
    page.Reload();
    ASSERT_TRUE(page.Prepare());
    ASSERT_TRUE(page.SendRoute(kJobSite, kSite));
    EXPECT_EQ(page.ReadDistanceText(), std::nullopt);
    std::vector<int> expected{500};
    expected.insert(expected.end(), 10, 300);
    EXPECT_EQ(clock.waits, expected);
}

namespace {

// The shipped route page, copied into a program folder of its own, with the fake library.
class ShippedRoutePage : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString copy = program.path() + QStringLiteral("/route.html");
        ASSERT_TRUE(QFile::copy(QStringLiteral(RABINEKU_SHIPPED_ROUTE_PAGE), copy));
        pageUrl = QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded);
    }

    // Loads the page with key offered as the program offers it (none when empty) and waits
    // until the page settled: its map made, or its notice shown.
    void Load(const QString &key)
    {
        RoutePageController::ConfigureRouteBrowser(browser, key, pageUrl);
        browser.Navigate(pageUrl);
        ASSERT_TRUE(WaitUntilLoaded(browser));
        ASSERT_TRUE(WaitFor([this] {
            return Evaluate(browser,
                            QStringLiteral("!!(window.fakeMaps && fakeMaps.mapsMade) || "
                                           "document.getElementById('notice').textContent !== ''"))
                .toBool();
        }));
    }

    QString Notice()
    {
        return Evaluate(browser, QStringLiteral("document.getElementById('notice').textContent"))
            .toString();
    }

    // Sends the route and reads the distance as the program does, with the pauses in virtual
    // time.
    std::optional<QString> SendAndRead()
    {
        VirtualClock clock;
        RoutePage page(browser, pageUrl, kCalc);
        if (!page.Prepare() || !page.SendRoute(kJobSite, kSite))
            return Q("(not sent)");
        return page.ReadDistanceText();
    }

    QJsonArray RouteRequests()
    {
        return QJsonDocument::fromJson(
                   Evaluate(browser,
                            QStringLiteral(
                                "JSON.stringify(window.fakeMaps ? fakeMaps.routeRequests : [])"))
                       .toString()
                       .toUtf8())
            .array();
    }

    QTemporaryDir program;
    QString pageUrl;
    FakeMapsService maps;
    WebEngineBrowserControl browser;
};

} // namespace

TEST_F(ShippedRoutePage, WithoutAKeyItSaysSoAndGivesNoDistance)
{
    Load(QString());
    EXPECT_EQ(
        Notice(),
        Q("Google Maps "
          "APIキーが設定されていません。プログラムの「APIキー設定」からキーを設定してください。"));
    EXPECT_TRUE(maps.libraryRequests.empty()); // nothing is asked of the service
    EXPECT_EQ(SendAndRead(), std::nullopt);
    // The page has every element the program writes and reads.
    const CBrowserInterfaceOperate fields(browser);
    EXPECT_EQ(fields.GetInputElement(RoutePage::IdHand)->inputType, Q("checkbox"));
    for (const QString &id : {RoutePage::IdStartLat, RoutePage::IdStartLng, RoutePage::IdEndLat,
                              RoutePage::IdEndLng, RoutePage::IdDistance})
        EXPECT_TRUE(fields.GetInputElement(id)) << id.toStdString();
}

TEST_F(ShippedRoutePage, DrivingDistanceFromTheRoutesLibrary)
{
    struct Case {
        int metres;
        const char *text;
    };
    for (const Case &c : {Case{12345, "12.3km"}, Case{60000, "60.0km"}, Case{1049, "1.0km"},
                          Case{987654, "987.7km"}}) {
        SCOPED_TRACE(c.text);
        maps.routeAnswer = QStringLiteral("return {routes: [{distanceMeters: %1}]};").arg(c.metres);
        Load(kKey);
        EXPECT_EQ(Notice(), QString());
        EXPECT_EQ(SendAndRead(), Q(c.text));
    }
    // The loader asked for the library with the user's key, through the documented loader.
    ASSERT_FALSE(maps.libraryRequests.empty());
    const QUrlQuery loader(maps.libraryRequests.back());
    EXPECT_EQ(loader.queryItemValue(QStringLiteral("key")), kKey);
    EXPECT_EQ(loader.queryItemValue(QStringLiteral("v")), Q("weekly"));
    EXPECT_EQ(loader.queryItemValue(QStringLiteral("callback")), Q("google.maps.__ib__"));
    EXPECT_TRUE(loader.queryItemValue(QStringLiteral("libraries"), QUrl::FullyDecoded)
                    .contains(Q("routes")));
    // One driving request between the two positions written, with its required fields.
    const QJsonArray requests = RouteRequests();
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject request = requests[0].toObject();
    EXPECT_EQ(request[Q("travelMode")].toString(), Q("DRIVING"));
    EXPECT_DOUBLE_EQ(request[Q("origin")].toObject()[Q("lat")].toDouble(), kJobSite.latitude);
    EXPECT_DOUBLE_EQ(request[Q("origin")].toObject()[Q("lng")].toDouble(), kJobSite.longitude);
    EXPECT_DOUBLE_EQ(request[Q("destination")].toObject()[Q("lat")].toDouble(), kSite.latitude);
    EXPECT_DOUBLE_EQ(request[Q("destination")].toObject()[Q("lng")].toDouble(), kSite.longitude);
    EXPECT_TRUE(request[Q("fields")].toArray().contains(Q("distanceMeters")));
    EXPECT_EQ(Evaluate(browser, QStringLiteral("fakeMaps.linesShown")).toInt(),
              1); // the route is drawn
    EXPECT_TRUE(maps.blocked.empty()) << maps.blocked.front().toString().toStdString();
}

TEST_F(ShippedRoutePage, NoRouteOrARefusedRequestLeavesTheDistanceEmpty)
{
    struct Case {
        const char *answer;
        const char *notice;
    };
    const Case cases[] = {
        {"throw new Error('INVALID_ARGUMENT');", "ルートを計算できませんでした。"},
        {"return {routes: []};", "ルートが見つかりませんでした。"},
        {"return {};", "ルートが見つかりませんでした。"},
        {"return {routes: [{}]};", "ルートが見つかりませんでした。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        maps.routeAnswer = Q(c.answer);
        Load(kKey);
        EXPECT_EQ(SendAndRead(), std::nullopt);
        EXPECT_EQ(Notice(), Q(c.notice));
    }
}

TEST_F(ShippedRoutePage, ALibraryThatCannotLoadIsNamed)
{
    maps.libraryMissing = true;
    Load(kKey);
    EXPECT_EQ(
        Notice(),
        Q("Google Maps を読み込めませんでした。ネットワーク接続とAPIキーを確認してください。"));
    EXPECT_EQ(SendAndRead(), std::nullopt);
}

TEST_F(ShippedRoutePage, TheKeyReachesOnlyThisPageAndNoFileOfTheProgram)
{
    Load(kKey);
    EXPECT_EQ(SendAndRead(), Q("12.3km"));
    EXPECT_EQ(Evaluate(browser, QStringLiteral("window.rabinekuMapsKey")).toString(), kKey);
    // Another page in the same browser is not offered the key.
    browser.Navigate(FixtureUrl("popup.html"));
    ASSERT_TRUE(WaitUntilLoaded(browser));
    EXPECT_EQ(Evaluate(browser, QStringLiteral("typeof window.rabinekuMapsKey")).toString(),
              Q("undefined"));
    // Nothing under the program's folder holds it, in any of the encodings a file might use.
    QDirIterator it(program.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ++files;
        EXPECT_FALSE(bytes.contains(kKey.toUtf8())) << it.filePath().toStdString();
        EXPECT_FALSE(bytes.contains(
            QByteArray(reinterpret_cast<const char *>(kKey.utf16()), kKey.size() * 2)));
    }
    EXPECT_GE(files, 1);
    // The shipped page holds no key of any form.
    QFile shipped(QStringLiteral(RABINEKU_SHIPPED_ROUTE_PAGE));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_FALSE(shipped.readAll().contains("AIza"));
}

namespace {
// The fake service's matrix: a destination at latitude φ is φ km away by road, one south of the
// equator has no route; more than 625 items in one request are refused, as by the service.
const QString kMatrixAnswer =
    QStringLiteral("if (request.origins.length * request.destinations.length > 625) throw new "
                   "Error('too many items');"
                   "return {matrix: {rows: [{items: request.destinations.map(function (d) {"
                   "  return d.lat < 0 ? {condition: 'ROUTE_NOT_FOUND'} : {condition: "
                   "'ROUTE_EXISTS', distanceMeters: Math.round(d.lat * 1000)};"
                   "})}]}};");
const QString kMatrixUrl = QStringLiteral("javascript:calcRouteMatrix()");
} // namespace

TEST_F(ShippedRoutePage, ManySitesInOneRequestOfTheMatrix)
{
    maps.matrixAnswer = kMatrixAnswer;
    Load(kKey);
    VirtualClock clock;
    RoutePage page(browser, pageUrl, kCalc);
    page.SetMatrixUrl(kMatrixUrl);
    ASSERT_TRUE(page.OffersMatrix());
    const auto distances =
        page.RequestDistances(kJobSite, {{12.3, 136.5}, {-1, 136.5}, {48.25, 136.7}});
    ASSERT_TRUE(distances);
    EXPECT_EQ(*distances, (std::vector<QString>{Q("12.3km"), QString(), Q("48.3km")}));
    const QJsonArray requests =
        QJsonDocument::fromJson(
            Evaluate(browser, QStringLiteral("JSON.stringify(fakeMaps.matrixRequests)"))
                .toString()
                .toUtf8())
            .array();
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject request = requests[0].toObject();
    EXPECT_EQ(request[Q("travelMode")].toString(), Q("DRIVING"));
    EXPECT_TRUE(request[Q("fields")].toArray().contains(Q("distanceMeters")));
    EXPECT_TRUE(request[Q("fields")].toArray().contains(Q("condition")));
    ASSERT_EQ(request[Q("origins")].toArray().size(), 1);
    EXPECT_DOUBLE_EQ(request[Q("origins")][0][Q("lat")].toDouble(), kJobSite.latitude);
    EXPECT_EQ(request[Q("destinations")].toArray().size(), 3);
    EXPECT_DOUBLE_EQ(request[Q("destinations")][2][Q("lng")].toDouble(), 136.7);
}

TEST_F(ShippedRoutePage, MoreSitesThanOneRequestHoldsAreSplit)
{
    maps.matrixAnswer = kMatrixAnswer;
    Load(kKey);
    VirtualClock clock;
    RoutePage page(browser, pageUrl, kCalc);
    page.SetMatrixUrl(kMatrixUrl);
    std::vector<GeoPoint> ends;
    for (int i = 0; i < 630; ++i)
        ends.push_back({10.0 + i * 0.1, 136.5});
    const auto distances = page.RequestDistances(kJobSite, ends);
    ASSERT_TRUE(distances);
    ASSERT_EQ(distances->size(), 630u);
    EXPECT_EQ((*distances)[0], Q("10.0km"));
    EXPECT_EQ((*distances)[624], Q("72.4km"));
    EXPECT_EQ((*distances)[625], Q("72.5km"));
    EXPECT_EQ((*distances)[629], Q("72.9km"));
    EXPECT_EQ(
        Evaluate(browser, QStringLiteral(
                              "fakeMaps.matrixRequests.map(r => r.destinations.length).join(',')"))
            .toString(),
        Q("625,5"));
}

TEST_F(ShippedRoutePage, ARefusedMatrixOrNoLibraryFailsAsAWhole)
{
    for (const bool withKey : {true, false}) {
        SCOPED_TRACE(withKey ? "refused" : "no key, no library");
        maps.matrixAnswer = QStringLiteral("throw new Error('PERMISSION_DENIED');");
        Load(withKey ? kKey : QString());
        VirtualClock clock;
        RoutePage page(browser, pageUrl, kCalc);
        page.SetMatrixUrl(kMatrixUrl);
        EXPECT_EQ(page.RequestDistances(kJobSite, {{12.3, 136.5}}), std::nullopt);
        EXPECT_LT(clock.waits.size(), 10u); // the page answers at once that it failed
    }
}
