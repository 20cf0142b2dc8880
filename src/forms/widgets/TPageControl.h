#pragma once

#include <QTabBar>
#include <QTabWidget>

#include <functional>

// Tabs drawn by the program: each tab filled with the button-face colour, its caption in
// black, 8 px in from the left on the current tab and 4 px on the others, 4 px from the top.
class TDrawnTabBar : public QTabBar {
    Q_OBJECT
public:
    using QTabBar::QTabBar;

protected:
    void paintEvent(QPaintEvent *event) override;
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
