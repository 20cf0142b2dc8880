// The main window's controls, placed at their designed positions (pixels, client area).
#include "forms/TMainForm.h"
#include "forms/TPageControl.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

// One width in pixels for each column of the results grid, 1139 in total. ConnectResultsTab
// indexes this array up to StringGrid's column count, so these 15 entries and the 15 columns
// created in CreateResultsTab must change together, or that loop reads past the end.
const int TMainForm::kColumnWidths[15] = {32, 350, 45, 45, 45, 45, 54, 35, 175, 53, 45, 55, 45, 30, 85};

namespace {

// Without a positive w the label takes the size of its present text and h is ignored. That size is
// set once, so a label whose text changes later needs an explicit width, as the "未設定" ones have.
QLabel *MakeLabel(const QString &text, QWidget *parent, int x, int y, int w = -1, int h = 20)
{
    auto *label = new QLabel(text, parent);
    label->move(x, y);
    if (w > 0)
        label->resize(w, h);
    else
        label->adjustSize();
    return label;
}

QComboBox *MakeCombo(QWidget *parent, int x, int y, int w)
{
    auto *box = new QComboBox(parent);
    box->setEditable(false); // a drop-down list without free text
    box->setGeometry(x, y, w, 23);
    return box;
}

QPushButton *MakeButton(const QString &text, QWidget *parent, int x, int y, int w, int h)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(x, y, w, h);
    return button;
}

QRadioButton *MakeRadio(const QString &text, QWidget *parent, int x, int y, int w, int h = 20)
{
    auto *button = new QRadioButton(text, parent);
    button->setGeometry(x, y, w, h);
    return button;
}

// Changes only the WindowText role, on a copy of the label's palette, so its other colours stay as
// they were.
void MakeRed(QLabel *label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
}

} // namespace

// The order matters: the three pages must exist before the tab methods run, because those use the
// pages as parents and install layouts on them.
void TMainForm::CreateControls()
{
    setWindowTitle(QStringLiteral("ラビネク"));
    StatusBar = new QStatusBar(this);
    StatusBar->setFixedHeight(19);
    StatusBar->setSizeGripEnabled(true);
    setStatusBar(StatusBar);
    PageControl = new TPageControl(this);
    PageControl->Changing = [this] { PageControlChanging(); };
    setCentralWidget(PageControl);
    // The pages start without a parent; addTab reparents them, and from then on the page control
    // owns them.
    TabMain = new QWidget;
    TabCalcResult = new QWidget;
    TabGoogleMap = new QWidget;
    PageControl->addTab(TabMain, QStringLiteral("メイン"));
    PageControl->addTab(TabCalcResult, QStringLiteral("計算結果"));
    PageControl->addTab(TabGoogleMap, QStringLiteral("GoogleMap"));
    CreateMainTab();
    CreateResultsTab();
    CreateGoogleMapTab();
    // The size leaves out the window frame but includes the tab bar and the status bar, so a page
    // gets less height than kClientHeight.
    resize(kClientWidth, kClientHeight);
}

void TMainForm::CreateMainTab()
{
    PanelCondition = new QWidget(TabMain);
    PanelCondition->setGeometry(0, 0, 289, 600);
    CreateConditionPanel(PanelCondition);

    LabelAttention = MakeLabel(QString(), TabMain, 556, 8, 529, 33);
    MakeRed(LabelAttention);

    // The bidding-information browser fills the right side below the attention text.
    PanelBrowser = new QWidget(TabMain);
    // Left empty here; the zero margins let a browser widget added to it later cover the whole
    // panel.
    auto *layout = new QVBoxLayout(PanelBrowser);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout manages PanelBrowser alone, so the browser grows with the window while the
    // condition panel and the attention label keep their fixed places. Its margins must clear
    // both: 293 is the panel's 289 px plus 4, and 45 is the label's bottom edge (8 + 33 = 41) plus
    // 4.
    auto *tabLayout = new QGridLayout(TabMain);
    tabLayout->setContentsMargins(293, 45, 4, 4);
    tabLayout->addWidget(PanelBrowser, 0, 0);
}

