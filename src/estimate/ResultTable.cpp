/*
 * Builds the results table as text and writes it as CSV for a file or as tab-separated text for
 * copying. ShownResultTable collects headers and rows, and ResultCsv and ResultTsv send each cell
 * through CsvField or TsvField. Both of these first call SpreadsheetCell, which marks text a
 * spreadsheet would take for a formula but leaves numbers alone. AppendCsvField gives the same
 * field for UTF-8 input, with a short way for simple text.
 */
#include "estimate/ResultTable.h"

#include "calc/CDisplayCalcResultList.h"
#include "estimate/ResultCells.h"

namespace {

// SpreadsheetCell comes first, while a leading tab or carriage return can still be recognised;
// afterwards these become blanks, because either would break the row apart.
QString TsvField(const QString &text)
{
    QString cell = SpreadsheetCell(text);
    // Replaced as a pair before the single characters, so one line break gives one blank and not
    // two.
    cell.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar &c : cell)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return cell;
}

QString CsvLine(const QStringList &cells)
{
    QStringList fields;
    fields.reserve(cells.size());
    for (const QString &cell : cells)
        fields.append(CsvField(cell));
    return fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QStringList OneLineHeaders(const QStringList &headers)
{
    QStringList line;
    for (const QString &h : headers)
        line.append(OneLineHeader(h));
    return line;
}

} // namespace

ResultTable ShownResultTable(const CDisplayCalcResultList &list)
{
    ResultTable table;
    table.headers = ShownResultHeaders();
    // By index rather than by the list's cursor, which the results tab and the driver own.
    for (int i = 0; i < list.Count(); ++i) {
        const CDisplayCalcResultData &row = *list.Row(i);
        // The source text goes last, matching the place of its header in ShownResultHeaders.
        table.rows.append(ResultCells(row, i + 1) << RowSourceText(row));
    }
    return table;
}

QStringList ShownResultHeaders()
{
    return ResultHeaders() + QStringList{SourceColumnHeader()};
}

// Breaks are removed without a blank, since the headers are split inside Japanese phrases: 運搬 and
// 距離 on two lines join to 運搬距離.
QString OneLineHeader(const QString &header)
{
    QString line = header;
    line.remove(QLatin1String("\r\n"));
    line.remove(QLatin1Char('\n'));
    return line;
}

namespace {

// ASCII digits only; QChar::isDigit would also accept full-width ones, which the number form here
// does not include.
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Digits from i on: answers the position after them, or -1 when there is none.
qsizetype SkipDigits(const QString &text, qsizetype i)
{
    const qsizetype start = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    return i > start ? i : -1;
}

// -?d+(.d+)?(e[+-]?d+)? over the whole text: how the program writes a number.
bool IsWrittenNumber(const QString &text)
{
    // i is the position reached so far. "-12.5e3" moves it to 1, 3, 5 and 7, its full length, so
    // it is a number; "-1+2" stops at 2 of 4 and is not.
    qsizetype i = 0;
    if (i < text.size() && text[i] == QLatin1Char('-'))
        ++i;
    i = SkipDigits(text, i);
    if (i < 0)
        return false;
    // A point needs digits after it: "1." makes SkipDigits answer -1 and is refused.
    if (i < text.size() && text[i] == QLatin1Char('.'))
        if ((i = SkipDigits(text, i + 1)) < 0)
            return false;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
            ++i;
        if ((i = SkipDigits(text, i)) < 0)
            return false;
    }
    return i == text.size();
}

bool StartsLikeFormula(const QString &cell)
{
    if (cell.isEmpty())
        return false;
    switch (cell.front().unicode()) {
    case u'=':
    case u'+':
    case u'-':
    case u'@':
    case u'\t':
    case u'\r':
        return true;
    default:
        return false;
    }
}

} // namespace

// The number test matters for the minus sign: "-5" stays a number, while "-5+A1" gets an
// apostrophe in front. "+5" gets one too, as the written form has no leading plus.
QString SpreadsheetCell(const QString &cell)
{
    if (!StartsLikeFormula(cell) || IsWrittenNumber(cell))
        return cell;
    return QLatin1Char('\'') + cell;
}

// Quoting is decided on the marked text, so the apostrophe ends up inside the quotes. Inner quotes
// are doubled before the outer pair is added; the other way round would double the outer pair too.
QString CsvField(const QString &text)
{
    const QString cell = SpreadsheetCell(text);
    const bool quote = cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
                       cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'));
    if (!quote)
        return cell;
    QString escaped = cell;
    escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

void AppendCsvField(std::string &out, std::string_view utf8)
{
    // Accepts only text that CsvField would return unchanged: empty, or starting with a letter or
    // digit and holding printable ASCII without comma or quote. Bytes of multi-byte characters
    // fail the range test whether char is signed or not. A change to CsvField's rules has to be
    // matched here.
    const auto plain = [](std::string_view text) {
        if (text.empty())
            return true;
        const auto alnum = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
        if (!alnum(text.front()))
            return false;
        for (const char c : text)
            if (c < 0x20 || c > 0x7E || c == ',' || c == '"')
                return false;
        return true;
    };
    if (plain(utf8)) {
        out.append(utf8);
        return;
    }
    // Everything else takes the full route, including "-5", which comes back unchanged.
    const QByteArray field = CsvField(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))).toUtf8();
    out.append(field.constData(), static_cast<size_t>(field.size()));
}

QByteArray ResultCsv(const ResultConditions &conditions, QDate made, const ResultTable &table)
{
    QString text;
    for (const auto &[label, value] : ConditionLines(conditions, made))
        text += CsvLine({label, value});
    // An empty line parts the two-column head from the table.
    text += QStringLiteral("\r\n");
    text += CsvLine(OneLineHeaders(table.headers));
    for (const QStringList &row : table.rows)
        text += CsvLine(row);
    // The byte order mark lets spreadsheet programs such as Excel recognise the file as UTF-8;
    // without it the Japanese text may be read in the system's code page.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString ResultTsv(const ResultTable &table, const QList<int> &rows)
{
    auto line = [](const QStringList &cells) {
        QStringList fields;
        for (const QString &cell : cells)
            fields.append(TsvField(cell));
        return fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    QString text = line(OneLineHeaders(table.headers));
    // Row numbers count from 0 here. Those outside the table are skipped, and the rest keep the
    // caller's order and repeats.
    for (int r : rows)
        if (r >= 0 && r < table.rows.size())
            text += line(table.rows[r]);
    return text;
}
