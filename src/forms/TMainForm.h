#pragma once

#include "calc/CCalcConditionData.h"

#include <QMainWindow>
#include <QSize>
#include <QString>

#include <boost/shared_ptr.hpp>

#include <functional>
#include <memory>

class QButtonGroup;
class QKeyEvent;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
#include "forms/TPageControl.h"
class QTableWidget;
class QWidget;

class BrowserControl;
class CWebDataDef;
class CDisplayCalcResultList;
class COutputDataManager;
class CHimokuRowSource;
class CSPHimokuRowSource;
class CSyubetsuComboBox;
class CSPSyubetsuComboBox;
class CSPGaraHasseiComboBox;
class CSPTsumikomiComboBox;
class ComboChoiceTarget;

// The main window "ラビネク": the condition panel and the bidding browser on "メイン", the
// results table on "計算結果", the route page on "GoogleMap".
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The start-up sequence run once after construction: notice, version labels, update
    // checker, data loading, fitting to the screen.
    void FormCreate();
    void LoadData();
    void FitToScreen();
    // The fitting for a screen of that size (pixels) with a taskbar of that height, with the
    // window's outer width and height as they are at that moment.
    void FitToScreen(QSize screen, int taskbarHeight, int outerWidth, int outerHeight);

    // Makes the embedded browsers: the web engine in the program, a scripted fake in tests.
    // Answers the control and sets widget to what is placed in the window.
    using BrowserFactory = std::function<BrowserControl *(QWidget *parent, QWidget *&widget)>;
    static BrowserFactory &MakeBrowser();

    // An address of the web definitions: a value without a scheme names a file beside the
    // executable.
    static QString ResolveWebAddress(const QString &value);

    // Designed sizes of the window: client 1162 x 631, outer 1178 x 669.
    static constexpr int kClientWidth = 1162;
    static constexpr int kClientHeight = 631;
    static constexpr int kOuterWidth = 1178;
    static constexpr int kOuterHeight = 669;

    // State shared by the window's parts.
    int SelectedRow = -1;
    CDisplayCalcResultList *ResultList = nullptr;
    int CalcMode = 0;
    int SortMode = 0;
    int LastCostItemIndex = 0;
    QString LastClickedURL;
    int LastMapKind = 0;
    bool RouteSent = false;
    bool RoutePageLoaded = false;

    COutputDataManager *OutputData() const { return outputData_.get(); }
    CCalcConditionData &Conditions() { return *conditions_; }

    // Controls (owned by the window through Qt's parent chain).
    TPageControl *PageControl = nullptr;
    QWidget *TabMain = nullptr, *TabCalcResult = nullptr, *TabGoogleMap = nullptr;
    QStatusBar *StatusBar = nullptr;
    // Main tab
    QWidget *PanelCondition = nullptr;
    QGroupBox *GroupBoxCalcMode = nullptr;
    QRadioButton *RadioButtonSP = nullptr, *RadioButtonBugakari = nullptr;
    QLabel *LabelVerJa = nullptr, *LabelVerEn = nullptr, *LabelAttention = nullptr;
    QLabel *LabelArea = nullptr;
    QComboBox *ComboBoxArea = nullptr;
    QPushButton *ButtonAreaSave = nullptr;
    QLabel *LabelX = nullptr, *LabelY = nullptr;
    QLineEdit *EditX = nullptr, *EditY = nullptr;
    QPushButton *ButtonGetCoord = nullptr;
    QLabel *LabelSyobunHimoku = nullptr, *LabelUnpanSyubetsu = nullptr;
    QComboBox *ComboBoxSyobunHimoku = nullptr, *ComboBoxUnpanSyubetsu = nullptr;
    QWidget *PanelGaraUnpan = nullptr, *PanelDensen = nullptr, *PanelJinkai = nullptr,
            *PanelCommon = nullptr;
    QComboBox *ComboBoxGaraHassei = nullptr, *ComboBoxTsumikomi = nullptr,
              *ComboBoxSekisai = nullptr, *ComboBoxJinkai = nullptr;
    QRadioButton *RadioButtonDTCarry = nullptr, *RadioButtonDTLend = nullptr;
    QRadioButton *RadioButtonDIDTrue = nullptr, *RadioButtonDIDFalse = nullptr;
    QPushButton *ButtonCalc = nullptr, *ButtonCloseMainTab = nullptr, *ButtonNyusatsu = nullptr;
    QLabel *LabelExplain = nullptr;
    QWidget *PanelBrowser = nullptr;
    // Results tab
    QWidget *PanelCalcResult = nullptr;
    QPushButton *ButtonCloseCalcResultTab = nullptr, *ButtonToMain = nullptr,
                *ButtonSendLaLo = nullptr, *BitBtnGetLowest = nullptr;
    QLabel *LabelCalcResult1 = nullptr, *LabelCalcResult2 = nullptr, *LabelCalcResult3 = nullptr;
    QLineEdit *EditGetLowest = nullptr;
    QGroupBox *RadioGroupSortMode = nullptr;
    QRadioButton *RadioSortAmount = nullptr, *RadioSortDistance = nullptr;
    QTableWidget *StringGrid = nullptr;
    // GoogleMap tab
    QWidget *PanelGoogleMap = nullptr;
    QPushButton *ButtonCloseGoogleMapTab = nullptr, *ButtonGetDistance = nullptr;
    QLabel *LabelGetDistance = nullptr;
    QWidget *PanelRouteBrowser = nullptr;
    // The bidding-information browser (main tab) and the route page browser (GoogleMap tab).
    BrowserControl *BrowserNyusatsuInfo = nullptr;
    BrowserControl *BrowserGoogleMaps = nullptr;
    QWidget *BrowserNyusatsuInfoWidget = nullptr;
    QWidget *BrowserGoogleMapsWidget = nullptr;
    boost::shared_ptr<CWebDataDef> WebDataDef;
    // The bidding-information popup, at most one; closed when the tab changes.
    std::unique_ptr<QWidget> BrowserPopup;
    void PageControlChanging();

    // Column widths of the results grid as designed.
    static const int kColumnWidths[15];

    // Condition panel (TMainFormConditions.cpp).
    void RadioButtonSPClick();
    void RadioButtonBugakariClick();
    void ApplyCalcMode();
    void ComboBoxSyobunHimokuChange(int index);
    void ComboBoxUnpanSyubetsuChange(int index);
    // Shows the further-choice panel of a package haul type and puts PanelCommon under it.
    void ShowPanelForHaulType(int haulType);
    void ComboBoxGaraHasseiChange(int index);
    void ComboBoxTsumikomiChange(int index);
    void UpdateComboHint(QComboBox *box);
    void FitDropDownWidth(QComboBox *box);
    void UpdateCalcButton();
    void ButtonAreaSaveClick();
    void SaveConditions();
    void RunCalculation();
    // The cost-item index last chosen by the user in each method; -1 at start.
    static int LastPackageCostItemChoice;
    static int LastBugakariCostItemChoice;

    // Results tab (TMainFormResults.cpp).
    void ShowResults(bool changed);
    void ClearGrid();
    void ReselectRow(const QString &prev);
    void RadioGroupSortModeClick(int index);
    void ButtonToMainClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void CreateControls();
    void ConnectConditionPanel(); // TMainFormConditions.cpp
    void ConnectResultsTab();     // TMainFormResults.cpp
    // Key handling of the coordinate edits, the grid and the top-N field; true when the key
    // was consumed.
    bool CoordinateKeyFilter(QLineEdit *edit, QKeyEvent *event);
    bool StringGridKeyPress(QKeyEvent *event);
    bool EditGetLowestKeyPress(QKeyEvent *event);
    void CreateMainTab();
    void CreateConditionPanel(QWidget *parent);
    void CreateResultsTab();
    void CreateGoogleMapTab();
    void SetUpGrid();
    void FormShow();
    void CreateBrowsers();
