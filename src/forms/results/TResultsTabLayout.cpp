// The results tab's controls at their designed positions (pixels, tab client area), its
// start-up state and its lifetime.
#include "forms/results/TResultsTab.h"

#include "estimate/CalculationRun.h"
#include "forms/results/ResultGrid.h"
#include "forms/widgets/DesignedControls.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Designed widths in pixels, one for each grid column in order. They add up to 1139, which leaves
// 23 of the designed client width of 1162. Load indexes this array up to kResultColumnCount, so
// that count must not go above 15.
const int TResultsTab::kColumnWidths[15] = {32, 350, 45, 45, 45, 45, 54, 35, 175, 53, 45, 55, 45, 30, 85};

// The widgets must exist before Connect can attach signals to them, so CreateControls comes first.
TResultsTab::TResultsTab(QWidget *parent)
    : QWidget(parent)
{
    CreateControls();
    Connect();
}

// Defaulted here, where CalculationRun.h is included, so that the object held by run_ is of a
// complete type when it is deleted.
TResultsTab::~TResultsTab() = default;

// A null driver leaves the tab without a run; another driver replaces the run held so far, which
// is destroyed.
void TResultsTab::SetDriver(COutputDataManager *driver)
{
    run_ = driver ? std::make_unique<CalculationRun>(*driver) : nullptr;
}

// Puts the columns back to their designed widths, which also undoes an earlier ShrinkColumns.
void TResultsTab::Load()
{
    stringGrid_->horizontalHeader()->setFixedHeight(45);
    for (int c = 0; c < kResultColumnCount; ++c)
        stringGrid_->setColumnWidth(c, kColumnWidths[c]);
    // The caption completes the phrase begun by the labels around the number field (上位 … 件). The
    // button is made with an empty caption and stays blank until this runs.
    bitBtnGetLowest_->setText(QStringLiteral("の道のり距離を取得し、\n最安値を計算"));
}

// Divides the present widths, not the designed ones, so repeated calls add up. Fractions are cut
// off: with r = 1.25 a column of 350 becomes 280 and one of 32 becomes 25. r must not be zero, and
// a value below 1 widens the columns.
void TResultsTab::ShrinkColumns(double r)
{
    for (int c = 0; c < stringGrid_->columnCount(); ++c)
        stringGrid_->setColumnWidth(c, static_cast<int>(stringGrid_->columnWidth(c) / r));
}

// Returning true swallows the event, so the watched widget does not see it; what is not decided
// here goes on to the base class.
bool TResultsTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == editGetLowest_)
            return EditGetLowestKeyPress(key);
        auto *widget = qobject_cast<QWidget *>(watched);
        // A key may be aimed at the grid or at a widget inside it, such as the in-place editor,
        // hence the ancestor test. The pointer is checked because the grid is made late in
        // CreateControls.
        if (stringGrid_ && widget && (widget == stringGrid_ || stringGrid_->isAncestorOf(widget))) {
            if (watched == stringGrid_ && key->matches(QKeySequence::Copy)) {
                // The rows; the in-place editor copies its own text.
                CopyToClipboard();
                return true;
            }
            return StringGridKeyPress(watched, key);
        }
    }
    // Text composed in an input method arrives as a commit and not as key presses, so the key
    // handlers above do not see it. The event is not swallowed here: the widget still receives it
    // after the filter has run.
    if (event->type() == QEvent::InputMethod) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget == editGetLowest_ || (stringGrid_ && widget && stringGrid_->isAncestorOf(widget)))
            FilterInputMethodCommit(watched, static_cast<QInputMethodEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

void TResultsTab::CreateControls()
{
    panelCalcResult_ = new QWidget(this);
    panelCalcResult_->setFixedHeight(91);
    buttonCloseCalcResultTab_ = MakeButton(QStringLiteral("プログラムの終了"), panelCalcResult_, 8, 8, 126, 33);
    buttonToMain_ = MakeButton(QStringLiteral("計算条件再選択"), panelCalcResult_, 168, 8, 129, 33);
    // Under the two left buttons, where the panel has room: the table out of the program.
    buttonSaveResults_ = MakeButton(QStringLiteral("結果を保存"), panelCalcResult_, 8, 52, 96, 25);
    buttonPrint_ = MakeButton(QStringLiteral("印刷"), panelCalcResult_, 108, 52, 56, 25);
    buttonSaveEstimate_ = MakeButton(QStringLiteral("見積を保存"), panelCalcResult_, 168, 52, 129, 25);
    buttonSaveEstimate_->setToolTip(QStringLiteral("この計算結果を見積として保存します (Ctrl+S)"));
    buttonSendLaLo_ = MakeButton(QStringLiteral("GoogleMapsサイトを開き、座標情報を送る"), panelCalcResult_, 416, 8, 265, 41);
    labelCalcResult1_ = MakeLabel(QStringLiteral("※距離を調べたい処分場にカーソルをあわせてから上のボタンを押してください。"),
                                  panelCalcResult_, 360, 56);
    // A widget's palette is changed by altering a copy and setting it back.
    QPalette blue = labelCalcResult1_->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    labelCalcResult1_->setPalette(blue);
    labelCalcResult2_ = MakeLabel(QStringLiteral("上位"), panelCalcResult_, 848, 12);
    editGetLowest_ = new QLineEdit(panelCalcResult_);
    editGetLowest_->setGeometry(884, 8, 49, 23);
    labelCalcResult3_ = MakeLabel(QStringLiteral("件"), panelCalcResult_, 948, 12);
    bitBtnGetLowest_ = MakeButton(QString(), panelCalcResult_, 832, 32, 153, 41);
    radioGroupSortMode_ = new QGroupBox(QStringLiteral("並び替えの方法"), panelCalcResult_);
    radioGroupSortMode_->setGeometry(1020, 12, 125, 57);
    radioSortAmount_ = MakeRadio(QStringLiteral("金額で並び替え"), radioGroupSortMode_, 8, 16, 115, 18);
    radioSortDistance_ = MakeRadio(QStringLiteral("距離で並び替え"), radioGroupSortMode_, 8, 35, 115, 18);
    // Set before Connect runs, so this initial choice sets off no handler connected there.
    radioSortAmount_->setChecked(true);

    model_ = new ResultTableModel(this);
    stringGrid_ = new ResultGrid(model_, this);
    stringGrid_->verticalHeader()->hide();
    // The header is hidden but still sets the height of the rows.
    stringGrid_->verticalHeader()->setDefaultSectionSize(16);
    stringGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    // One line under the grid says how typed values and road distances are marked.
    labelLegend_ = new QLabel(this);
    labelLegend_->setTextFormat(Qt::RichText);
    labelLegend_->setText(QStringLiteral("凡例：<b>太字</b>＝手入力した値　<i>斜体</i>＝道のり距離（GoogleMapsで取得）"
                                         "　それ以外は計算した値　<u>下線</u>＝採用した処分場"
                                         "　<font color=\"red\">赤字</font>＝開いた見積と違う価格（括弧内が保存時）"));
    labelLegend_->setContentsMargins(4, 1, 4, 1);

    auto *layout = new QVBoxLayout(this);
    // Without margins the panel starts at the tab's corner, so positions in the panel are also
    // positions in the tab.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panelCalcResult_);
    // The grid alone has a stretch factor and takes the height left over by the panel and the
    // legend.
    layout->addWidget(stringGrid_, 1);
    layout->addWidget(labelLegend_);
}
