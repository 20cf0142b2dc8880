// The condition panel: method switch, choice lists, coordinate fields, initial district and
// the calculation button.
#include "forms/conditions/TConditionPanel.h"

#include "estimate/ConditionModel.h"
#include "estimate/InitialDistrict.h"
#include "estimate/NumberEntry.h"
#include "estimate/RowSources.h"
#include "forms/widgets/ComboChoiceTarget.h"
#include "forms/widgets/ComboDropDownWatcher.h"
#include "forms/widgets/FieldEditAt.h"
#include "platform/AppError.h"
#include "platform/SystemReason.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"
#include "platform/NumericInput.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

namespace {

// Top of the common block (DID choice, calculation button) under each further-choice panel.
constexpr int kCommonTopUnderGaraUnpan = 376; // debris work and loading method
constexpr int kCommonTopUnderJinkai = 336;    // kind of refuse, dump truck
constexpr int kCommonTopAlone = 280;          // nothing further, and the labour-productivity method
constexpr int kCommonTopUnderDensen = 312;    // load class

// Pixels added to the widest item for the list's frame and scroll bar.
constexpr int kDropDownPadding = 30;
// A hint shows the whole item when it reaches this close to the box's right edge (pixels
// taken by the drop-down button).
constexpr int kHintMargin = 15;
// A paste into a coordinate field takes at most this many characters of the clipboard.
constexpr int kPasteLimit = 100;

const QString kMessageCaption = QStringLiteral("ラビネクPro");

QStringList ItemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

void MovePanelTop(QWidget *panel, int top)
{
    panel->move(panel->x(), top);
}

// The character a key press types into an edit, or a null character for keys that type
// none (arrows, Delete, modifiers) and for Tab, which moves the focus before any typing.
// Control with a letter types the control character of that letter (copy, cut, paste, undo).
QChar TypedCharacter(const QKeyEvent &event)
{
    const int key = event.key();
    if (key == Qt::Key_Backspace)
        return QChar(u'\b');
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete)
        return QChar();
    if ((event.modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return QChar(static_cast<char16_t>(key - Qt::Key_A + 1));
    const QString text = event.text();
    return text.isEmpty() ? QChar() : text.at(0);
}

} // namespace

void TConditionPanel::Connect()
{
    connect(radioButtonSP_, &QRadioButton::clicked, this, [this] { RadioButtonSPClick(); });
    connect(radioButtonBugakari_, &QRadioButton::clicked, this, [this] { RadioButtonBugakariClick(); });
    // Only the user's own choices run the handlers: filling a list or setting a selection
    // from the program emits no "activated".
    connect(comboBoxSyobunHimoku_, &QComboBox::activated, this, &TConditionPanel::ComboBoxSyobunHimokuChange);
    connect(comboBoxUnpanSyubetsu_, &QComboBox::activated, this, &TConditionPanel::ComboBoxUnpanSyubetsuChange);
    connect(comboBoxGaraHassei_, &QComboBox::activated, this, &TConditionPanel::ComboBoxGaraHasseiChange);
    connect(comboBoxTsumikomi_, &QComboBox::activated, this, &TConditionPanel::ComboBoxTsumikomiChange);
    for (QComboBox *box : {comboBoxArea_, comboBoxSyobunHimoku_, comboBoxUnpanSyubetsu_, comboBoxGaraHassei_,
                           comboBoxTsumikomi_, comboBoxSekisai_, comboBoxJinkai_})
        new ComboDropDownWatcher(box, [this](QComboBox *dropped) { FitDropDownWidth(dropped); });
    for (QLineEdit *edit : {editX_, editY_}) {
        // Every character reaches the key filter as a key press, also from an input method.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateCalcButton(); });
    }
    connect(buttonAreaSave_, &QPushButton::clicked, this, [this] { ButtonAreaSaveClick(); });
    connect(buttonCalc_, &QPushButton::clicked, this, [this] { RunCalculation(); });
}

bool TConditionPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && (watched == editX_ || watched == editY_))
        return CoordinateKeyFilter(static_cast<QLineEdit *>(watched), static_cast<QKeyEvent *>(event));
    if (event->type() == QEvent::InputMethod && (watched == editX_ || watched == editY_))
        CoordinateInputFilter(static_cast<QLineEdit *>(watched), static_cast<QInputMethodEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

void TConditionPanel::RadioButtonSPClick()
{
    if (calcMode_ == kPackageMethod)
        return;
    calcMode_ = kPackageMethod;
    ApplyCalcMode();
}

void TConditionPanel::RadioButtonBugakariClick()
{
    if (calcMode_ == kBugakariMethod)
        return;
    calcMode_ = kBugakariMethod;
    ApplyCalcMode();
}

void TConditionPanel::ApplyCalcMode()
{
    const CCalcConditionData &saved = conditions_;
    ComboChoiceTarget costItems(comboBoxSyobunHimoku_);
    if (calcMode_ == kPackageMethod) {
        // Back to the choices of the last package calculation. Only the panel of the restored
        // haul type is touched: the others are hidden already, by the labour-productivity
        // method or by the start-up state.
        spHimokuRowSource_->FillItems(costItems);
        comboBoxSyobunHimoku_->setCurrentIndex(saved.GetPackageCostItem());
        const int costItem = comboBoxSyobunHimoku_->currentIndex();
        spSyubetsuComboBox_->SelectList(costItem);
        comboBoxUnpanSyubetsu_->setCurrentIndex(saved.GetPackageHaulType());
        const int haulType = comboBoxUnpanSyubetsu_->currentIndex();
        PackageFurtherChoice further = PackageFurtherChoice::None;
        PackageHaulTypeChoice(haulType, further);
        switch (further) {
        case PackageFurtherChoice::DebrisWorkAndLoading:
            spGaraHasseiComboBox_->SelectList(costItem);
            comboBoxGaraHassei_->setCurrentIndex(saved.GetPackageDebrisWork());
            spTsumikomiComboBox_->SelectList(costItem, comboBoxGaraHassei_->currentIndex());
            comboBoxTsumikomi_->setCurrentIndex(saved.GetPackageLoading());
            break;
        case PackageFurtherChoice::RefuseAndDumpTruck:
            comboBoxJinkai_->setCurrentIndex(saved.GetPackageRefuseType());
            (saved.GetPackageDumpTruckBrought() ? radioButtonDTCarry_ : radioButtonDTLend_)->setChecked(true);
            break;
        case PackageFurtherChoice::LoadClass:
            comboBoxSekisai_->setCurrentIndex(saved.GetPackageLoadClass());
            break;
        case PackageFurtherChoice::None:
            break;
        }
        // The other panels are hidden already: the labour-productivity method hides them all.
        ShowPanelForHaulType(haulType);
        (saved.GetPackageDid() ? radioButtonDIDTrue_ : radioButtonDIDFalse_)->setChecked(true);
    } else {
        // The labour-productivity method always starts from its first cost item; only the DID
        // choice of its last calculation comes back.
        panelGaraUnpan_->hide();
        panelDensen_->hide();
        panelJinkai_->hide();
        MovePanelTop(panelCommon_, kCommonTopAlone);
        himokuRowSource_->FillItems(costItems);
        syubetsuComboBox_->SelectList(comboBoxSyobunHimoku_->currentIndex());
        (saved.GetBugakariDid() ? radioButtonDIDTrue_ : radioButtonDIDFalse_)->setChecked(true);
    }
}

void TConditionPanel::ComboBoxSyobunHimokuChange(int index)
{
    // Choosing the cost item shown again keeps the haul type chosen before. The haul-type
    // list is compared as well: a method switch may have put another cost item's list in
    // place since this cost item was last chosen, and that list must not stay beside it.
    if (calcMode_ == kPackageMethod) {
        const bool listShown = index >= 0 && index < spSyubetsuComboBox_->ListCount() && ItemsOf(comboBoxUnpanSyubetsu_) == spSyubetsuComboBox_->List(index);
        if (index == lastPackageCostItemChoice_ && listShown)
            return;
        lastPackageCostItemChoice_ = index;
        spSyubetsuComboBox_->SelectList(index);
        ComboBoxUnpanSyubetsuChange(comboBoxUnpanSyubetsu_->currentIndex());
    } else {
        const bool listShown = index >= 0 && index < syubetsuComboBox_->ListCount() && ItemsOf(comboBoxUnpanSyubetsu_) == syubetsuComboBox_->List(index);
        if (index == lastBugakariCostItemChoice_ && listShown)
            return;
        lastBugakariCostItemChoice_ = index;
        syubetsuComboBox_->SelectList(index);
        if (comboBoxUnpanSyubetsu_->count() > 0)
            comboBoxUnpanSyubetsu_->setCurrentIndex(0);
    }
    UpdateComboHint(comboBoxTsumikomi_);
}

void TConditionPanel::ComboBoxUnpanSyubetsuChange(int index)
{
    if (calcMode_ != kPackageMethod)
        return;
    const int costItem = comboBoxSyobunHimoku_->currentIndex();
    panelGaraUnpan_->hide();
    panelDensen_->hide();
    panelJinkai_->hide();
    PackageFurtherChoice further = PackageFurtherChoice::None;
    if (PackageHaulTypeChoice(index, further) && further == PackageFurtherChoice::DebrisWorkAndLoading) {
        spGaraHasseiComboBox_->SelectList(costItem);
        spTsumikomiComboBox_->SelectList(costItem, 0);
    }
    ShowPanelForHaulType(index);
}

void TConditionPanel::ShowPanelForHaulType(int haulType)
{
    PackageFurtherChoice further = PackageFurtherChoice::None;
    if (!PackageHaulTypeChoice(haulType, further))
        return; // any other haul type shows and moves nothing
    switch (further) {
    case PackageFurtherChoice::DebrisWorkAndLoading:
        panelGaraUnpan_->show();
        MovePanelTop(panelCommon_, kCommonTopUnderGaraUnpan);
        break;
    case PackageFurtherChoice::RefuseAndDumpTruck:
        panelJinkai_->show();
        MovePanelTop(panelCommon_, kCommonTopUnderJinkai);
        break;
    case PackageFurtherChoice::None:
        MovePanelTop(panelCommon_, kCommonTopAlone);
        break;
    case PackageFurtherChoice::LoadClass:
        panelDensen_->show();
        MovePanelTop(panelCommon_, kCommonTopUnderDensen);
        break;
    }
}

void TConditionPanel::ComboBoxGaraHasseiChange(int index)
{
    spTsumikomiComboBox_->SelectList(comboBoxSyobunHimoku_->currentIndex(), index);
    UpdateComboHint(comboBoxGaraHassei_);
}

void TConditionPanel::ComboBoxTsumikomiChange(int)
{
    UpdateComboHint(comboBoxTsumikomi_);
}

void TConditionPanel::UpdateComboHint(QComboBox *box)
{
    // A choice too long for its box shows whole in the hint.
    const QString text = box->currentText();
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text);
    box->setToolTip(textWidth < box->width() - kHintMargin ? QString() : text);
}

