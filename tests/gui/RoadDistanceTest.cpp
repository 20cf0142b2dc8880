// Road distances in the main window on the shipped data, with a scripted route page and the
// clock in virtual time: the send and read-back handlers, the double click on a row, and the
// lowest-price run with its messages, its dialog and the window enabled again on every path.
#include "GuiTestSupport.h"
#include "estimate/CalculationRun.h"
#include "VirtualClock.h"
#include "calc/COutputDataManager.h"
#include "estimate/ConditionModel.h"
#include "forms/TMainForm.h"
#include "forms/bidding/BiddingPane.h"
#include "forms/distances/RouteTab.h"
#include "web/WebAddress.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/results/TResultsTab.h"
#include "forms/distances/ApiKeyDialog.h"
#include "forms/distances/LowestPriceRun.h"
#include "forms/distances/RoutePageController.h"
#include "forms/distances/TWaitCalcDialogForm.h"
#include "geo/CCoordinatesConvert.h"
#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/ProgramClosing.h"
#include "web/MapsApiKey.h"
#include "web/RoutePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include "forms/results/ResultGrid.h"
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The job site of the results-tab tests: many sites within reach.
constexpr double kJobX = -150000;
constexpr double kJobY = 30000;

struct Message {
    QString caption;
    QString text;
    MessageIcon icon;
};

class RoadDistance : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = MakeStartedWindow(browsers.Factory());
        // The bidding browser, the route page's, then the map tab's.
        ASSERT_GE(browsers.made.size(), 2u);
        route = browsers.made[1].get();
        routeUrl = ResolveWebAddress(Q("route.html"));
        FakeBrowserControl::Page page;
        for (const QString &id : {RoutePage::IdStartLat, RoutePage::IdStartLng, RoutePage::IdEndLat,
                                  RoutePage::IdEndLng, RoutePage::IdDistance, RoutePage::IdNoticeKind})
            page.elements[id] = {};
        page.elements[RoutePage::IdHand] = {Q("INPUT"), Q("checkbox"), {}, true};
        route->pages[routeUrl] = page;
        // calcRoute answers the road distance scripted for the site being sent, or nothing.
        route->onScript = [this](FakeBrowserControl &browser, const QString &) {
            const QString site = window->Results().ResultList()->At(window->Results().SelectedRow())->GetName();
            sent.push_back(site);
            if (onSend)
                onSend();
            if (failing.count(site)) {
                if (!failureKind.isEmpty())
                    browser.Document().elements[RoutePage::IdNoticeKind].value = failureKind;
                return;
            }
            const double straight =
                window->Results().ResultList()->At(window->Results().SelectedRow())->GetStraightDistance();
            browser.Document().elements[RoutePage::IdDistance].value =
                FloatToText(RoadKm(straight)) + Q("km");
        };
        window->FormActivate(); // loads the route page once
        window->Panel().EditX()->setText(FloatToText(kJobX));
        window->Panel().EditY()->setText(FloatToText(kJobY));
        Calculate();
    }

    void TearDown() override { ResetProgramClosing(); }

    // Road distance of a site: a third longer than the straight line, to 0.1 km.
    static double RoadKm(double straight) { return std::round(straight * 13.0) / 10.0; }

    void Calculate()
    {
        CalcConditions conditions;
        conditions.method = kBugakariMethod;
        conditions.district = 3;
        CalculationRun run(*window->OutputData());
        run.SetConditions(conditions);
        run.SetJobSite(kJobX, kJobY);
        window->Results().ShowResults(false);
    }

    QString Cell(int row, int column) const
    {
        return window->Results().Grid()->CellText(row, column);
    }
    int RowOf(const QString &name) const
    {
        for (int r = 0; r < window->Results().Grid()->rowCount(); ++r)
            if (Cell(r, 1) == name)
                return r;
        return -1;
    }
    std::vector<Message> Messages() const
    {
        std::vector<Message> out;
        for (const auto &m : messages.messages)
            out.push_back({m.caption, m.text, m.icon});
        return out;
    }
    RoutePageController *Controller() const { return window->findChild<RoutePageController *>(); }

    QString FieldOnPage(const QString &id) { return route->Document().elements[id].value; }

    // The route page offers the request for many sites: each site named in failTogether gets
    // no distance that way; refuseTogether refuses the request as a whole.
    void OfferTogether()
    {
        for (FakeBrowserControl::Page *page : {&route->pages[routeUrl], &route->Document()}) {
            page->elements[RoutePage::IdMatrixEnds] = {};
            page->elements[RoutePage::IdMatrixResult] = {};
        }
        std::map<QString, const CDisplayCalcResultData *> byPosition;
        for (int r = 1; r <= window->Results().ResultList()->Count(); ++r) {
            const CDisplayCalcResultData *site = window->Results().ResultList()->At(r);
            double lat = 0, lng = 0;
            CCoordinatesConvert().ConvertXYToLatLon(site->GetSiteX(), site->GetSiteY(), lat, lng);
            byPosition[FloatToText(lat) + Q(",") + FloatToText(lng)] = site;
        }
        auto single = route->onScript;
        route->onScript = [this, single, byPosition](FakeBrowserControl &browser,
                                                     const QString &script) {
            if (script != Q("calcRouteMatrix()"))
                return single(browser, script);
            const QString ends = browser.Document().elements[RoutePage::IdMatrixEnds].value;
            QStringList items;
            QStringList names;
            for (const QString &pair : ends.mid(2, ends.size() - 4).split(Q("],["))) {
                const CDisplayCalcResultData *site = byPosition.at(pair);
                names.append(site->GetName());
                items.append(failTogether.count(site->GetName())
                                 ? QString()
                                 : FloatToText(RoadKm(site->GetStraightDistance())) + Q("km"));
            }
            together.push_back(names);
            browser.Document().elements[RoutePage::IdMatrixResult].value =
                refuseTogether
                    ? Q(R"({"status":"failed"})")
                    : Q(R"({"status":"ok","items":[")") + items.join(Q(R"(",")")) + Q(R"("]})");
        };
    }

    RuntimeCopy runtime;
    FakeBrowsers browsers;
    RecordingMessageService messages;
    VirtualClock clock;
    std::unique_ptr<TMainForm> window;
    FakeBrowserControl *route = nullptr;
    QString routeUrl;
    std::set<QString> failing;      // sites whose route the page never finds
    QString failureKind;            // what the page then says why ("nokey", ...), or nothing
    std::vector<QString> sent;      // sites sent to the page, in order
    std::function<void()> onSend;   // runs as the page is asked for a route
    std::set<QString> failTogether; // sites without a distance in a request for many
    bool refuseTogether = false;
    std::vector<QStringList> together; // sites of each request for many, in order
};

} // namespace

