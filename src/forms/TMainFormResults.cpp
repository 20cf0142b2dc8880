// The results tab: the grid refilled from the driver, editing, the sort choice and the top-N
// field.
//
// The grid's rows are counted here as the estimator sees them: result row n (1-based) is the
// table widget's row n - 1, and SelectedRow holds that n.
#include "forms/TMainForm.h"
#include "forms/TPageControl.h"

#include "calc/COutputDataManager.h"
#include "estimate/ResultCells.h"
#include "datastore/UnicodeStrFunc.h"
#include "forms/ResultGridDelegate.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"

#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>

namespace {

constexpr int kNameColumn = 1;
constexpr int kHaulDistanceColumn = 3;
constexpr int kManualFeeColumn = 9;
constexpr double kMaxHaulDistance = 60.0; // km
constexpr int kTopNMaxLength = 5;         // characters of the top-N field

QString CellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = (row >= 0 && row < grid->rowCount()) ? grid->item(row, column) : nullptr;
    return item ? item->text() : QString();
}

QTableWidgetItem *MakeCell(const QString &text, int column)
{
    auto *item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (IsResultEditColumn(column))
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

void SetCellText(QTableWidget *grid, int row, int column, const QString &text)
{
    if (row < 0 || row >= grid->rowCount())
        return;
    if (QTableWidgetItem *item = grid->item(row, column))
        item->setText(text);
    else
        grid->setItem(row, column, MakeCell(text, column));
}

bool IsEnterKey(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Keys that move or edit rather than type a character; the key rules leave them alone.
bool IsNonCharacterKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return true;
    default:
        return event->text().isEmpty();
    }
}

bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Suspends a widget's redrawing for a scope, also when the scope is left by an error.
class RedrawSuspended {
public:
    explicit RedrawSuspended(QWidget *widget) : widget_(widget) { widget_->setUpdatesEnabled(false); }
    ~RedrawSuspended() { Resume(); }
    RedrawSuspended(const RedrawSuspended &) = delete;
    RedrawSuspended &operator=(const RedrawSuspended &) = delete;
    void Resume()
    {
        if (!widget_->updatesEnabled())
            widget_->setUpdatesEnabled(true);
    }

private:
    QWidget *widget_;
};

// Keeps the top panel of the results tab in shape when the window is resized: the sort group
// stays at the right edge, the controls between the left buttons and the sort group keep their
// relative horizontal position (their centres scale with the panel's width), and the left
// buttons stay where they are. Positions are those designed for a panel as wide as the
// window's designed client area.
class ResultPanelAnchors : public QObject {
public:
    ResultPanelAnchors(QWidget *panel, QWidget *rightEdge, const QList<QWidget *> &middle, int designedWidth)
        : QObject(panel), designedWidth_(designedWidth), rightEdge_(rightEdge)
    {
        rightMargin_ = designedWidth - rightEdge->geometry().right() - 1;
        for (QWidget *w : middle)
            middle_.append({w, w->x() + w->width() / 2.0});
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const int width = static_cast<QWidget *>(watched)->width();
            rightEdge_->move(width - rightMargin_ - rightEdge_->width(), rightEdge_->y());
            for (const Middle &m : middle_) {
                const double centre = m.designedCentre * width / designedWidth_;
                m.widget->move(static_cast<int>(centre - m.widget->width() / 2.0 + 0.5), m.widget->y());
            }
        }
        return false;
    }

private:
    struct Middle {
        QWidget *widget;
        double designedCentre; // px from the panel's left edge
    };
    int designedWidth_;
    QWidget *rightEdge_;
    int rightMargin_ = 0;
    QList<Middle> middle_;
};

} // namespace

