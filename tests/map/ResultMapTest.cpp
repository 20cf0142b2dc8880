// The map tab on the real engine after calculations on the shipped data: the page's markers,
// read back through the page, equal the grid's rows in count, position and colour through
// every calculation, sort and edit; a click on a marker selects its row; a row selection
// centres the map; without network the sites and the circle show with a notice.
#include "GuiTestSupport.h"

#include "calc/CDisplayCalcResultData.h"
#include "calc/CDisplayCalcResultList.h"
#include "estimate/CalculationRun.h"
#include "forms/TMainForm.h"
#include "forms/bidding/BiddingPane.h"
#include "forms/distances/RouteTab.h"
#include "web/WebAddress.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/map/MapTab.h"
#include "forms/results/TResultsTab.h"
#include "webengine/EngineBrowserFactory.h"
#include "webengine/WebEngineBrowserControl.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include "forms/results/ResultGrid.h"
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string S(const QString &text)
{
    return text.toStdString();
}

// Every request of the engine for an outside host is recorded and either refused, as without
// network, or, for an image, sent to the blank tile of the "blanktile" scheme (registered by
// the test entry, served by BlankTiles).
class TileInterceptor : public QWebEngineUrlRequestInterceptor {
public:
    bool offline = false;
    QStringList images; // every outside image asked for
    QStringList others; // every other outside address

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            return;
        const bool image = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeImage;
        (image ? images : others).append(url.toString());
        if (offline || !image)
            info.block(true);
        else
            info.redirect(QUrl(QStringLiteral("blanktile:") + url.path()));
    }
};

QByteArray BlankTilePng()
{
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}

class BlankTiles : public QWebEngineUrlSchemeHandler {
public:
    int served = 0;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        auto *body = new QBuffer(job);
        body->setData(BlankTilePng());
        ++served;
        job->reply("image/png", body);
    }
};

