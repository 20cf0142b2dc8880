// The main window with real engine browsers on the shipped data: the lowest-price run over ten
// sites against the stub route page, and the GoogleMap tab with the shipped route page and no
// key. With RABINEKU_SCREENSHOT_DIR set (under Xvfb, QT_QPA_PLATFORM=xcb) the screen is saved
// mid-run and on the GoogleMap tab, for a person to look at.
#include "FakeMapsService.h"
#include "GuiTestSupport.h"
#include "WebEngineTestSupport.h"
#include "calc/COutputDataManager.h"
#include "estimate/ConditionModel.h"
#include "forms/TMainForm.h"
#include "forms/bidding/BiddingPane.h"
#include "forms/distances/RouteTab.h"
#include "web/WebAddress.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/results/TResultsTab.h"
#include "forms/distances/LowestPriceRun.h"
#include "forms/distances/TWaitCalcDialogForm.h"
#include "geo/CCoordinatesConvert.h"
#include "platform/Conversions.h"
#include "web/BrowserWait.h"
#include "web/CWebDataDef.h"
#include "web/MapsApiKey.h"
#include "web/RouteFailure.h"
#include "webengine/EngineBrowserFactory.h"
#include "webengine/WebEngineBrowserControl.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include "forms/results/ResultGrid.h"
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <gtest/gtest.h>

#include <map>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Plane coordinates of the job site. Start converts them to latitude and longitude, and the
// comparison of the two kinds of run moves the job away and back to them to get a fresh table.
constexpr double kJobX = -150000;
constexpr double kJobY = 30000;

QString ScreenshotDir()
{
    return qEnvironmentVariable("RABINEKU_SCREENSHOT_DIR");
}

void SaveScreen(const QString &name)
{
    if (ScreenshotDir().isEmpty() || !QGuiApplication::primaryScreen())
        return;
    QGuiApplication::primaryScreen()->grabWindow(0).save(ScreenshotDir() + QLatin1Char('/') + name);
}

