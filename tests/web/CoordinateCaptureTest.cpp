// "座標取得" on the real engine: map pages served from a loopback server, the survey
// authority's conversion service replaced by a loopback stand-in answering in its XML form,
// the waits in virtual time.
#include "LoopbackHttpServer.h"
#include "RecordingMessageService.h"
#include "VirtualClock.h"
#include "WebEngineTestSupport.h"
#include "forms/capture/CoordinateCaptureAction.h"
#include "forms/capture/TBrowserAPIForm.h"
#include "geo/CCoordinatesConvert.h"
#include "platform/AppFolder.h"
#include "platform/Conversions.h"
#include "platform/ProgramClosing.h"
#include "web/BrowserWait.h"
#include "web/CWebDataDef.h"
#include "web/CoordinateConversion.h"
#include "webengine/WebEngineBrowserControl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A point of the stand-in's table: plane coordinates chosen by the test and their latitude
// and longitude by the program's own conversion, so that the service's answer for that
// latitude/longitude is known exactly.
struct Point {
    QString x; // northing, metres, as the service writes it
    QString y; // easting
    double latitude = 0.0;
    double longitude = 0.0;
};

Point PointAt(const char *x, const char *y)
{
    Point p{Q(x), Q(y)};
    CCoordinatesConvert().ConvertXYToLatLon(TextToDouble(p.x), TextToDouble(p.y), p.latitude,
                                            p.longitude);
    return p;
}

// A position as the survey map writes it in degrees, minutes and seconds (seconds to 6
// places, about 0.03 mm).
QString AsDms(double degrees)
{
    const double minutesTotal = (degrees - std::floor(degrees)) * 60.0;
    const double seconds = (minutesTotal - std::floor(minutesTotal)) * 60.0;
    return QStringLiteral("%1度%2分%3秒")
        .arg(static_cast<int>(std::floor(degrees)))
        .arg(static_cast<int>(std::floor(minutesTotal)))
        .arg(seconds, 0, 'f', 6);
}

QByteArray ReplyXml(const QString &x, const QString &y)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<ExportData>\n<OutputData>\n<publicX>%1</publicX>\n"
                          "<publicY>%2</publicY>\n<gridConv>0.1</gridConv>\n"
                          "<scaleFactor>0.9999</scaleFactor>\n</OutputData>\n</ExportData>\n")
        .arg(x, y)
        .toUtf8();
}

const QByteArray kErrMsgXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<ExportData>\n<ErrMsg>busy, try again</ErrMsg>\n</ExportData>\n";

// What the stand-in of the conversion service does with the requests, in order.
enum class Service { Answers,
                     ErrTwiceThenAnswers,
                     ErrAlways,
                     Malformed,
                     NoOutputData,
                     Silent };

// A BrowserControl that hands every call to the real engine and tells the test of each field
// read: the prefecture map fills its fields in only once it has drawn, which the test makes
// happen between two reads of the capture.
class ReadWatchingBrowser : public BrowserControl {
public:
    explicit ReadWatchingBrowser(WebEngineBrowserControl &engine)
        : engine_(engine) {}
    std::function<void(int readCount)> afterRead;
    int reads = 0;

    void Navigate(const QString &url) override { engine_.Navigate(url); }
    void GoBack() override { engine_.GoBack(); }
    void GoForward() override { engine_.GoForward(); }
    QString LocationURL() const override { return engine_.LocationURL(); }
    int ReadyState() const override { return engine_.ReadyState(); }
    bool Busy() const override { return engine_.Busy(); }
    std::optional<PageElement> FindElement(const QString &id) override
    {
        return engine_.FindElement(id);
    }
    std::optional<QString> ReadInputValue(const QString &id) override
    {
        const std::optional<QString> value = engine_.ReadInputValue(id);
        ++reads;
        if (afterRead)
            afterRead(reads);
        return value;
    }
    bool WriteInputValue(const QString &id, const QString &text) override
    {
        return engine_.WriteInputValue(id, text);
    }
    bool WriteInputChecked(const QString &id, bool checked) override
    {
        return engine_.WriteInputChecked(id, checked);
    }
    std::optional<QString> ReadBodyText() override { return engine_.ReadBodyText(); }

private:
    WebEngineBrowserControl &engine_;
};

class CoordinateCaptureOnEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        previousFolder = AppFolder();
        SetAppFolder(programFolder.path() + QLatin1Char('/'));
        WriteWebDefinitions();
        ReleaseWebDataDef();
        defs = GetWebDataDef(WebDataDefPath());

        auto *layout = new QVBoxLayout(&window);
        editX = new QLineEdit(&window);
        editY = new QLineEdit(&window);
        bidding = new WebEngineBrowserControl(&window);
        layout->addWidget(editX);
        layout->addWidget(editY);
        layout->addWidget(bidding);
        window.resize(800, 600);
        editX->setText(QStringLiteral("-1"));
        editY->setText(QStringLiteral("-2"));
    }

    void TearDown() override
    {
        ReleaseWebDataDef();
        SetAppFolder(previousFolder);
    }

    void WriteWebDefinitions()
    {
        QDir(programFolder.path()).mkpath(QStringLiteral("status"));
        const QString base = server.Url(QString());
        const QString text =
            Q("[URL]\r\n"
              "MieClickMaps=%1/mcm/\r\n"
              "CyberJapan=127.0.0.1:%2/gsi/\r\n"
              "[CyberJapanLat_get_lat_lon]\r\n"
              "%*l[^緯]緯度%*l[^0-9]%l[0-9.]%*l[^経]経度%*l[^0-9]%l[0-9.]\r\n"
              "緯度%*l[^0-9]%l[0-9.]%*l[^経]経度%*l[^0-9]%l[0-9.]\r\n"
              "%*l[^緯]緯度%*l[^0-9]%l[0-9度分秒.]%*l[^経]経度%*l[^0-9]%l[0-9度分秒.]\r\n"
              "[CyberJapanLat_set_api_lat_lon]\r\n"
              "left=%1/api/bl2xy?outputType=xml&refFrame=2&zone=6&latitude=\r\n"
              "center=&longitude=\r\n"
              "right=\r\n")
                .arg(base)
                .arg(server.Port());
        QFile file(WebDataDefPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF" + text.toUtf8()); // UTF-8 with its byte-order mark
    }

    LoopbackHttpServer::Response Serve(const LoopbackHttpServer::Request &request)
    {
        const QUrl url(QString::fromLatin1(request.target));
        const QString path = url.path();
        if (path.startsWith(QLatin1String("/api/")))
            return Convert(QUrlQuery(url));
        LoopbackHttpServer::Response response =
            LoopbackHttpServer::ServeFile(QStringLiteral(RABINEKU_WEB_FIXTURES "/capture"),
                                          "/" + path.section(QLatin1Char('/'), -1).toLatin1());
        if (path.startsWith(QLatin1String("/gsi/"))) {
            QString page = QString::fromUtf8(response.body);
            page.replace(QLatin1String("{LAT}"), QString::number(point.latitude, 'f', 9));
            page.replace(QLatin1String("{LON}"), QString::number(point.longitude, 'f', 9));
            page.replace(QLatin1String("{LATDMS}"), AsDms(point.latitude));
            page.replace(QLatin1String("{LONDMS}"), AsDms(point.longitude));
            response.body = page.toUtf8();
        }
        return response;
    }

    // The stand-in of the conversion service.
    LoopbackHttpServer::Response Convert(const QUrlQuery &query)
    {
        ++apiRequests;
        windowEnabledDuringRequest.push_back(window.isEnabled());
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == Q("APIの実行"))
                conversionWindowsSeen.push_back(w->geometry());
        LoopbackHttpServer::Response response;
        response.contentType = "application/xml; charset=utf-8";
        const bool err = service == Service::ErrAlways ||
                         (service == Service::ErrTwiceThenAnswers && apiRequests <= 2);
        if (service == Service::Silent) {
            response.neverAnswer = true;
        } else if (err) {
            response.body = kErrMsgXml;
        } else if (service == Service::Malformed) {
            response.body = "<?xml version=\"1.0\"?>\n<ExportData>\n<OutputData>\n"
                            "<publicX>-1</publicX>\n</ExportData>\n";
        } else if (service == Service::NoOutputData) {
            response.body =
                "<?xml version=\"1.0\"?>\n<ExportData>\n<Input>x</Input>\n</ExportData>\n";
        } else {
            // Within 1e-9 degree (0.1 mm) of the table's point: its X and Y.
            const double latitude = TextToDouble(query.queryItemValue(QStringLiteral("latitude")));
            const double longitude =
                TextToDouble(query.queryItemValue(QStringLiteral("longitude")));
            if (std::abs(latitude - point.latitude) < 1e-9 &&
                std::abs(longitude - point.longitude) < 1e-9)
                response.body = ReplyXml(point.x, point.y);
            else
                response.body = kErrMsgXml;
        }
        return response;
    }

    void Show(const char *page)
    {
        bidding->Navigate(server.Url(QString::fromLatin1(page)));
        ASSERT_TRUE(WaitFor([this] { return bidding->IsLoaded(); }));
        window.show();
    }

    // Presses "座標取得" with the given browser standing for the bidding browser.
    void Capture(BrowserControl *browser = nullptr)
    {
        CoordinateCaptureAction(&window, browser ? browser : bidding, editX, editY, defs,
                                [this](QWidget *parent, QWidget *&widget) -> BrowserControl * {
                                    auto *engine = new WebEngineBrowserControl(parent);
                                    widget = engine;
                                    return engine;
                                })
            .ButtonGetCoordClick();
    }

    // Request targets sent to the conversion service.
    std::vector<QByteArray> ApiTargets() const
    {
        std::vector<QByteArray> out;
        for (const auto &r : server.requests)
            if (r.target.startsWith("/api/"))
                out.push_back(r.target);
        return out;
    }

    QTemporaryDir programFolder;
    QString previousFolder;
    LoopbackHttpServer server{[this](const LoopbackHttpServer::Request &r) { return Serve(r); }};
    boost::shared_ptr<CWebDataDef> defs;
    QWidget window;
    QLineEdit *editX = nullptr;
    QLineEdit *editY = nullptr;
    WebEngineBrowserControl *bidding = nullptr;
    RecordingMessageService messages;

    Point point = PointAt("-130000.1234", "20000.5678");
    Service service = Service::Answers;
    int apiRequests = 0;
    std::vector<bool> windowEnabledDuringRequest;
    std::vector<QRect> conversionWindowsSeen;
};