void TMainForm::CreateConditionPanel(QWidget *p)
{
    GroupBoxCalcMode = new QGroupBox(QStringLiteral("計算方式の変更"), p);
    GroupBoxCalcMode->setGeometry(8, 8, 281, 48);
    RadioButtonSP = MakeRadio(QStringLiteral("施工パッケージ方式"), GroupBoxCalcMode, 10, 20, 140);
    RadioButtonBugakari = MakeRadio(QStringLiteral("歩掛方式"), GroupBoxCalcMode, 160, 20, 110);

    LabelVerJa = MakeLabel(QStringLiteral("未設定"), p, 29, 60, 130);
    LabelVerEn = MakeLabel(QStringLiteral("未設定"), p, 164, 60, 120);

    LabelArea = MakeLabel(QStringLiteral("地区"), p, 5, 92);
    ComboBoxArea = MakeCombo(p, 52, 88, 229);
    ButtonAreaSave = MakeButton(QStringLiteral("初期地区保存"), p, 92, 116, 129, 25);

    LabelX = MakeLabel(QStringLiteral("X座標"), p, 5, 156);
    EditX = new QLineEdit(p);
    EditX->setGeometry(72, 152, 125, 23);
    LabelY = MakeLabel(QStringLiteral("Y座標"), p, 5, 188);
    EditY = new QLineEdit(p);
    EditY->setGeometry(72, 184, 125, 23);
    // Spans both coordinate rows: from 152, the top of EditX, to 152 + 55 = 207, the bottom of
    // EditY (184 + 23).
    ButtonGetCoord = MakeButton(QStringLiteral("座標取得"), p, 208, 152, 73, 55);

    LabelSyobunHimoku = MakeLabel(QStringLiteral("処分費目"), p, 5, 219);
    ComboBoxSyobunHimoku = MakeCombo(p, 72, 217, 209);
    LabelUnpanSyubetsu = MakeLabel(QStringLiteral("運搬種別"), p, 5, 252);
    ComboBoxUnpanSyubetsu = MakeCombo(p, 72, 250, 209);

    // This panel, PanelDensen and PanelJinkai occupy the same strip of the condition panel, so no
    // two should be visible together. This one starts shown and the other two hidden; without
    // their hide() calls they would lie on top of it, as later siblings stack above earlier ones.
    PanelGaraUnpan = new QWidget(p);
    PanelGaraUnpan->setGeometry(1, 275, 289, 82);
    MakeLabel(QStringLiteral("殻発生作業"), PanelGaraUnpan, 5, 12);
    ComboBoxGaraHassei = MakeCombo(PanelGaraUnpan, 72, 8, 209);
    MakeLabel(QStringLiteral("積込工法区分"), PanelGaraUnpan, 5, 35);
    ComboBoxTsumikomi = MakeCombo(PanelGaraUnpan, 5, 55, 276);

    PanelDensen = new QWidget(p);
    PanelDensen->setGeometry(0, 272, 289, 33);
    MakeLabel(QStringLiteral("積載区分"), PanelDensen, 5, 12);
    ComboBoxSekisai = MakeCombo(PanelDensen, 80, 8, 201);
    PanelDensen->hide();

    PanelJinkai = new QWidget(p);
    PanelJinkai->setGeometry(0, 272, 289, 65);
    MakeLabel(QStringLiteral("塵芥の種類"), PanelJinkai, 5, 11);
    ComboBoxJinkai = MakeCombo(PanelJinkai, 92, 7, 189);
    RadioButtonDTCarry = MakeRadio(QStringLiteral("ﾀﾞﾝﾌﾟﾄﾗｯｸ持込"), PanelJinkai, 29, 40, 120);
    RadioButtonDTLend = MakeRadio(QStringLiteral("ﾀﾞﾝﾌﾟﾄﾗｯｸ貸与"), PanelJinkai, 152, 40, 120);
    PanelJinkai->hide();

    // Starts at 360, just below the tallest of the three alternative panels (275 + 82 = 357), so
    // its buttons need not move when another of them is shown.
    PanelCommon = new QWidget(p);
    PanelCommon->setGeometry(0, 360, 289, 137);
    RadioButtonDIDTrue = MakeRadio(QStringLiteral("DID区間有"), PanelCommon, 33, 0, 110);
    RadioButtonDIDFalse = MakeRadio(QStringLiteral("DID区間無"), PanelCommon, 158, 0, 110);
    ButtonCalc = MakeButton(QStringLiteral("計算実行"), PanelCommon, 8, 24, 126, 25);
    ButtonCloseMainTab = MakeButton(QStringLiteral("プログラムの終了"), PanelCommon, 155, 24, 126, 25);
    ButtonNyusatsu = MakeButton(QStringLiteral("入札情報サービスシステム（公共調達）"), PanelCommon, 8, 56, 273, 41);
    LabelExplain = MakeLabel(QStringLiteral("未設定"), PanelCommon, 56, 112, 225);
    MakeRed(LabelExplain);

    // Radio buttons form groups by their container.
    for (auto pair : {std::pair{RadioButtonSP, RadioButtonBugakari},
                      std::pair{RadioButtonDTCarry, RadioButtonDTLend},
                      std::pair{RadioButtonDIDTrue, RadioButtonDIDFalse}}) {
        // The groups are exclusive by default, so checking one button of a pair clears the other.
        // The loop copies the pointers and must therefore follow the creation of all six buttons.
        // None is checked here, so both halves of a pair read as unchecked until a choice is set.
        auto *group = new QButtonGroup(this);
        group->addButton(pair.first);
        group->addButton(pair.second);
    }
}