void TConditionPanel::FitDropDownWidth(QComboBox *box)
{
    QWidget *list = box->view()->window();
    if (list == box->window() || box->count() == 0)
        return;
    // The first of the items with the most characters decides the width.
    QString widest;
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).size() > widest.size())
            widest = box->itemText(i);
    const int width = std::max(QFontMetrics(font()).horizontalAdvance(widest) + kDropDownPadding, box->width());
    QRect geometry = list->geometry();
    geometry.setWidth(width);
    // A list wider than the room right of the box moves left to stay on the screen.
    if (const QScreen *screen = box->screen()) {
        const QRect room = screen->availableGeometry();
        if (geometry.right() > room.right())
            geometry.moveRight(room.right());
        if (geometry.left() < room.left())
            geometry.moveLeft(room.left());
    }
    list->setGeometry(geometry);
}

void TConditionPanel::UpdateCalcButton()
{
    // Enabled while both fields hold numbers other than 0 (empty or not a number counts as
    // 0); while disabled, its hint and the status line say which field stops it.
    const QString reason = CalcBlockedReason(editX_->text(), editY_->text());
    buttonCalc_->setEnabled(reason.isEmpty());
    buttonCalc_->setToolTip(reason);
    emit CalcBlockedReasonChanged(reason);
}

