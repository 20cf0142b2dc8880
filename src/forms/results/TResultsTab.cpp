// The results tab: the grid refilled from the driver, editing, the sort choice and the top-N
// field.
//
// The grid's rows are counted here as the estimator sees them: result row n (1-based) is the
// table widget's row n - 1, and selectedRow_ holds that n.
#include "forms/results/TResultsTab.h"

#include "calc/CDisplayCalcResultList.h"
#include "estimate/CalculationRun.h"
#include "estimate/NumberEntry.h"
#include "estimate/ResultCells.h"
#include "forms/results/ResultGridDelegate.h"
#include "forms/widgets/BusyCursor.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"
#include "platform/NumericInput.h"
#include "forms/widgets/DesignedControls.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

namespace {

constexpr int kNameColumn = 1;
constexpr int kHaulDistanceColumn = 3;
constexpr int kManualFeeColumn = 9;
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

// A value the estimator typed shows bold, a road distance italic (the legend under the grid
// says so); computed values in the grid's own font.
void MarkCell(QTableWidget *grid, int row, int column, ValueSource source)
{
    QTableWidgetItem *item = grid->item(row, column);
    if (!item)
        return;
    if (source == ValueSource::Computed) {
        item->setData(Qt::FontRole, QVariant());
        return;
    }
    QFont font = grid->font();
    font.setBold(source == ValueSource::Typed);
    font.setItalic(source == ValueSource::Road);
    item->setFont(font);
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
    ResultPanelAnchors(QWidget *panel, QWidget *rightEdge, const QList<QWidget *> &middle, int designedWidth,
                       std::function<void()> placed)
        : QObject(panel), designedWidth_(designedWidth), rightEdge_(rightEdge), placed_(std::move(placed))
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
            if (placed_)
                placed_();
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
    std::function<void()> placed_; // after each placing, for what needs its neighbours in place
    int rightMargin_ = 0;
    QList<Middle> middle_;
};

} // namespace

void TResultsTab::Connect()
{
    connect(buttonToMain_, &QPushButton::clicked, this, &TResultsTab::ShowMainRequested);
    connect(buttonCloseCalcResultTab_, &QPushButton::clicked, this, &TResultsTab::CloseRequested);
    connect(buttonSendLaLo_, &QPushButton::clicked, this, [this] { emit SendRowToRoutePage(buttonSendLaLo_); });
    connect(bitBtnGetLowest_, &QPushButton::clicked, this, &TResultsTab::LowestPriceRequested);
    connect(radioSortAmount_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioGroupSortModeClick(SortMode::ByAmount);
    });
    connect(radioSortDistance_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioGroupSortModeClick(SortMode::ByDistance);
    });

    // The header row: 45 px high, texts on several lines.
    auto *header = new ResultGridHeader(stringGrid_);
    stringGrid_->setHorizontalHeader(header);
    QStringList headers;
    for (QString text : ResultHeaders())
        headers.append(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    stringGrid_->setHorizontalHeaderLabels(headers);
    header->setFixedHeight(45);
    for (int c = 0; c < stringGrid_->columnCount(); ++c)
        stringGrid_->setColumnWidth(c, kColumnWidths[c]);
    // Data rows 16 px high.
    stringGrid_->verticalHeader()->setMinimumSectionSize(16);
    stringGrid_->verticalHeader()->setDefaultSectionSize(16);
    stringGrid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    stringGrid_->setWordWrap(false);
    stringGrid_->setSelectionMode(QAbstractItemView::SingleSelection);
    stringGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto *delegate = new ResultGridDelegate(stringGrid_);
    // Keys typed into the in-place editor pass the grid's key rules first.
    delegate->SetKeyFilter([this](QObject *editor, QEvent *event) { return eventFilter(editor, event); });
    stringGrid_->setItemDelegate(delegate);

    connect(stringGrid_, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int, int) {
                StringGridSelectCell(row, column);
                if (!CellText(stringGrid_, row, kNameColumn).isEmpty())
                    emit RowSelected(row + 1);
            });
    connect(stringGrid_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { StringGridDblClick(); });

    new ResultPanelAnchors(panelCalcResult_, radioGroupSortMode_,
                           {buttonSendLaLo_, labelCalcResult1_, labelCalcResult2_, editGetLowest_, labelCalcResult3_,
                            bitBtnGetLowest_},
                           kDesignedClientWidth, [this] { FitHint(); });

    stringGrid_->installEventFilter(this);
    stringGrid_->viewport()->installEventFilter(this);
    editGetLowest_->installEventFilter(this);
    // Digits come as key presses, through the field's rules, not as composed input.
    editGetLowest_->setAttribute(Qt::WA_InputMethodEnabled, false);
    ConnectExport();
}

