#pragma once

#include <QDialog>

class QLabel;
class QTimer;

// The small wait dialog "計算中" shown, not modally, while the lowest-price run works: two
// labels, the second ending in a glyph that turns every half second (│ ／ ─ ＼) while the
// user-interface thread processes events, so the user sees the run is alive.
class TWaitCalcDialogForm : public QDialog
{
    Q_OBJECT
public:
    static constexpr int TimerIntervalMs = 500;

    explicit TWaitCalcDialogForm(QWidget *parent = nullptr);

    // One spinner step: the last character of the second label becomes the glyph of
    // SpinnerStep, which then moves on (0..3, then 0 again); the dialog is repainted.
    void TimerTimer();

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QTimer *Timer = nullptr;
    int SpinnerStep = 0;

    // Centres the dialog on widget.
    void CentreOn(const QWidget *widget);
};
