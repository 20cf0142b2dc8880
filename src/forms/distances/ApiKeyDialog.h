#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class MapsApiKeyStore;

// "APIキー設定": the user types the key of their own map-service project; it is kept in the
// user's configuration only (MapsApiKeyStore). The field does not show the key stored, only
// whether there is one.
class ApiKeyDialog : public QDialog {
    Q_OBJECT
public:
    ApiKeyDialog(const MapsApiKeyStore &store, QWidget *parent = nullptr);

    // Stores the typed key; answers whether it was stored (a message tells the user why not).
    bool Save();
    // Removes the stored key.
    bool Remove();

    QLineEdit *EditKey = nullptr;
    QPushButton *ButtonSave = nullptr, *ButtonRemove = nullptr, *ButtonCancel = nullptr;

private:
    const MapsApiKeyStore &store_;
};