bool WaitFor(const std::function<bool()> &condition, int boundMs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > boundMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

class ResultMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The page and the map library, as the build lays them out beside the executable.
        const QString built = QStringLiteral(RABINEKU_RUNTIME_DIR "/");
        QDir().mkpath(runtime.Path() + QStringLiteral("leaflet/images"));
        for (const char *file :
             {"resultmap.html", "resultmap.js", "leaflet/leaflet.js", "leaflet/leaflet.css",
              "leaflet/images/marker-icon.png", "leaflet/images/marker-shadow.png"})
            ASSERT_TRUE(
                QFile::copy(built + QLatin1String(file), runtime.Path() + QLatin1String(file)))
                << file;
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&interceptor);
        if (!QWebEngineProfile::defaultProfile()->urlSchemeHandler("blanktile"))
            QWebEngineProfile::defaultProfile()->installUrlSchemeHandler("blanktile", &tiles);
    }

    void TearDown() override
    {
        window.reset();
        QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
        QWebEngineProfile::defaultProfile()->removeUrlSchemeHandler(&tiles);
    }

    void Start()
    {
        window = MakeStartedWindow(MakeEngineBrowser);
        window->resize(TMainForm::kClientWidth, TMainForm::kClientHeight);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The map's page loads at the tab's first showing.
        EXPECT_EQ(window->Map().Browser(), nullptr);
        window->PageControl()->setCurrentWidget(&window->Map());
        ASSERT_TRUE(WaitFor([this] { return window->Map().PageReady(); }));
        window->PageControl()->setCurrentWidget(window->TabMain());
    }

    // Through the condition panel: a job site amid the shipped sites, the calculation button;
    // then the map tab in front.
    void Calculate(const QString &x = QStringLiteral("-150000"),
                   const QString &y = QStringLiteral("30000"))
    {
        window->PageControl()->setCurrentWidget(window->TabMain());
        window->Panel().EditX()->clear();
        window->Panel().EditY()->clear();
        QTest::keyClicks(window->Panel().EditX(), x);
        QTest::keyClicks(window->Panel().EditY(), y);
        QTest::mouseClick(window->Panel().ButtonCalc(), Qt::LeftButton);
        ASSERT_TRUE(messages.messages.empty()) << S(messages.messages[0].text);
        window->PageControl()->setCurrentWidget(&window->Map());
    }

    // The page's state as it reports it (RabinekuMap.state()).
    QJsonObject State()
    {
        auto *view = dynamic_cast<WebEngineBrowserControl *>(window->Map().Browser());
        QString answer;
        bool done = false;
        view->page()->runJavaScript(QStringLiteral("JSON.stringify(RabinekuMap.state())"),
                                    [&](const QVariant &v) {
                                        answer = v.toString();
                                        done = true;
                                    });
        EXPECT_TRUE(WaitFor([&] { return done; }, 10000));
        return QJsonDocument::fromJson(answer.toUtf8()).object();
    }

    ResultGrid *Grid() const { return window->Results().Grid(); }
    QString Cell(int row, int column) const
    {
        return Grid()->CellText(row, column);
    }

    // The colour the grid gives a row by its rank and total cells.
    QString GridColour(int row) const
    {
        if (Cell(row, 12).isEmpty())
            return QStringLiteral("#a0a0a0");
        const QString rank = Cell(row, 13);
        if (rank == QLatin1String("1"))
            return QStringLiteral("#ff0000");
        if (rank == QLatin1String("2"))
            return QStringLiteral("#ffc828");
        if (rank == QLatin1String("3"))
            return QStringLiteral("#ffff00");
        return QStringLiteral("#d9ffff");
    }

    // Waits until the page shows as many markers as the grid has rows, each on its row's site
    // (the site's X/Y through the program's conversion) in its row's colour, names matching.
    void ExpectMarkersMatchGrid(const char *when)
    {
        SCOPED_TRACE(when);
        CDisplayCalcResultList *list = window->Results().ResultList();
        ASSERT_NE(list, nullptr);
        const int rows = Grid()->rowCount();
        ASSERT_GT(rows, 3);
        QJsonArray sites;
        // The page takes the rows a moment after the grid.
        ASSERT_TRUE(WaitFor(
            [&] {
                sites = State().value(QStringLiteral("sites")).toArray();
                if (sites.size() != rows)
                    return false;
                for (int r = 0; r < rows; ++r)
                    if (!sites[r]
                             .toObject()
                             .value(QStringLiteral("tooltip"))
                             .toString()
                             .startsWith(Cell(r, 1) + '\n') ||
                        sites[r].toObject().value(QStringLiteral("fill")).toString() !=
                            GridColour(r))
                        return false;
                return true;
            },
            10000))
            << "markers " << sites.size() << ", rows " << rows;
        for (int r = 0; r < rows; ++r) {
            const QJsonObject site = sites[r].toObject();
            const CDisplayCalcResultData *row = list->FindByName(Cell(r, 1));
            ASSERT_NE(row, nullptr) << S(Cell(r, 1));
            double latitude = 0;
            double longitude = 0;
            CalculationRun::LatitudeLongitude(row->GetSiteX(), row->GetSiteY(), latitude,
                                              longitude);
            EXPECT_EQ(site.value(QStringLiteral("row")).toInt(), r + 1);
            EXPECT_NEAR(site.value(QStringLiteral("lat")).toDouble(), latitude, 1e-12) << r;
            EXPECT_NEAR(site.value(QStringLiteral("lon")).toDouble(), longitude, 1e-12) << r;
        }
    }

    // The grid row of a marker that lies clear of every other marker (pixels), so a click on
    // its centre hits only it; 0 when there is none.
    int ClearMarker(const QJsonArray &sites, int width, int height) const
    {
        for (int i = 1; i < sites.size(); ++i) { // not row 1: it is selected already
            const QJsonObject a = sites[i].toObject();
            const double x = a.value(QStringLiteral("x")).toDouble(),
                         y = a.value(QStringLiteral("y")).toDouble();
            if (x < 40 || y < 40 || x > width - 40 || y > height - 40)
                continue;
            bool clear = true;
            for (int j = 0; j < sites.size() && clear; ++j) {
                const QJsonObject b = sites[j].toObject();
                clear = j == i || std::hypot(b.value(QStringLiteral("x")).toDouble() - x,
                                             b.value(QStringLiteral("y")).toDouble() - y) > 24;
            }
            if (clear)
                return i + 1;
        }
        return 0;
    }

    RuntimeCopy runtime;
    RecordingMessageService messages;
    BlankTiles tiles;
    TileInterceptor interceptor;
    std::unique_ptr<TMainForm> window;
};

