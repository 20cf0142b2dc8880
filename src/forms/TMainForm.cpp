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
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>

namespace {
// The condition panel's width: the bidding browser starts right of it (pixels).
constexpr int kBrowserLeft = 293;
} // namespace

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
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
    connect(panel_, &TConditionPanel::CalculationRequested, this, &TMainForm::RunCalculation);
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

void TMainForm::FitToScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect full = screen->geometry();
    const int taskbar = full.height() - screen->availableGeometry().height();
    const QRect frame = frameGeometry();
    FitToScreen(full.size(), taskbar, frame.width(), frame.height());
}

void TMainForm::FitToScreen(QSize screen, int taskbarHeight, int outerWidth, int outerHeight)
{
    if (screen.width() < kOuterWidth && outerWidth > 0 && outerWidth < kOuterWidth) {
        // The browser panel gives up the missing width; the grid's columns shrink in
        // proportion, each truncated to whole pixels.
        const double r = static_cast<double>(kOuterWidth) / outerWidth;
        browserWidthLoss_ = kOuterWidth - outerWidth;
        results_->ShrinkColumns(r);
    }
    if (screen.height() < kOuterHeight) {
        const int frameExtra = outerHeight - height();
        if (screen.height() < taskbarHeight + kOuterHeight) {
            outerHeight = screen.height() - taskbarHeight / 2;
            resize(width(), outerHeight - frameExtra);
        }
        if (outerHeight > 0) {
            const int panel = static_cast<int>(results_->PanelCalcResult()->height()
                                               / (static_cast<double>(kOuterHeight) / outerHeight));
            results_->PanelCalcResult()->setFixedHeight(panel);
            browsers_->PanelGoogleMap()->setFixedHeight(panel);
        }
    }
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
