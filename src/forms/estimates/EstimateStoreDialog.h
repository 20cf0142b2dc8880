#pragma once

#include "records/EstimateLocation.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;

// "見積の保存先": この端末 (the user's own file) or 事務所のデータベース, given by a connection
// string in libpq's form. The choice is kept in the user's configuration (estimates.ini); a
// connection string holding a password is refused, since the setting is a plain file: the
// password belongs in ~/.pgpass. Also copies this desktop's estimates into the office's
// database, each once.
class EstimateStoreDialog : public QDialog {
    Q_OBJECT
public:
    explicit EstimateStoreDialog(const EstimateLocation &current, QWidget *parent = nullptr);

    // Checks the choice and keeps it; false (with the reason shown) when it is refused or
    // cannot be kept. OK calls it and closes the dialog on success.
    bool Keep();
    // The choice as kept by Keep().
    const EstimateLocation &Chosen() const { return chosen_; }
    // Copies the estimates of this desktop's file (localPath; empty: the default file) into
    // the office's database of the field, and says how many; false when none could be copied.
    bool CopyLocalToOffice(const QString &localPath = QString());

    QRadioButton *RadioLocal = nullptr, *RadioOffice = nullptr;
    QLineEdit *EditConninfo = nullptr;
    QPushButton *ButtonCopy = nullptr, *ButtonOk = nullptr, *ButtonCancel = nullptr;

private:
    // The office's connection string of the field, checked; false with the reason shown.
    bool OfficeLocation(EstimateLocation &location);
    void UpdateControls();

    EstimateLocation chosen_;
};
