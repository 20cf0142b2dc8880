#pragma once

#include <QDialog>

// The start-up notice shown while the reference data loads.
class TWaitStartForm : public QDialog {
    Q_OBJECT
public:
    explicit TWaitStartForm(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};
