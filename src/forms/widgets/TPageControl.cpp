#include "forms/widgets/TPageControl.h"

#include <QPainter>

void TDrawnTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor face = palette().color(QPalette::Button);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        painter.fillRect(r, face);
        painter.setPen(QColor(0xA0, 0xA0, 0xA0));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        const int left = i == currentIndex() ? 8 : 4;
        const QRect text = r.adjusted(left, 4, 0, 0);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignTop, tabText(i));
    }
}

TPageControl::TPageControl(QWidget *parent) : QTabWidget(parent)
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
