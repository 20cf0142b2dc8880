/*
 * Judges number texts at two moments: while characters go into a field, and when the finished text
 * is read as a value. The character rules look at the text left once the selection is gone, and
 * TakenCharacters applies such a rule repeatedly to a whole string. The readers for result cells
 * replay the cell rule over the finished text before converting it, so both moments agree on what
 * a cell may hold. Coordinate texts are instead checked by conversion alone, with one message line
 * per faulty field.
 */
#include "estimate/NumberEntry.h"

#include "datastore/HaulTypes.h"
#include "platform/Conversions.h"
#include "platform/NumericInput.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

QString FieldEdit::Remaining() const
{
    // Clamping start first keeps the length limit from going negative: for "123" with start 2 and
    // length 5, length becomes 1 and "12" remains.
    const qsizetype start = std::clamp<qsizetype>(selectionStart, 0, text.size());
    const qsizetype length = std::clamp<qsizetype>(selectionLength, 0, text.size() - start);
    QString remaining = text;
    remaining.remove(start, length);
    return remaining;
}

namespace {

bool IsDigit(QChar c)
{
    // Only ASCII digits match, so full-width ones must be converted before they get here.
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

QString TakenCharacters(FieldEdit at, const QString &text, CharacterRule rule)
{
    QString taken;
    for (QChar c : text) {
        const QChar ascii = NumericInputCharacter(c);
        if (!rule(at, ascii))
            continue;
        taken.append(ascii);
        // The first character taken replaces the selection, and later ones follow it: "1.2.3" put
        // over a selected "99" gives "1", "1.", "1.2", then the second "." is refused and "1.23"
        // results. selectionStart must lie within the text, since QString::insert pads with spaces
        // beyond the end.
        at.text = at.Remaining().insert(at.selectionStart, ascii);
        at.selectionStart += 1;
        at.selectionLength = 0;
    }
    return taken;
}

namespace {

// Whether text is one the results grid's cell could hold: digits with at most one ".".
bool IsResultCellText(const QString &text)
{
    // Each character is judged as if typed at the end of those before it. Signs and exponents such
    // as "1e3" fail here, before any conversion.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (!AcceptsResultCellCharacter(FieldEdit{text.left(i), i, 0}, text[i]))
            return false;
    return true;
}

// A non-empty cell text as a number, or the reason it is none.
bool ReadCellNumber(const QString &text, double &value, QString &why)
{
    if (!IsResultCellText(text) || !TryTextToDouble(text, value)) {
        why = QStringLiteral("数値ではない");
        return false;
    }
    return true;
}

} // namespace

QString HaulDistanceRule()
{
    return QStringLiteral("運搬距離は0km以上60km以下を入力してください。");
}

QString ManualFeeRule()
{
    return QStringLiteral("処分費手入力は1円単位の0以上の整数で入力してください。");
}

bool ReadTypedHaulDistance(const QString &text, double &km, QString &why)
{
    km = 0.0;
    if (text.isEmpty())
        return true;
    if (!ReadCellNumber(text, km, why))
        return false;
    // No lower bound is tested because the cell rule admits no minus sign. On this refusal km
    // already holds the excessive number, so callers must go by the return value.
    if (km > kHaulReachKm) {
        why = QStringLiteral("範囲外の");
        return false;
    }
    return true;
}

bool ReadTypedFee(const QString &text, qint32 &yen, QString &why)
{
    yen = 0;
    if (text.isEmpty())
        return true;
    double value = 0.0;
    if (!ReadCellNumber(text, value, why))
        return false;
    if (value != std::floor(value)) {
        why = QStringLiteral("小数を含む");
        return false;
    }
    // This has to precede the cast, as converting an out-of-range double to an integer is
    // undefined: 2147483647 passes, 2147483648 is refused and yen stays 0.
    if (value > std::numeric_limits<qint32>::max()) {
        why = QStringLiteral("範囲外の");
        return false;
    }
    yen = static_cast<qint32>(value); // whole already
    return true;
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
