#pragma once

#include "estimate/ConditionModel.h"
#include "forms/WindowFit.h"
#include "forms/widgets/BrowserFactory.h"
#include "forms/widgets/DesignedControls.h"
#include "forms/widgets/TPageControl.h"

#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>

#include <boost/shared_ptr.hpp>

#include <memory>

class QStatusBar;
class QWidget;

class BiddingPane;
class CWebDataDef;
class COutputDataManager;
class MapTab;
class RouteTab;
class TConditionPanel;
class TResultsTab;
class TEstimatesTab;
struct EstimateRecord;
class EstimateStore;

// The main window "ラビネク": the condition panel and the bidding browser on "メイン", the
// results on "計算結果", the route page on "GoogleMap", the listed sites on "地図", the saved
// estimates on "見積一覧". It builds
// the features, each with the narrow inputs it needs, holds what they share (the driver with
// its tables, the tabs), runs start-up and close, and connects each feature's requests to
// the feature that answers them.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // makeBrowser makes every embedded browser (the web engine's in the program); without one
    // the window has no browsers.
    explicit TMainForm(BrowserFactory makeBrowser = {}, QWidget *parent = nullptr);
    ~TMainForm() override;

    // The start-up sequence run once after construction: notice, version labels, update
    // checker, data loading, fitting to the screen.
    void FormCreate();
    void LoadData();
    // Fits the window to its screen (see WindowFit), with the frame the window system
    // reports, or the designed frame while the window has not been shown.
    void FitToScreen();
    // The fitting for a screen of that full and work-area rectangle with that frame. The
    // grid's columns and the top panels shrink once; later calls only size and place the
    // window.
    void FitToScreen(const QRect &screen, const QRect &available, const QMargins &frame);
    // The first activation loads the route page.
    void FormActivate();

    // Designed sizes of the window: client 1162 x 631, outer 1178 x 669.
    static constexpr int kClientWidth = kDesignedClientWidth;
    static constexpr int kClientHeight = kDesignedClientHeight;
    static constexpr int kOuterWidth = kDesignedOuterWidth;
    static constexpr int kOuterHeight = kDesignedOuterHeight;

    COutputDataManager *OutputData() const { return outputData_.get(); }
    // The cost item of the last calculation press (0 at start).
    int LastCostItemIndex() const { return lastCostItemIndex_; }
    int BrowserWidthLoss() const { return browserWidthLoss_; }

    TPageControl *PageControl() const { return pageControl_; }
    QWidget *TabMain() const { return tabMain_; }
    QWidget *TabCalcResult() const;
    QWidget *TabGoogleMap() const;
    TConditionPanel &Panel() const { return *panel_; }
    TResultsTab &Results() const { return *results_; }
    BiddingPane &Bidding() const { return *bidding_; }
    RouteTab &Route() const { return *routeTab_; }
    MapTab &Map() const { return *map_; }
    TEstimatesTab &Estimates() const { return *estimatesTab_; }
    QStatusBar *StatusLine() const { return statusBar_; }

    // "見積を保存" and Ctrl+S: the shown results, their conditions and job name, and the
    // adopted site saved as an estimate (TMainFormEstimates.cpp). True when saved.
    bool SaveEstimate();
    // The saved estimates, opened at their first use (not at start-up: a file that needs
    // attention is reported when the estimator turns to it). nullptr when it cannot be opened.
    EstimateStore *SavedEstimates();
    // Opens the store of the user's setting 見積の保存先 again (after it was changed).
    void UseEstimateStore();
    // "開く" on the list: the saved conditions, job name and job site back on the panel, then
    // calculated again with the data loaded now, the given haul distances and fees put back
    // and the prices that differ from the saved ones marked. False (with a message) when the
    // current lists no longer hold the saved choices; the saved table can still be exported.
    bool OpenEstimate(const EstimateRecord &record);

signals:
    // The user confirmed closing: the program is to end (also while a web action waits).
    void CloseConfirmed();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void CreateControls();
    void ConnectFeatures();
    QMargins ReportedFrame() const;
    void RefitToReportedFrame();
    // One look at the frame after the window was shown (see showEvent).
    void WatchFrame();
    // The calculation button: conditions to the driver, the job site, the results refilled.
    void RunCalculation(const CalcConditions &conditions, const QString &xText, const QString &yText);
    // The tab "見積一覧" and the Ctrl+S shortcut.
    void CreateEstimates();

    TPageControl *pageControl_ = nullptr;
    QWidget *tabMain_ = nullptr;
    QStatusBar *statusBar_ = nullptr;
    TConditionPanel *panel_ = nullptr;
    TResultsTab *results_ = nullptr;
    BiddingPane *bidding_ = nullptr;
    RouteTab *routeTab_ = nullptr;
    MapTab *map_ = nullptr;
    BrowserFactory makeBrowser_;
    boost::shared_ptr<CWebDataDef> webDataDef_; // the web definitions the browsers open

    std::unique_ptr<COutputDataManager> outputData_;
    // Saved estimates: the store, and what the last calculation was given.
    TEstimatesTab *estimatesTab_ = nullptr;
    std::unique_ptr<EstimateStore> estimateStore_;
    CalcConditions lastConditions_;
    int lastDebrisWork_ = -1, lastLoading_ = -1; // list positions of the package choices
    double lastX_ = 0.0, lastY_ = 0.0;           // metres, plane rectangular zone VI
    int lastCostItemIndex_ = 0;
    bool activated_ = false;
    int browserWidthLoss_ = 0; // pixels the browser panel gave up to a narrow screen
    // The last fitting: the screen it was made for and the frame it assumed, so that the
    // window is fitted again once the window system shows its real frame.
    bool contentsFitted_ = false;
    QRect fitScreen_, fitAvailable_;
    QMargins fitFrame_;
    // Looks at the frame after the window is shown: every kFrameCheckMs, at most kFrameChecks
    // times (2 s), until a window manager has framed the window.
    static constexpr int kFrameCheckMs = 50;
    static constexpr int kFrameChecks = 40;
    QTimer frameWatch_;
    int frameChecks_ = 0;
};