void TResultsTab::FitHint()
{
    // The blue hint under the route-page button lies between the save and print buttons on
    // its left and the lowest-price button on its right. On a narrow window that gap is
    // narrower than the hint at the designed font: the hint then takes a smaller font
    // (a pixel at a time, not below kSmallestHintPx), so that it stays whole, and keeps
    // within the gap.
    constexpr int kGap = 6;           // px kept free on each side
    constexpr int kSmallestHintPx = 8; // px
    QLabel *hint = labelCalcResult1_;
    const int left = std::max(buttonSaveResults_->geometry().right(), buttonPrint_->geometry().right()) + 1 + kGap;
    const int right = bitBtnGetLowest_->x() - kGap; // first pixel not to use
    QFont font = hint->parentWidget()->font();
    const int designedPx = QFontInfo(font).pixelSize();
    font.setPixelSize(designedPx);
    while (QFontMetrics(font).horizontalAdvance(hint->text()) > right - left && font.pixelSize() > kSmallestHintPx)
        font.setPixelSize(font.pixelSize() - 1);
    // A font of no setting of its own inherits the panel's again.
    hint->setFont(font.pixelSize() < designedPx ? font : QFont());
    hint->adjustSize();
    const int centre = hint->x() + hint->width() / 2;
    hint->move(std::clamp(centre - hint->width() / 2, left, std::max(left, right - hint->width())), hint->y());
}

void TResultsTab::ShowResults(bool changed)
{
    if (!run_)
        return; // the tables did not load: nothing to calculate with
    const QString prev = CellText(stringGrid_, selectedRow_ - 1, kNameColumn);
    ClearGrid();
    RedrawSuspended redraw(stringGrid_);
    int count = 0;
    {
        // The busy cursor while the driver calculates and the grid fills; gone before any
        // message.
        const BusyCursor busy;
        // The grid's own cell-change notifications would re-run the selection rule for every
        // cell written; ReselectRow applies it once at the end.
        const QSignalBlocker block(stringGrid_);
        resultList_ = run_->Calculate(sortMode_, changed);
        for (resultList_->First(); !resultList_->IsEnd(); resultList_->Next()) {
            if (count >= stringGrid_->rowCount())
                stringGrid_->insertRow(count);
            const CDisplayCalcResultData &row = *resultList_->Current();
            const QStringList cells = ResultCells(row, count + 1);
            for (int c = 0; c < cells.size() && c < stringGrid_->columnCount(); ++c) {
                SetCellText(stringGrid_, count, c, cells[c]);
                MarkCell(stringGrid_, count, c, ResultCellSource(row, c));
            }
            ++count;
        }
    }
    if (count == 0) {
        redraw.Resume();
        ShowInformation(QStringLiteral("計算結果"),
                        QStringLiteral("60km以内に登録された処分場が見つかりませんでした。\r\n入力された座標を確認してください。"));
        emit ResultsShown();
        return;
    }
    stringGrid_->setRowCount(count);
    ReselectRow(prev);
    redraw.Resume();
    stringGrid_->viewport()->update();
    emit ResultsShown();
    emit ShowRequested();
}

void TResultsTab::SelectRow(int row)
{
    if (row < 1 || row > stringGrid_->rowCount())
        return;
    // The current column stays, unless it is an edit column: a row chosen elsewhere (on the
    // map) opens no editor.
    int column = stringGrid_->currentColumn() >= 0 ? stringGrid_->currentColumn() : 0;
    if (IsResultEditColumn(column))
        column = kNameColumn;
    stringGrid_->setCurrentCell(row - 1, column);
}

void TResultsTab::ClearGrid()
{
    const QSignalBlocker block(stringGrid_);
    for (int r = stringGrid_->rowCount() - 1; r >= 0; --r)
        for (int c = 0; c < stringGrid_->columnCount(); ++c)
            if (QTableWidgetItem *item = stringGrid_->item(r, c))
                item->setText(QString());
    // The header and one empty row remain.
    stringGrid_->setRowCount(1);
}

void TResultsTab::ReselectRow(const QString &prev)
{
    int row = 1;
    if (!prev.isEmpty()) {
        for (int r = 0; r < stringGrid_->rowCount(); ++r) {
            if (CellText(stringGrid_, r, kNameColumn) == prev) {
                row = r + 1;
                break;
            }
        }
    }
    selectedRow_ = row;
    const int column = stringGrid_->currentColumn() >= 0 ? stringGrid_->currentColumn() : 0;
    {
        const QSignalBlocker block(stringGrid_);
        // The re-selected cell alone, whatever keys are held (the grid selects several cells
        // with Shift or Control).
        stringGrid_->selectionModel()->setCurrentIndex(stringGrid_->model()->index(row - 1, column),
                                                       QItemSelectionModel::ClearAndSelect);
    }
    StringGridSelectCell(row - 1, column);
}