// The window is declared last, and TearDown also drops it first, so its browsers are gone before
// the message recorder, the request interceptor and the copied runtime folder. A test prepares the
// route page and the key, then calls Start.
class WindowOnEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousConfig_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); // no key of the user's
    }
    void TearDown() override
    {
        // The window goes while the variable still names the temporary folder; only then is the
        // earlier value put back.
        window.reset();
        qputenv("XDG_CONFIG_HOME", previousConfig_);
    }

    // Points the route page address of the copied web definitions at url.
    void SetRoutePage(const QString &url)
    {
        // Called before Start, which loads the route page. The check for the old entry matters
        // because replacing a text that is not there changes nothing, and the test would then run
        // against the wrong page without notice.
        const QString path = runtime.Path() + QStringLiteral("status/WebDataDef.ini");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        ASSERT_TRUE(text.contains("GoogleMaps=route.html"));
        text.replace("GoogleMaps=route.html", "GoogleMaps=" + url.toUtf8());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    // Ships the route page with the request for many sites, or a page without it, and loads it.
    void SetMatrixOffered(bool offered)
    {
        // Needs a started window. The hidden mxResult element is what tells the two pages apart:
        // with it the page can be asked for many sites at once, without it the run has to go site
        // by site.
        QFile shipped(QStringLiteral(RABINEKU_SHIPPED_ROUTE_PAGE));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        QByteArray text = shipped.readAll();
        if (!offered) {
            ASSERT_TRUE(text.contains("<input type=\"hidden\" id=\"mxResult\">"));
            text.replace("<input type=\"hidden\" id=\"mxResult\">", "");
        }
        QFile page(runtime.Path() + QStringLiteral("route.html"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        page.write(text);
        page.close();
        // Rewriting the file does not touch the document already open, so the page is loaded again
        // and waited for; a run started earlier would still see the old page.
        window->Route().RouteBrowser()->Navigate(
            ResolveWebAddress(QStringLiteral("route.html")));
        ASSERT_TRUE(WaitUntilLoaded(*window->Route().RouteBrowser()));
    }

    // Brings up the window with real browsers and leaves a table of straight-line results on show.
    // The route page and data files must be in place by now, since the page is loaded here and
    // waited for before the conditions are set.
    void Start()
    {
        window = MakeStartedWindow(MakeEngineBrowser);
        window->resize(TMainForm::kClientWidth, TMainForm::kClientHeight);
        window->show();
        window->FormActivate();
        ASSERT_TRUE(WaitUntilLoaded(*window->Route().RouteBrowser()));
        CalcConditions conditions;
        conditions.method = kBugakariMethod;
        conditions.district = 3;
        ApplyConditions(*window->OutputData(), conditions);
        // The job site is given twice, as coordinates to the output data and as text to the
        // panel's fields, so that both name the same point.
        double latitude = 0, longitude = 0;
        CCoordinatesConvert().ConvertXYToLatLon(kJobX, kJobY, latitude, longitude);
        window->OutputData()->SetJobSiteCoordinates(latitude, longitude, kJobX, kJobY);
        window->Panel().EditX()->setText(FloatToText(kJobX));
        window->Panel().EditY()->setText(FloatToText(kJobY));
        window->Results().ShowResults(false);
    }

    // Text of a result cell, both indexes counted from 0. The tests read the road distance from
    // column 3, where \"0\" stands for a row that has none yet.
    QString Cell(int row, int column) const
    {
        return window->Results().Grid()->CellText(row, column);
    }

    QTemporaryDir config_;
    QByteArray previousConfig_;
    RuntimeCopy runtime;
    FakeMapsService outside; // nothing leaves the machine
    RecordingMessageService messages;
    std::unique_ptr<TMainForm> window;
};

} // namespace

TEST_F(WindowOnEngine, LowestPriceRunOverTenSitesWithTheStubPage)
{
    SetRoutePage(FixtureUrl("route.html"));
    Start();
    ASSERT_GE(window->Results().Grid()->rowCount(), 10);
    window->Results().EditGetLowest()->setText(Q("10"));
    // The answer is queued before the click, because the run asks its question inside the click
    // and the click returns only when the run is over.
    messages.answers.push_back(MessageAnswer::Yes);
    bool dialogSeen = false;
    QTimer midRun;
    midRun.setSingleShot(true);
    // Runs inside the click, from the event loop that the run keeps turning. It catches the state
    // that is gone afterwards: the wait dialog visible and the main window disabled.
    QObject::connect(&midRun, &QTimer::timeout, [&] {
        auto *run = window->findChild<LowestPriceRun *>();
        dialogSeen = run->Dialog() && run->Dialog()->isVisible() && !window->isEnabled();
        SaveScreen(QStringLiteral("wait-dialog-mid-run.png"));
    });
    // The timer must fire while the run is going. If ten sites took less than 2600 ms, the click
    // would return first, dialogSeen would stay false and the test would fail.
    midRun.start(2600);
    QElapsedTimer elapsed;
    elapsed.start();
    window->Results().BitBtnGetLowest()->click();
    const qint64 ms = elapsed.elapsed();
    RecordProperty("run_ms", static_cast<int>(ms));
    std::printf("lowest-price run over 10 sites with the stub page: %lld ms\n",
                static_cast<long long>(ms));

    EXPECT_TRUE(dialogSeen);
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(Cell(r, 3), Q("12.3")) << r; // the stub's distance for every site
    // The first message is the question answered with Yes, the second the report at the end; a
    // further one would mean that some site failed or was asked about.
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].caption, Q("計算完了"));
    EXPECT_TRUE(messages.messages[1].text.startsWith(Q("計算が完了しました。\r\n所要時間：")));
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabCalcResult());
}

TEST_F(WindowOnEngine, GoogleMapTabWithoutAKeyShowsTheNotice)
{
    // Copied before Start so that the relative address route.html finds it. QFile::copy does not
    // overwrite, so the assertion also fails if the runtime copy already has such a page.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RABINEKU_SHIPPED_ROUTE_PAGE),
                            runtime.Path() + QStringLiteral("route.html")));
    Start();
    window->PageControl()->setCurrentWidget(window->TabGoogleMap());
    auto *engine = dynamic_cast<WebEngineBrowserControl *>(window->Route().RouteBrowser());
    ASSERT_NE(engine, nullptr);
    QString notice;
    // runJavaScript hands its result to a callback later, so the inner wait turns the event loop
    // until the callback has run. The outer wait repeats the question until the page has written
    // its notice, as the notice may come after the load has ended.
    ASSERT_TRUE(WaitFor([&] {
        bool done = false;
        engine->page()->runJavaScript(
            QStringLiteral("document.getElementById('notice').textContent"),
            QWebEngineScript::MainWorld, [&](const QVariant &v) {
                notice = v.toString();
                done = true;
            });
        WaitFor([&] { return done; }, 5000);
        return !notice.isEmpty();
    }));
    EXPECT_TRUE(notice.contains(Q("APIキーが設定されていません")));
    // Without a key the page must not even ask for the library; the interceptor would have
    // recorded the request.
    EXPECT_TRUE(outside.libraryRequests.empty());
    // Sending a site: the page gives no distance and says why; the program says the same,
    // with what to do, and leaves the page's notice in view.
    window->Results().Grid()->setCurrentCell(0, 1);
    window->Results().ButtonSendLaLo()->click();
    Settle(300);
    SaveScreen(QStringLiteral("googlemap-tab-without-key.png"));
    window->Route().ButtonGetDistance()->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("距離の計算に失敗"));
    EXPECT_EQ(messages.messages[0].text,
              Q("距離の計算に失敗しました。\r\n") + RouteFailureAdvice(RouteFailure::NoKey));
    EXPECT_TRUE(messages.messages[0].text.contains(Q("「APIキー設定」ボタン")));
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabGoogleMap());
}