void TConditionPanel::ButtonAreaSaveClick()
{
    const QString error = SaveInitialDistrict(comboBoxArea_->currentText());
    if (!error.isEmpty())
        ShowErrorMessage(kMessageCaption, SaveFailureText(error));
}

QString TConditionPanel::SaveFailureText(const QString &error)
{
    // The save's own text reads 'Cannot <verb> file "<path>". <reason>': the estimator reads
    // the file and the reason in Japanese.
    QString reason = error;
    const qsizetype end = error.indexOf(QLatin1String("\". "));
    if (error.startsWith(QLatin1String("Cannot ")) && end >= 0)
        reason = error.mid(end + 3);
    return QStringLiteral("初期表示する地区を保存できませんでした。\r\nファイル: %1\r\n理由: %2")
        .arg(InitialDistrictFilePath(), SystemReasonInJapanese(reason));
}

void TConditionPanel::SaveConditions()
{
    CCalcConditionData &c = conditions_;
    if (calcMode_ == kPackageMethod) {
        // All eight, also those of panels the current haul type hides.
        c.SetPackageCostItem(comboBoxSyobunHimoku_->currentIndex());
        c.SetPackageHaulType(comboBoxUnpanSyubetsu_->currentIndex());
        c.SetPackageDebrisWork(comboBoxGaraHassei_->currentIndex());
        c.SetPackageLoading(comboBoxTsumikomi_->currentIndex());
        c.SetPackageLoadClass(comboBoxSekisai_->currentIndex());
        c.SetPackageRefuseType(comboBoxJinkai_->currentIndex());
        c.SetPackageDumpTruckBrought(radioButtonDTCarry_->isChecked());
        c.SetPackageDid(radioButtonDIDTrue_->isChecked());
    } else {
        c.SetBugakariCostItem(comboBoxSyobunHimoku_->currentIndex());
        c.SetBugakariHaulType(comboBoxUnpanSyubetsu_->currentIndex());
        c.SetBugakariDid(radioButtonDIDTrue_->isChecked());
    }
}

