#include "forms/TMainForm.h"

#include "calc/COutputDataManager.h"
#include "datastore/CWemrixVersionIniManager.h"
#include "estimate/CalculationRun.h"
#include "estimate/ConditionModel.h"
#include "estimate/ResultConditions.h"
#include "estimate/StartupLoader.h"
#include "forms/browser/CoordinateCaptureAction.h"
#include "forms/browser/RoadDistances.h"
#include "forms/browser/TBrowserPane.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/map/TMapTab.h"
#include "forms/results/TResultsTab.h"
#include "forms/widgets/HintTimingStyle.h"
#include "forms/widgets/TPageControl.h"
#include "forms/widgets/TWaitStartForm.h"
#include "platform/AppFolder.h"
#include "platform/Conversions.h"
#include "platform/ErrorBoundary.h"
#include "platform/MessageService.h"
#include "platform/SingleInstance.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QMetaMethod>
#include <QPushButton>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

namespace {

// Whether anything answers a feature's request. QObject keeps that to its subclasses; a
// subclass may name the member for any object.
class ConnectionProbe : public QObject {
public:
    static bool Connected(const QObject *sender, const QMetaMethod &signal)
    {
        return (sender->*(&ConnectionProbe::isSignalConnected))(signal);
    }
};

// The condition panel's width: the bidding browser starts right of it (pixels).
constexpr int kBrowserLeft = 293;
} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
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
    tabGoogleMap_ = new QWidget;
    pageControl_->addTab(tabMain_, QStringLiteral("メイン"));
    pageControl_->addTab(results_, QStringLiteral("計算結果"));
    pageControl_->addTab(tabGoogleMap_, QStringLiteral("GoogleMap"));
    panel_ = new TConditionPanel(tabMain_);
    browsers_ = new TBrowserPane(tabMain_, kBrowserLeft, tabGoogleMap_, this);
    map_ = new TMapTab;
    pageControl_->addTab(map_, QStringLiteral("地図"));
    resize(kClientWidth, kClientHeight);
}

void TMainForm::ConnectFeatures()
{
    // The bidding popup closes whenever the tab changes.
    pageControl_->Changing = [this] { browsers_->ClosePopup(); };
    connect(panel_, &TConditionPanel::CloseRequested, this, &QWidget::close);
    connect(results_, &TResultsTab::CloseRequested, this, &QWidget::close);
    connect(browsers_, &TBrowserPane::CloseRequested, this, &QWidget::close);
    connect(map_, &TMapTab::CloseRequested, this, &QWidget::close);
    connect(panel_, &TConditionPanel::CalculationRequested, this, &TMainForm::RunCalculation);
    // The status line says why the calculation cannot start yet.
    connect(panel_, &TConditionPanel::CalcBlockedReasonChanged, statusBar_, [this](const QString &reason) {
        if (reason.isEmpty())
            statusBar_->clearMessage();
        else
            statusBar_->showMessage(QString(reason).replace(QLatin1Char('\n'), QStringLiteral("　")));
    });
    connect(panel_, &TConditionPanel::BiddingStartPageRequested, browsers_, &TBrowserPane::OpenStartPage);
    connect(results_, &TResultsTab::ShowRequested, this, [this] { pageControl_->setCurrentWidget(results_); });
    connect(results_, &TResultsTab::ShowMainRequested, this, [this] { pageControl_->setCurrentWidget(tabMain_); });
    // "座標取得": the job site's coordinates from the map in the bidding browser.
    connect(panel_, &TConditionPanel::CoordinateCaptureRequested, this, [this] {
        CoordinateCaptureAction(this, browsers_->BiddingBrowser(), panel_->EditX(), panel_->EditY(),
                                browsers_->WebDataDef(), TBrowserPane::MakeBrowser())
            .ButtonGetCoordClick();
    });
    // The map follows every refill of the grid and its row selection, and a click on a site
    // selects its row.
    connect(results_, &TResultsTab::ResultsShown, map_, [this] {
        if (OutputData())
            map_->ShowSites(*OutputData(), results_->ResultList(), results_->SelectedRow());
    });
    connect(results_, &TResultsTab::RowSelected, map_, &TMapTab::CentreOnRow);
    connect(map_, &TMapTab::RowClicked, results_, &TResultsTab::SelectRow);
    // The road distances: TResultsTab::SendRowToRoutePage and LowestPriceRequested,
    // TBrowserPane::DistanceRequested.
    InstallRoadDistances(*this);
}

