/*
 * Helpers that make a child control, place it in its parent's pixel coordinates and hand it back,
 * the parent owning it, and one that recolours a label.
 */
#include "forms/widgets/DesignedControls.h"

#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

QLabel *MakeLabel(const QString &text, QWidget *parent, int x, int y, int w, int h)
{
    auto *label = new QLabel(text, parent);
    label->move(x, y);
    // With the default w of -1 the label is fitted to its present text and h is ignored; a later,
    // longer text does not resize it.
    if (w > 0)
        label->resize(w, h);
    else
        label->adjustSize();
    return label;
}

QComboBox *MakeCombo(QWidget *parent, int x, int y, int w)
{
    auto *box = new QComboBox(parent);
    box->setEditable(false); // a drop-down list without free text
    box->setGeometry(x, y, w, 23);
    return box;
}

QPushButton *MakeButton(const QString &text, QWidget *parent, int x, int y, int w, int h)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(x, y, w, h);
    return button;
}

QRadioButton *MakeRadio(const QString &text, QWidget *parent, int x, int y, int w, int h)
{
    auto *button = new QRadioButton(text, parent);
    button->setGeometry(x, y, w, h);
    return button;
}

void MakeRed(QLabel *label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(p);
}
