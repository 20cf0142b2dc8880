#include "forms/TMainForm.h"

#include "calc/COutputDataManager.h"
#include "datastore/CWemrixVersionIniManager.h"
#include "estimate/ConditionModel.h"
#include "estimate/ReferenceDataCheck.h"
#include "estimate/ResultConditions.h"
#include "estimate/StartupLoader.h"
#include "forms/bidding/BiddingPane.h"
#include "forms/capture/CoordinateCaptureAction.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/estimates/TEstimatesTab.h"
#include "forms/distances/LowestPriceRun.h"
#include "forms/distances/RoutePageController.h"
#include "forms/distances/RouteTab.h"
#include "forms/map/MapTab.h"
#include "forms/results/ResultGrid.h"
#include "forms/results/TResultsTab.h"
#include "forms/widgets/HintTimingStyle.h"
#include "forms/widgets/TPageControl.h"
#include "forms/widgets/TWaitStartForm.h"
#include "platform/AppFolder.h"
#include "platform/Conversions.h"
#include "platform/ErrorBoundary.h"
#include "platform/MessageService.h"
#include "platform/ProgramClosing.h"
#include "platform/SingleInstance.h"
#include "platform/StartupTrace.h"
#include "web/CWebDataDef.h"
#include "records/EstimateStore.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QWindow>

namespace {

// The condition panel's width: the bidding browser starts right of it (pixels).
constexpr int kBrowserLeft = 293;

// A vertical scroll bar that fits the gap between the condition panel's controls and the
// browser: the style's usual width would cover the controls' right edges.
class SlimScrollBar : public QScrollBar {
public:
    SlimScrollBar()
        : QScrollBar(Qt::Vertical) {}
    QSize sizeHint() const override
    {
        QSize size = QScrollBar::sizeHint();
        size.setWidth(std::min(size.width(), kBrowserLeft - TConditionPanel::kPanelWidth));
        return size;
    }
};

// Keeps a child as high as its parent (the child's top at the parent's top).
class FollowHeight : public QObject {
public:
    FollowHeight(QWidget *parent, QWidget *child)
        : QObject(parent), child_(child)
    {
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            child_->resize(child_->width(), static_cast<QWidget *>(watched)->height());
        return false;
    }

private:
    QWidget *child_;
};
} // namespace

TMainForm::TMainForm(BrowserFactory makeBrowser, QWidget *parent)
    : QMainWindow(parent), makeBrowser_(std::move(makeBrowser))
{
    frameWatch_.setInterval(kFrameCheckMs);
    connect(&frameWatch_, &QTimer::timeout, this, &TMainForm::WatchFrame);
    CreateControls();
    // Hints appear at once.
    if (!qobject_cast<HintTimingStyle *>(QApplication::style()))
        QApplication::setStyle(new HintTimingStyle(QApplication::style()->name()));
    ConnectFeatures();
}

void TMainForm::CreateControls()
{
    setWindowTitle(QStringLiteral("ラビネク"));
    statusBar_ = new QStatusBar(this);
    statusBar_->setFixedHeight(19);
    statusBar_->setSizeGripEnabled(true);
    setStatusBar(statusBar_);
    pageControl_ = new TPageControl(this);
    setCentralWidget(pageControl_);
    tabMain_ = new QWidget;
    results_ = new TResultsTab;
    StartupTrace::Step("results tab made");
    pageControl_->addTab(tabMain_, QStringLiteral("メイン"));
    pageControl_->addTab(results_, QStringLiteral("計算結果"));
    // The condition panel keeps its designed layout; on a window lower than the panel it
    // scrolls (the scroll area follows the tab's height), so no control is cut off.
    auto *panelScroll = new QScrollArea(tabMain_);
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    panelScroll->setVerticalScrollBar(new SlimScrollBar);
    panel_ = new TConditionPanel;
    panelScroll->setWidget(panel_);
    panelScroll->setGeometry(0, 0, kBrowserLeft, panel_->height());
    new FollowHeight(tabMain_, panelScroll);
    // A missing web definition file ends the program here with its start-up error.
    webDataDef_ = GetWebDataDef(WebDataDefPath());
    StartupTrace::Step("web definitions read");
    bidding_ = new BiddingPane(tabMain_, kBrowserLeft, makeBrowser_, webDataDef_, this);
    StartupTrace::Step("bidding browser made (engine started)");
    routeTab_ = new RouteTab(makeBrowser_, webDataDef_);
    pageControl_->addTab(routeTab_, QStringLiteral("GoogleMap"));
    map_ = new MapTab(makeBrowser_);
    StartupTrace::Step("route and map tabs made");
    pageControl_->addTab(map_, QStringLiteral("地図"));
    CreateEstimates();
    resize(kClientWidth, kClientHeight);
}