TEST_F(ResultMap, MarkersFollowEveryCalculationSortAndEdit)
{
    Start();
    Calculate();
    ExpectMarkersMatchGrid("after the calculation");

    QJsonObject state = State();
    const QJsonObject job = state.value(QStringLiteral("job")).toObject();
    double latitude = 0;
    double longitude = 0;
    CalculationRun::LatitudeLongitude(-150000, 30000, latitude, longitude);
    EXPECT_NEAR(job.value(QStringLiteral("lat")).toDouble(), latitude, 1e-12);
    EXPECT_NEAR(job.value(QStringLiteral("lon")).toDouble(), longitude, 1e-12);
    EXPECT_EQ(state.value(QStringLiteral("reachMetres")).toDouble(), 60000.0);
    // The tiles come from the address in the web definitions, with its credit; the stand-in's
    // blank tiles load, so no notice.
    ASSERT_TRUE(WaitFor([&] { return tiles.served > 0; }));
    for (const QString &url : interceptor.images)
        EXPECT_TRUE(url.startsWith(QLatin1String("https://cyberjapandata.gsi.go.jp/xyz/std/")))
            << S(url);
    EXPECT_TRUE(state.value(QStringLiteral("attribution"))
                    .toString()
                    .contains(QStringLiteral("地理院タイル")));
    QTest::qWait(300);
    EXPECT_EQ(State().value(QStringLiteral("notice")).toString(), QString())
        << "served " << tiles.served;

    // Ordered by distance: the same sites, their markers in the new row order.
    window->PageControl()->setCurrentWidget(&window->Results());
    const QString firstByAmount = Cell(0, 1);
    QTest::mouseClick(window->Results().RadioSortDistance(), Qt::LeftButton, {},
                      QPoint(6, window->Results().RadioSortDistance()->height() / 2));
    ASSERT_TRUE(window->Results().RadioSortDistance()->isChecked());
    ExpectMarkersMatchGrid("after ordering by distance");

    // Back by amount, then the cheapest site given a haul distance of 59.9 km: it loses its
    // first rank, and the markers' colours move with the ranks.
    QTest::mouseClick(window->Results().RadioSortAmount(), Qt::LeftButton, {},
                      QPoint(6, window->Results().RadioSortAmount()->height() / 2));
    ASSERT_EQ(Cell(0, 1), firstByAmount);
    Grid()->setCurrentCell(0, 3);
    auto *editor = qobject_cast<QLineEdit *>(Grid()->indexWidget(Grid()->model()->index(0, 3)));
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, QStringLiteral("59.9"));
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_NE(Cell(0, 1), firstByAmount);
    ExpectMarkersMatchGrid("after the edit");

    // A calculation elsewhere: a new job site, the markers of the new rows.
    Calculate(QStringLiteral("-120000"), QStringLiteral("10000"));
    ExpectMarkersMatchGrid("after a second calculation");
    CalculationRun::LatitudeLongitude(-120000, 10000, latitude, longitude);
    EXPECT_NEAR(
        State().value(QStringLiteral("job")).toObject().value(QStringLiteral("lat")).toDouble(),
        latitude, 1e-12);
}

