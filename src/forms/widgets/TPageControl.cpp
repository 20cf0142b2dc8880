#include "forms/widgets/TPageControl.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr int kRaise = 2; // px the current tab stands above and beside the others
} // namespace

int TDrawnTabBar::CaptionBaseline(const QRect &tab) const
{
    // One baseline for every caption, with the ink of all of them (kana, kanji, Latin with
    // its descenders) centred in the tab: no caption sits higher than another.
    const QFontMetrics metrics(font());
    QRect ink;
    for (int i = 0; i < count(); ++i)
        ink = ink.united(metrics.tightBoundingRect(tabText(i)));
    return tab.top() + (tab.height() - ink.height()) / 2 - ink.top();
}

QRect TDrawnTabBar::DrawnRect(int index) const
{
    const QRect r = tabRect(index);
    if (index == currentIndex())
        return r.adjusted(-kRaise, 0, kRaise, 0).intersected(rect());
    return r.adjusted(0, kRaise, 0, 0);
}

void TDrawnTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPalette &p = palette();
    const QColor face = p.color(QPalette::Button);
    const QColor page = p.color(QPalette::Window);
    const QColor light = p.color(QPalette::Light);
    // The outline in the shade the style frames the page with.
    const QColor outline = page.darker(140);
    const int bottom = height() - 1;

    auto drawTab = [&](int i) {
        const bool current = i == currentIndex();
        const QRect r = DrawnRect(i);
        // The current tab in the page's own colour, the others a shade darker, behind it.
        painter.fillRect(r, current ? page : face.darker(108));
        painter.setPen(outline);
        painter.drawLine(r.left(), r.bottom(), r.left(), r.top() + 2);
        painter.drawLine(r.left() + 2, r.top(), r.right() - 2, r.top());
        painter.drawLine(r.right(), r.top() + 2, r.right(), r.bottom());
        painter.drawPoint(r.left() + 1, r.top() + 1);
        painter.drawPoint(r.right() - 1, r.top() + 1);
        if (current) {
            // A light inner edge on the top and left makes it stand out from the page.
            painter.setPen(light);
            painter.drawLine(r.left() + 1, r.bottom(), r.left() + 1, r.top() + 2);
            painter.drawLine(r.left() + 2, r.top() + 1, r.right() - 2, r.top() + 1);
        }
        painter.setPen(Qt::black);
        const QString caption = tabText(i);
        const int advance = painter.fontMetrics().horizontalAdvance(caption);
        const QRect tab = tabRect(i);
        painter.drawText(QPoint(tab.left() + (tab.width() - advance) / 2, CaptionBaseline(r)),
                         caption);
    };

    for (int i = 0; i < count(); ++i)
        if (i != currentIndex())
            drawTab(i);
    // The page's top edge runs under the other tabs and opens beneath the current one, which
    // is thereby joined to its page.
    painter.setPen(outline);
    painter.drawLine(0, bottom, width() - 1, bottom);
    if (currentIndex() >= 0) {
        drawTab(currentIndex());
        const QRect r = DrawnRect(currentIndex());
        painter.setPen(page);
        painter.drawLine(r.left() + 2, bottom, r.right() - 1, bottom);
    }
}

QSize TDrawnTabBar::tabSizeHint(int index) const
{
    // Room for the raised current tab's wider outline beside the caption.
    const QSize hint = QTabBar::tabSizeHint(index);
    return QSize(hint.width() + 2 * kRaise + 8, hint.height() + kRaise);
}

TPageControl::TPageControl(QWidget *parent)
    : QTabWidget(parent)
{
    setTabBar(new TDrawnTabBar(this));
    // A click on a tab asks the same question as a change made by the program.
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index != currentIndex() && Changing)
            Changing();
    });
}

void TPageControl::setCurrentWidget(QWidget *widget)
{
    if (widget != currentWidget() && Changing)
        Changing();
    QTabWidget::setCurrentWidget(widget);
}

void TPageControl::setCurrentIndex(int index)
{
    if (index != currentIndex() && Changing)
        Changing();
    QTabWidget::setCurrentIndex(index);
}
