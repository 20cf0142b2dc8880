#pragma once

#include "forms/results/ResultTableModel.h"

#include <QString>
#include <QTableView>

// The results grid: a table view over ResultTableModel, with the cell helpers the results tab
// works with (rows and columns counted from 0).
class ResultGrid : public QTableView {
    Q_OBJECT
public:
    explicit ResultGrid(ResultTableModel *model, QWidget *parent = nullptr);

    ResultTableModel *Model() const { return model_; }
    int rowCount() const { return model_->rowCount(); }
    int columnCount() const { return model_->columnCount(); }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);
    QString CellText(int row, int column) const;

private:
    ResultTableModel *model_;
};
