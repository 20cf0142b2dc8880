#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

// The small wait dialog "計算中" shown, not modally, while the lowest-price run works: two
// labels, the second ending in a glyph that turns every half second (│ ／ ─ ＼) while the
// user-interface thread processes events, so the user sees the run is alive; and "中止", which
// asks the run to stop after the site it is working on. The dialog's close button and Escape
// ask the same; the dialog itself stays until the run has ended.
class TWaitCalcDialogForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int TimerIntervalMs = 500;

    explicit TWaitCalcDialogForm(QWidget *parent = nullptr);

    // One spinner step: the last character of the second label becomes the glyph of
    // SpinnerStep, which then moves on (0..3, then 0 again); the dialog is repainted.
    void TimerTimer();
    // "中止": the run is asked to stop (once); the dialog says it is stopping.
    void ButtonStopClick();
    bool StopRequested() const { return stopRequested_; }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *ButtonStop = nullptr;
    QTimer *Timer = nullptr;
    int SpinnerStep = 0;

    // Centres the dialog on widget.
    void CentreOn(const QWidget *widget);

signals:
    void StopClicked();

public slots:
    // Escape.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool stopRequested_ = false;
};