TEST_F(RoadDistance, SendWritesBothPositionsAndReadBackRepricesTheRow)
{
    window->Results().Grid()->setCurrentCell(2, 1);
    ASSERT_EQ(window->Results().SelectedRow(), 3);
    const CDisplayCalcResultData *site = window->Results().ResultList()->At(3);
    const QString name = site->GetName();
    const double straight = site->GetStraightDistance();
    double siteLat = 0, siteLng = 0, jobLat = 0, jobLng = 0;
    CCoordinatesConvert().ConvertXYToLatLon(site->GetSiteX(), site->GetSiteY(), siteLat, siteLng);
    CCoordinatesConvert().ConvertXYToLatLon(kJobX, kJobY, jobLat, jobLng);
    const size_t loadsBefore = route->navigations.size();

    window->Results().ButtonSendLaLo()->click();
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(route->navigations.size(), loadsBefore + 1); // no reload before the first send
    EXPECT_EQ(route->scripts, (std::vector<QString>{Q("calcRoute()")}));
    EXPECT_EQ(FieldOnPage(RoutePage::IdStartLat), FloatToText(jobLat));
    EXPECT_EQ(FieldOnPage(RoutePage::IdStartLng), FloatToText(jobLng));
    EXPECT_EQ(FieldOnPage(RoutePage::IdEndLat), FloatToText(siteLat));
    EXPECT_EQ(FieldOnPage(RoutePage::IdEndLng), FloatToText(siteLng));
    EXPECT_FALSE(route->Document().elements[RoutePage::IdHand].checked);
    EXPECT_EQ(clock.waits, (std::vector<int>{500}));
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabGoogleMap());
    EXPECT_TRUE(window->Route().ButtonGetDistance()->isEnabled());
    EXPECT_TRUE(Controller()->RouteSent());

    window->Route().ButtonGetDistance()->click();
    EXPECT_TRUE(messages.messages.empty());
    const int row = RowOf(name);
    ASSERT_GE(row, 0);
    EXPECT_EQ(Cell(row, 3), FloatToText(RoadKm(straight)));
    EXPECT_EQ(Cell(row, 4), FloatToText(RoadKm(straight))); // the confirmed distance follows
    EXPECT_EQ(window->Results().ResultList()->FindByName(name)->GetHaulDistance(), RoadKm(straight));
    EXPECT_EQ(window->Results().SelectedRow(), row + 1); // the site stays selected where it moved
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabCalcResult());

    // A second send loads a fresh page first.
    window->Results().ButtonSendLaLo()->click();
    EXPECT_EQ(route->navigations.size(), loadsBefore + 3);
    EXPECT_EQ(route->navigations[loadsBefore + 1], routeUrl);
}

