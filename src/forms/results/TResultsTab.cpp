// The results tab: the grid over the result list, editing, the sort choice and the top-N
// field.
//
// The grid's rows are counted here as the estimator sees them: result row n (1-based) is the
// grid's (and its model's) row n - 1, and selectedRow_ holds that n.
#include "forms/results/TResultsTab.h"

#include "calc/CDisplayCalcResultList.h"
#include "estimate/CalculationRun.h"
#include "estimate/NumberEntry.h"
#include "estimate/ResultCells.h"
#include "forms/results/ResultGrid.h"
#include "forms/results/ResultGridDelegate.h"
#include "forms/widgets/BusyCursor.h"
#include "forms/widgets/FieldEditAt.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"
#include "platform/NumericInput.h"
#include "records/SavedEstimateRun.h"
#include "forms/widgets/DesignedControls.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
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

#include <algorithm>

namespace {

constexpr int kNameColumn = ColumnIndex(ResultColumn::Name);
constexpr int kTopNMaxLength = 5; // characters of the top-N field

// Marks a refill under way for its scope: the current cell it places is no user's choice.
class Reselecting {
public:
    explicit Reselecting(bool &flag)
        : flag_(flag), was_(flag) { flag_ = true; }
    ~Reselecting() { flag_ = was_; }
    Reselecting(const Reselecting &) = delete;
    Reselecting &operator=(const Reselecting &) = delete;

private:
    bool &flag_;
    bool was_;
};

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

// The top-N count: a "." is let through (the count is read when the run starts), digits while
// the field holds fewer than five characters besides those typed over.
bool AcceptsTopNCharacter(const FieldEdit &edit, QChar c)
{
    return c == u'.' || (IsAsciiDigit(c) && edit.Remaining().size() < kTopNMaxLength);
}

// A key that puts several characters at once: an input method committing through a key press.
bool TypesSeveralCharacters(const QKeyEvent *event)
{
    return event->text().size() > 1 && !(event->modifiers() & Qt::ControlModifier);
}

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
    connect(buttonSendLaLo_, &QPushButton::clicked, this, [this] { emit SendRowToRoutePage(); });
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

    connect(stringGrid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (reselecting_)
                    return;
                StringGridSelectCell(current.row(), current.column());
                if (model_->Result(current))
                    emit RowSelected(current.row() + 1);
            });
    connect(stringGrid_, &QAbstractItemView::doubleClicked, this, [this] { StringGridDblClick(); });

    new ResultPanelAnchors(panelCalcResult_, radioGroupSortMode_,
                           {buttonSendLaLo_, labelCalcResult1_, labelCalcResult2_, editGetLowest_, labelCalcResult3_,
                            bitBtnGetLowest_},
                           kDesignedClientWidth, [this] {
                               KeepClearOfTheSortGroup();
                               FitHint();
                           });

    stringGrid_->installEventFilter(this);
    stringGrid_->viewport()->installEventFilter(this);
    editGetLowest_->installEventFilter(this);
    // Digits come as key presses, through the field's rules, not as composed input.
    editGetLowest_->setAttribute(Qt::WA_InputMethodEnabled, false);
    ConnectExport();
}

void TResultsTab::KeepClearOfTheSortGroup()
{
    // On a narrow window the scaled places would put the lowest-price controls over the sort
    // group and the route-page button over the left buttons: the lowest-price controls move
    // left together until clear of the sort group, and the route-page button stays between the
    // left buttons and them.
    constexpr int kGap = 6; // px kept free between neighbours
    const QList<QWidget *> lowest = {labelCalcResult2_, editGetLowest_, labelCalcResult3_, bitBtnGetLowest_};
    const int overSort = bitBtnGetLowest_->geometry().right() + 1 + kGap - radioGroupSortMode_->x();
    if (overSort > 0)
        for (QWidget *w : lowest)
            w->move(w->x() - overSort, w->y());
    const int leftEnd = buttonToMain_->geometry().right() + 1 + kGap;
    const int rightEnd = bitBtnGetLowest_->x() - kGap; // first pixel not to use
    const int x = std::clamp(buttonSendLaLo_->x(), leftEnd, std::max(leftEnd, rightEnd - buttonSendLaLo_->width()));
    buttonSendLaLo_->move(x, buttonSendLaLo_->y());
}

