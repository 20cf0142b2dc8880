/*
 * Lets the user choose where estimates are kept, on this machine or in an office database, and
 * copy the local ones across. OK and the copy button both pass the connection field through
 * OfficeLocation(), so an unparsable string reaches neither the settings nor a database
 * connection. Keep() writes the setting first and only then takes it over as the chosen location.
 * Copying works on the field as typed and saves no setting, so it can be done before OK is
 * pressed.
 */
#include "forms/estimates/EstimateStoreDialog.h"

#include "platform/MessageService.h"
#include "records/PgEstimateStore.h"
#include "records/SqliteEstimateStore.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
const QString kCaption = QStringLiteral("見積の保存先");
} // namespace

EstimateStoreDialog::EstimateStoreDialog(const EstimateLocation &current, QWidget *parent)
    : QDialog(parent), chosen_(current)
{
    setWindowTitle(kCaption);
    RadioLocal = new QRadioButton(QStringLiteral("この端末"), this);
    RadioOffice = new QRadioButton(QStringLiteral("事務所のデータベース"), this);
    EditConninfo = new QLineEdit(current.conninfo, this);
    EditConninfo->setPlaceholderText(QStringLiteral("host=… port=5432 dbname=… user=… sslmode=verify-full"));
    EditConninfo->setMinimumWidth(EditConninfo->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 60);
    auto *note = new QLabel(QStringLiteral("接続文字列にパスワードは書きません。パスワードは ~/.pgpass "
                                           "(または PGPASSFILE の指すファイル) に置くか、管理者に"
                                           "ログイン名での認証にしてもらってください。"),
                            this);
    note->setWordWrap(true);
    ButtonCopy = new QPushButton(QStringLiteral("この端末の見積を事務所のデータベースへ写す"), this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ButtonOk = buttons->button(QDialogButtonBox::Ok);
    ButtonCancel = buttons->button(QDialogButtonBox::Cancel);

    auto *group = new QGroupBox(kCaption, this);
    auto *inner = new QVBoxLayout(group);
    inner->addWidget(RadioLocal);
    inner->addWidget(RadioOffice);
    inner->addWidget(new QLabel(QStringLiteral("接続文字列"), this));
    inner->addWidget(EditConninfo);
    inner->addWidget(note);
    inner->addWidget(ButtonCopy);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    (current.kind == EstimateLocation::Kind::Office ? RadioOffice : RadioLocal)->setChecked(true);
    // Connected after the initial radio button is checked, so that first change does not reach
    // UpdateControls(); the call at the end of the constructor sets the starting state instead.
    connect(RadioOffice, &QRadioButton::toggled, this, &EstimateStoreDialog::UpdateControls);
    connect(EditConninfo, &QLineEdit::textChanged, this, &EstimateStoreDialog::UpdateControls);
    // The lambda drops the checked flag that clicked carries, so localPath keeps its empty default
    // and the default file is copied.
    connect(ButtonCopy, &QPushButton::clicked, this, [this] { CopyLocalToOffice(); });
    // A refused choice leaves the dialog open with the field as typed, ready to be corrected.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Keep())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    UpdateControls();
}

// The copy button needs the office choice and a field that is more than blanks. Typing in the
// field and switching the radio buttons both lead here.
void EstimateStoreDialog::UpdateControls()
{
    const bool office = RadioOffice->isChecked();
    EditConninfo->setEnabled(office);
    ButtonCopy->setEnabled(office && !EditConninfo->text().trimmed().isEmpty());
}

// Fills location from the trimmed field. On false the reason has been shown and the focus is back
// in the field, so callers just return and must not use location.
bool EstimateStoreDialog::OfficeLocation(EstimateLocation &location)
{
    QString error;
    const QString text = EditConninfo->text().trimmed();
    if (text.isEmpty()) {
        ShowWarning(kCaption, QStringLiteral("事務所のデータベースの接続文字列を入力してください。"));
        EditConninfo->setFocus();
        return false;
    }
    // Text that parses but names something other than an office database is refused too. Which
    // message appears depends on the word "password" in the parser's error, so rewording that
    // error changes the branch taken.
    if (!ParseEstimateLocation(text, location, error) || location.kind != EstimateLocation::Kind::Office) {
        // The reason never repeats the text: it may hold a password.
        const QString reason = error.contains(QLatin1String("password"))
                                   ? QStringLiteral("接続文字列にパスワード (password=) は書けません。設定ファイルは"
                                                    "暗号化されないためです。パスワードは ~/.pgpass に置いてください。")
                                   : QStringLiteral("接続文字列が正しくありません (%1)。\r\n"
                                                    "host=… port=… dbname=… user=… sslmode=… の形で入力してください。")
                                         .arg(error);
        ShowWarning(kCaption, reason);
        EditConninfo->setFocus();
        return false;
    }
    return true;
}

// With この端末 chosen the field is not checked at all, and a default-constructed location is what
// gets saved.
bool EstimateStoreDialog::Keep()
{
    EstimateLocation location;
    if (RadioOffice->isChecked() && !OfficeLocation(location))
        return false;
    // An empty string means success. On failure chosen_ keeps its earlier value, so Chosen() still
    // matches the last choice that was kept.
    if (const QString error = SaveEstimateLocation(location); !error.isEmpty()) {
        ShowErrorMessage(kCaption, QStringLiteral("見積の保存先を設定に書き込めません: %1").arg(error));
        return false;
    }
    // The password-free field as it is kept.
    if (location.kind == EstimateLocation::Kind::Office)
        EditConninfo->setText(location.conninfo);
    chosen_ = location;
    return true;
}

// The field is checked before either store is opened, and the target's problem is asked for before
// the first estimate is copied.
bool EstimateStoreDialog::CopyLocalToOffice(const QString &localPath)
{
    EstimateLocation office;
    if (!OfficeLocation(office))
        return false;
    SqliteEstimateStore local(localPath.isEmpty() ? SqliteEstimateStore::DefaultPath() : localPath);
    if (!local.IsOpen())
        return false; // the store has said why
    PgEstimateStore target(office.conninfo);
    if (!target.Problem().isEmpty()) {
        ShowErrorMessage(kCaption, target.Problem() + QStringLiteral("\r\n見積は写していません。"));
        return false;
    }
    const CopyCount count = CopyEstimates(local, target);
    // With 10 copied, 2 already there and 1 failed, the text comes as a warning and the result is
    // false; with 0, 5 and 0 it is plain information and true.
    const QString text = QStringLiteral("この端末の見積 %1 件を事務所のデータベースへ写しました (写し済みで飛ばしたもの %2 件、"
                                        "写せなかったもの %3 件)。\r\nこの端末の見積はそのまま残っています。")
                             .arg(count.copied)
                             .arg(count.already)
                             .arg(count.failed);
    if (count.failed > 0)
        ShowWarning(kCaption, text);
    else
        ShowInformation(kCaption, text);
    return count.failed == 0;
}
