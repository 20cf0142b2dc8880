/*
 * Answers the grid's questions about each cell from the current result list, which it points to
 * but does not own. SetRows starts a new filling and must run again whenever the list is replaced
 * or re-ordered, because the cached texts and the typed texts are held by row position. A cell's
 * text comes from Text, where typed text wins over the cached one, and data adds the font, the red
 * marks and the saved values on top. The adopted name and the saved prices are held by site name
 * instead, so they outlast a refill.
 */
#include "forms/results/ResultTableModel.h"

#include "calc/CDisplayCalcResultList.h"
#include "forms/results/ResultGridDelegate.h"

#include <QColor>
#include <QFont>

ResultTableModel::ResultTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // Each header is taken by value because the replace changes it in place.
    for (QString text : ResultHeaders())
        headers_.append(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

// The reset makes views drop their indexes and the current cell, so a caller that wants the same
// site selected afterwards takes its KeyOf first, as TResultsTab does.
void ResultTableModel::SetRows(CDisplayCalcResultList *list)
{
    beginResetModel();
    list_ = list;
    // One empty list per row marks its texts as not yet formed. The size must equal the list's
    // count, since Text indexes this vector by row.
    texts_.assign(static_cast<size_t>(list_ ? list_->Count() : 0), QStringList());
    // Typed texts are keyed by row number and would otherwise show on whichever site now has that
    // row.
    typed_.clear();
    endResetModel();
}

CDisplayCalcResultData *ResultTableModel::Result(int row) const
{
    return list_ && row >= 0 && row < list_->Count() ? list_->Row(row) : nullptr;
}

int ResultTableModel::RowOf(const CDisplayCalcResultData *result) const
{
    for (int row = 0; result && row < rowCount(); ++row)
        if (list_->Row(row) == result)
            return row;
    return -1;
}

ResultRowKey ResultTableModel::KeyOf(int row) const
{
    const CDisplayCalcResultData *result = Result(row);
    // Outside the rows the key is none, for which RowOf answers -1; TResultsTab::ReselectRow turns
    // that into the first row.
    return result ? ResultRowKey{result->GetName(), result->GetSiteX(), result->GetSiteY()} : ResultRowKey();
}

int ResultTableModel::RowOf(const ResultRowKey &key) const
{
    for (int row = 0; !key.IsNone() && row < rowCount(); ++row) {
        const CDisplayCalcResultData *result = list_->Row(row);
        // Coordinates are compared exactly, so a site is found again only with unchanged values.
        // If several rows match, the first is taken.
        if (result->GetName() == key.name && result->GetSiteX() == key.siteX && result->GetSiteY() == key.siteY)
            return row;
    }
    return -1;
}

QString ResultTableModel::Text(int row, ResultColumn column) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    // The row is widened to 64 bits before multiplying. As a column is always below the column
    // count, no two cells share a key.
    const auto typed = typed_.constFind(qint64(row) * kResultColumnCount + ColumnIndex(column));
    // Testing for an entry rather than for text lets a cell the estimator emptied stay empty.
    if (typed != typed_.cend())
        return *typed;
    QStringList &texts = texts_[static_cast<size_t>(row)];
    if (texts.isEmpty())
        texts = ResultCells(*list_->Row(row), row + 1, &memo_);
    return texts.value(ColumnIndex(column));
}

// Changes only what the cell shows. The result keeps its values until TResultsTab::ApplyTypedRow
// hands the texts to the pricing, and the refill after that clears them.
void ResultTableModel::SetTypedText(int row, ResultColumn column, const QString &text)
{
    if (row < 0 || row >= rowCount())
        return;
    typed_.insert(qint64(row) * kResultColumnCount + ColumnIndex(column), text);
    const QModelIndex cell = index(row, ColumnIndex(column));
    emit dataChanged(cell, cell, {Qt::DisplayRole, Qt::EditRole});
}

int ResultTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so a valid parent gives 0.
    return parent.isValid() || !list_ ? 0 : list_->Count();
}

int ResultTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kResultColumnCount;
}