void TResultsTab::FitHint()
{
    // The blue hint under the route-page button lies between the save, print and save-estimate
    // buttons on its left and the lowest-price button on its right. On a narrow window that gap is
    // narrower than the hint at the designed font: the hint then takes a smaller font
    // (a pixel at a time, not below kSmallestHintPx), so that it stays whole, and keeps
    // within the gap.
    constexpr int kGap = 6;            // px kept free on each side
    constexpr int kSmallestHintPx = 8; // px
    QLabel *hint = labelCalcResult1_;
    const int left = std::max({buttonSaveResults_->geometry().right(), buttonPrint_->geometry().right(),
                               buttonSaveEstimate_->geometry().right()}) +
                     1 + kGap;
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
    const ResultRowKey prev = model_->KeyOf(selectedRow_ - 1);
    {
        const BusyCursor busy;
        resultList_ = run_->Calculate(sortMode_, changed);
    }
    Refill(prev);
}

void TResultsTab::Refill(const ResultRowKey &prev)
{
    const int column = stringGrid_->currentColumn() >= 0 ? stringGrid_->currentColumn() : 0;
    {
        // The busy cursor while the grid takes the rows; gone before any message.
        const BusyCursor busy;
        const Reselecting reselecting(reselecting_);
        model_->SetRows(resultList_);
    }
    if (model_->rowCount() == 0) {
        ShowInformation(QStringLiteral("計算結果"),
                        QStringLiteral("60km以内に登録された処分場が見つかりませんでした。\r\n入力された座標を確認してください。"));
        emit ResultsShown();
        return;
    }
    MarkAdoptedSite();
    ReselectRow(prev, column);
    stringGrid_->viewport()->update();
    emit ResultsShown();
    emit ShowRequested();
}

void TResultsTab::Calculate(const CalcConditions &conditions, double x, double y, bool conditionsChanged)
{
    if (!run_)
        return; // the reference data did not load: there is nothing to calculate with
    run_->SetConditions(conditions);
    EndSavedComparison(); // a new calculation compares with no saved estimate
    // The results re-select the site that was in the first row.
    selectedRow_ = 1;
    run_->SetJobSite(x, y);
    ShowResults(conditionsChanged);
}

int TResultsTab::ShowSaved(const EstimateRecord &record, bool conditionsChanged)
{
    if (!run_)
        return 0;
    sortMode_ = record.sortMode;
    {
        // The saved order, without ordering rows that are about to be replaced.
        const QSignalBlocker amount(radioSortAmount_), distance(radioSortDistance_);
        (record.sortMode == SortMode::ByDistance ? radioSortDistance_ : radioSortAmount_)->setChecked(true);
    }
    {
        const BusyCursor busy;
        resultList_ = RecalculateSaved(*run_, record, conditionsChanged);
    }
    QHash<QString, SavedPrices> saved;
    for (const EstimateRow &row : record.rows)
        saved.insert(row.name, SavedPrices{row.confirmedFee, row.haulCost, row.total});
    model_->SetSavedPrices(saved);
    adoptedSite_ = record.rows.value(record.chosenRow).name;
    selectedRow_ = 1;
    Refill(ResultRowKey());
    WidenComparedColumns();
    return model_->RowsDifferingFromSaved();
}