void TMainForm::ConnectResultsTab()
{
    connect(ButtonToMain, &QPushButton::clicked, this, [this] { ButtonToMainClick(); });
    connect(RadioSortAmount, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioGroupSortModeClick(0);
    });
    connect(RadioSortDistance, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioGroupSortModeClick(1);
    });

    // The header row: 45 px high, texts on several lines.
    auto *header = new ResultGridHeader(StringGrid);
    StringGrid->setHorizontalHeader(header);
    QStringList headers;
    for (QString text : ResultHeaders())
        headers.append(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    StringGrid->setHorizontalHeaderLabels(headers);
    header->setFixedHeight(45);
    for (int c = 0; c < StringGrid->columnCount(); ++c)
        StringGrid->setColumnWidth(c, kColumnWidths[c]);
    // Data rows 16 px high.
    StringGrid->verticalHeader()->setMinimumSectionSize(16);
    StringGrid->verticalHeader()->setDefaultSectionSize(16);
    StringGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid->setWordWrap(false);
    StringGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *delegate = new ResultGridDelegate(StringGrid);
    // Keys typed into the in-place editor pass the grid's key rules first.
    delegate->SetKeyFilter([this](QObject *editor, QEvent *event) { return eventFilter(editor, event); });
    StringGrid->setItemDelegate(delegate);

    connect(StringGrid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) { StringGridSelectCell(row, column); });
    connect(StringGrid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { StringGridDblClick(); });

    new ResultPanelAnchors(PanelCalcResult, RadioGroupSortMode,
                           {ButtonSendLaLo, LabelCalcResult1, LabelCalcResult2, EditGetLowest, LabelCalcResult3,
                            BitBtnGetLowest},
                           kClientWidth);

    StringGrid->installEventFilter(this);
    StringGrid->viewport()->installEventFilter(this);
    EditGetLowest->installEventFilter(this);
    // Digits come as key presses, through the field's rules, not as composed input.
    EditGetLowest->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TMainForm::ShowResults(bool changed)
{
    if (!OutputData())
        return; // the tables did not load: nothing to calculate with
    const QString prev = CellText(StringGrid, SelectedRow - 1, kNameColumn);
    ClearGrid();
    OutputData()->SetSortMode(SortMode);
    RedrawSuspended redraw(StringGrid);
    int count = 0;
    {
        // The grid's own cell-change notifications would re-run the selection rule for every
        // cell written; ReselectRow applies it once at the end.
        const QSignalBlocker block(StringGrid);
        ResultList = OutputData()->Calculate(changed);
        for (ResultList->First(); !ResultList->IsEnd(); ResultList->Next()) {
            if (count >= StringGrid->rowCount())
                StringGrid->insertRow(count);
            const QStringList cells = ResultCells(*ResultList->Current(), count + 1);
            for (int c = 0; c < cells.size() && c < StringGrid->columnCount(); ++c)
                SetCellText(StringGrid, count, c, cells[c]);
            ++count;
        }
    }
    if (count == 0) {
        redraw.Resume();
        ShowInformation(QStringLiteral("計算結果"),
                        QStringLiteral("60km以内に登録された処分場が見つかりませんでした。\r\n入力された座標を確認してください。"));
        return;
    }
    StringGrid->setRowCount(count);
    ReselectRow(prev);
    redraw.Resume();
    StringGrid->viewport()->update();
    PageControl->setCurrentWidget(TabCalcResult);
}

void TMainForm::ClearGrid()
{
    const QSignalBlocker block(StringGrid);
    for (int r = StringGrid->rowCount() - 1; r >= 0; --r)
        for (int c = 0; c < StringGrid->columnCount(); ++c)
            if (QTableWidgetItem *item = StringGrid->item(r, c))
                item->setText(QString());
    // The header and one empty row remain.
    StringGrid->setRowCount(1);
}

void TMainForm::ReselectRow(const QString &prev)
{
    int row = 1;
    if (!prev.isEmpty()) {
        for (int r = 0; r < StringGrid->rowCount(); ++r) {
            if (CellText(StringGrid, r, kNameColumn) == prev) {
                row = r + 1;
                break;
            }
        }
    }
    SelectedRow = row;
    const int column = StringGrid->currentColumn() >= 0 ? StringGrid->currentColumn() : 0;
    {
        const QSignalBlocker block(StringGrid);
        StringGrid->setCurrentCell(row - 1, column);
    }
    StringGridSelectCell(row - 1, column);
}