void TMainForm::ConnectFeatures()
{
    // The bidding popup closes whenever the tab changes.
    pageControl_->Changing = [this] { bidding_->ClosePopup(); };
    connect(panel_, &TConditionPanel::CloseRequested, this, &QWidget::close);
    connect(results_, &TResultsTab::CloseRequested, this, &QWidget::close);
    connect(routeTab_, &RouteTab::CloseRequested, this, &QWidget::close);
    connect(map_, &MapTab::CloseRequested, this, &QWidget::close);
    connect(panel_, &TConditionPanel::CalculationRequested, this, &TMainForm::RunCalculation);
    // The status line says why the calculation cannot start yet.
    connect(panel_, &TConditionPanel::CalcBlockedReasonChanged, statusBar_, [this](const QString &reason) {
        if (reason.isEmpty())
            statusBar_->clearMessage();
        else
            statusBar_->showMessage(QString(reason).replace(QLatin1Char('\n'), QStringLiteral("　")));
    });
    connect(panel_, &TConditionPanel::BiddingStartPageRequested, bidding_, &BiddingPane::OpenStartPage);
    const auto showResults = [this] { pageControl_->setCurrentWidget(results_); };
    const auto showMain = [this] { pageControl_->setCurrentWidget(tabMain_); };
    connect(results_, &TResultsTab::ShowRequested, this, showResults);
    connect(results_, &TResultsTab::ShowMainRequested, this, showMain);
    // "座標取得": the job site's coordinates from the map in the bidding browser.
    connect(panel_, &TConditionPanel::CoordinateCaptureRequested, this, [this] {
        CoordinateCaptureAction(this, bidding_->BiddingBrowser(), panel_->EditX(), panel_->EditY(),
                                webDataDef_, makeBrowser_)
            .ButtonGetCoordClick();
    });
    // The map follows every refill of the grid and its row selection, and a click on a site
    // selects its row.
    connect(results_, &TResultsTab::ResultsShown, map_, [this] {
        if (OutputData())
            map_->ShowSites(*OutputData(), results_->ResultList(), results_->SelectedRow());
    });
    connect(results_, &TResultsTab::RowSelected, map_, &MapTab::CentreOnRow);
    connect(map_, &MapTab::RowClicked, results_, &TResultsTab::SelectRow);
    // The road distances: a result row to the route page and its distance back, and the
    // lowest-price run over the top rows.
    auto *routePage = new RoutePageController(
        *results_, *routeTab_,
        [this] { return std::make_pair(panel_->EditX()->text(), panel_->EditY()->text()); },
        webDataDef_, MapsApiKeyStore(), this);
    connect(routePage, &RoutePageController::RouteTabShowRequested, this,
            [this] { pageControl_->setCurrentWidget(routeTab_); });
    connect(routePage, &RoutePageController::ResultsShowRequested, this, showResults);
    auto *lowestPrice = new LowestPriceRun(*results_, *routePage, *this, this);
    connect(lowestPrice, &LowestPriceRun::MainTabShowRequested, this, showMain);
    connect(lowestPrice, &LowestPriceRun::ResultsShowRequested, this, showResults);
    connect(panel_, &TConditionPanel::JobNameChanged, results_, &TResultsTab::SetJobName);
}