TEST_F(RoadDistance, DoubleClickOnARowSendsThatRow)
{
    window->resize(TMainForm::kClientWidth, TMainForm::kClientHeight);
    window->show();
    window->PageControl()->setCurrentWidget(window->TabCalcResult());
    Settle();
    ResultGrid *grid = window->Results().Grid();
    // A double click as the mouse gives it: press, release, double click, release.
    const auto doubleClick = [grid](int row, int column) {
        const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(4, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], Cell(4, 1));
    window->PageControl()->setCurrentWidget(window->TabCalcResult());
    Settle();
    doubleClick(1, 3); // the editable haul distance only edits
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(RoadDistance, RefusalsAndFailuresOfTheHandlers)
{
    // No row selected: the message, nothing sent, the read button as it was.
    window->Results().SetSelectedRowNumber(0);
    window->Route().ButtonGetDistance()->setEnabled(false);
    window->Results().ButtonSendLaLo()->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("行の未選択"));
    EXPECT_EQ(messages.messages[0].text, Q("座標を送りたい処分場の\r\n行を選択してください。"));
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(route->scripts.empty());
    EXPECT_FALSE(window->Route().ButtonGetDistance()->isEnabled());
    window->Route().ButtonGetDistance()->setEnabled(true);

    // A page that never shows a distance: ten reads, the message, the results tab.
    window->Results().Grid()->setCurrentCell(0, 1);
    failing.insert(Cell(0, 1));
    window->Results().ButtonSendLaLo()->click();
    clock.waits.clear();
    messages.messages.clear();
    window->Route().ButtonGetDistance()->click();
    EXPECT_EQ(clock.waits, std::vector<int>(10, 300));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("距離の計算に失敗"));
    EXPECT_EQ(messages.messages[0].text, Q("距離の計算に失敗しました。\r\n再度「GoogleMapsサイトを"
                                           "開き、座標情報を送る」ボタンをクリックしてください。"));
    EXPECT_EQ(Cell(0, 3), Q("0"));
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabCalcResult());

    // Quiet when the lowest-price run asks: no message, the tab stays.
    messages.messages.clear();
    window->PageControl()->setCurrentWidget(window->TabGoogleMap());
    auto *controller = Controller();
    ASSERT_NE(controller, nullptr);
    controller->ButtonSendLaLoClick(true);
    controller->ButtonGetDistanceClick(true);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabGoogleMap());
    EXPECT_EQ(Cell(0, 3), Q("0"));

    // Bad job-site text: the conversion error ends the send, the read button stays disabled.
    window->Panel().EditX()->setText(Q("abc"));
    EXPECT_THROW(Controller()->ButtonSendLaLoClick(false), ConversionError);
    EXPECT_FALSE(window->Route().ButtonGetDistance()->isEnabled());
}

TEST_F(RoadDistance, ReadWithoutAnyPageAsksForASendFirst)
{
    // A window whose route browser never loaded anything (not yet activated): no address.
    const auto other = MakeStartedWindow(browsers.Factory());
    other->Route().ButtonGetDistance()->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("距離の取得に失敗"));
    EXPECT_EQ(messages.messages[0].text, Q("先に計算結果から処分場の座標を\r\nGoogleMapsサイト上へ"
                                           "送り、\r\n距離を取得してください。"));
    EXPECT_EQ(other->PageControl()->currentWidget(), other->TabCalcResult());
}

TEST_F(RoadDistance, LowestPriceRunGivesTheTopRowsRoadDistances)
{
    window->Results().RadioSortDistance()->setChecked(true); // the run orders by amount itself
    window->Results().EditGetLowest()->setText(Q("3"));
    messages.answers.push_back(MessageAnswer::Yes);
    bool sawDialog = false;
    onSend = [&] {
        auto *run = window->findChild<LowestPriceRun *>();
        sawDialog = run && run->Dialog() && run->Dialog()->isVisible() && !window->isEnabled() &&
                    run->Dialog()->windowTitle() == Q("計算中");
    };
    window->Results().BitBtnGetLowest()->click();

    EXPECT_TRUE(sawDialog);
    EXPECT_TRUE(window->Results().RadioSortAmount()->isChecked());
    EXPECT_EQ(window->Results().Order(), SortMode::ByAmount);
    for (int r = 0; r < 3; ++r) {
        EXPECT_NE(Cell(r, 3), Q("0")) << r;
        EXPECT_EQ(Cell(r, 13), QString::number(r + 1)); // ranks follow the new totals
    }
    // Every send pauses 500 ms; the reads find the distance at once.
    EXPECT_EQ(clock.waits, std::vector<int>(sent.size(), 500));
    const qint64 seconds = static_cast<qint64>(sent.size()) * 500 / 1000;
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].caption, Q("確認"));
    EXPECT_EQ(messages.messages[0].text,
              Q("計算結果の上位　3　件の距離が\r\n道のり距離に置き換わるまで\r\n距離を取得し続け、"
                "\r\n最安値を計算します。\r\n\r\n実行してもよろしいですか？"));
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(messages.messages[1].caption, Q("計算完了"));
    EXPECT_EQ(messages.messages[1].text,
              Q("計算が完了しました。\r\n所要時間：") + QString::number(seconds) + Q("秒"));
    EXPECT_EQ(messages.messages[1].icon, MessageIcon::Information);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->findChild<LowestPriceRun *>()->Dialog(), nullptr);
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabCalcResult());
}