void TResultsTab::StringGridSelectCell(int row, int column)
{
    if (!CellText(stringGrid_, row, kNameColumn).isEmpty())
        selectedRow_ = row + 1;
    // The highlight follows the current row.
    stringGrid_->viewport()->update();
    if (row >= 0 && IsResultEditColumn(column)) {
        stringGrid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
        const QModelIndex index = stringGrid_->model()->index(row, column);
        if (!stringGrid_->indexWidget(index))
            stringGrid_->edit(index);
    } else {
        stringGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
}

void TResultsTab::StringGridDblClick()
{
    const int column = stringGrid_->currentColumn();
    if (stringGrid_->currentRow() >= 0 && !IsResultEditColumn(column))
        emit SendRowToRoutePage(stringGrid_);
}

void TResultsTab::RadioGroupSortModeClick(SortMode order)
{
    sortMode_ = order;
    // Before the first calculation there is nothing to order; the choice is remembered for it.
    if (!resultList_)
        return;
    {
        const BusyCursor busy;
        if (order == SortMode::ByDistance)
            resultList_->SortByDistance();
        else
            resultList_->RankByAmount();
    }
    ShowResults(false);
}

bool TResultsTab::StringGridKeyPress(QObject *watched, QKeyEvent *event)
{
    const int row = selectedRow_ - 1;
    if (IsEnterKey(event)) {
        ApplyTypedRow(row);
        return true;
    }
    const int column = stringGrid_->currentColumn();
    const QString cell = CellText(stringGrid_, row, column);
    if (event->key() == Qt::Key_Backspace) {
        if (cell.size() == 1) {
            // The last digit gives way to "0" rather than an empty cell.
            SetCellText(stringGrid_, row, column, QStringLiteral("0"));
            return true;
        }
        return false;
    }
    // Selecting all is no edit: the old value can then be typed over.
    if (IsNonCharacterKey(event) || event->matches(QKeySequence::SelectAll))
        return false;
    const QString typed = event->text();
    const QString ascii = NumericInputToAscii(typed);
    auto *editor = qobject_cast<QLineEdit *>(watched);
    // The character replaces the editor's selection (all of the text when the editor opens).
    FieldEdit at{cell, cell.size(), 0};
    if (editor && editor->hasSelectedText())
        at = {editor->text(), editor->selectionStart(), editor->selectionLength()};
    else if (editor)
        at = {editor->text(), editor->cursorPosition(), 0};
    if (ascii.size() != 1 || !AcceptsResultCellCharacter(at, ascii[0]))
        return true;
    if (ascii == typed)
        return false; // the editor types it itself
    if (!editor)
        return true; // a full-width character reaches only the editor, which converts it
    editor->insert(ascii);
    SetCellText(stringGrid_, row, column, editor->text()); // the cell follows the editor
    return true;
}

void TResultsTab::ApplyTypedRow(int row)
{
    // The haul distance and manual fee typed into the selected row are judged by the pricing
    // rules; what they take is applied and the table re-priced and re-ordered. The grid is
    // refilled in any case, so that every cell shows the value its row is priced with; a
    // refused value is put back and the message says why.
    const QString km = CellText(stringGrid_, row, kHaulDistanceColumn);
    CDisplayCalcResultData *result = resultList_ ? resultList_->FindByName(CellText(stringGrid_, row, kNameColumn)) : nullptr;
    if (!result) {
        // No row to give the values to (grid emptied, no calculation yet).
        const QString refusal = CalculationRun::HaulDistanceRefusal(km);
        if (!refusal.isEmpty()) {
            ShowWarning(QStringLiteral("無効な値"), refusal);
            SetCellText(stringGrid_, row, kHaulDistanceColumn, QStringLiteral("0"));
        }
        return;
    }
    TypedEditOutcome outcome;
    {
        const BusyCursor busy;
        outcome = run_->ApplyTypedEdit(*result, {km, CellText(stringGrid_, row, kManualFeeColumn)});
        if (outcome.list)
            resultList_ = outcome.list;
    }
    ShowResults(false);
    if (!outcome.refusals.isEmpty())
        ShowWarning(QStringLiteral("無効な値"), outcome.refusals.join(QStringLiteral("\r\n\r\n")));
}

bool TResultsTab::EditGetLowestKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace)
        return false;
    if (IsEnterKey(event)) {
        bitBtnGetLowest_->setFocus();
        return true;
    }
    if (IsNonCharacterKey(event))
        return false;
    // Full-width digits and point typed with the input method on count as their ASCII forms,
    // as in every numeric field.
    const QString ascii = NumericInputToAscii(event->text());
    if (ascii == QLatin1String(".")) {
        if (event->text() == ascii)
            return false;
        editGetLowest_->insert(ascii);
        return true;
    }
    if (editGetLowest_->text().size() >= kTopNMaxLength)
        return true;
    if (ascii.size() == 1 && IsAsciiDigit(ascii[0]))
        editGetLowest_->insert(ascii);
    return true;
}