void TMainForm::StringGridSelectCell(int row, int column)
{
    if (!CellText(StringGrid, row, kNameColumn).isEmpty())
        SelectedRow = row + 1;
    // The highlight follows the current row.
    StringGrid->viewport()->update();
    if (row >= 0 && IsResultEditColumn(column)) {
        StringGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
        const QModelIndex index = StringGrid->model()->index(row, column);
        if (!StringGrid->indexWidget(index))
            StringGrid->edit(index);
    } else {
        StringGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

void TMainForm::StringGridDblClick()
{
    const int column = StringGrid->currentColumn();
    if (StringGrid->currentRow() >= 0 && !IsResultEditColumn(column) && ButtonSendLaLoHook)
        ButtonSendLaLoHook(StringGrid);
}

void TMainForm::RadioGroupSortModeClick(int index)
{
    SortMode = index;
    // Before the first calculation there is nothing to order; the choice is remembered for it.
    if (!ResultList)
        return;
    if (index == 1)
        ResultList->SortByDistance();
    else
        ResultList->RankByAmount();
    ShowResults(false);
}

void TMainForm::ButtonToMainClick() { PageControl->setCurrentWidget(TabMain); }

bool TMainForm::StringGridKeyPress(QKeyEvent *event)
{
    const int row = SelectedRow - 1;
    if (IsEnterKey(event)) {
        // A haul distance and a manual fee typed into the selected row are applied and the
        // table re-priced and re-ordered.
        const double km = TextToNumberOr(CellText(StringGrid, row, kHaulDistanceColumn), 0.0);
        if (km > kMaxHaulDistance || km < 0.0) {
            ShowWarning(QStringLiteral("無効な値"), QStringLiteral("運搬距離は0km以上60km以下を入力してください。"));
            SetCellText(StringGrid, row, kHaulDistanceColumn, QStringLiteral("0"));
            return true;
        }
        CDisplayCalcResultData *result = ResultList ? ResultList->FindByName(CellText(StringGrid, row, kNameColumn)) : nullptr;
        if (!result)
            return true;
        qint32 fee = 0;
        if (!TryTextToInt(CellText(StringGrid, row, kManualFeeColumn), fee))
            fee = 0; // a fee typed with a "." is no fee
        result->SetHaulDistance(km);
        result->SetManualDisposalFee(fee);
        ResultList = OutputData()->Calculate(false);
        ShowResults(false);
        return true;
    }
    const int column = StringGrid->currentColumn();
    const QString cell = CellText(StringGrid, row, column);
    if (event->key() == Qt::Key_Backspace) {
        if (cell.size() == 1) {
            // The last digit gives way to "0" rather than an empty cell.
            SetCellText(StringGrid, row, column, QStringLiteral("0"));
            return true;
        }
        return false;
    }
    if (IsNonCharacterKey(event))
        return false;
    const QString typed = event->text();
    if (typed == QLatin1String("."))
        return cell.contains(QLatin1Char('.'));
    return !(typed.size() == 1 && IsAsciiDigit(typed[0]));
}

bool TMainForm::EditGetLowestKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace || event->text() == QLatin1String("."))
        return false;
    if (IsEnterKey(event)) {
        BitBtnGetLowest->setFocus();
        return true;
    }
    if (IsNonCharacterKey(event))
        return false;
    if (EditGetLowest->text().size() >= kTopNMaxLength)
        return true;
    // Full-width digits typed on a Japanese keyboard count as their half-width forms.
    const QString half = ToHalfWidth(event->text());
    if (half.size() == 1 && IsAsciiDigit(half[0]))
        EditGetLowest->insert(half);
    return true;
}