TEST_F(RoadDistance, LowestPriceRunOverMoreRowsThanThereAreWorksOnAll)
{
    window->Results().EditGetLowest()->setText(Q("99999"));
    messages.answers.push_back(MessageAnswer::Yes);
    window->Results().BitBtnGetLowest()->click();
    const int rows = window->Results().Grid()->rowCount();
    ASSERT_GT(rows, 10);
    for (int r = 0; r < rows; ++r)
        EXPECT_NE(Cell(r, 3), Q("0")) << r;
    EXPECT_EQ(std::set<QString>(sent.begin(), sent.end()).size(), static_cast<size_t>(rows));
    // The question before the run says that all rows are taken, and asks for that many.
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.front().caption, Q("確認"));
    const QString all = QString::number(rows);
    EXPECT_TRUE(messages.messages.front().text.startsWith(
        Q("指定の 99999 件は表の行数より多いため、全 ") + all + Q(" 件を対象とします。\r\n\r\n計算結果の上位　") + all + Q("　件")))
        << messages.messages.front().text.toStdString();
    EXPECT_EQ(messages.messages.back().caption, Q("計算完了"));
}

TEST_F(RoadDistance, ASiteThatAlwaysFailsLeavesTheRunToComplete)
{
    // The site in row 2 never gets a route; every failure of it is followed by a success.
    const QString stubborn = Cell(1, 1);
    failing.insert(stubborn);
    window->Results().EditGetLowest()->setText(Q("4"));
    messages.answers.push_back(MessageAnswer::Yes);
    window->Results().BitBtnGetLowest()->click();
    EXPECT_EQ(messages.messages.back().caption, Q("計算完了"));
    EXPECT_EQ(Cell(RowOf(stubborn), 3), Q("0"));
    EXPECT_GE(std::count(sent.begin(), sent.end(), stubborn), 2);
    for (int r = 0; r < 4; ++r) {
        if (Cell(r, 1) != stubborn) {
            EXPECT_NE(Cell(r, 3), Q("0")) << r;
        }
    }
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(RoadDistance, ThreeFailuresInARowAbortTheRun)
{
    for (int r = 1; r <= 3; ++r)
        failing.insert(Cell(r, 1));
    window->Results().EditGetLowest()->setText(Q("6"));
    messages.answers.push_back(MessageAnswer::Yes);
    window->Results().BitBtnGetLowest()->click();
    // Row 1 succeeds and stays first; rows 2, 3 and 4 fail one after another.
    EXPECT_EQ(sent.size(), 4u);
    const Message last{messages.messages.back().caption, messages.messages.back().text,
                       messages.messages.back().icon};
    EXPECT_EQ(last.caption, Q("計算失敗"));
    // The page gave no reason: the routes did not arrive within the wait. The sites left
    // without a road distance are named.
    EXPECT_TRUE(last.text.startsWith(
        Q("最安値の計算に連続で失敗したため、\r\n処理を中断します。\r\n\r\nルート検索サービスの応答が遅く、"
          "待ち時間内に道のり距離が届きませんでした。\r\n時間をおいて再度実行してください。\r\n\r\n上位6件のうち、"
          "運搬距離が入ったのは1件です。\r\n道のり距離を取得できなかった処分場（直線距離のまま）：")))
        << last.text.toStdString();
    for (const QString &name : failing)
        EXPECT_TRUE(last.text.contains(Q("\r\n・") + name)) << name.toStdString();
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabCalcResult());
    EXPECT_EQ(last.icon, MessageIcon::Warning);
    EXPECT_NE(Cell(0, 3), Q("0")); // the distance read stays
    // Each failure read ten times, 300 ms apart.
    EXPECT_EQ(std::count(clock.waits.begin(), clock.waits.end(), 300), 30);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->findChild<LowestPriceRun *>()->Dialog(), nullptr);
}

