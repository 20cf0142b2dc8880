#include "forms/results/ResultGrid.h"

#include "calc/CDisplayCalcResultList.h"
#include "forms/results/ResultGridDelegate.h"

#include <QFont>

ResultTableModel::ResultTableModel(QObject *parent) : QAbstractTableModel(parent)
{
    for (QString text : ResultHeaders())
        headers_.append(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void ResultTableModel::SetRows(const CDisplayCalcResultList *list)
{
    beginResetModel();
    list_ = list;
    texts_.assign(static_cast<size_t>(ResultRows()), QStringList());
    typed_.clear();
    endResetModel();
}

int ResultTableModel::ResultRows() const
{
    return list_ ? list_->Count() : 0;
}

QString ResultTableModel::Text(int row, ResultColumn column) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    const auto typed = typed_.constFind(qint64(row) * kResultColumnCount + ColumnIndex(column));
    if (typed != typed_.cend())
        return *typed;
    if (row >= static_cast<int>(texts_.size()))
        return QString(); // the empty row shown without results
    QStringList &texts = texts_[static_cast<size_t>(row)];
    if (texts.isEmpty()) {
        const CDisplayCalcResultData *result = list_->Row(row);
        if (!result)
            return QString();
        texts = ResultCells(*result, row + 1, &memo_);
    }
    return texts.value(ColumnIndex(column));
}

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
    return parent.isValid() ? 0 : qMax(1, ResultRows());
}

int ResultTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kResultColumnCount;
}

QVariant ResultTableModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && role == Qt::FontRole)
        return SourceFont(index.row(), index.column());
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return Text(index.row(), static_cast<ResultColumn>(index.column()));
}

QVariant ResultTableModel::SourceFont(int row, int column) const
{
    // A value the estimator typed shows bold, a road distance italic (the legend under the
    // grid says so); computed values in the view's own font. Only those two properties are
    // set: the view's font gives the rest.
    const CDisplayCalcResultData *result = list_ ? list_->Row(row) : nullptr;
    const ValueSource source = result ? ResultCellSource(*result, column) : ValueSource::Computed;
    if (source == ValueSource::Computed)
        return QVariant();
    QFont font;
    if (source == ValueSource::Typed)
        font.setBold(true);
    else
        font.setItalic(true);
    return font;
}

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
    if (IsResultEditColumn(index.column()))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headers_.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

ResultGrid::ResultGrid(ResultTableModel *model, QWidget *parent) : QTableView(parent), model_(model)
{
    setModel(model_);
}

void ResultGrid::setCurrentCell(int row, int column)
{
    // As a click without keys held: the cell alone is selected.
    selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::ClearAndSelect);
}

QString ResultGrid::CellText(int row, int column) const
{
    if (column < 0 || column >= kResultColumnCount)
        return QString();
    return model_->Text(row, static_cast<ResultColumn>(column));
}
