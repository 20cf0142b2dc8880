#pragma once

#include <QRect>
#include <QSize>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

// Tabs drawn by the program. The current tab is drawn as a tab: raised above the others,
// a little wider, in the page's colour and open at the bottom, so that it joins its page;
// the others sit lower in a shade darker than the button face. Every caption is in black,
// centred, all on one baseline.
class TDrawnTabBar : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

    // The rectangle a tab is drawn in (the current one raised and wider).
    QRect DrawnRect(int index) const;
    // The baseline of the captions in a tab drawn in that rectangle.
    int CaptionBaseline(const QRect &tab) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    QSize tabSizeHint(int index) const override;
};

// The main window's page control. Changing runs before any change of the current tab (the
// change is always allowed).
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget *parent = nullptr);
    std::function<void()> Changing;

    void setCurrentWidget(QWidget *widget);
    void setCurrentIndex(int index);
};