void TMainForm::CreateResultsTab()
{
    PanelCalcResult = new QWidget(TabCalcResult);
    PanelCalcResult->setFixedHeight(91);
    ButtonCloseCalcResultTab = MakeButton(QStringLiteral("プログラムの終了"), PanelCalcResult, 8, 8, 126, 33);
    ButtonToMain = MakeButton(QStringLiteral("計算条件再選択"), PanelCalcResult, 168, 8, 129, 33);
    ButtonSendLaLo = MakeButton(QStringLiteral("GoogleMapsサイトを開き、座標情報を送る"), PanelCalcResult, 416, 8, 265, 41);
    LabelCalcResult1 = MakeLabel(QStringLiteral("※距離を調べたい処分場にカーソルをあわせてから上のボタンを押してください。"),
                                 PanelCalcResult, 360, 56);
    QPalette blue = LabelCalcResult1->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    LabelCalcResult1->setPalette(blue);
    LabelCalcResult2 = MakeLabel(QStringLiteral("上位"), PanelCalcResult, 848, 12);
    EditGetLowest = new QLineEdit(PanelCalcResult);
    EditGetLowest->setGeometry(884, 8, 49, 23);
    LabelCalcResult3 = MakeLabel(QStringLiteral("件"), PanelCalcResult, 948, 12);
    BitBtnGetLowest = MakeButton(QString(), PanelCalcResult, 832, 32, 153, 41);
    RadioGroupSortMode = new QGroupBox(QStringLiteral("並び替えの方法"), PanelCalcResult);
    // ResultPanelAnchors reads this position and those of the middle controls as the designed
    // ones, so they must be final before ConnectResultsTab runs. The right edge is 1020 + 125 =
    // 1145, which leaves a margin of 17 px on a panel 1162 px wide.
    RadioGroupSortMode->setGeometry(1020, 12, 125, 57);
    RadioSortAmount = MakeRadio(QStringLiteral("金額で並び替え"), RadioGroupSortMode, 8, 16, 115, 18);
    RadioSortDistance = MakeRadio(QStringLiteral("距離で並び替え"), RadioGroupSortMode, 8, 35, 115, 18);
    // ConnectResultsTab has not yet connected the toggled signal, so this neither sorts nor sets
    // SortMode. The default must agree with SortMode's initial value, where 0 means by amount. The
    // two buttons exclude each other through their shared parent, without a button group.
    RadioSortAmount->setChecked(true);

    // The single row is the blank one that ClearGrid also leaves; the header does not count as a
    // row.
    StringGrid = new QTableWidget(1, 15, TabCalcResult);
    StringGrid->verticalHeader()->hide();
    StringGrid->verticalHeader()->setDefaultSectionSize(16);
    StringGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    auto *layout = new QVBoxLayout(TabCalcResult);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelCalcResult);
    // The stretch of 1 gives the grid all the height that the fixed 91 px panel above leaves.
    layout->addWidget(StringGrid, 1);
}

void TMainForm::CreateGoogleMapTab()
{
    PanelGoogleMap = new QWidget(TabGoogleMap);
    PanelGoogleMap->setFixedHeight(91);
    ButtonCloseGoogleMapTab = MakeButton(QStringLiteral("プログラムの終了"), PanelGoogleMap, 8, 8, 126, 33);
    ButtonGetDistance = MakeButton(QStringLiteral("GoogleMapsサイトから距離を取得する"), PanelGoogleMap, 168, 8, 241, 33);
    LabelGetDistance = MakeLabel(QStringLiteral("※GoogleMapsサイトにてルート調整をしてから上のボタンを押してください。"), PanelGoogleMap, 168, 52);
    PanelRouteBrowser = new QWidget(TabGoogleMap);
    // Like the panel on the main tab, this one waits for a browser widget, which its margin-free
    // layout will stretch to full size.
    auto *inner = new QVBoxLayout(PanelRouteBrowser);
    inner->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(TabGoogleMap);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(PanelGoogleMap);
    layout->addWidget(PanelRouteBrowser, 1);
}
