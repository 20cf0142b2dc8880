/*
 * A fixed-size notice with a title bar but no close button, centred on the primary screen and
 * brought to the front whenever it is shown.
 */
#include "forms/widgets/TWaitStartForm.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

TWaitStartForm::TWaitStartForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("ラビネクPro"));
    setFixedSize(257, 98);
    auto *starting = new QLabel(QStringLiteral("ラビネクPro起動中"), this);
    starting->setGeometry(16, 20, 225, 20);
    auto *wait = new QLabel(QStringLiteral("しばらくお待ちください．．．"), this);
    wait->setGeometry(16, 52, 225, 20);
    // On a 1920 x 1080 screen at the origin this gives 959 - 128 = 831 and 539 - 48 = 491.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void TWaitStartForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}