const QString kInvalidPage = Q("国土地理院か三重クイックマップスの地図が表示されている状態で\r\n"
                               "「座標取得」ボタンを押してください。");

} // namespace

// The prefecture map: y2 (northing) reads 0 at first, the map fills it in after the first
// pair of reads; the second pair gives the fields.
TEST_F(CoordinateCaptureOnEngine, PrefectureMapReadAgainUntilFilledIn)
{
    Show("/mcm/mcm-map.html");
    ReadWatchingBrowser watched(*bidding);
    watched.afterRead = [this](int reads) {
        if (reads != 2)
            return;
        bool done = false;
        bidding->page()->runJavaScript(QStringLiteral("fillIn(); 1"),
                                       [&done](const QVariant &) { done = true; });
        WaitFor([&done] { return done; });
    };
    const VirtualClock clock(10);
    Capture(&watched);
    EXPECT_EQ(watched.reads, 4);
    EXPECT_EQ(editX->text(), Q("-130000.5"));
    EXPECT_EQ(editY->text(), Q("20000.25"));
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(ApiTargets().empty()); // no further case is tried
    EXPECT_TRUE(clock.waits.empty());
    EXPECT_TRUE(window.isEnabled());
}

// Still 0 after three reads: the message, the fields as they were.
TEST_F(CoordinateCaptureOnEngine, PrefectureMapStillEmptyAfterThreeReads)
{
    Show("/mcm/mcm-map.html");
    ReadWatchingBrowser watched(*bidding);
    const VirtualClock clock(10);
    Capture(&watched);
    EXPECT_EQ(watched.reads, 6);
    EXPECT_EQ(editX->text(), Q("-1"));
    EXPECT_EQ(editY->text(), Q("-2"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("座標取得失敗"));
    EXPECT_EQ(messages.messages[0].text,
              Q("座標取得に失敗しました。\r\n再度「座標取得」ボタンをクリックしてください。"));
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(window.isEnabled());
}

// A field that is not a number ends the capture at the standard error handler.
TEST_F(CoordinateCaptureOnEngine, PrefectureMapFieldThatIsNoNumber)
{
    Show("/mcm/mcm-text.html");
    Capture();
    EXPECT_EQ(editX->text(), Q("-1"));
    EXPECT_EQ(editY->text(), Q("-2"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(messages.messages[0].text.contains(Q("計測中")))
        << messages.messages[0].text.toStdString();
    EXPECT_TRUE(window.isEnabled());
}

// Survey pages: the latitude and longitude of the page go to the service, its X and Y into the
// fields. Each page is matched by a different line of the patterns.
TEST_F(CoordinateCaptureOnEngine, SurveyMapPagesConvertedByTheService)
{
    const struct {
        const char *page;
        const char *why;
    } pages[] = {
        {"/gsi/gsi-decimal.html", "the first pattern line"},
        {"/gsi/gsi-label-first.html", "only the second pattern line: the text starts with 緯度"},
        {"/gsi/gsi-dms.html", "degrees, minutes and seconds: not the first line's 34 and 136"},
    };
    for (const auto &p : pages) {
        SCOPED_TRACE(p.why);
        editX->setText(QStringLiteral("-1"));
        editY->setText(QStringLiteral("-2"));
        server.requests.clear();
        conversionWindowsSeen.clear();
        Show(p.page);
        const VirtualClock clock(10);
        Capture();
        EXPECT_TRUE(messages.messages.empty());
        ASSERT_EQ(ApiTargets().size(), 1u);
        EXPECT_EQ(editX->text(), point.x);
        EXPECT_EQ(editY->text(), point.y);
        EXPECT_TRUE(clock.waits.empty());
        EXPECT_EQ(clock.bounds, std::vector<int>{PageLoadBoundMs});
        EXPECT_TRUE(window.isEnabled());
        // The conversion window was up while the service was asked, as designed.
        ASSERT_EQ(conversionWindowsSeen.size(), 1u);
        EXPECT_EQ(conversionWindowsSeen[0].size(),
                  QSize(TBrowserAPIForm::kClientWidth, TBrowserAPIForm::kClientHeight));
    }
    EXPECT_EQ(windowEnabledDuringRequest, std::vector<bool>(3, false));
    EXPECT_TRUE(QApplication::topLevelWidgets().size() >= 1);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_NE(w->windowTitle(), Q("APIの実行")) << "the conversion window is destroyed";
}

// The service's behaviours: what the fields, the waits and the messages show after each.
TEST_F(CoordinateCaptureOnEngine, ConversionServiceBehaviours)
{
    const QString errorStart = Q("座標変換サービス");
    const struct {
        const char *name;
        Service service;
        int requests;
        std::vector<int> waits;
        bool fieldsSet;    // to the service's X/Y (or empty texts without OutputData)
        const char *error; // part of the standard error message; nullptr: no message
    } cases[] = {
        {"ErrMsg twice, then a reply",
         Service::ErrTwiceThenAnswers,
         3,
         {5000, 5000},
         true,
         nullptr},
        {"ErrMsg five times",
         Service::ErrAlways,
         5,
         {5000, 5000, 5000, 5000, 5000},
         false,
         "5回の問い合わせがすべてエラー（ErrMsg）でした。"},
        {"malformed XML", Service::Malformed, 1, {}, false, "応答を読み取れませんでした"},
        {"no OutputData", Service::NoOutputData, 1, {}, true, nullptr},
        {"never answering", Service::Silent, 1, {}, false, "応答しませんでした"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        service = c.service;
        apiRequests = 0;
        messages.messages.clear();
        server.requests.clear();
        editX->setText(QStringLiteral("-1"));
        editY->setText(QStringLiteral("-2"));
        Show("/gsi/gsi-decimal.html");
        const VirtualClock clock(10);
        Capture();
        EXPECT_EQ(apiRequests, c.requests);
        EXPECT_EQ(clock.waits, c.waits);
        for (int bound : clock.bounds)
            EXPECT_EQ(bound, PageLoadBoundMs);
        EXPECT_TRUE(window.isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the busy cursor is gone
        if (c.fieldsSet) {
            const bool noOutput = c.service == Service::NoOutputData;
            EXPECT_EQ(editX->text(), noOutput ? QString() : point.x);
            EXPECT_EQ(editY->text(), noOutput ? QString() : point.y);
        } else {
            EXPECT_EQ(editX->text(), Q("-1"));
            EXPECT_EQ(editY->text(), Q("-2"));
        }
        if (c.error) {
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0].icon, MessageIcon::Error);
            EXPECT_EQ(messages.messages[0].caption, Q("座標の変換に失敗"));
            EXPECT_TRUE(messages.messages[0].text.startsWith(errorStart));
            EXPECT_TRUE(messages.messages[0].text.contains(Q(c.error)))
                << messages.messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(messages.messages.empty());
        }
    }
}

// The program closed while the conversion service keeps the capture waiting: the capture ends
// at once, without a message, the fields as they were, the window usable, the conversion
// window gone.
TEST_F(CoordinateCaptureOnEngine, ClosingTheProgramEndsAWaitingCapture)
{
    service = Service::Silent;
    Show("/gsi/gsi-decimal.html");
    QTimer closing;
    closing.setSingleShot(true);
    QObject::connect(&closing, &QTimer::timeout, [this, &closing] {
        if (apiRequests > 0)
            BeginProgramClosing(); // what the main window's confirmed close does
        else
            closing.start(10);
    });
    closing.start(10);
    QElapsedTimer took;
    took.start();
    Capture();
    const bool wasClosing = IsProgramClosing();
    ResetProgramClosing();
    EXPECT_TRUE(wasClosing);
    EXPECT_LT(took.elapsed(), 10000);
    EXPECT_EQ(apiRequests, 1);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(editX->text(), Q("-1"));
    EXPECT_EQ(editY->text(), Q("-2"));
    EXPECT_TRUE(window.isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_NE(w->windowTitle(), Q("APIの実行"));
}

// Every request: one line, with the page's latitude and longitude.
TEST_F(CoordinateCaptureOnEngine, RequestCarriesNoLineBreaks)
{
    const VirtualClock clock(10);
    // Values as a pattern with line breaks in its scan set would take them from the page.
    const QString latitude = QString::number(point.latitude, 'f', 9);
    TBrowserAPIForm form(&window, latitude.left(6) + QStringLiteral("\r\n") + latitude.mid(6),
                         QStringLiteral("\r\n") + QString::number(point.longitude, 'f', 9), defs,
                         [](QWidget *parent, QWidget *&widget) -> BrowserControl * {
                             auto *engine = new WebEngineBrowserControl(parent);
                             widget = engine;
                             return engine;
                         });
    form.Show();
    ASSERT_EQ(ApiTargets().size(), 1u);
    const QByteArray target = ApiTargets()[0];
    EXPECT_FALSE(target.contains("%0D") || target.contains("%0A") || target.contains('\r') ||
                 target.contains('\n'))
        << target.toStdString();
    const QUrlQuery query(QUrl(QString::fromLatin1(target)));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("latitude")),
              QString::number(point.latitude, 'f', 9));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("longitude")),
              QString::number(point.longitude, 'f', 9));
    EXPECT_EQ(form.GetPublicX(), point.x);
    EXPECT_EQ(form.GetPublicY(), point.y);
    EXPECT_EQ(form.windowTitle(), Q("APIの実行"));
    EXPECT_EQ(form.pos(), QPoint(0, 0));
}

