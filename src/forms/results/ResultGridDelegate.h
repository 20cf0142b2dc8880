#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QHeaderView>
#include <QStyledItemDelegate>

#include <functional>

class QTableView;

// Background of a results-table column: green for the two columns the estimator types into
// (ResultColumn::HaulDistance and ResultColumn::ManualFee), pink for the rank
// (ResultColumn::Rank), light cyan elsewhere.
QColor ResultColumnBackground(int column);
// Highlight of the three cheapest sites, by the text of the rank column: "1" red, "2" orange,
// "3" yellow; an invalid colour for any other text.
QColor ResultRankColour(const QString &rankText);
// The columns an estimator may type into.
bool IsResultEditColumn(int column);

// Draws the cells of the results table and makes its in-place editor.
//
// Each data cell is filled with its column's colour, or in rows ranked 1 to 3 outside the haul
// distance, manual fee and rank columns with the rank's colour, and its text drawn on one
// line, left aligned and vertically centred, in the cell's font (typed values and road
// distances are marked by theirs) and colour (red: a price that differs from a reopened
// estimate's). The table's current row is framed in the selection-highlight colour and other
// selected cells (cells selected across rows choose the rows to copy) are tinted with it, so
// that the rank colours stay visible on selected rows. Qt's own selection drawing is not
// used: the frame always follows the current row.
//
// The editor writes every change straight into its cell, so the cell always holds what the
// estimator sees, and hands each key press and input-method commit to keyFilter first (a true
// answer drops the key; the filter may change what is committed).
class ResultGridDelegate : public QStyledItemDelegate {
public:
    using KeyFilter = std::function<bool(QObject *editor, QEvent *event)>;

    explicit ResultGridDelegate(QTableView *grid);

    void SetKeyFilter(KeyFilter filter) { keyFilter_ = std::move(filter); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QTableView *grid_;
    KeyFilter keyFilter_;
};

// Where the lines of a header text go in a section: each line centred, the first starting
// 4 px below the top, every line whole inside the section. Where the font's own line height
// would push the last line out, the lines are set closer (by the height of their ink); where
// that is not enough, or a line is wider than a column narrowed for a small screen, the font
// is made smaller.
struct HeaderTextLayout {
    struct Line {
        QString text;
        QPoint baseline; // left end of the line's baseline
    };
    QFont font;
    QList<Line> lines;
};
HeaderTextLayout LayOutHeaderText(const QFont &font, const QRect &section, const QStringList &lines);

// The header row of the results table: the section keeps the style's header look and its
// text is drawn as LayOutHeaderText places it, one line per line break, so that the long
// headers fit narrow columns.
class ResultGridHeader : public QHeaderView {
public:
    explicit ResultGridHeader(QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