TEST_F(RoadDistance, LowestPriceRunRefusesBadInputAndStopsOnNo)
{
    for (const char *field : {"0", "", "abc", "00"}) {
        SCOPED_TRACE(field);
        messages.messages.clear();
        window->Results().EditGetLowest()->setText(Q(field));
        window->Results().BitBtnGetLowest()->click();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].caption, Q("無効な値"));
        EXPECT_EQ(messages.messages[0].text, Q("件数の値が不正です。\r\n再度入力してください。"));
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
        EXPECT_EQ(window->Results().EditGetLowest()->text(), QString());
    }
    EXPECT_TRUE(sent.empty());

    // No to the confirmation: ordered by amount, nothing fetched.
    messages.messages.clear();
    window->Results().RadioSortDistance()->setChecked(true);
    window->Results().EditGetLowest()->setText(Q("3"));
    window->Results().BitBtnGetLowest()->click(); // no answer queued: No
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("確認"));
    EXPECT_TRUE(window->Results().RadioSortAmount()->isChecked());
    EXPECT_EQ(Cell(0, 13), Q("1"));
    EXPECT_EQ(Cell(1, 13), Q("2"));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(window->isEnabled());

    // No results at all: its own message, the main tab.
    messages.messages.clear();
    window->OutputData()->SetJobSiteCoordinates(0, 0, 0, 0); // no site within reach
    window->Results().ShowResults(false);
    messages.messages.clear();
    window->Results().BitBtnGetLowest()->click();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("無効な処理"));
    EXPECT_EQ(messages.messages[0].text,
              Q("表にデータがありません。\r\n先に計算を実行してください。"));
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabMain());
}

TEST_F(RoadDistance, AnErrorInTheRunStillEnablesTheWindow)
{
    window->Results().EditGetLowest()->setText(Q("3"));
    window->Panel().EditX()->setText(Q("not a number"));
    messages.answers.push_back(MessageAnswer::Yes);
    EXPECT_THROW(window->findChild<LowestPriceRun *>()->BitBtnGetLowestClick(), ConversionError);
    EXPECT_TRUE(window->isEnabled());
    EXPECT_EQ(window->findChild<LowestPriceRun *>()->Dialog(), nullptr);
}

TEST(WaitCalcDialog, SpinnerTurnsEveryHalfSecond)
{
    TWaitCalcDialogForm dialog;
    EXPECT_EQ(dialog.windowTitle(), Q("計算中"));
    // The designed 216 x 86 and a row below for "中止".
    EXPECT_EQ(dialog.size(), QSize(216, 120));
    EXPECT_EQ(dialog.ButtonStop->text(), Q("中止"));
    EXPECT_TRUE(dialog.ButtonStop->geometry().bottom() < dialog.height());
    EXPECT_EQ(dialog.Label1->text(), Q("最安値を算出しています。"));
    EXPECT_EQ(dialog.Label2->text(), Q("しばらくお待ちください．．．＼"));
    EXPECT_EQ(dialog.Timer->interval(), 500);
    EXPECT_TRUE(dialog.Timer->isActive());
    for (const char *glyph : {"│", "／", "─", "＼", "│"}) {
        dialog.TimerTimer();
        EXPECT_EQ(dialog.Label2->text(), Q("しばらくお待ちください．．．") + Q(glyph));
    }
}

TEST(ApiKeyDialogTest, StoresAPlausibleKeyAndRefusesOthers)
{
    RecordingMessageService messages;
    QTemporaryDir config;
    const MapsApiKeyStore store(config.path());
    ApiKeyDialog dialog(store);
    EXPECT_EQ(dialog.EditKey->echoMode(), QLineEdit::Password); // never shown on screen
    dialog.EditKey->setText(Q("too short"));
    EXPECT_FALSE(dialog.Save());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("APIキー設定"));
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_FALSE(
        messages.messages[0].text.contains(Q("too short"))); // the typed text is not repeated
    EXPECT_EQ(store.Read(), QString());

    const QString key = Q("AIzaGuiTest_key-0123456789abcdef");
    dialog.EditKey->setText(Q("  ") + key + Q(" "));
    EXPECT_TRUE(dialog.Save());
    EXPECT_EQ(store.Read(), key);
    EXPECT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(dialog.Remove());
    EXPECT_EQ(store.Read(), QString());
}

