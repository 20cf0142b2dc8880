#include "estimate/ResultTable.h"

#include "calc/CDisplayCalcResultList.h"
#include "estimate/ResultCells.h"

namespace
{

QString TsvField(QString cell)
{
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
        table.rows.append(ResultCells(row, i + 1) << RowSourceText(row));
    }
    return table;
}

QStringList ShownResultHeaders()
{
    return ResultHeaders() + QStringList{SourceColumnHeader()};
}

QString OneLineHeader(const QString &header)
{
    QString line = header;
    line.remove(QLatin1String("\r\n"));
    line.remove(QLatin1Char('\n'));
    return line;
}

QString CsvField(const QString &cell)
{
    const bool quote = cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
                       cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'));
    if (!quote)
        return cell;
    QString escaped = cell;
    escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QByteArray ResultCsv(const ResultConditions &conditions, QDate made, const ResultTable &table)
{
    QString text;
    for (const auto &[label, value] : ConditionLines(conditions, made))
        text += CsvLine({label, value});
    text += QStringLiteral("\r\n");
    text += CsvLine(OneLineHeaders(table.headers));
    for (const QStringList &row : table.rows)
        text += CsvLine(row);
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
    for (int r : rows)
        if (r >= 0 && r < table.rows.size())
            text += line(table.rows[r]);
    return text;
}