TEST_F(ResultMap, AMarkerClickSelectsItsRowAndARowSelectionCentresTheMap)
{
    Start();
    Calculate();
    ExpectMarkersMatchGrid("after the calculation");
    // The grid's current cell in the haul-distance column (which centres the map on row 1): a
    // row chosen on the map opens no editor.
    window->PageControl()->setCurrentWidget(&window->Results());
    Grid()->setCurrentCell(0, 3);
    window->PageControl()->setCurrentWidget(&window->Map());
    ASSERT_TRUE(WaitFor([&] { return State().value(QStringLiteral("selected")).toInt() == 1; }));
    QJsonObject state = State();
    const int width = state.value(QStringLiteral("width")).toInt();
    const int height = state.value(QStringLiteral("height")).toInt();
    ASSERT_GT(width, 400);
    const int row = ClearMarker(state.value(QStringLiteral("sites")).toArray(), width, height);
    ASSERT_GT(row, 1) << "no marker lies clear of the others";
    const QJsonObject site = state.value(QStringLiteral("sites")).toArray()[row - 1].toObject();

    // The mouse over the marker shows its tooltip; a real click on its centre selects it.
    auto *view = dynamic_cast<WebEngineBrowserControl *>(window->Map().Browser());
    const QPoint at(qRound(site.value(QStringLiteral("x")).toDouble()),
                    qRound(site.value(QStringLiteral("y")).toDouble()));
    QTest::mouseMove(view->focusProxy(), at - QPoint(30, 30));
    QTest::mouseMove(view->focusProxy(), at);
    QString shownTooltip;
    EXPECT_TRUE(WaitFor(
        [&] {
            bool done = false;
            view->page()->runJavaScript(
                QStringLiteral("(function () { var t = document.querySelector('.leaflet-tooltip');"
                               " return t ? t.textContent : ''; })()"),
                [&](const QVariant &v) {
                    shownTooltip = v.toString();
                    done = true;
                });
            WaitFor([&] { return done; }, 5000);
            return !shownTooltip.isEmpty();
        },
        10000));
    EXPECT_EQ(shownTooltip, site.value(QStringLiteral("tooltip")).toString());
    EXPECT_TRUE(shownTooltip.startsWith(Cell(row - 1, 1) + QStringLiteral("\n合計：")))
        << S(shownTooltip);
    QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(WaitFor([&] { return window->Results().SelectedRow() == row; }, 10000))
        << "selected " << window->Results().SelectedRow() << ", clicked " << row;
    EXPECT_EQ(Grid()->currentRow(), row - 1);
    EXPECT_EQ(Grid()->currentColumn(), 1);
    EXPECT_EQ(Grid()->indexWidget(Grid()->model()->index(row - 1, 3)), nullptr);
    EXPECT_EQ(window->PageControl()->currentWidget(), &window->Map()); // the map stays in front
    // The page did not leave.
    EXPECT_EQ(window->Map().Browser()->LocationURL(), MapTab::PageAddress());

    // A row chosen in the grid: its marker moves to the middle of the map.
    const int other = row == 2 ? 3 : 2;
    const auto offCentre = [&](int r) {
        const QJsonObject s = State().value(QStringLiteral("sites")).toArray()[r - 1].toObject();
        return std::hypot(s.value(QStringLiteral("x")).toDouble() - width / 2.0,
                          s.value(QStringLiteral("y")).toDouble() - height / 2.0);
    };
    ASSERT_GT(offCentre(other), 10.0) << "the row's site is in the middle already";
    window->PageControl()->setCurrentWidget(&window->Results());
    Grid()->setCurrentCell(other - 1, 1);
    EXPECT_EQ(window->Results().SelectedRow(), other);
    window->PageControl()->setCurrentWidget(&window->Map());
    ASSERT_TRUE(WaitFor([&] { return offCentre(other) <= 2.0; }, 10000)) << offCentre(other);
    EXPECT_EQ(State().value(QStringLiteral("selected")).toInt(), other);
}