TEST_F(RoadDistance, ARoutePageThatDoesNotLoadEndsTheSendWithinItsBound)
{
    window->Results().Grid()->setCurrentCell(0, 1);
    Controller()->ButtonSendLaLoClick(true); // sent once: the next send reloads
    route->scripts.clear();
    route->completeLoads = false;
    clock.bounds.clear();
    window->Results().ButtonSendLaLo()->click();
    EXPECT_EQ(clock.bounds, (std::vector<int>{30000}));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("座標の送信に失敗"));
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(route->scripts.empty());
    EXPECT_TRUE(window->Route().ButtonGetDistance()->isEnabled());
    // In the lowest-price run the same failure is quiet.
    messages.messages.clear();
    Controller()->ButtonSendLaLoClick(true);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(RoadDistance, LowestPriceRunAsksForTheTopSitesTogether)
{
    OfferTogether();
    window->Results().EditGetLowest()->setText(Q("5"));
    messages.answers.push_back(MessageAnswer::Yes);
    QStringList topFive;
    for (int r = 0; r < 5; ++r)
        topFive.append(Cell(r, 1));
    window->Results().BitBtnGetLowest()->click();

    ASSERT_FALSE(together.empty());
    EXPECT_EQ(together[0], topFive); // the first request: the five cheapest by straight line
    EXPECT_TRUE(sent.empty());       // nothing was left to ask for alone
    for (int r = 0; r < 5; ++r)
        EXPECT_NE(Cell(r, 3), Q("0")) << r;
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(
        messages.messages[0].text,
        Q("計算結果の上位　5　件の距離が\r\n道のり距離に置き換わるまで\r\n距離を取得し続け、\r\n最"
          "安値を計算します。"
          "\r\n\r\n道のり距離は一括要求で取得します。\r\n最初の要求では 5 件の経路を求めます\r\n"
          "（経路1件ごとに地図サービスの料金がかかります）。\r\n\r\n実行してもよろしいですか？"));
    EXPECT_EQ(messages.messages[1].caption, Q("計算完了"));
    // No site was asked for twice together.
    std::set<QString> asked;
    size_t elements = 0;
    for (const QStringList &names : together) {
        asked.insert(names.begin(), names.end());
        elements += static_cast<size_t>(names.size());
    }
    EXPECT_EQ(asked.size(), elements);
}

TEST_F(RoadDistance, SitesMissingFromTheRequestAreRetriedAlone)
{
    OfferTogether();
    failTogether = {Cell(1, 1), Cell(3, 1)};
    window->Results().EditGetLowest()->setText(Q("5"));
    messages.answers.push_back(MessageAnswer::Yes);
    window->Results().BitBtnGetLowest()->click();
    // The two got their distances alone, each once.
    for (const QString &name : failTogether) {
        EXPECT_EQ(std::count(sent.begin(), sent.end(), name), 1) << name.toStdString();
        EXPECT_NE(Cell(RowOf(name), 3), Q("0"));
    }
    EXPECT_EQ(messages.messages.back().caption, Q("計算完了"));
}

TEST_F(RoadDistance, ARefusedRequestFallsBackToOneByOne)
{
    OfferTogether();
    refuseTogether = true;
    window->Results().EditGetLowest()->setText(Q("3"));
    messages.answers.push_back(MessageAnswer::Yes);
    window->Results().BitBtnGetLowest()->click();
    EXPECT_EQ(together.size(), 1u);
    EXPECT_GE(sent.size(), 3u);
    for (int r = 0; r < 3; ++r)
        EXPECT_NE(Cell(r, 3), Q("0")) << r;
    EXPECT_EQ(messages.messages.back().caption, Q("計算完了"));
}

TEST_F(RoadDistance, APageWithoutTheRequestKeepsTheOneByOneRunAndItsQuestion)
{
    window->Results().EditGetLowest()->setText(Q("3"));
    messages.answers.push_back(MessageAnswer::Yes);
    window->Results().BitBtnGetLowest()->click();
    EXPECT_TRUE(std::none_of(route->scripts.begin(), route->scripts.end(),
                             [](const QString &s) { return s.contains(Q("Matrix")); }));
    EXPECT_FALSE(messages.messages[0].text.contains(Q("一括")));
    EXPECT_GE(sent.size(), 3u);
}