public:
    void FormActivate();
    void ButtonNyusatsuInfoClick();
    // "座標取得": the job site's coordinates from the map shown (forms/browser).
    void ButtonGetCoordClick();
private:

    // Owned in the order of creation; destroyed in reverse (see the destructor).
    std::unique_ptr<ComboChoiceTarget> haulTypeTarget_, debrisTarget_, loadingTarget_;
    std::unique_ptr<CHimokuRowSource> himokuRowSource_;
    std::unique_ptr<CSPHimokuRowSource> spHimokuRowSource_;
    std::unique_ptr<CSyubetsuComboBox> syubetsuComboBox_;
    std::unique_ptr<CSPSyubetsuComboBox> spSyubetsuComboBox_;
    std::unique_ptr<CSPGaraHasseiComboBox> spGaraHasseiComboBox_;
    std::unique_ptr<CSPTsumikomiComboBox> spTsumikomiComboBox_;
    std::unique_ptr<CCalcConditionData> conditions_;
    std::unique_ptr<COutputDataManager> outputData_;
    bool activated_ = false;
    int browserWidthLoss_ = 0; // pixels the browser panel gave up to a narrow screen
public:
    int BrowserWidthLoss() const { return browserWidthLoss_; }

    // Results tab, grid events (TMainFormResults.cpp). row and column are the grid's own
    // indexes: row q shows result row q + 1, the number SelectedRow counts in.
    void StringGridSelectCell(int row, int column);
    void StringGridDblClick();
    // Sends the selected site to the route page, with the control that asked as sender. A
    // double click in the grid runs it; empty (nothing happens) until the road-distance
    // retrieval is wired in.
    std::function<void(QObject *sender)> ButtonSendLaLoHook;
};
