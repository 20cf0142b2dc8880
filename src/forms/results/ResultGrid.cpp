/*
 * Lets callers select and read result cells by row and column number instead of by model index.
 */
#include "forms/results/ResultGrid.h"

#include <QItemSelectionModel>

ResultGrid::ResultGrid(ResultTableModel *model, QWidget *parent)
    : QTableView(parent), model_(model)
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
    // With no current cell, currentColumn() gives -1; such a column yields empty text and never
    // reaches the cast.
    if (column < 0 || column >= kResultColumnCount)
        return QString();
    return model_->Text(row, static_cast<ResultColumn>(column));
}