TEST_F(RoadDistance, TheRoutePagesOwnReasonIsSaidAndItsNoticeStaysInView)
{
    const struct {
        const char *kind;
        RouteFailure failure;
    } cases[] = {
        {"nokey", RouteFailure::NoKey},
        {"badkey", RouteFailure::KeyRefused},
        {"noload", RouteFailure::LibraryNotLoaded},
        {"noroute", RouteFailure::NoRoute},
        {"failed", RouteFailure::RouteNotComputed},
    };
    window->Results().Grid()->setCurrentCell(0, 1);
    failing.insert(Cell(0, 1));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        failureKind = Q(c.kind);
        messages.messages.clear();
        window->Results().ButtonSendLaLo()->click();
        window->Route().ButtonGetDistance()->click();
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].caption, Q("距離の計算に失敗"));
        // Without a route, the site is named.
        const QString site = c.failure == RouteFailure::NoRoute ? Q("\r\n処分場：") + Cell(0, 1) : QString();
        EXPECT_EQ(messages.messages[0].text,
                  Q("距離の計算に失敗しました。\r\n") + RouteFailureAdvice(c.failure) + site);
        EXPECT_EQ(window->PageControl()->currentWidget(), window->TabGoogleMap());
    }

    // The lowest-price run's abort says the reason of its last failure and, as every end of
    // the run, shows the results.
    for (int r = 0; r < 3; ++r)
        failing.insert(Cell(r, 1));
    failureKind = Q("nokey");
    messages.messages.clear();
    window->Results().EditGetLowest()->setText(Q("3"));
    messages.answers.push_back(MessageAnswer::Yes);
    window->Results().BitBtnGetLowest()->click();
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[1].caption, Q("計算失敗"));
    EXPECT_TRUE(messages.messages[1].text.startsWith(
        Q("最安値の計算に連続で失敗したため、\r\n処理を中断します。\r\n\r\n") +
        RouteFailureAdvice(RouteFailure::NoKey) + Q("\r\n\r\n上位3件のうち、運搬距離が入ったのは0件です。")))
        << messages.messages[1].text.toStdString();
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabCalcResult());
    EXPECT_TRUE(window->isEnabled());
}

TEST_F(RoadDistance, ACompletionWithRowsLeftOnTheStraightLineNamesThem)
{
    const QString stubborn = Cell(1, 1);
    failing.insert(stubborn);
    window->Results().EditGetLowest()->setText(Q("4"));
    messages.answers.push_back(MessageAnswer::Yes);
    window->Results().BitBtnGetLowest()->click();
    ASSERT_EQ(messages.messages.back().caption, Q("計算完了"));
    const QString text = messages.messages.back().text;
    EXPECT_TRUE(text.startsWith(Q("計算が完了しました。\r\n所要時間："))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(Q("秒\r\n\r\n上位4件のうち、運搬距離が入ったのは3件です。\r\n"
                                "道のり距離を取得できなかった処分場（直線距離のまま）：\r\n・") +
                              stubborn))
        << text.toStdString();
}

// The 計算中 dialog with its 中止 is gone, and the window usable, when the closing message of
// the run shows, however the run ends.
TEST_F(RoadDistance, TheWaitDialogIsGoneBeforeTheClosingMessage)
{
    const struct {
        const char *caption;
        bool fail; // rows 2 to 4 fail: the run is aborted
        bool stop; // 中止 at the second site
    } endings[] = {
        {"計算完了", false, false},
        {"計算中止", false, true},
        {"計算失敗", true, false},
    };
    for (const auto &ending : endings) {
        SCOPED_TRACE(ending.caption);
        window->OutputData()->SetJobSiteCoordinates(0, 0, 0, 0);
        window->OutputData()->Calculate(false);
        Calculate();
        failing.clear();
        if (ending.fail)
            for (int r = 1; r <= 3; ++r)
                failing.insert(Cell(r, 1));
        sent.clear();
        messages.messages.clear();
        onSend = [&] {
            if (ending.stop && sent.size() == 2)
                window->findChild<LowestPriceRun *>()->Dialog()->ButtonStop->click();
        };
        bool dialogShownWithMessage = true;
        messages.onShow = [&](const RecordingMessageService::Message &m) {
            if (m.caption == Q(ending.caption)) {
                const TWaitCalcDialogForm *dialog = window->findChild<LowestPriceRun *>()->Dialog();
                dialogShownWithMessage = (dialog && dialog->isVisible()) || !window->isEnabled();
            }
        };
        window->Results().EditGetLowest()->setText(Q("5"));
        messages.answers.push_back(MessageAnswer::Yes);
        window->Results().BitBtnGetLowest()->click();
        onSend = nullptr;
        messages.onShow = nullptr;
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_EQ(messages.messages.back().caption, Q(ending.caption));
        EXPECT_FALSE(dialogShownWithMessage);
    }
}

