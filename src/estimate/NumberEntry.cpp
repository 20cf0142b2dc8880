#include "estimate/NumberEntry.h"

#include "platform/Conversions.h"

#include <QStringList>

#include <algorithm>

QString FieldEdit::Remaining() const
{
    const qsizetype start = std::clamp<qsizetype>(selectionStart, 0, text.size());
    const qsizetype length = std::clamp<qsizetype>(selectionLength, 0, text.size() - start);
    QString remaining = text;
    remaining.remove(start, length);
    return remaining;
}

namespace {

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// What is wrong with one coordinate field; empty when it holds a number other than 0.
QString FieldProblem(const QString &label, const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("%1が入力されていません。").arg(label);
    double value = 0.0;
    if (!TryTextToDouble(text, value))
        return QStringLiteral("%1「%2」は数値ではありません。").arg(label, text);
    if (value == 0.0)
        return QStringLiteral("%1が0です。0以外の数値を入力してください。").arg(label);
    return QString();
}

} // namespace

bool AcceptsCoordinateCharacter(const FieldEdit &edit, QChar c)
{
    if (c == u'\b' || IsDigit(c))
        return true;
    const QString remaining = edit.Remaining();
    if (c == u'.')
        return !remaining.isEmpty() && !remaining.contains(u'.');
    if (c == u'-')
        return edit.selectionStart == 0 && !remaining.contains(u'-');
    return false;
}

bool AcceptsResultCellCharacter(const FieldEdit &edit, QChar c)
{
    if (IsDigit(c))
        return true;
    if (c == u'.')
        return !edit.Remaining().contains(u'.');
    return false;
}

QString CoordinateFieldLabelX()
{
    return QStringLiteral("X座標");
}

QString CoordinateFieldLabelY()
{
    return QStringLiteral("Y座標");
}

QString CalcBlockedReason(const QString &xText, const QString &yText)
{
    QStringList lines;
    for (const QString &problem : {FieldProblem(CoordinateFieldLabelX(), xText),
                                   FieldProblem(CoordinateFieldLabelY(), yText)})
        if (!problem.isEmpty())
            lines.append(problem);
    return lines.join(QLatin1Char('\n'));
}
