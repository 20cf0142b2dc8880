/*
 * Turns one result row into the texts of the results table, and says where its typed or fetched
 * values came from. ResultCells runs through the column numbers and leaves each text to
 * ResultCell, which reads the row's getters; distances go through FloatToText, or through a
 * FloatTextMemo when the caller passes one. The headers and the column numbers share one order, so
 * a new column has to be added to the enum, its count, the switch and the header list together.
 */
#include "estimate/ResultCells.h"

#include "calc/CDisplayCalcResultData.h"
#include "platform/Conversions.h"

#include <bit>

// Looks the value up by its 64 bits and forms the text only on a miss. A hit does not refresh an
// entry, since nothing is evicted one by one.
QString FloatTextMemo::Text(double x)
{
    const quint64 key = std::bit_cast<quint64>(x); // 0 and -0 apart, as their texts are
    if (const auto found = texts_.constFind(key); found != texts_.cend())
        return *found;
    // Tested before the insert, so the table never holds more than 65536 texts; the next new value
    // empties it and becomes its first entry.
    if (texts_.size() >= kMaxTexts)
        texts_.clear();
    return *texts_.insert(key, FloatToText(x));
}

namespace {
// Used for total and rank, where 0 stands for no value; the fees and the haul cost print their 0.
QString BlankIfZero(qint32 value)
{
    return value == 0 ? QString() : QString::number(value);
}
} // namespace

QString ResultCell(const CDisplayCalcResultData &row, int rowNumber, ResultColumn column, FloatTextMemo *memo)
{
    const auto text = [memo](double x) { return memo ? memo->Text(x) : FloatToText(x); };
    switch (column) {
    case ResultColumn::RowNumber:
        return QString::number(rowNumber);
    case ResultColumn::Name:
        return row.GetName();
    case ResultColumn::StraightDistance:
        return text(row.GetStraightDistance());
    case ResultColumn::HaulDistance:
        return text(row.GetHaulDistance());
    case ResultColumn::ConfirmedDistance:
        return text(row.GetConfirmedDistance());
    case ResultColumn::Direction:
        return row.GetDirection();
    case ResultColumn::DisposalFee:
        return QString::number(row.GetDisposalFee());
    case ResultColumn::Unit:
        return row.GetUnit();
    case ResultColumn::Source:
        return row.GetSource();
    case ResultColumn::ManualFee:
        return QString::number(row.GetManualDisposalFee());
    case ResultColumn::ConfirmedFee:
        return QString::number(row.GetConfirmedDisposalFee());
    case ResultColumn::HaulCost:
        return QString::number(row.GetHaulCost());
    case ResultColumn::Total:
        return BlankIfZero(row.GetTotal());
    case ResultColumn::Rank:
        return BlankIfZero(row.GetRank());
    case ResultColumn::ChangeDistance:
        return row.GetChangeDistanceText();
    }
    // Reached only by a value outside the enumerators, such as a cast from a wrong column number.
    return QString();
}

QStringList ResultCells(const CDisplayCalcResultData &row, int rowNumber, FloatTextMemo *memo)
{
    QStringList cells;
    cells.reserve(kResultColumnCount);
    // The cast relies on the enumerators running from 0 to 14 without gaps, in step with
    // kResultColumnCount.
    for (int c = 0; c < kResultColumnCount; ++c)
        cells.append(ResultCell(row, rowNumber, static_cast<ResultColumn>(c), memo));
    return cells;
}

const QStringList &ResultHeaders()
{
    // Built on the first call and shared afterwards, which is why a reference can be returned. The
    // first entry is empty because the row-number column has no heading.
    static const QStringList headers = {
        QString(),
        QStringLiteral("名称"),
        QStringLiteral("直接\r\n参考\r\n距離"),
        QStringLiteral("運搬\r\n距離"),
        QStringLiteral("確定\r\n距離"),
        QStringLiteral("方向"),
        QStringLiteral("処分費"),
        QStringLiteral("単位"),
        QStringLiteral("出典"),
        QStringLiteral("処分費\r\n手入力"),
        QStringLiteral("確定\r\n処分費"),
        QStringLiteral("運搬費"),
        QStringLiteral("合計"),
        QStringLiteral("順位"),
        QStringLiteral("運搬費が\r\n変更となる\r\n距離"),
    };
    return headers;
}

QString ValueSourceText(ValueSource source)
{
    switch (source) {
    case ValueSource::Typed:
        return QStringLiteral("手入力");
    case ValueSource::Road:
        return QStringLiteral("道のり");
    case ValueSource::Computed:
        break;
    }
    return QString();
}

// Any column number may be passed: one that is not a distance or fee column, even beyond the
// table, answers Computed.
ValueSource ResultCellSource(const CDisplayCalcResultData &row, int column)
{
    switch (static_cast<ResultColumn>(column)) {
    case ResultColumn::HaulDistance:
    case ResultColumn::ConfirmedDistance:
        return row.GetHaulDistanceSource();
    case ResultColumn::ManualFee:
    case ResultColumn::ConfirmedFee:
        return row.GetDisposalFeeSource();
    default:
        return ValueSource::Computed;
    }
}

QString RowSourceText(const CDisplayCalcResultData &row)
{
    return SourcesText(row.GetHaulDistanceSource(), row.GetDisposalFeeSource());
}

QString SourcesText(ValueSource haulDistance, ValueSource fee)
{
    // Keeps the distance's word first and drops empty or repeated ones: two typed values give 手入力
    // once, not 手入力・手入力.
    QStringList words;
    for (ValueSource source : {haulDistance, fee}) {
        const QString word = ValueSourceText(source);
        if (!word.isEmpty() && !words.contains(word))
            words.append(word);
    }
    return words.join(QStringLiteral("・"));
}

QString SourceColumnHeader()
{
    return QStringLiteral("値の\r\n出所");
}
