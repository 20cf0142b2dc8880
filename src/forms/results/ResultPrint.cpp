// The results table laid out on landscape pages (A4 for the PDF, the chosen paper on a printer).
//
// Page, from the top: the title and the conditions (label and value pairs flowing over as
// many lines as they need), the column headers on up to three lines as on screen, 40 rows,
// and the page number at the foot. Columns keep the proportions of the screen's designed
// widths, scaled to the page's width. Lengths are worked out in millimetres and turned into
// the device's pixels once, so a printer and a PDF writer of any resolution give the same page.
#include "forms/results/ResultPrint.h"

#include "forms/results/ResultGridDelegate.h"
#include "forms/results/TResultsTab.h"
#include "platform/SafeFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <numeric>

namespace {

constexpr double kMarginMm = 10.0;
constexpr double kRowMm = 3.6;        // data row height; 40 rows take 144 mm of A4's 190 mm
constexpr double kHeaderLineMm = 3.2; // one line of a column header
constexpr double kGapMm = 2.0;        // between the conditions and the table
constexpr double kFootMm = 6.0;       // page number band at the foot
constexpr double kTextInsetMm = 0.6;  // between a cell's left edge and its text
constexpr double kCellPointSize = 7.0;
constexpr double kConditionPointSize = 8.0;
constexpr double kTitlePointSize = 11.0;

class PageGeometry {
public:
    explicit PageGeometry(const QPagedPaintDevice &device)
        : pxPerMm_(device.logicalDpiY() / 25.4), width_(device.width()), height_(device.height())
    {
    }
    double Px(double mm) const { return mm * pxPerMm_; }
    double Width() const { return width_; }
    double Height() const { return height_; }

private:
    double pxPerMm_;
    double width_;
    double height_;
};

QFont SizedFont(double points, bool bold = false)
{
    QFont font;
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Designed width (screen pixels) of the printed source column, which the grid does not have:
// room for "道のり・手入力".
constexpr int kSourceColumnWidth = 80;

// Column edges (device pixels, from the left margin) of the table's columns: the screen's
// designed widths, then the source column's, scaled to the page.
QList<double> ColumnEdges(double pageWidth, qsizetype columns)
{
    QList<int> widths(std::begin(TResultsTab::kColumnWidths), std::end(TResultsTab::kColumnWidths));
    while (widths.size() < columns)
        widths.append(kSourceColumnWidth);
    widths.resize(columns);
    const int total = std::max(1, std::accumulate(widths.begin(), widths.end(), 0));
    QList<double> edges = {0.0};
    for (int w : widths)
        edges.append(edges.back() + pageWidth * w / total);
    return edges;
}

// The conditions as "label：value" pieces flowing left to right, a new line where the next
// piece would pass the right edge. Answers the height used.
double DrawConditions(QPainter &painter, const PageGeometry &page, double top,
                      const QList<std::pair<QString, QString>> &lines)
{
    painter.setFont(SizedFont(kConditionPointSize));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double lineHeight = metrics.height() * 1.25;
    const double gap = page.Px(5.0);
    double x = 0.0;
    double y = top;
    for (const auto &[label, value] : lines) {
        const QString piece = label + QStringLiteral("：") + value;
        const double w = metrics.horizontalAdvance(piece);
        if (x > 0.0 && x + w > page.Width()) {
            x = 0.0;
            y += lineHeight;
        }
        painter.drawText(QPointF(x, y + metrics.ascent()), piece);
        x += w + gap;
    }
    return y + lineHeight - top;
}

void DrawPage(QPainter &painter, const PageGeometry &page, const ResultConditions &conditions,
              QDate made, const ResultTable &table, int pageIndex, int pageCount)
{
    const QList<double> edges = ColumnEdges(page.Width(), table.headers.size());
    const int columns = static_cast<int>(edges.size()) - 1;
    const QPen gridPen(QColor(96, 96, 96), page.Px(0.15));
    double y = 0.0;

    painter.setFont(SizedFont(kTitlePointSize, true));
    const QFontMetricsF title(painter.font(), painter.device());
    painter.setPen(Qt::black);
    // A long job name is shortened on the title line to the page's width; the 工事名 line
    // below holds it whole, wrapped.
    painter.drawText(QPointF(0.0, y + title.ascent()),
                     title.elidedText(ResultTitle(conditions), Qt::ElideRight, page.Width()));
    y += title.height() * 1.2;
    y += DrawConditions(painter, page, y, ConditionLines(conditions, made));
    y += page.Px(kGapMm);

    // Column headers: each screen line break starts a new line, centred in the column.
    painter.setFont(SizedFont(kCellPointSize));
    const QFontMetricsF cell(painter.font(), painter.device());
    const double headerHeight = page.Px(3 * kHeaderLineMm + 1.0);
    for (int c = 0; c < columns; ++c) {
        const QRectF rect(edges[c], y, edges[c + 1] - edges[c], headerHeight);
        painter.fillRect(rect, QColor(230, 230, 230));
        QString text = c < table.headers.size() ? table.headers[c] : QString();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        painter.setPen(Qt::black);
        painter.drawText(rect.adjusted(0, page.Px(0.5), 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                         text);
        painter.setPen(gridPen);
        painter.drawRect(rect);
    }
    y += headerHeight;

    // Smaller paper: the rows share what is left above the foot, the text shrinking with them.
    const double rowHeight =
        std::min(page.Px(kRowMm), (page.Height() - page.Px(kFootMm) - y) / kResultRowsPerPage);
    if (cell.height() > rowHeight) {
        QFont small = painter.font();
        small.setPixelSize(std::max(1, static_cast<int>(rowHeight * 0.8)));
        painter.setFont(small);
    }
    const QFontMetricsF rowText(painter.font(), painter.device());
    const double inset = page.Px(kTextInsetMm);
    const int first = pageIndex * kResultRowsPerPage;
    const int last = std::min(static_cast<int>(table.rows.size()), first + kResultRowsPerPage);
    for (int r = first; r < last; ++r) {
        const QStringList &cells = table.rows[r];
        const QColor rank = ResultRankColour(cells.value(13));
        for (int c = 0; c < columns; ++c) {
            const QRectF rect(edges[c], y, edges[c + 1] - edges[c], rowHeight);
            // The three cheapest keep their colour outside the two typed columns and the rank,
            // as on screen.
            if (rank.isValid() && !IsResultEditColumn(c) && c != 13)
                painter.fillRect(rect, rank);
            painter.setPen(Qt::black);
            const QRectF textRect = rect.adjusted(inset, 0, -inset, 0);
            painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             rowText.elidedText(cells.value(c), Qt::ElideRight, textRect.width()));
            painter.setPen(gridPen);
            painter.drawRect(rect);
        }
        y += rowHeight;
    }

    painter.setFont(SizedFont(kConditionPointSize));
    painter.setPen(Qt::black);
    const QRectF foot(0.0, page.Height() - page.Px(kFootMm), page.Width(), page.Px(kFootMm));
    painter.drawText(foot, Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("%1 / %2").arg(pageIndex + 1).arg(pageCount));
}

} // namespace

int ResultPageCount(int rows)
{
    return std::max(1, (rows + kResultRowsPerPage - 1) / kResultRowsPerPage);
}

bool PrintResultTable(QPagedPaintDevice &device, const ResultConditions &conditions, QDate made,
                      const ResultTable &table)
{
    // The paper chosen for the device stays; the table needs landscape and its margins.
    device.setPageOrientation(QPageLayout::Landscape);
    device.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                          QPageLayout::Millimeter);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const PageGeometry page(device);
    const int pages = ResultPageCount(static_cast<int>(table.rows.size()));
    for (int p = 0; p < pages; ++p) {
        if (p > 0 && !device.newPage())
            return false;
        DrawPage(painter, page, conditions, made, table, p, pages);
    }
    return painter.end();
}

bool IsPdfPath(const QString &path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

bool ExportResultPdf(const QString &path, const ResultConditions &conditions, QDate made,
                     const ResultTable &table, QString &error)
{
    // Rendered whole in memory first (a few hundred kilobytes for a long list), so that the
    // file is replaced only by a complete document.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(ResultTitle(conditions));
        writer.setCreator(QStringLiteral("ラビネク"));
        if (!PrintResultTable(writer, conditions, made, table)) {
            error = QStringLiteral("ファイル \"%1\" に書き込めません: ページを描けませんでした。")
                        .arg(QFileInfo(path).absoluteFilePath());
            return false;
        }
    }
    error = ReplaceFileContents(path, pdf);
    return error.isEmpty();
}