TMainForm::~TMainForm()
{
    estimatesTab_->SetStore(nullptr);
    // The bidding pane's rules listen to the bidding browser, which lives on the main tab.
    // Made after the tabs, the pane would be deleted after them, its rules then unhooking
    // themselves from a browser already gone: the pane (its popup first) goes now.
    pageControl_->Changing = nullptr;
    delete bidding_;
    bidding_ = nullptr;
    // The driver with all tables and results goes before the features' own state; the
    // controls go with the window.
    results_->SetDriver(nullptr);
    outputData_.reset();
}

void TMainForm::FormCreate()
{
    TWaitStartForm notice;
    notice.show();
    QCoreApplication::processEvents();
    StartupTrace::Step("start-up notice shown");
    {
        const CWemrixVersionIniManager version;
        panel_->SetVersionTexts(version.JapaneseVersionLabel(), version.EnglishVersionLabel(),
                                version.VersionNotice());
    }
    // The outside update checker is only started, never waited for: a program, so it is looked
    // for in the program folder (the version labels above come from the data folder).
    OpenThroughShell(AppFolder() + QStringLiteral("chk_verup/chk_verup.exe"));
    StartupTrace::Step("version labels set, update checker started");
    RunAtEventBoundary([this] { LoadData(); });
    FitToScreen();
    StartupTrace::Step("window fitted to the screen");
}

void TMainForm::LoadData()
{
    ReferenceData loaded;
    try {
        LoadReferenceData(loaded);
    } catch (...) {
        // Whatever loaded before the error stays: the window opens as far as it got.
        outputData_ = std::move(loaded.driver);
        results_->SetDriver(outputData_.get());
        throw;
    }
    outputData_ = std::move(loaded.driver);
    results_->SetDriver(outputData_.get());
    panel_->Load(loaded.districts, loaded.initialDistrict);
    results_->Load();
    lastCostItemIndex_ = 0;
    bidding_->Load();
    StartupTrace::Step("panel and grid in their start state");
    map_->Load();
    StartupTrace::Step("map page opened");
    pageControl_->setCurrentWidget(tabMain_);
    // The address is asked for now (a refused one is said now); the engine loads the page
    // once the window is shown, so that starting its renderer does not hold up the window.
    bidding_->OpenStartPageWhenIdle();
    StartupTrace::Step("bidding start page asked for");
}

void TMainForm::RunCalculation(const CalcConditions &conditions, const QString &xText, const QString &yText)
{
    if (!OutputData())
        return; // the reference data did not load: there is nothing to calculate with
    // The button is enabled only while both fields hold numbers other than 0.
    const double x = TextToDouble(xText);
    const double y = TextToDouble(yText);
    const bool changed = conditions.costItem != lastCostItemIndex_;
    // The head of a saved or printed table: these conditions, as the panel shows them.
    results_->SetResultConditions(DescribeConditions(conditions, panel_->ComboBoxArea()->currentText(),
                                                     panel_->ComboBoxSyobunHimoku()->currentText(), x, y,
                                                     panel_->LabelVerJa()->text()));
    // What an estimate saved from these results records; a new calculation adopts row 1.
    lastConditions_ = conditions;
    lastDebrisWork_ = panel_->ComboBoxGaraHassei()->currentIndex();
    lastLoading_ = panel_->ComboBoxTsumikomi()->currentIndex();
    lastX_ = x;
    lastY_ = y;
    results_->SetAdoptedSite(QString());
    results_->Calculate(conditions, x, y, changed);
    lastCostItemIndex_ = conditions.costItem;
    // The results take the focus: the field or button the calculation was started from is
    // hidden with its tab, and the focus would move on to the next control, the quit button.
    if (pageControl_->currentWidget() == results_)
        results_->Grid()->setFocus();
    // Haul costs left empty because a price table did not load: said at every calculation.
    if (const QString incomplete = IncompletePricesText(*OutputData()); !incomplete.isEmpty())
        ShowWarning(QStringLiteral("計算結果"), incomplete);
}