// "中止" of the wait dialog, its close button and Escape: the site being worked on finishes,
// nothing more is asked for, the table keeps what was read, and the message says how far it got.
TEST_F(RoadDistance, AStoppedRunKeepsWhatItReadAndSaysHowFarItGot)
{
    const struct {
        const char *how;
        std::function<void(TWaitCalcDialogForm &)> stop;
    } ways[] = {
        {"中止", [](TWaitCalcDialogForm &d) { d.ButtonStop->click(); }},
        {"the close button", [](TWaitCalcDialogForm &d) { d.close(); }},
        {"Escape", [](TWaitCalcDialogForm &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.how);
        // Straight-line distances again: a calculation elsewhere, then at the job site.
        window->OutputData()->SetJobSiteCoordinates(0, 0, 0, 0);
        window->OutputData()->Calculate(false);
        Calculate();
        ASSERT_EQ(Cell(0, 3), Q("0"));
        sent.clear();
        messages.messages.clear();
        bool dialogStayed = false;
        onSend = [&] {
            if (sent.size() != 2)
                return;
            auto *dialog = window->findChild<LowestPriceRun *>()->Dialog();
            ASSERT_NE(dialog, nullptr);
            way.stop(*dialog);
            dialogStayed = dialog->isVisible() && dialog->StopRequested() &&
                           !dialog->ButtonStop->isEnabled();
        };
        window->Results().EditGetLowest()->setText(Q("5"));
        messages.answers.push_back(MessageAnswer::Yes);
        window->Results().BitBtnGetLowest()->click();
        onSend = nullptr;
        EXPECT_TRUE(dialogStayed);
        EXPECT_EQ(sent.size(), 2u); // the second site finished, no third was sent
        for (const QString &name : sent)
            EXPECT_NE(Cell(RowOf(name), 3), Q("0")) << name.toStdString();
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(Cell(r, 13), QString::number(r + 1)); // ranked by amount
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(messages.messages[1].caption, Q("計算中止")) << messages.messages[1].text.toStdString();
        EXPECT_EQ(messages.messages[1].icon, MessageIcon::Information);
        const QString text = messages.messages[1].text;
        EXPECT_TRUE(text.startsWith(Q("最安値の計算を中止しました。\r\n所要時間："))) << text.toStdString();
        EXPECT_TRUE(text.contains(Q("上位5件のうち、運搬距離が入ったのは2件です。"))) << text.toStdString();
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(window->findChild<LowestPriceRun *>()->Dialog(), nullptr);
        EXPECT_EQ(window->PageControl()->currentWidget(), window->TabCalcResult());
    }
}

TEST_F(RoadDistance, ClicksWhileARunIsSetUpOrGoingAreDropped)
{
    window->Results().EditGetLowest()->setText(Q("3"));
    messages.answers.push_back(MessageAnswer::Yes);
    // A second click while the question is open, and another while the run goes.
    messages.onShow = [&](const RecordingMessageService::Message &m) {
        if (m.caption == Q("確認"))
            emit window->Results().LowestPriceRequested();
    };
    onSend = [&] { emit window->Results().LowestPriceRequested(); };
    window->Results().BitBtnGetLowest()->click();
    messages.onShow = nullptr;
    onSend = nullptr;
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(messages.messages[0].caption, Q("確認"));
    EXPECT_EQ(messages.messages[1].caption, Q("計算完了"));
    Settle(); // nothing was queued for later either
    EXPECT_EQ(messages.messages.size(), 2u);
    // The next click is a run of its own again.
    messages.answers.push_back(MessageAnswer::No);
    window->Results().BitBtnGetLowest()->click();
    EXPECT_EQ(messages.messages.size(), 3u);
}

// Closing the program while a run or a send waits: はい ends it at once, with no further route
// request and no message, and the program is told to end.
TEST_F(RoadDistance, ClosingDuringARunOrASendEndsItWithoutAWord)
{
    window->show();
    bool closeConfirmed = false;
    QObject::connect(window.get(), &TMainForm::CloseConfirmed, [&] { closeConfirmed = true; });
    {
        SCOPED_TRACE("during a lowest-price run");
        window->Results().EditGetLowest()->setText(Q("5"));
        messages.answers = {MessageAnswer::Yes, MessageAnswer::Yes}; // run; close
        onSend = [&] {
            if (sent.size() == 2)
                window->close();
        };
        window->Results().BitBtnGetLowest()->click();
        onSend = nullptr;
        EXPECT_TRUE(closeConfirmed);
        EXPECT_EQ(sent.size(), 2u);
        ASSERT_EQ(messages.messages.size(), 2u);
        EXPECT_EQ(messages.messages[0].caption, Q("確認"));
        EXPECT_EQ(messages.messages[1].caption, Q("ラビネク終了"));
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->findChild<LowestPriceRun *>()->Dialog(), nullptr);
    }
    ResetProgramClosing();
    closeConfirmed = false;
    window->show();
    {
        SCOPED_TRACE("during a send, while the route page loads");
        window->Results().Grid()->setCurrentCell(0, 1);
        Controller()->ButtonSendLaLoClick(true); // the next send reloads
        route->scripts.clear();
        route->completeLoads = false;
        messages.messages.clear();
        messages.answers = {MessageAnswer::Yes};
        QTimer::singleShot(0, window.get(), [&] { window->close(); });
        window->Results().ButtonSendLaLo()->click();
        EXPECT_TRUE(closeConfirmed);
        EXPECT_TRUE(route->scripts.empty()); // no route was asked for
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].caption, Q("ラビネク終了"));
    }
}