// Neither map shown (and no survey map in another window, which this platform cannot list).
TEST_F(CoordinateCaptureOnEngine, NeitherMapShown)
{
    Show("/other/other.html");
    Capture();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("無効なページ"));
    EXPECT_EQ(messages.messages[0].text, kInvalidPage);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(editX->text(), Q("-1"));
    EXPECT_TRUE(ApiTargets().empty());
    EXPECT_TRUE(window.isEnabled());
}

// A survey page without coordinates: the message for a failed page scan.
TEST_F(CoordinateCaptureOnEngine, SurveyMapWithoutCoordinates)
{
    Show("/gsi/gsi-none.html");
    Capture();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("情報の取得に失敗"));
    EXPECT_EQ(messages.messages[0].text, Q("ＨＰからの緯度経度の取得に失敗しました。"));
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(ApiTargets().empty());
    EXPECT_TRUE(window.isEnabled());
}

namespace {

// A clock of virtual time that, at the first pause of the program, lets real time pass for the
// windows to paint and has the whole screen written to a PNG.
class ScreenshotClock final : public Clock {
public:
    explicit ScreenshotClock(QString path)
        : path_(std::move(path)), previous_(&AppClock())
    {
        SetAppClock(this);
    }
    ~ScreenshotClock() override { SetAppClock(previous_); }
    qint64 NowMs() override { return now_; }
    void Wait(int ms) override
    {
        if (!taken) {
            WaitFor([] { return false; }, 2000); // real time: the pages paint
            taken =
                QProcess::execute(QStringLiteral("import"),
                                  {QStringLiteral("-window"), QStringLiteral("root"), path_}) == 0;
        }
        now_ += ms;
    }
    bool WaitUntil(const std::function<bool()> &condition, int boundMs) override
    {
        return WaitFor(condition, boundMs);
    }
    bool taken = false;

private:
    QString path_;
    Clock *previous_;
    qint64 now_ = 0;
};

} // namespace

// Run under a virtual X display with RABINEKU_SCREENSHOT naming the PNG to write: the window
// "APIの実行" at (0, 0) over the disabled main window, showing the service's "ErrMsg" reply
// during the pause before the second request.
TEST_F(CoordinateCaptureOnEngine, ConversionWindowScreenshot)
{
    const QString path = qEnvironmentVariable("RABINEKU_SCREENSHOT");
    if (path.isEmpty() || QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "only under an X display, with RABINEKU_SCREENSHOT set";
    service = Service::ErrTwiceThenAnswers;
    window.move(100, 100);
    Show("/gsi/gsi-decimal.html");
    ScreenshotClock clock(path);
    Capture();
    EXPECT_TRUE(clock.taken);
    EXPECT_EQ(editX->text(), point.x);
}