TEST_F(ResultMap, WithoutNetworkSitesAndCircleShowWithAOneLineNotice)
{
    interceptor.offline = true;
    Start();
    Calculate();
    ExpectMarkersMatchGrid("offline");
    QJsonObject state;
    ASSERT_TRUE(WaitFor([&] {
        state = State();
        return !state.value(QStringLiteral("notice")).toString().isEmpty();
    }));
    const QString notice = state.value(QStringLiteral("notice")).toString();
    EXPECT_FALSE(notice.contains(QLatin1Char('\n')));
    EXPECT_TRUE(notice.contains(QStringLiteral("背景地図を読み込めません"))) << S(notice);
    EXPECT_EQ(state.value(QStringLiteral("reachMetres")).toDouble(), 60000.0);
    EXPECT_FALSE(interceptor.images.isEmpty());

    // A job site with no site within reach: the grid's message, and the map keeps only the job
    // site and its circle.
    window->PageControl()->setCurrentWidget(window->TabMain());
    window->Panel().EditX()->clear();
    QTest::keyClicks(window->Panel().EditX(), QStringLiteral("-400000"));
    QTest::mouseClick(window->Panel().ButtonCalc(), Qt::LeftButton);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.startsWith(
        QStringLiteral("60km以内に登録された処分場が見つかりませんでした。")));
    ASSERT_TRUE(
        WaitFor([&] { return State().value(QStringLiteral("sites")).toArray().isEmpty(); }, 10000));
    double latitude = 0;
    double longitude = 0;
    CalculationRun::LatitudeLongitude(-400000, 30000, latitude, longitude);
    EXPECT_NEAR(
        State().value(QStringLiteral("job")).toObject().value(QStringLiteral("lat")).toDouble(),
        latitude, 1e-12);
}

// The map tab as drawn after a calculation: the first-ranked site's marker is red on screen,
// the second's orange. RABINEKU_MAP_SCREENSHOT names a PNG to write the window to (for looking
// at it; tests/map/screenshot.sh runs this under a virtual X display).
TEST_F(ResultMap, TheDrawnMapShowsTheRankColours)
{
    interceptor.offline = true;
    Start();
    Calculate();
    ExpectMarkersMatchGrid("after the calculation");
    QJsonObject state;
    ASSERT_TRUE(WaitFor([&] {
        state = State();
        return !state.value(QStringLiteral("notice")).toString().isEmpty();
    }));
    QTest::qWait(500); // the engine paints
    auto *view = dynamic_cast<WebEngineBrowserControl *>(window->Map().Browser());
    const QImage image = view->grab().toImage();
    const QString out = qEnvironmentVariable("RABINEKU_MAP_SCREENSHOT");
    if (!out.isEmpty()) {
        EXPECT_EQ(QProcess::execute(QStringLiteral("import"),
                                    {QStringLiteral("-window"), QStringLiteral("root"), out}),
                  0);
    }
    const QJsonArray sites = state.value(QStringLiteral("sites")).toArray();
    const struct {
        int row;
        QColor colour;
    } ranked[] = {{1, QColor(255, 0, 0)}, {2, QColor(255, 200, 40)}};
    for (const auto &r : ranked) {
        const QJsonObject site = sites[r.row - 1].toObject();
        const QPoint at(qRound(site.value(QStringLiteral("x")).toDouble()),
                        qRound(site.value(QStringLiteral("y")).toDouble()));
        const QColor drawn = image.pixelColor(at * image.devicePixelRatio());
        EXPECT_EQ(drawn.rgb(), r.colour.rgb()) << "row " << r.row << " drawn " << S(drawn.name());
    }
}

// An installation without the map library: the page says which file is missing, and the
// window works on.
TEST_F(ResultMap, WithoutTheMapLibraryThePageNamesTheMissingFile)
{
    ASSERT_TRUE(QFile::remove(runtime.Path() + QStringLiteral("leaflet/leaflet.js")));
    Start();
    Calculate();
    EXPECT_GT(Grid()->rowCount(), 3);
    QJsonObject state;
    ASSERT_TRUE(WaitFor([&] {
        state = State();
        return !state.isEmpty();
    }));
    EXPECT_TRUE(state.value(QStringLiteral("notice"))
                    .toString()
                    .contains(QStringLiteral("leaflet/leaflet.js")));
}

} // namespace
