/*
 * Turns text scanned from a map page into two coordinates in decimal degrees. ScanSurveyLatLon
 * runs a pattern through ScanByPattern and hands both fields to CoordinateFromField, which first
 * looks at the text behind the field, then takes a plain decimal number as it stands or passes the
 * field on to DmsToDecimalDegrees. That conversion works on integers, so no binary rounding gets
 * into the digits. A refusal comes back as an empty optional and moves the scan on to the next
 * pattern.
 */
#include "web/SurveyLatLon.h"

#include <QRegularExpression>

namespace {

// Marks that end the degree, minute and second parts of a position.
bool IsDmsMark(QChar c)
{
    return QStringView(u"度分秒°′″'\"").contains(c);
}

bool IsDecimalNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    return number.match(text).hasMatch();
}

// The text after a field goes on with the rest of a longer figure.
bool FigureContinues(const QString &text, qsizetype end)
{
    if (end >= text.size())
        return false;
    const QChar next = text[end];
    if (next.isDigit() || IsDmsMark(next))
        return true;
    // A point counts only with a digit behind it: after "34" the text ".73" continues the figure,
    // while ". " merely ends a sentence.
    return next == QLatin1Char('.') && end + 1 < text.size() && text[end + 1].isDigit();
}

} // namespace

std::optional<QString> DmsToDecimalDegrees(const QString &text)
{
    static const QRegularExpression dms(
        QStringLiteral("^\\s*([+-]?)\\s*([0-9]{1,3})\\s*[度°]\\s*([0-9]{1,2})\\s*[分′']\\s*"
                       "([0-9]{1,2})(?:\\.([0-9]{1,9}))?\\s*[秒″\"]\\s*$"));
    const QRegularExpressionMatch m = dms.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const qint64 degrees = m.captured(2).toLongLong();
    const qint64 minutes = m.captured(3).toLongLong();
    const qint64 seconds = m.captured(4).toLongLong();
    const QString fraction = m.captured(5);
    if (degrees > 180 || minutes >= 60 || seconds >= 60)
        return std::nullopt;

    // The whole position in units of 10^-k seconds (k: the seconds' decimal places), so that
    // the sum is exact; then one division by 3600 * 10^k gives degrees.
    qint64 scale = 1;
    for (qsizetype k = 0; k < fraction.size(); ++k)
        scale *= 10;
    // With nine decimal places the total stays below 10^15, well inside qint64. For 34度43分48秒
    // units is 125028 and perDegree 3600.
    const qint64 units = ((degrees * 60 + minutes) * 60 + seconds) * scale +
                         (fraction.isEmpty() ? 0 : fraction.toLongLong());
    const qint64 perDegree = 3600 * scale;

    // Long division to DecimalPlaces + 1 digits, then rounded half up on the last one.
    qint64 whole = units / perDegree;
    qint64 rest = units % perDegree;
    QList<int> digits;
    for (int k = 0; k <= DecimalPlaces; ++k) {
        // In that example whole is 34 and rest 2628, so the steps give 7, then 3, then zeros.
        rest *= 10;
        digits.append(static_cast<int>(rest / perDegree));
        rest %= perDegree;
    }
    const bool roundUp = digits.takeLast() >= 5;
    // The carry runs left through the nines; index -1 stands for the whole part, so 0.99999999996
    // becomes 1.
    for (qsizetype k = digits.size() - 1; roundUp && k >= -1; --k) {
        if (k < 0) {
            ++whole;
            break;
        }
        if (++digits[k] < 10)
            break;
        digits[k] = 0;
    }
    while (!digits.isEmpty() && digits.last() == 0)
        digits.removeLast();

    QString out = QString::number(whole);
    if (!digits.isEmpty()) {
        out += QLatin1Char('.');
        for (int d : digits)
            out += QChar(u'0' + d);
    }
    if (m.captured(1) == QLatin1String("-") && units != 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

std::optional<QString> CoordinateFromField(const QString &text, const ScannedField &field)
{
    if (FigureContinues(text, field.end))
        return std::nullopt;
    QString joined = field.text;
    joined.remove(QLatin1String("\r\n"));
    if (IsDecimalNumber(joined))
        return field.text;
    return DmsToDecimalDegrees(field.text);
}

std::optional<SurveyLatLon> ScanSurveyLatLon(const QString &text, const QStringList &patterns)
{
    for (const QString &pattern : patterns) {
        const std::optional<QList<ScannedField>> fields = ScanByPattern(text, pattern, 2);
        // A scan that stopped early has fewer than two fields, and at(1) below needs both.
        if (!fields || fields->size() != 2)
            continue;
        const std::optional<QString> first = CoordinateFromField(text, fields->at(0));
        const std::optional<QString> second = CoordinateFromField(text, fields->at(1));
        if (first && second)
            return SurveyLatLon{*first, *second};
    }
    return std::nullopt;
}
