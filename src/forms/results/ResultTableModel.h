#pragma once

#include "estimate/ResultCells.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>

#include <optional>
#include <vector>

class CDisplayCalcResultList;

// The prices a saved estimate gave a site (yen), shown beside the prices of the current data
// where they differ.
struct SavedPrices {
    qint32 confirmedFee = 0;
    qint32 haulCost = 0;
    qint32 total = 0;
};

// What finds a site's row again after the rows were re-priced or re-ordered (the driver may
// make the row objects anew): the site's name and its plane coordinates.
struct ResultRowKey {
    QString name;
    double siteX = 0.0, siteY = 0.0;
    bool IsNone() const { return name.isEmpty(); }
};

// The results table over the result list, in the list's order: table row r is the list's row
// r, and no rows without results. A row's texts (ResultCells) are formed when the row is first
// shown and kept until the rows are set again; a new order is a new setting of the rows, no
// calculation. The two edit columns keep what the estimator types into them until then.
class ResultTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ResultTableModel(QObject *parent = nullptr);

    // The rows to show (nullptr: none); the list stays owned by the driver.
    void SetRows(CDisplayCalcResultList *list);
    // The result shown on table row (0-based), nullptr outside the rows; and the other way,
    // the table row of a result (-1 when it is not shown).
    CDisplayCalcResultData *Result(int row) const;
    CDisplayCalcResultData *Result(const QModelIndex &index) const { return Result(index.row()); }
    int RowOf(const CDisplayCalcResultData *result) const;
    // The key of table row's site (none outside the rows), and the row of the site with that
    // key now (-1 when it is gone).
    ResultRowKey KeyOf(int row) const;
    int RowOf(const ResultRowKey &key) const;
    // The text of a cell as shown, typed text included; empty outside the rows.
    QString Text(int row, ResultColumn column) const;
    // The site adopted for an estimate (採用), its name underlined; empty: the first row,
    // the cheapest, which is what a save adopts then.
    void SetAdoptedName(const QString &name);
    // The name underlined now (empty when there are no rows).
    QString AdoptedName() const;
    // The prices of a reopened estimate, by site name (empty: none). A confirmed fee, haul
    // cost or total that differs now shows in red with the saved value beside it, and the
    // row's number in red: the data changed since the estimate was saved (or a value was
    // given anew).
    void SetSavedPrices(const QHash<QString, SavedPrices> &saved);
    // The saved value of a cell whose price differs now; nullopt for every other cell.
    std::optional<qint32> SavedPriceDiffering(int row, ResultColumn column) const;
    // Rows whose price differs from the saved estimate's.
    int RowsDifferingFromSaved() const;
    // Text typed into an edit column.
    void SetTypedText(int row, ResultColumn column, const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // The font of a cell: bold for a typed value, italic for a road distance, the adopted
    // site's name underlined.
    QVariant CellFont(int row, int column) const;
    bool DiffersFromSaved(int row) const;

    CDisplayCalcResultList *list_ = nullptr;
    mutable std::vector<QStringList> texts_; // by row; empty until the row is shown
    mutable FloatTextMemo memo_;
    QHash<qint64, QString> typed_; // by row * columns + column
    QStringList headers_;          // line breaks as "\n"
    QString adoptedName_;
    QHash<QString, SavedPrices> saved_;
};