CalcConditions TConditionPanel::ShownConditions() const
{
    CalcConditions conditions;
    conditions.method = calcMode_;
    conditions.district = comboBoxArea_->currentIndex();
    conditions.costItem = comboBoxSyobunHimoku_->currentIndex();
    conditions.haulType = comboBoxUnpanSyubetsu_->currentIndex();
    conditions.did = radioButtonDIDTrue_->isChecked();
    // The package is searched by the texts shown in the boxes.
    conditions.haulTypeText = comboBoxUnpanSyubetsu_->currentText();
    conditions.debrisWorkText = comboBoxGaraHassei_->currentText();
    conditions.loadingText = comboBoxTsumikomi_->currentText();
    conditions.refuseTypeText = comboBoxJinkai_->currentText();
    conditions.dumpTruckBrought = radioButtonDTCarry_->isChecked();
    conditions.loadClassText = comboBoxSekisai_->currentText();
    return conditions;
}

void TConditionPanel::RunCalculation()
{
    SaveConditions();
    emit CalculationRequested(ShownConditions(), editX_->text(), editY_->text());
}

void TConditionPanel::ShowConditions(const CalcConditions &c, int debrisWorkIndex, int loadingIndex,
                                     const QString &jobName, const QString &x, const QString &y)
{
    comboBoxArea_->setCurrentIndex(c.district);
    if (c.method == kPackageMethod) {
        // The package method puts back the choices it remembers: these become them.
        CCalcConditionData &saved = conditions_;
        saved.SetPackageCostItem(c.costItem);
        saved.SetPackageHaulType(c.haulType);
        saved.SetPackageDebrisWork(debrisWorkIndex);
        saved.SetPackageLoading(loadingIndex);
        saved.SetPackageRefuseType(std::max(0, comboBoxJinkai_->findText(c.refuseTypeText)));
        saved.SetPackageLoadClass(std::max(0, comboBoxSekisai_->findText(c.loadClassText)));
        saved.SetPackageDumpTruckBrought(c.dumpTruckBrought);
        saved.SetPackageDid(c.did);
        calcMode_ = kPackageMethod;
        radioButtonSP_->setChecked(true);
        ApplyCalcMode();
        lastPackageCostItemChoice_ = comboBoxSyobunHimoku_->currentIndex();
    } else {
        conditions_.SetBugakariDid(c.did);
        calcMode_ = kBugakariMethod;
        radioButtonBugakari_->setChecked(true);
        ApplyCalcMode();
        comboBoxSyobunHimoku_->setCurrentIndex(c.costItem);
        ComboBoxSyobunHimokuChange(comboBoxSyobunHimoku_->currentIndex());
        comboBoxUnpanSyubetsu_->setCurrentIndex(c.haulType);
    }
    // A place the lists do not have (a saved estimate of other data, or a damaged one) leaves
    // no box without a choice: its first item stands in, the lists below it follow, and the
    // caller's comparison of the texts finds the difference.
    const auto chooseFirstIfNone = [](QComboBox *box) {
        if (box->currentIndex() >= 0 || box->count() == 0)
            return false;
        box->setCurrentIndex(0);
        return true;
    };
    chooseFirstIfNone(comboBoxArea_);
    if (chooseFirstIfNone(comboBoxSyobunHimoku_))
        ComboBoxSyobunHimokuChange(0);
    if (chooseFirstIfNone(comboBoxUnpanSyubetsu_))
        ComboBoxUnpanSyubetsuChange(0);
    if (chooseFirstIfNone(comboBoxGaraHassei_))
        ComboBoxGaraHasseiChange(0);
    chooseFirstIfNone(comboBoxTsumikomi_);
    UpdateComboHint(comboBoxGaraHassei_);
    UpdateComboHint(comboBoxTsumikomi_);
    editJobName_->setText(jobName);
    editX_->setText(x);
    editY_->setText(y);
}

