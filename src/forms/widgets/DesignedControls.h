#pragma once

#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

// Controls placed at their designed positions (pixels, in the parent's client area).
QLabel *MakeLabel(const QString &text, QWidget *parent, int x, int y, int w = -1, int h = 20);
// A drop-down list without free text, 23 px high.
QComboBox *MakeCombo(QWidget *parent, int x, int y, int w);
QPushButton *MakeButton(const QString &text, QWidget *parent, int x, int y, int w, int h);
QRadioButton *MakeRadio(const QString &text, QWidget *parent, int x, int y, int w, int h = 20);
void MakeRed(QLabel *label);

// The main window's designed client area (pixels); the tabs' layouts are designed for it.
inline constexpr int kDesignedClientWidth = 1162;
inline constexpr int kDesignedClientHeight = 631;