void TResultsTab::WidenComparedColumns()
{
    // The saved value stands beside the current one in the cell: the price columns grow
    // until every such text shows whole, and get their widths back with the next calculation.
    const ResultColumn priced[] = {ResultColumn::ConfirmedFee, ResultColumn::HaulCost, ResultColumn::Total};
    constexpr int kPadding = 8; // px: the text's inset and a little air
    int grown = 0;              // px the price columns took
    for (ResultColumn column : priced) {
        const int c = ColumnIndex(column);
        int needed = 0;
        for (int row = 0; row < model_->rowCount(); ++row) {
            if (!model_->SavedPriceDiffering(row, column))
                continue;
            const QModelIndex cell = model_->index(row, c);
            const QVariant font = cell.data(Qt::FontRole);
            const QFontMetrics metrics(font.isValid() ? font.value<QFont>().resolve(stringGrid_->font())
                                                      : stringGrid_->font());
            needed = std::max(needed, metrics.horizontalAdvance(cell.data(Qt::DisplayRole).toString()) + kPadding);
        }
        if (needed <= stringGrid_->columnWidth(c))
            continue;
        if (!widthsBeforeComparison_.contains(c))
            widthsBeforeComparison_.insert(c, stringGrid_->columnWidth(c));
        grown += needed - stringGrid_->columnWidth(c);
        stringGrid_->setColumnWidth(c, needed);
    }
    // The site's name, then the source of the fee, give up what the prices took, each down to
    // the widest text it shows (never below a third of its width), so that 合計 and 順位 stay
    // in view rather than being pushed off the right edge of the grid.
    for (ResultColumn column : {ResultColumn::Name, ResultColumn::Source}) {
        if (grown <= 0)
            return;
        const int c = ColumnIndex(column);
        const int width = stringGrid_->columnWidth(c);
        int widest = width / 3;
        for (int row = 0; row < model_->rowCount(); ++row)
            widest = std::max(widest, stringGrid_->fontMetrics().horizontalAdvance(
                                          model_->index(row, c).data(Qt::DisplayRole).toString()) +
                                          kPadding);
        const int narrower = std::max(widest, width - grown);
        if (narrower >= width)
            continue;
        if (!widthsBeforeComparison_.contains(c))
            widthsBeforeComparison_.insert(c, width);
        stringGrid_->setColumnWidth(c, narrower);
        grown -= width - narrower;
    }
}

void TResultsTab::EndSavedComparison()
{
    model_->SetSavedPrices({});
    for (auto width = widthsBeforeComparison_.cbegin(); width != widthsBeforeComparison_.cend(); ++width)
        stringGrid_->setColumnWidth(width.key(), width.value());
    widthsBeforeComparison_.clear();
}

int TResultsTab::RowCount() const
{
    return model_->rowCount();
}

QString TResultsTab::HaulDistanceText(int row) const
{
    return model_->Text(row - 1, ResultColumn::HaulDistance);
}

QString TResultsTab::SiteName(int row) const
{
    return model_->Text(row - 1, ResultColumn::Name);
}

const CDisplayCalcResultData *TResultsTab::Row(int row) const
{
    return resultList_ ? resultList_->At(row) : nullptr;
}

void TResultsTab::ApplyRoadDistance(int row, double km)
{
    ApplyRoadDistances({{row, km}});
}

void TResultsTab::ApplyRoadDistances(const std::vector<std::pair<int, double>> &distances)
{
    if (!run_ || !resultList_)
        return;
    const ResultRowKey prev = model_->KeyOf(selectedRow_ - 1);
    std::vector<std::pair<CDisplayCalcResultData *, double>> rows;
    for (const auto &[row, km] : distances)
        if (CDisplayCalcResultData *result = resultList_->At(row))
            rows.emplace_back(result, km);
    {
        const BusyCursor busy;
        resultList_ = run_->ApplyHaulDistances(rows);
    }
    Refill(prev);
}