// The key refused by the map service and a route the service does not find, on the shipped
// route page with the map library's stand-in: the page's notice and the program's message
// agree, and the lowest-price run's abort says the same.
TEST_F(WindowOnEngine, TheRoutePagesReasonReachesTheMessages)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(RABINEKU_SHIPPED_ROUTE_PAGE),
                            runtime.Path() + QStringLiteral("route.html")));
    ASSERT_TRUE(MapsApiKeyStore(config_.path() + QStringLiteral("/rabineku"))
                    .Write(Q("AIzaFAKE-key_for_tests_0123456789")));
    // An empty route list is an answer without a route. The second script reports the refused key
    // through gm_authFailure and returns a promise that never settles, so the message can only
    // come from that report and not from the route request.
    const struct {
        const char *name;
        const char *routeAnswer; // the stand-in's answer to a route request
        RouteFailure failure;
    } cases[] = {
        {"no route between the points", "return {routes: []};", RouteFailure::NoRoute},
        {"the key refused", "window.gm_authFailure(); return new Promise(function () {});",
         RouteFailure::KeyRefused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Start, because the answer is written into the library's script when the page
        // requests it; the window of the previous case is already gone, so each case loads its own
        // page.
        outside.routeAnswer = Q(c.routeAnswer);
        messages.messages.clear();
        Start();
        window->Results().Grid()->setCurrentCell(0, 1);
        window->Results().ButtonSendLaLo()->click();
        window->Route().ButtonGetDistance()->click();
        ASSERT_EQ(messages.messages.size(), 1u);
        // No route names the site that was asked for; a refused key has no site to name.
        const QString site = window->Results().SiteName(1);
        // The whole text is compared, so a site line after a refused key, or none after a missing
        // route, fails. The site sent from grid row 0 is the one named by SiteName(1).
        EXPECT_EQ(messages.messages[0].text,
                  Q("距離の計算に失敗しました。\r\n") + RouteFailureAdvice(c.failure) +
                      (c.failure == RouteFailure::NoRoute ? Q("\r\n処分場：") + site : QString()));
        EXPECT_EQ(window->PageControl()->currentWidget(), window->TabGoogleMap());

        // Only the messages of the run are to be counted below: its question and its abort.
        messages.messages.clear();
        window->Results().EditGetLowest()->setText(Q("3"));
        messages.answers.push_back(MessageAnswer::Yes);
        window->Results().BitBtnGetLowest()->click();
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(messages.messages[1].caption, Q("計算失敗"));
        // The abort gives the page's reason, then the tally naming the sites left without a
        // road distance; the window is back on the results.
        const QString &abort = messages.messages[1].text;
        EXPECT_TRUE(abort.contains(RouteFailureAdvice(c.failure))) << abort.toStdString();
        // The run covers the first three sites, and the site tried singly above must be listed in
        // the tally, on a line of its own behind the bullet.
        EXPECT_TRUE(abort.contains(Q("\r\n・") + site)) << abort.toStdString();
        EXPECT_EQ(window->PageControl()->currentWidget(), &window->Results());
        window.reset();
    }
}

