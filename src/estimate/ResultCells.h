#pragma once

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
constexpr int ColumnIndex(ResultColumn column) { return static_cast<int>(column); }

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