bool TConditionPanel::CoordinateKeyFilter(QLineEdit *edit, QKeyEvent *event)
{
    // Control+V replaces the whole text by the clipboard's, unfiltered but for full-width
    // digits and signs, which become ASCII as when typed; the control character the
    // combination would type is dropped.
    if (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)) {
        edit->setText(NumericInputToAscii(QGuiApplication::clipboard()->text().left(kPasteLimit)));
        return true;
    }
    // Selecting all and copying are no edits: the old value can then be typed over, or copied.
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy))
        return false;
    // Several characters at once (an input method committing through a key) go in as when
    // typed one by one.
    if (event->text().size() > 1 && !(event->modifiers() & Qt::ControlModifier)) {
        edit->insert(TakenCharacters(FieldEditAt(*edit), event->text(), AcceptsCoordinateCharacter));
        return true;
    }
    // Enter in Y starts the calculation, as the button would.
    if (edit == editY_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (buttonCalc_->isEnabled())
            buttonCalc_->click();
        return true;
    }
    const QChar typed = TypedCharacter(*event);
    if (typed.isNull())
        return false;
    const QChar ascii = NumericInputCharacter(typed);
    if (!AcceptsCoordinateCharacter(FieldEditAt(*edit), ascii))
        return true;
    if (ascii == typed)
        return false;             // the edit types it itself
    edit->insert(QString(ascii)); // over the selection, as typing does
    return true;
}

void TConditionPanel::CoordinateInputFilter(QLineEdit *edit, QInputMethodEvent *event)
{
    // What the input method commits goes in character by character under the key rules; the
    // text being composed is left to the input method.
    if (event->commitString().isEmpty())
        return;
    const QString taken = TakenCharacters(FieldEditAt(*edit), event->commitString(), AcceptsCoordinateCharacter);
    event->setCommitString(taken, event->replacementStart(), event->replacementLength());
}