TEST_F(WindowOnEngine, TheKeyStaysOutOfTheProgramFolderAndTheOutput)
{
    const QString key = Q("AIzaLEAKCHECK_key-0123456789abcdef");
    ASSERT_TRUE(MapsApiKeyStore(config_.path() + QStringLiteral("/rabineku")).Write(key));
    ASSERT_TRUE(QFile::copy(QStringLiteral(RABINEKU_SHIPPED_ROUTE_PAGE),
                            runtime.Path() + QStringLiteral("route.html")));
    // Turns on the page's console messages and the engine's own start-up output, so that a key
    // printed by either would be found in the captured text.
    QLoggingCategory::setFilterRules(QStringLiteral("js=true\nqt.webenginecontext.debug=true"));
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "library cannot load" : "library loads");
        outside.libraryMissing = missing;
        // The script logs each route request. Finding that line later proves that console output
        // is captured at all; without it the search for the key could pass on an empty text.
        outside.routeAnswer = QStringLiteral("console.log('route asked', JSON.stringify(request)); "
                                             "return {routes: [{distanceMeters: 8765}]};");
        // Capture begins before the window exists and ends after it is destroyed, so output from
        // start-up and shutdown is searched too.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Start();
        window->Results().Grid()->setCurrentCell(0, 1);
        window->Results().ButtonSendLaLo()->click();
        window->Route().ButtonGetDistance()->click();
        // Console messages come from the page's process with a delay; the pause lets them arrive
        // before the window goes.
        Settle(200);
        window.reset();
        const std::string out =
            testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.find(key.toStdString()), std::string::npos) << out;
        // When the library answers 404 its script never runs, so the logged line can be expected
        // only in the pass where it loads.
        if (!missing) {
            EXPECT_NE(out.find("route asked"),
                      std::string::npos); // the page's console did reach the output
            ASSERT_FALSE(outside.libraryRequests.empty());
            // The loader did carry this very key, so its absence from output and files is not due
            // to the key never having been used.
            EXPECT_EQ(
                QUrlQuery(outside.libraryRequests.back()).queryItemValue(QStringLiteral("key")),
                key);
        }
        for (const auto &m : messages.messages)
            EXPECT_FALSE(m.text.contains(key) || m.caption.contains(key));
        messages.messages.clear();
    }
    // The filter rules hold for the whole process; an empty set takes these away again for the
    // tests that follow.
    QLoggingCategory::setFilterRules(QString());
    // Searched after both passes, with the windows closed. The key file itself lies under config_,
    // a separate temporary folder, so a hit here means a copy of the key in the program's folder.
    QDirIterator it(runtime.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_FALSE(bytes.contains(key.toUtf8())) << it.filePath().toStdString();
        // The same key as UTF-16 in the machine's byte order, two bytes a character: the 34
        // characters are searched for as 68 bytes.
        EXPECT_FALSE(bytes.contains(
            QByteArray(reinterpret_cast<const char *>(key.utf16()), key.size() * 2)));
    }
}

namespace {
// Road metres of the fake service, the same for single routes and the matrix: 1.3 times the
// straight line on a sphere-like grid.
const char *const kRoadMetres = "function roadMetres(a, b) {"
                                "  var dy = (b.lat - a.lat) * 111000, dx = (b.lng - a.lng) * "
                                "111000 * Math.cos(a.lat * Math.PI / 180);"
                                "  return Math.round(1.3 * Math.sqrt(dx * dx + dy * dy));"
                                "}";
} // namespace

