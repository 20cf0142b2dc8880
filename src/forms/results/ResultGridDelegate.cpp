#include "forms/results/ResultGridDelegate.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QTableWidget>

namespace {

constexpr int kRankColumn = 13;
constexpr int kTextInset = 2; // px between a cell's left edge and its text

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
    return column == 3 || column == 9;
}

ResultGridDelegate::ResultGridDelegate(QTableWidget *grid) : QStyledItemDelegate(grid), grid_(grid) {}

void ResultGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const int column = index.column();
    const QRect &rect = option.rect;
    const QString text = index.data(Qt::DisplayRole).toString();
    const QColor textColour = grid_->palette().color(QPalette::Text);

    painter->save();
    painter->fillRect(rect, ResultColumnBackground(column));
    DrawCellText(painter, rect, text, textColour);
    if (index.row() == grid_->currentIndex().row()) {
        // The whole current row, the editable columns included, so the estimator sees which
        // site the route-page button will send.
        painter->fillRect(rect, grid_->palette().color(QPalette::Active, QPalette::Highlight));
        DrawCellText(painter, rect, text, textColour);
    } else if (!IsResultEditColumn(column) && column != kRankColumn) {
        const QColor rank = ResultRankColour(index.siblingAtColumn(kRankColumn).data(Qt::DisplayRole).toString());
        if (rank.isValid()) {
            painter->fillRect(rect, rank);
            DrawCellText(painter, rect, text, textColour);
        }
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
    if (event->type() == QEvent::KeyPress && keyFilter_ && keyFilter_(object, event))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

ResultGridHeader::ResultGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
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
    const QStringList lines = text.split(QLatin1Char('\n'));
    const int lineHeight = fontMetrics().height();
    // 4 px below the top, or higher where a large font would push the last line out.
    int top = rect.top() + qBound(0, rect.height() - static_cast<int>(lines.size()) * lineHeight, 4);
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    for (const QString &line : lines) {
        painter->drawText(QRect(rect.left(), top, rect.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
        top += lineHeight;
    }
    painter->restore();
}