TMainForm::~TMainForm()
{
    browsers_->ClosePopup();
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
    {
        const CWemrixVersionIniManager version;
        panel_->SetVersionTexts(version.JapaneseVersionLabel(), version.EnglishVersionLabel(),
                                version.VersionNotice());
    }
    // The outside update checker is only started, never waited for.
    OpenThroughShell(AppFolder() + QStringLiteral("chk_verup/chk_verup.exe"));
    RunAtEventBoundary([this] { LoadData(); });
    FitToScreen();
    DisableButtonsWithoutWorkflow();
}

void TMainForm::DisableButtonsWithoutWorkflow()
{
    // Each of these buttons hands its work to a workflow connected to the feature's request;
    // while none is, the button is disabled and its hint says why, never silently inert.
    const QString hint = QStringLiteral("この機能はまだ組み込まれていないため使えません。");
    QPushButton *getDistance = nullptr;
    for (QPushButton *button : tabGoogleMap_->findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("GoogleMapsサイトから距離を取得する"))
            getDistance = button;
    const struct {
        const QObject *feature;
        QMetaMethod request;
        QPushButton *button;
    } workflows[] = {
        {panel_, QMetaMethod::fromSignal(&TConditionPanel::CoordinateCaptureRequested), panel_->ButtonGetCoord()},
        {results_, QMetaMethod::fromSignal(&TResultsTab::SendRowToRoutePage), results_->ButtonSendLaLo()},
        {results_, QMetaMethod::fromSignal(&TResultsTab::LowestPriceRequested), results_->BitBtnGetLowest()},
        {browsers_, QMetaMethod::fromSignal(&TBrowserPane::DistanceRequested), getDistance},
    };
    for (const auto &w : workflows) {
        if (!w.button || ConnectionProbe::Connected(w.feature, w.request))
            continue;
        w.button->setEnabled(false);
        w.button->setToolTip(hint);
    }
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
    browsers_->Load();
    map_->Load();
    pageControl_->setCurrentWidget(tabMain_);
    browsers_->OpenStartPage();
}

void TMainForm::RunCalculation(const CalcConditions &conditions, const QString &xText, const QString &yText)
{
    if (!OutputData())
        return; // the reference data did not load: there is nothing to calculate with
    CalculationRun run(*OutputData());
    run.SetConditions(conditions);
    // The results re-select the site that was in the first row.
    results_->SetSelectedRow(1);
    // The button is enabled only while both fields hold numbers other than 0.
    const double x = TextToDouble(xText);
    const double y = TextToDouble(yText);
    run.SetJobSite(x, y);
    const bool changed = conditions.costItem != lastCostItemIndex_;
    // The head of a saved or printed table: these conditions, as the panel shows them.
    results_->SetResultConditions(DescribeConditions(conditions, panel_->ComboBoxArea()->currentText(),
                                                     panel_->ComboBoxSyobunHimoku()->currentText(), x, y,
                                                     panel_->LabelVerJa()->text()));
    results_->ShowResults(changed);
    lastCostItemIndex_ = conditions.costItem;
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
            browsers_->PanelGoogleMap()->setFixedHeight(fit.topPanelHeight);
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
    if (AskYesNo(QStringLiteral("ラビネク終了"), QStringLiteral("ラビネクを終了しますか？")))
        event->accept();
    else
        event->ignore();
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
    pageControl_->setCurrentWidget(tabGoogleMap_);
    browsers_->OpenRoutePage();
    pageControl_->setCurrentWidget(tabMain_);
}

QWidget *TMainForm::TabCalcResult() const
{
    return results_;
}