TEST_F(WindowOnEngine, RunsOneByOneAndTogetherGiveTheSameTable)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(RABINEKU_SHIPPED_ROUTE_PAGE),
                            runtime.Path() + QStringLiteral("route.html")));
    ASSERT_TRUE(MapsApiKeyStore(config_.path() + QStringLiteral("/rabineku"))
                    .Write(Q("AIzaFAKE-key_for_tests_0123456789")));
    // Both answers measure with the same function, so a difference between the tables can come
    // only from the way the program asks and fills them in. A site 0.1 degrees due north gives dy
    // = 11100 and round(1.3 * 11100) = 14430 metres.
    outside.routeAnswer =
        Q(kRoadMetres) +
        Q("return {routes: [{distanceMeters: roadMetres(request.origin, request.destination)}]};");
    // One row for the single origin, its items in the order of the destinations; the program has
    // to match them to its sites by position.
    outside.matrixAnswer =
        Q(kRoadMetres) + Q("return {matrix: {rows: [{items: request.destinations.map(function (d) {"
                           "  return {condition: 'ROUTE_EXISTS', distanceMeters: "
                           "roadMetres(request.origins[0], d)}; })}]}};");
    std::vector<int> sizes{10};
    QTemporaryDir synthetic;
    if (!qEnvironmentVariableIsEmpty("RABINEKU_MEASURE_RUNS")) {
        // About a minute and a half one by one: on demand, on synthetic tables with enough
        // sites within reach (the shipped data has some 45).
        sizes.push_back(50);
        QProcess tool;
        tool.start(QStringLiteral(RABINEKU_RUNTIME_DIR "/rabineku-datatool"),
                   {QStringLiteral("synth"), synthetic.path(), QStringLiteral("--sites"),
                    QStringLiteral("150")});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0);
        QDir().rmdir(runtime.Path() + QStringLiteral("dat"));
        QDirIterator it(synthetic.path() + QStringLiteral("/dat"), QDir::Files);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = runtime.Path() + QStringLiteral("dat/") + it.fileName();
            // QFile::copy refuses an existing target, so the shipped table is removed before the
            // synthetic one takes its name.
            QFile::remove(to);
            ASSERT_TRUE(QFile::copy(from, to));
        }
    }
    // Started only after the tables have been exchanged, so the window works on the data chosen
    // above. The same window serves all the runs below.
    Start();
    auto *engine = dynamic_cast<WebEngineBrowserControl *>(window->Route().RouteBrowser());
    ASSERT_NE(engine, nullptr);
    const int rows = window->Results().Grid()->rowCount();
    std::printf("result rows: %d\n", rows);
    for (int n : sizes) {
        // With fewer rows than sites asked for, the loops over the first n rows would read past
        // the table.
        ASSERT_LE(n, rows);
        std::map<bool, QStringList> tables;
        for (bool together : {false, true}) {
            SCOPED_TRACE(together ? "together" : "one by one");
            // Fresh straight-line table; the page shown decides whether it is asked for many
            // sites at once.
            window->OutputData()->SetJobSiteCoordinates(0, 0, 0,
                                                        0); // elsewhere: the next run rebuilds
            // Calculating for a job at 0, 0 drops the results for the real site; after the site is
            // set back, ShowResults has to build them anew. Otherwise the second pass would begin
            // with the road distances of the first.
            window->OutputData()->Calculate(false);
            double latitude = 0, longitude = 0;
            CCoordinatesConvert().ConvertXYToLatLon(kJobX, kJobY, latitude, longitude);
            window->OutputData()->SetJobSiteCoordinates(latitude, longitude, kJobX, kJobY);
            window->Results().ShowResults(false);
            // Confirms that no road distance was carried over from the pass before, without which
            // the comparison would prove nothing.
            ASSERT_EQ(Cell(0, 3), Q("0"));
            SetMatrixOffered(together);
            const size_t loadsBefore = outside.libraryRequests.size();
            window->Results().EditGetLowest()->setText(QString::number(n));
            // Cleared so that front() is this run's question and back() its closing report.
            messages.messages.clear();
            messages.answers.push_back(MessageAnswer::Yes);
            QElapsedTimer elapsed;
            elapsed.start();
            window->Results().BitBtnGetLowest()->click();
            const qint64 ms = elapsed.elapsed();
            // The counters live in the page's script and start again with each load. The page
            // without the element is not questioned; its pass reports 0.
            const int matrixRequests =
                together ? Evaluate(*engine, Q("fakeMaps.matrixRequests.length")).toInt() : 0;
            const int matrixElements =
                together ? Evaluate(*engine, Q("fakeMaps.matrixRequests.reduce((s, r) => s + "
                                               "r.destinations.length, 0)"))
                               .toInt()
                         : 0;
            std::printf("lowest-price run over %d sites, %s: %lld ms, route page loads %zu, matrix "
                        "requests %d "
                        "with %d elements\n",
                        n, together ? "together" : "one by one", static_cast<long long>(ms),
                        outside.libraryRequests.size() - loadsBefore, matrixRequests,
                        matrixElements);
            ASSERT_FALSE(messages.messages.empty());
            EXPECT_EQ(messages.messages.back().caption, Q("計算完了"));
            // The question must speak of asking for all at once exactly when the page offers it,
            // which shows that the program noticed which page is loaded.
            EXPECT_EQ(messages.messages.front().text.contains(Q("一括")), together);
            QStringList table;
            for (int r = 0; r < n; ++r) {
                // Each of the first n rows must have received a road distance; two tables left
                // equally unfilled would otherwise compare as equal.
                EXPECT_NE(Cell(r, 3), Q("0")) << r;
                table.append(Cell(r, 1) + Q(" ") + Cell(r, 3) + Q(" ") + Cell(r, 12));
            }
            // Sites of equal amount may stand in either order: compare the rows as a set.
            table.sort();
            tables[together] = table;
            if (together) {
                // Shows that the second pass really used the matrix; a silent return to single
                // requests would give equal tables as well.
                EXPECT_GE(matrixRequests, 1);
            }
        }
        // Compared as one text of n sorted lines, so a failure prints the rows that differ.
        EXPECT_EQ(tables[false].join(Q("\n")).toStdString(),
                  tables[true].join(Q("\n")).toStdString());
    }
}
