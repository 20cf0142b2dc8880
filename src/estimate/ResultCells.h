#pragma once

#include "calc/CDisplayCalcResultData.h"

#include <QHash>
#include <QStringList>

class CDisplayCalcResultData;

// The columns of the results table, in order; each is named once, here.
enum class ResultColumn {
    RowNumber,         // running row number, from 1
    Name,              // the disposal site's name
    StraightDistance,  // straight-line reference distance, km
    HaulDistance,      // haul distance typed or fetched as road distance, km ("0": none)
    ConfirmedDistance, // the distance priced, km
    Direction,
    DisposalFee,
    Unit,
    Source,
    ManualFee, // disposal fee typed by the estimator ("0": none)
    ConfirmedFee,
    HaulCost,
    Total,
    Rank,
    ChangeDistance, // where the haul cost changes
};
inline constexpr int kResultColumnCount = 15;
constexpr int ColumnIndex(ResultColumn column)
{
    return static_cast<int>(column);
}

// The texts the results table shows for one result row, in column order: running row number,
// name, straight-line / haul / confirmed distance (general float text), direction, disposal
// fee, unit, source, manual fee, confirmed fee, haul cost (plain integers), total and rank
// (empty when 0), change-distance text.
// memo, when given, forms the float texts.
class FloatTextMemo;
QStringList ResultCells(const CDisplayCalcResultData &row, int rowNumber, FloatTextMemo *memo = nullptr);
// The text of one column of those.
QString ResultCell(const CDisplayCalcResultData &row, int rowNumber, ResultColumn column,
                   FloatTextMemo *memo = nullptr);

// General float texts (FloatToText) remembered by value: a batch prints the same distances
// and site coordinates over and over, and forming such a text is the dearest part of a row.
class FloatTextMemo {
public:
    QString Text(double x);

private:
    static constexpr qsizetype kMaxTexts = 1 << 16; // then it starts afresh
    QHash<quint64, QString> texts_;                 // by the bits of the value
};

// Column headers of the results table ("\r\n" is a line break).
const QStringList &ResultHeaders();

// Where the values of a row came from, for the estimator: "手入力" typed, "道のり" a road
// distance from the route page, empty when computed.
QString ValueSourceText(ValueSource source);

// Where the value of one table column came from: the haul and confirmed distance (columns
// 3 and 4) follow the haul distance, the manual and confirmed fee (9 and 10) the fee; every
// other column is computed.
ValueSource ResultCellSource(const CDisplayCalcResultData &row, int column);

// The source column of the saved, copied and printed table (not of the command-line tool's
// output): the haul distance's source, then "手入力" for a typed fee when the distance's
// source does not say it already, joined by "・" ("道のり・手入力"); empty when both are
// computed. A typed fee also shows in the manual-fee column.
QString RowSourceText(const CDisplayCalcResultData &row);
// The same from the two sources (a saved row keeps them without the row).
QString SourcesText(ValueSource haulDistance, ValueSource fee);
QString SourceColumnHeader();