QVariant ResultTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const auto column = static_cast<ResultColumn>(index.column());
    switch (role) {
    case Qt::FontRole:
        return CellFont(row, index.column());
    case Qt::DisplayRole:
        // With a saved total of 1000 and 1200 now, the cell shows its current text followed by
        // "(保存時 1000)". EditRole below leaves the saved value out.
        if (const std::optional<qint32> saved = SavedPriceDiffering(row, column))
            return QStringLiteral("%1 (保存時 %2)").arg(Text(row, column)).arg(*saved);
        return Text(row, column);
    case Qt::EditRole:
        return Text(row, column);
    case Qt::ForegroundRole:
        if (SavedPriceDiffering(row, column) || (column == ResultColumn::RowNumber && DiffersFromSaved(row)))
            return QColor(Qt::red);
        return QVariant();
    case Qt::ToolTipRole:
        if (const std::optional<qint32> saved = SavedPriceDiffering(row, column))
            return QStringLiteral("保存した見積では %1 円でした（今のデータでは %2 円）。").arg(*saved).arg(Text(row, column));
        if (column == ResultColumn::RowNumber && DiffersFromSaved(row))
            return QStringLiteral("保存した見積と価格が違います（赤字の欄の括弧内が保存時の値）。");
        return QVariant();
    default:
        return QVariant();
    }
}

void ResultTableModel::SetAdoptedName(const QString &name)
{
    adoptedName_ = name;
    // With no rows, index() would give invalid cells to announce.
    if (rowCount() > 0)
        emit dataChanged(index(0, static_cast<int>(ResultColumn::Name)),
                         index(rowCount() - 1, static_cast<int>(ResultColumn::Name)), {Qt::FontRole});
}

QString ResultTableModel::AdoptedName() const
{
    if (!adoptedName_.isEmpty())
        return adoptedName_;
    return list_ && list_->Count() > 0 ? list_->Row(0)->GetName() : QString();
}

void ResultTableModel::SetSavedPrices(const QHash<QString, SavedPrices> &saved)
{
    saved_ = saved;
    // The whole table is announced, since marks may appear or vanish in the price columns and in
    // the row number.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, kResultColumnCount - 1),
                         {Qt::DisplayRole, Qt::ForegroundRole, Qt::ToolTipRole});
}

std::optional<qint32> ResultTableModel::SavedPriceDiffering(int row, ResultColumn column) const
{
    const CDisplayCalcResultData *result = saved_.isEmpty() ? nullptr : Result(row);
    if (!result)
        return std::nullopt;
    const auto saved = saved_.constFind(result->GetName());
    // A site the saved estimate did not hold has nothing to compare with and counts as unchanged.
    if (saved == saved_.cend())
        return std::nullopt;
    qint32 then = 0, now = 0;
    switch (column) {
    case ResultColumn::ConfirmedFee:
        then = saved->confirmedFee;
        now = result->GetConfirmedDisposalFee();
        break;
    case ResultColumn::HaulCost:
        then = saved->haulCost;
        now = result->GetHaulCost();
        break;
    case ResultColumn::Total:
        then = saved->total;
        now = result->GetTotal();
        break;
    default:
        return std::nullopt;
    }
    if (then == now)
        return std::nullopt;
    // A saved price of 0 is still a difference: callers test whether the optional holds a value,
    // not the value itself.
    return then;
}

bool ResultTableModel::DiffersFromSaved(int row) const
{
    for (ResultColumn column : {ResultColumn::ConfirmedFee, ResultColumn::HaulCost, ResultColumn::Total})
        if (SavedPriceDiffering(row, column))
            return true;
    return false;
}

int ResultTableModel::RowsDifferingFromSaved() const
{
    int rows = 0;
    // Counts rows, not cells: a row whose haul cost and total both differ adds 1.
    for (int row = 0; row < rowCount(); ++row)
        rows += DiffersFromSaved(row) ? 1 : 0;
    return rows;
}

QVariant ResultTableModel::CellFont(int row, int column) const
{
    // A value the estimator typed shows bold, a road distance italic (the legend under the
    // grid says so); computed values in the view's own font. The adopted site's name is
    // underlined. Only those properties are set: the view's font gives the rest.
    const CDisplayCalcResultData *result = Result(row);
    const ValueSource source = result ? ResultCellSource(*result, column) : ValueSource::Computed;
    const bool adopted =
        result && column == ColumnIndex(ResultColumn::Name) && result->GetName() == AdoptedName();
    // An empty answer leaves the view's font in force; TResultsTab::WidenComparedColumns tests for
    // it when measuring texts.
    if (source == ValueSource::Computed && !adopted)
        return QVariant();
    QFont font;
    if (source == ValueSource::Typed)
        font.setBold(true);
    else if (source == ValueSource::Road)
        font.setItalic(true);
    if (adopted)
        font.setUnderline(true);
    return font;
}

// Takes the text as it is, without checking that it is a number. SetTypedText announces the
// change, so nothing is emitted here.
bool ResultTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !IsResultEditColumn(index.column()))
        return false;
    SetTypedText(index.row(), static_cast<ResultColumn>(index.column()), value.toString());
    return true;
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Without this flag the view would refuse to open an editor, even when TResultsTab asks for
    // one.
    if (IsResultEditColumn(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A section outside the headers gives an empty text.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
