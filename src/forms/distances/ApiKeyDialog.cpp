/*
 * Lets the user store or remove one API key, leaving the format check and the saving to the key
 * store. Save and Remove report failure with a message and return false, and the buttons close the
 * dialog only on true, so after a failure it stays open with the typed text. The store is held by
 * reference and must outlive the dialog.
 */
#include "forms/distances/ApiKeyDialog.h"

#include "platform/MessageService.h"
#include "web/MapsApiKey.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("APIキー設定");
} // namespace

ApiKeyDialog::ApiKeyDialog(const MapsApiKeyStore &store, QWidget *parent)
    : QDialog(parent), store_(store)
{
    setWindowTitle(kCaption);
    auto *layout = new QVBoxLayout(this);
    auto *explain = new QLabel(
        QStringLiteral(
            "道のり距離の取得に使う Google Maps Platform の APIキーを入力してください。\n"
            "キーはこのユーザーの設定フォルダにだけ保存されます。"),
        this);
    layout->addWidget(explain);
    // Read once, while the dialog is built. It need not be refreshed, since a successful save or
    // removal by button closes the dialog.
    auto *state = new QLabel(store_.Read().isEmpty() ? QStringLiteral("現在：未設定")
                                                     : QStringLiteral("現在：設定済み"),
                             this);
    layout->addWidget(state);
    EditKey = new QLineEdit(this);
    EditKey->setEchoMode(QLineEdit::Password);
    EditKey->setMaxLength(100);
    EditKey->setMinimumWidth(360);
    layout->addWidget(EditKey);
    auto *buttons = new QHBoxLayout;
    ButtonSave = new QPushButton(QStringLiteral("保存"), this);
    ButtonRemove = new QPushButton(QStringLiteral("キーを削除"), this);
    ButtonCancel = new QPushButton(QStringLiteral("キャンセル"), this);
    buttons->addStretch();
    buttons->addWidget(ButtonSave);
    buttons->addWidget(ButtonRemove);
    buttons->addWidget(ButtonCancel);
    layout->addLayout(buttons);
    // Enter in the key field therefore saves.
    ButtonSave->setDefault(true);
    connect(ButtonSave, &QPushButton::clicked, this, [this] {
        if (Save())
            accept();
    });
    connect(ButtonRemove, &QPushButton::clicked, this, [this] {
        if (Remove())
            accept();
    });
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool ApiKeyDialog::Save()
{
    // Blanks around a pasted key are dropped before the check, so they neither fail it nor get
    // stored.
    const QString key = EditKey->text().trimmed();
    if (!MapsApiKeyStore::IsPlausible(key)) {
        ShowWarning(kCaption,
                    QStringLiteral("APIキーの形式が正しくありません。\r\n英数字・「-」・「_"
                                   "」のみの20文字以上のキーを入力してください。"));
        return false;
    }
    // Store answers with an error text, and an empty answer means success.
    if (const QString error = store_.Store(key); !error.isEmpty()) {
        ShowErrorMessage(kCaption, QStringLiteral("APIキーを保存できませんでした。\r\n") + error);
        return false;
    }
    return true;
}

bool ApiKeyDialog::Remove()
{
    // Goes straight to the store, without the format check Save makes.
    if (const QString error = store_.Store(QString()); !error.isEmpty()) {
        ShowErrorMessage(kCaption, QStringLiteral("APIキーを削除できませんでした。\r\n") + error);
        return false;
    }
    return true;
}
