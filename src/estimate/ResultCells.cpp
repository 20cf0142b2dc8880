#include "estimate/ResultCells.h"

#include "calc/CDisplayCalcResultData.h"
#include "platform/Conversions.h"

namespace {
QString BlankIfZero(qint32 value)
{
    return value == 0 ? QString() : QString::number(value);
}
} // namespace

QStringList ResultCells(const CDisplayCalcResultData &row, int rowNumber)
{
    return {
        QString::number(rowNumber),
        row.GetName(),
        FloatToText(row.GetStraightDistance()),
        FloatToText(row.GetHaulDistance()),
        FloatToText(row.GetConfirmedDistance()),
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
