/*
 * Shows a small fixed-size, non-modal wait window whose timer turns the last character of its
 * second label and lets pending events run at every step.
 */
#include "forms/distances/TWaitCalcDialogForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

namespace {
// The glyphs of the spinner, one per step.
const QChar kSpinner[4] = {QChar(0x2502), QChar(0xFF0F), QChar(0x2500), QChar(0xFF3C)}; // │ ／ ─ ＼
constexpr int kClientWidth = 216;
constexpr int kClientHeight = 86;
} // namespace

TWaitCalcDialogForm::TWaitCalcDialogForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("計算中"));
    setFixedSize(kClientWidth, kClientHeight);
    setModal(false);
    Label1 = new QLabel(QStringLiteral("最安値を算出しています。"), this);
    Label1->setGeometry(24, 18, 180, 20);
    // The text must end in a spinner glyph, since TimerTimer() overwrites the last character. It
    // starts on ＼, the last of the four, so the first step (0) goes on to │.
    Label2 = new QLabel(QStringLiteral("しばらくお待ちください．．．＼"), this);
    Label2->setGeometry(24, 46, 190, 20);
    Timer = new QTimer(this);
    Timer->setInterval(TimerIntervalMs);
    connect(Timer, &QTimer::timeout, this, &TWaitCalcDialogForm::TimerTimer);
    Timer->start();
}

void TWaitCalcDialogForm::TimerTimer()
{
    QString text = Label2->text();
    if (!text.isEmpty())
        text[text.size() - 1] = kSpinner[SpinnerStep];
    Label2->setText(text);
    SpinnerStep = (SpinnerStep + 1) % 4;
    repaint();
    // Handlers of other events can run inside this call, before TimerTimer() returns.
    QCoreApplication::processEvents();
}

void TWaitCalcDialogForm::CentreOn(const QWidget *widget)
{
    if (!widget)
        return;
    const QRect frame = widget->frameGeometry();
    // For the 216 by 86 window the offset is (108, 43): a frame centred on (500, 400) puts it at
    // (392, 357).
    move(frame.center() - QPoint(width() / 2, height() / 2));
}