void TResultsTab::OrderByAmount()
{
    radioSortAmount_->setChecked(true); // from distance, this runs the sort choice
    if (!run_ || !resultList_)
        return;
    const ResultRowKey prev = model_->KeyOf(selectedRow_ - 1);
    resultList_ = run_->Reorder(SortMode::ByAmount);
    Refill(prev);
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

void TResultsTab::ReselectRow(const ResultRowKey &prev, int column)
{
    const int row = std::max(model_->RowOf(prev), 0) + 1;
    selectedRow_ = row;
    {
        const Reselecting reselecting(reselecting_);
        // The re-selected cell alone, whatever keys are held (the grid selects several cells
        // with Shift or Control).
        stringGrid_->selectionModel()->setCurrentIndex(model_->index(row - 1, column),
                                                       QItemSelectionModel::ClearAndSelect);
    }
    StringGridSelectCell(row - 1, column);
}

void TResultsTab::StringGridSelectCell(int row, int column)
{
    if (model_->Result(row))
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
        emit SendRowToRoutePage();
}

void TResultsTab::RadioGroupSortModeClick(SortMode order)
{
    sortMode_ = order;
    // Before the first calculation there is nothing to order; the choice is remembered for it.
    if (!run_ || !resultList_)
        return;
    const ResultRowKey prev = model_->KeyOf(selectedRow_ - 1);
    {
        const BusyCursor busy;
        resultList_ = run_->Reorder(order);
    }
    Refill(prev);
}

bool TResultsTab::StringGridKeyPress(QObject *watched, QKeyEvent *event)
{
    const int row = selectedRow_ - 1;
    if (IsEnterKey(event)) {
        ApplyTypedRow(row);
        return true;
    }
    const int column = stringGrid_->currentColumn();
    const QString cell = stringGrid_->CellText(row, column);
    if (event->key() == Qt::Key_Backspace) {
        if (cell.size() == 1) {
            // The last digit gives way to "0" rather than an empty cell.
            model_->SetTypedText(row, static_cast<ResultColumn>(column), QStringLiteral("0"));
            return true;
        }
        return false;
    }
    // Selecting all is no edit: the old value can then be typed over.
    if (IsNonCharacterKey(event) || event->matches(QKeySequence::SelectAll))
        return false;
    auto *editor = qobject_cast<QLineEdit *>(watched);
    if (editor) {
        // In the editor, copying copies its text (the rows' copy is the grid's own), and a
        // paste or several characters at once go in as if typed key by key.
        if (event->matches(QKeySequence::Copy))
            return false;
        if (event->matches(QKeySequence::Paste) || TypesSeveralCharacters(event)) {
            InsertNumericText(editor, event->matches(QKeySequence::Paste)
                                          ? QGuiApplication::clipboard()->text()
                                          : event->text());
            return true;
        }
    }
    const QString typed = event->text();
    const QString ascii = NumericInputToAscii(typed);
    // The character replaces the editor's selection (all of the text when the editor opens).
    const FieldEdit at = editor ? FieldEditAt(*editor) : FieldEdit{cell, cell.size(), 0};
    if (ascii.size() != 1 || !AcceptsResultCellCharacter(at, ascii[0]))
        return true;
    if (ascii == typed)
        return false; // the editor types it itself
    if (!editor)
        return true; // a full-width character reaches only the editor, which converts it
    editor->insert(ascii);
    model_->SetTypedText(row, static_cast<ResultColumn>(column), editor->text()); // the cell follows the editor
    return true;
}

void TResultsTab::ApplyTypedRow(int row)
{
    // The haul distance and manual fee typed into the selected row are judged by the pricing
    // rules; what they take is applied and the table re-priced and re-ordered. The grid is
    // refilled in any case, so that every cell shows the value its row is priced with; a
    // refused value is put back and the message says why.
    CDisplayCalcResultData *result = model_->Result(row);
    if (!result || !run_)
        return; // no row to give the values to
    const ResultRowKey edited = model_->KeyOf(row);
    TypedEditOutcome outcome;
    {
        const BusyCursor busy;
        outcome = run_->ApplyTypedEdit(*result, {model_->Text(row, ResultColumn::HaulDistance),
                                                 model_->Text(row, ResultColumn::ManualFee)});
        if (outcome.list)
            resultList_ = outcome.list;
    }
    Refill(edited);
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
    if (IsNonCharacterKey(event) || event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy))
        return false;
    if (event->matches(QKeySequence::Paste) || TypesSeveralCharacters(event)) {
        InsertNumericText(editGetLowest_, event->matches(QKeySequence::Paste) ? QGuiApplication::clipboard()->text()
                                                                              : event->text());
        return true;
    }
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

void TResultsTab::InsertNumericText(QLineEdit *edit, const QString &text)
{
    const bool topN = edit == editGetLowest_;
    const QString taken =
        TakenCharacters(FieldEditAt(*edit), text, topN ? AcceptsTopNCharacter : AcceptsResultCellCharacter);
    if (taken.isEmpty())
        return;
    edit->insert(taken);
    if (!topN) // the cell follows its editor
        model_->SetTypedText(selectedRow_ - 1, static_cast<ResultColumn>(stringGrid_->currentColumn()), edit->text());
}

void TResultsTab::FilterInputMethodCommit(QObject *watched, QInputMethodEvent *event)
{
    // The text being composed is left to the input method; what it commits is judged here.
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit || event->commitString().isEmpty())
        return;
    const bool topN = edit == editGetLowest_;
    const QString taken = TakenCharacters(FieldEditAt(*edit), event->commitString(),
                                          topN ? AcceptsTopNCharacter : AcceptsResultCellCharacter);
    event->setCommitString(taken, event->replacementStart(), event->replacementLength());
}
