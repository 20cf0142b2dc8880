#include "estimate/ResultCells.h"

#include "calc/CDisplayCalcResultData.h"
#include "platform/Conversions.h"

#include <bit>

QString FloatTextMemo::Text(double x)
{
    const quint64 key = std::bit_cast<quint64>(x); // 0 and -0 apart, as their texts are
    if (const auto found = texts_.constFind(key); found != texts_.cend())
        return *found;
    if (texts_.size() >= kMaxTexts)
        texts_.clear();
    return *texts_.insert(key, FloatToText(x));
}

namespace {
QString BlankIfZero(qint32 value)
{
    return value == 0 ? QString() : QString::number(value);
}
} // namespace

QStringList ResultCells(const CDisplayCalcResultData &row, int rowNumber, FloatTextMemo *memo)
{
    const auto text = [memo](double x) { return memo ? memo->Text(x) : FloatToText(x); };
    return {
        QString::number(rowNumber),
        row.GetName(),
        text(row.GetStraightDistance()),
        text(row.GetHaulDistance()),
        text(row.GetConfirmedDistance()),
        row.GetDirection(),
        QString::number(row.GetDisposalFee()),
        row.GetUnit(),
        row.GetSource(),
        QString::number(row.GetManualDisposalFee()),
        QString::number(row.GetConfirmedDisposalFee()),
        QString::number(row.GetHaulCost()),
        BlankIfZero(row.GetTotal()),
        BlankIfZero(row.GetRank()),
        row.GetChangeDistanceText(),
    };
}

const QStringList &ResultHeaders()
{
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

ValueSource ResultCellSource(const CDisplayCalcResultData &row, int column)
{
    switch (column) {
    case 3: // haul distance
    case 4: // confirmed distance
        return row.GetHaulDistanceSource();
    case 9:  // manual fee
    case 10: // confirmed fee
        return row.GetDisposalFeeSource();
    default:
        return ValueSource::Computed;
    }
}

QString RowSourceText(const CDisplayCalcResultData &row)
{
    QStringList words;
    for (ValueSource source : {row.GetHaulDistanceSource(), row.GetDisposalFeeSource()}) {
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