QMargins TMainForm::ReportedFrame() const
{
    // Until the window is shown its frame is not known; the designed one stands in.
    const QWindow *window = windowHandle();
    if (!isVisible() || !window)
        return kDesignedFrame;
    return window->frameMargins();
}

void TMainForm::FitToScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    FitToScreen(screen->geometry(), screen->availableGeometry(), ReportedFrame());
}

void TMainForm::FitToScreen(const QRect &screen, const QRect &available, const QMargins &frame)
{
    const WindowFit fit = FitWindow(screen, available, frame, results_->PanelCalcResult()->height());
    if (!contentsFitted_) {
        contentsFitted_ = true;
        if (fit.columnRatio != 1.0) {
            browserWidthLoss_ = fit.browserWidthLoss;
            results_->ShrinkColumns(fit.columnRatio);
        }
        if (fit.topPanelHeight > 0) {
            results_->PanelCalcResult()->setFixedHeight(fit.topPanelHeight);
            routeTab_->PanelGoogleMap()->setFixedHeight(fit.topPanelHeight);
        }
    }
    fitScreen_ = screen;
    fitAvailable_ = available;
    fitFrame_ = frame;
    // The client area is placed where the assumed frame leaves it inside the fitted outer
    // rectangle. Placing the frame instead (move) depends on the window system knowing the
    // frame, which it does not before the window is shown: a window manager would then put
    // the client area at the frame's place and the title bar above the screen's top edge.
    setGeometry(QRect(fit.outer.topLeft() + QPoint(frame.left(), frame.top()), fit.client));
}

void TMainForm::WatchFrame()
{
    RefitToReportedFrame();
    // Done once a frame has been reported (a window manager is there) or after the last look
    // (none is: the window has no frame).
    if (++frameChecks_ >= kFrameChecks || ReportedFrame() != QMargins())
        frameWatch_.stop();
}

void TMainForm::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    RefitToReportedFrame();
}

void TMainForm::RefitToReportedFrame()
{
    // The window system reports the frame only once the window is shown (or not at all
    // without a window manager): the size and place follow the frame it really has.
    if (!contentsFitted_ || !isVisible())
        return;
    const QMargins frame = ReportedFrame();
    if (frame != fitFrame_)
        FitToScreen(fitScreen_, fitAvailable_, frame);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (!AskYesNo(QStringLiteral("ラビネク終了"), QStringLiteral("ラビネクを終了しますか？"))) {
        event->ignore();
        return;
    }
    // A web action still waiting (a lowest-price run, a send, a capture) ends at its next wait
    // without a further request or message; the program then ends.
    BeginProgramClosing();
    event->accept();
    emit CloseConfirmed();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    RefitToReportedFrame();
    // A window manager frames the window a moment after it is shown, and the frame may not
    // move the client area (so no move event follows): the frame is looked at again for a
    // while, and the window fitted to it once it is known.
    frameChecks_ = 0;
    frameWatch_.start();
    raise();
    activateWindow();
}

void TMainForm::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainForm::FormActivate()
{
    if (activated_)
        return;
    activated_ = true;
    // The route page is loaded once, on the first activation, for the road distances.
    StartupTrace::Step("first activation");
    pageControl_->setCurrentWidget(routeTab_);
    routeTab_->OpenRoutePage();
    pageControl_->setCurrentWidget(tabMain_);
    StartupTrace::Step("route page opened");
}

QWidget *TMainForm::TabCalcResult() const
{
    return results_;
}

QWidget *TMainForm::TabGoogleMap() const
{
    return routeTab_;
}
