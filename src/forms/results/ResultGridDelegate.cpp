#include "forms/results/ResultGridDelegate.h"

#include "estimate/ResultCells.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>

namespace {

constexpr int kRankColumn = ColumnIndex(ResultColumn::Rank);
constexpr int kTextInset = 2;           // px between a cell's left edge and its text
constexpr int kFrameWidth = 2;          // px of the current row's frame
constexpr int kSelectionVeilAlpha = 80; // of 255: how strongly selected cells are tinted

void DrawCellText(QPainter *painter, const QRect &rect, const QString &text, const QColor &colour)
{
    painter->setPen(colour);
    painter->drawText(rect.adjusted(kTextInset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      text);
}

} // namespace

QColor ResultColumnBackground(int column)
{
    if (IsResultEditColumn(column))
        return QColor(0, 255, 0);
    if (column == kRankColumn)
        return QColor(255, 197, 255);
    return QColor(217, 255, 255);
}

QColor ResultRankColour(const QString &rankText)
{
    if (rankText == QLatin1String("1"))
        return QColor(255, 0, 0);
    if (rankText == QLatin1String("2"))
        return QColor(255, 200, 40);
    if (rankText == QLatin1String("3"))
        return QColor(255, 255, 0);
    return QColor();
}

bool IsResultEditColumn(int column)
{
    return column == ColumnIndex(ResultColumn::HaulDistance) || column == ColumnIndex(ResultColumn::ManualFee);
}

ResultGridDelegate::ResultGridDelegate(QTableView *grid)
    : QStyledItemDelegate(grid), grid_(grid) {}

void ResultGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const int column = index.column();
    const QRect &rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    // Red for a price that differs from a reopened estimate's.
    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QColor textColour =
        foreground.isValid() ? foreground.value<QColor>() : grid_->palette().color(QPalette::Text);
    const QColor highlight = grid_->palette().color(QPalette::Active, QPalette::Highlight);

    painter->save();
    // Typed values and road distances come with their own font (bold, italic).
    if (const QVariant font = index.data(Qt::FontRole); font.isValid())
        painter->setFont(font.value<QFont>().resolve(grid_->font()));
    QColor background = ResultColumnBackground(column);
    if (!IsResultEditColumn(column) && column != kRankColumn) {
        const QColor rank = ResultRankColour(index.siblingAtColumn(kRankColumn).data(Qt::DisplayRole).toString());
        if (rank.isValid())
            background = rank;
    }
    painter->fillRect(rect, background);
    const bool current = index.row() == grid_->currentIndex().row();
    if ((option.state & QStyle::State_Selected) && !current) {
        // Cells selected for copying: the highlight laid thinly over the colour, which stays
        // recognisable.
        QColor veil = highlight;
        veil.setAlpha(kSelectionVeilAlpha);
        painter->fillRect(rect, veil);
    }
    DrawCellText(painter, rect, text, textColour);
    if (current) {
        // The current row, whose site the route-page button sends, is framed rather than
        // filled, so that the rank colours of the cheapest sites stay in sight right after a
        // calculation, when row 1 is current.
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), kFrameWidth), highlight);
        painter->fillRect(QRect(rect.left(), rect.bottom() - kFrameWidth + 1, rect.width(), kFrameWidth), highlight);
        if (column == 0)
            painter->fillRect(QRect(rect.left(), rect.top(), kFrameWidth, rect.height()), highlight);
        if (column == index.model()->columnCount() - 1)
            painter->fillRect(QRect(rect.right() - kFrameWidth + 1, rect.top(), kFrameWidth, rect.height()), highlight);
    }
    painter->restore();
}

QWidget *ResultGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        // Characters arrive as key presses only, so that the key rules see every one of them.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        auto *self = const_cast<ResultGridDelegate *>(this);
        connect(edit, &QLineEdit::textEdited, self, [self, edit] { emit self->commitData(edit); });
    }
    return editor;
}

void ResultGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // The cell already holds the editor's text after each change; writing it back would only
    // move the text cursor to the end.
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        if (edit->text() == index.data(Qt::EditRole).toString())
            return;
    QStyledItemDelegate::setEditorData(editor, index);
}

bool ResultGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::InputMethod) && keyFilter_ &&
        keyFilter_(object, event))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

HeaderTextLayout LayOutHeaderText(const QFont &font, const QRect &section, const QStringList &lines)
{
    constexpr int kTop = 4;      // px from the section's top to the first line
    constexpr int kSide = 1;     // px kept free at each side
    constexpr int kSmallest = 6; // px: the font is never made smaller than this
    HeaderTextLayout layout;
    layout.font = font;
    if (lines.isEmpty())
        return layout;
    const int count = static_cast<int>(lines.size());
    const int height = section.height() - kTop;
    const int width = section.width() - 2 * kSide;
    if (layout.font.pixelSize() <= 0)
        layout.font.setPixelSize(std::max(kSmallest, QFontInfo(font).pixelSize()));
    // The ink of the lines together (relative to a baseline) decides the pitch: the font's
    // own line height where it fits, else lines set closer, else a smaller font.
    for (;;) {
        const QFontMetrics metrics(layout.font);
        QRect ink;
        int widest = 0;
        for (const QString &line : lines) {
            ink = ink.united(metrics.tightBoundingRect(line));
            widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        const int pitch = std::min(metrics.height(), std::max(ink.height(), height / count));
        const bool fits = (count - 1) * pitch + ink.height() <= height && widest <= width;
        if (fits || layout.font.pixelSize() <= kSmallest) {
            layout.lines.clear();
            for (int i = 0; i < count; ++i) {
                const int inkTop = section.top() + kTop + i * pitch + (pitch - ink.height()) / 2;
                const int advance = metrics.horizontalAdvance(lines[i]);
                layout.lines.push_back({lines[i], QPoint(section.left() + (section.width() - advance) / 2, inkTop - ink.top())});
            }
            return layout;
        }
        layout.font.setPixelSize(layout.font.pixelSize() - 1);
    }
}

ResultGridHeader::ResultGridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionResizeMode(QHeaderView::Interactive);
    // On a small screen the columns narrow in proportion, below the style's usual minimum.
    setMinimumSectionSize(1);
}

void ResultGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    QStyleOptionHeader opt;
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    opt.text.clear();
    // The style may leave the painter clipped to nothing after a section.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();

    QString text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString() : QString();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const HeaderTextLayout layout = LayOutHeaderText(font(), rect, text.split(QLatin1Char('\n')));
    painter->save();
    painter->setFont(layout.font);
    painter->setPen(palette().color(QPalette::ButtonText));
    for (const HeaderTextLayout::Line &line : layout.lines)
        painter->drawText(line.baseline, line.text);
    painter->restore();
}
