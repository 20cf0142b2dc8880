// The condition panel: method switch, choice lists, coordinate fields, initial district and
// the calculation button.
#include "forms/TMainForm.h"

#include "calc/COutputDataManager.h"
#include "estimate/ConditionModel.h"
#include "estimate/InitialDistrict.h"
#include "estimate/RowSources.h"
#include "forms/ComboChoiceTarget.h"
#include "forms/ComboDropDownWatcher.h"
#include "geo/CCoordinatesConvert.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

int TMainForm::LastPackageCostItemChoice = -1;
int TMainForm::LastBugakariCostItemChoice = -1;

namespace {

// Top of the common block (DID choice, calculation button) under each further-choice panel.
constexpr int kCommonTopUnderGaraUnpan = 360; // haul type 0: debris work and loading method
constexpr int kCommonTopUnderJinkai = 336;    // haul type 1: kind of refuse, dump truck
constexpr int kCommonTopAlone = 280;          // haul type 2, and the labour-productivity method
constexpr int kCommonTopUnderDensen = 312;    // haul type 3: load class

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

// Whether a coordinate field holding text accepts the typed character c: digits, one "."
// after at least one character, and "-" only as the first character.
bool AcceptsCoordinateCharacter(const QString &text, QChar c)
{
    if (c == u'\b')
        return true;
    if (c == u'.')
        return !text.isEmpty() && !text.contains(u'.');
    if (c == u'-')
        return text.isEmpty();
    return c >= u'0' && c <= u'9';
}

} // namespace

void TMainForm::ConnectConditionPanel()
{
    connect(RadioButtonSP, &QRadioButton::clicked, this, [this] { RadioButtonSPClick(); });
    connect(RadioButtonBugakari, &QRadioButton::clicked, this, [this] { RadioButtonBugakariClick(); });
    // Only the user's own choices run the handlers: filling a list or setting a selection
    // from the program emits no "activated".
    connect(ComboBoxSyobunHimoku, &QComboBox::activated, this, &TMainForm::ComboBoxSyobunHimokuChange);
    connect(ComboBoxUnpanSyubetsu, &QComboBox::activated, this, &TMainForm::ComboBoxUnpanSyubetsuChange);
    connect(ComboBoxGaraHassei, &QComboBox::activated, this, &TMainForm::ComboBoxGaraHasseiChange);
    connect(ComboBoxTsumikomi, &QComboBox::activated, this, &TMainForm::ComboBoxTsumikomiChange);
    for (QComboBox *box : {ComboBoxArea, ComboBoxSyobunHimoku, ComboBoxUnpanSyubetsu, ComboBoxGaraHassei,
                           ComboBoxTsumikomi, ComboBoxSekisai, ComboBoxJinkai})
        new ComboDropDownWatcher(box, [this](QComboBox *dropped) { FitDropDownWidth(dropped); });
    for (QLineEdit *edit : {EditX, EditY}) {
        // Every character reaches the key filter as a key press, also from an input method.
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateCalcButton(); });
    }
    connect(ButtonAreaSave, &QPushButton::clicked, this, [this] { ButtonAreaSaveClick(); });
    connect(ButtonCalc, &QPushButton::clicked, this, [this] { RunCalculation(); });
}

void TMainForm::RadioButtonSPClick()
{
    if (CalcMode == kPackageMethod)
        return;
    CalcMode = kPackageMethod;
    ApplyCalcMode();
}

void TMainForm::RadioButtonBugakariClick()
{
    if (CalcMode == kBugakariMethod)
        return;
    CalcMode = kBugakariMethod;
    ApplyCalcMode();
}

void TMainForm::ApplyCalcMode()
{
    const CCalcConditionData &saved = Conditions();
    ComboChoiceTarget costItems(ComboBoxSyobunHimoku);
    if (CalcMode == kPackageMethod) {
        // Back to the choices of the last package calculation. Only the panel of the restored
        // haul type is touched: the others are hidden already, by the labour-productivity
        // method or by the start-up state.
        spHimokuRowSource_->FillItems(costItems);
        ComboBoxSyobunHimoku->setCurrentIndex(saved.GetPackageCostItem());
        const int costItem = ComboBoxSyobunHimoku->currentIndex();
        spSyubetsuComboBox_->SelectList(costItem);
        ComboBoxUnpanSyubetsu->setCurrentIndex(saved.GetPackageHaulType());
        const int haulType = ComboBoxUnpanSyubetsu->currentIndex();
        switch (haulType) {
        case 0:
            spGaraHasseiComboBox_->SelectList(costItem);
            ComboBoxGaraHassei->setCurrentIndex(saved.GetPackageDebrisWork());
            spTsumikomiComboBox_->SelectList(costItem, ComboBoxGaraHassei->currentIndex());
            ComboBoxTsumikomi->setCurrentIndex(saved.GetPackageLoading());
            break;
        case 1:
            ComboBoxJinkai->setCurrentIndex(saved.GetPackageRefuseType());
            (saved.GetPackageDumpTruckBrought() ? RadioButtonDTCarry : RadioButtonDTLend)->setChecked(true);
            break;
        case 3:
            ComboBoxSekisai->setCurrentIndex(saved.GetPackageLoadClass());
            break;
        default:
            break;
        }
        // The other panels are hidden already: the labour-productivity method hides them all.
        ShowPanelForHaulType(haulType);
        (saved.GetPackageDid() ? RadioButtonDIDTrue : RadioButtonDIDFalse)->setChecked(true);
    } else {
        // The labour-productivity method always starts from its first cost item; only the DID
        // choice of its last calculation comes back.
        PanelGaraUnpan->hide();
        PanelDensen->hide();
        PanelJinkai->hide();
        MovePanelTop(PanelCommon, kCommonTopAlone);
        himokuRowSource_->FillItems(costItems);
        syubetsuComboBox_->SelectList(ComboBoxSyobunHimoku->currentIndex());
        (saved.GetBugakariDid() ? RadioButtonDIDTrue : RadioButtonDIDFalse)->setChecked(true);
    }
}

void TMainForm::ComboBoxSyobunHimokuChange(int index)
{
    // Choosing the cost item shown again keeps the haul type chosen before. The haul-type
    // list is compared as well: a method switch may have put another cost item's list in
    // place since this cost item was last chosen, and that list must not stay beside it.
    if (CalcMode == kPackageMethod) {
        const bool listShown = index >= 0 && index < spSyubetsuComboBox_->ListCount()
                               && ItemsOf(ComboBoxUnpanSyubetsu) == spSyubetsuComboBox_->List(index);
        if (index == LastPackageCostItemChoice && listShown)
            return;
        LastPackageCostItemChoice = index;
        spSyubetsuComboBox_->SelectList(index);
        ComboBoxUnpanSyubetsuChange(ComboBoxUnpanSyubetsu->currentIndex());
    } else {
        const bool listShown = index >= 0 && index < syubetsuComboBox_->ListCount()
                               && ItemsOf(ComboBoxUnpanSyubetsu) == syubetsuComboBox_->List(index);
        if (index == LastBugakariCostItemChoice && listShown)
            return;
        LastBugakariCostItemChoice = index;
        syubetsuComboBox_->SelectList(index);
        if (ComboBoxUnpanSyubetsu->count() > 0)
            ComboBoxUnpanSyubetsu->setCurrentIndex(0);
    }
    UpdateComboHint(ComboBoxTsumikomi);
}

void TMainForm::ComboBoxUnpanSyubetsuChange(int index)
{
    if (CalcMode != kPackageMethod)
        return;
    const int costItem = ComboBoxSyobunHimoku->currentIndex();
    PanelGaraUnpan->hide();
    PanelDensen->hide();
    PanelJinkai->hide();
    if (index == 0) {
        spGaraHasseiComboBox_->SelectList(costItem);
        spTsumikomiComboBox_->SelectList(costItem, 0);
    }
    ShowPanelForHaulType(index);
}

void TMainForm::ShowPanelForHaulType(int haulType)
{
    switch (haulType) {
    case 0:
        PanelGaraUnpan->show();
        MovePanelTop(PanelCommon, kCommonTopUnderGaraUnpan);
        break;
    case 1:
        PanelJinkai->show();
        MovePanelTop(PanelCommon, kCommonTopUnderJinkai);
        break;
    case 2:
        MovePanelTop(PanelCommon, kCommonTopAlone);
        break;
    case 3:
        PanelDensen->show();
        MovePanelTop(PanelCommon, kCommonTopUnderDensen);
        break;
    default:
        break; // any other haul type shows and moves nothing
    }
}

void TMainForm::ComboBoxGaraHasseiChange(int index)
{
    spTsumikomiComboBox_->SelectList(ComboBoxSyobunHimoku->currentIndex(), index);
    UpdateComboHint(ComboBoxGaraHassei);
}

void TMainForm::ComboBoxTsumikomiChange(int)
{
    UpdateComboHint(ComboBoxTsumikomi);
}

void TMainForm::UpdateComboHint(QComboBox *box)
{
    // A choice too long for its box shows whole in the hint.
    const QString text = box->currentText();
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text);
    box->setToolTip(textWidth < box->width() - kHintMargin ? QString() : text);
}

void TMainForm::FitDropDownWidth(QComboBox *box)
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

void TMainForm::UpdateCalcButton()
{
    // Not a number, or empty, counts as 0.
    const double x = TextToNumberOr(EditX->text(), 0.0);
    const double y = TextToNumberOr(EditY->text(), 0.0);
    ButtonCalc->setEnabled(x != 0.0 && y != 0.0);
}

void TMainForm::ButtonAreaSaveClick()
{
    const QString error = SaveInitialDistrict(ComboBoxArea->currentText());
    if (!error.isEmpty())
        ShowErrorMessage(kMessageCaption, error);
}

void TMainForm::SaveConditions()
{
    CCalcConditionData &c = Conditions();
    if (CalcMode == kPackageMethod) {
        // All eight, also those of panels the current haul type hides.
        c.SetPackageCostItem(ComboBoxSyobunHimoku->currentIndex());
        c.SetPackageHaulType(ComboBoxUnpanSyubetsu->currentIndex());
        c.SetPackageDebrisWork(ComboBoxGaraHassei->currentIndex());
        c.SetPackageLoading(ComboBoxTsumikomi->currentIndex());
        c.SetPackageLoadClass(ComboBoxSekisai->currentIndex());
        c.SetPackageRefuseType(ComboBoxJinkai->currentIndex());
        c.SetPackageDumpTruckBrought(RadioButtonDTCarry->isChecked());
        c.SetPackageDid(RadioButtonDIDTrue->isChecked());
    } else {
        c.SetBugakariCostItem(ComboBoxSyobunHimoku->currentIndex());
        c.SetBugakariHaulType(ComboBoxUnpanSyubetsu->currentIndex());
        c.SetBugakariDid(RadioButtonDIDTrue->isChecked());
    }
}

void TMainForm::RunCalculation()
{
    SaveConditions();
    if (!OutputData())
        return; // the reference data did not load: there is nothing to calculate with

    CalcConditions conditions;
    conditions.method = CalcMode == kPackageMethod ? kPackageMethod : kBugakariMethod;
    conditions.district = ComboBoxArea->currentIndex();
    conditions.costItem = ComboBoxSyobunHimoku->currentIndex();
    conditions.haulType = ComboBoxUnpanSyubetsu->currentIndex();
    conditions.did = RadioButtonDIDTrue->isChecked();
    // The package is searched by the texts shown in the boxes.
    conditions.haulTypeText = ComboBoxUnpanSyubetsu->currentText();
    conditions.debrisWorkText = ComboBoxGaraHassei->currentText();
    conditions.loadingText = ComboBoxTsumikomi->currentText();
    conditions.refuseTypeText = ComboBoxJinkai->currentText();
    conditions.dumpTruckBrought = RadioButtonDTCarry->isChecked();
    conditions.loadClassText = ComboBoxSekisai->currentText();
    ApplyConditions(*OutputData(), conditions);

    // The results re-select the site that was in the first row.
    SelectedRow = 1;

    // The button is enabled only while both fields hold numbers other than 0.
    const double x = TextToDouble(EditX->text());
    const double y = TextToDouble(EditY->text());
    double latitude = 0.0;
    double longitude = 0.0;
    CCoordinatesConvert().ConvertXYToLatLon(x, y, latitude, longitude);
    OutputData()->SetJobSiteCoordinates(latitude, longitude, x, y);

    const bool changed = conditions.costItem != LastCostItemIndex;
    ShowResults(changed);
    LastCostItemIndex = conditions.costItem;
}

bool TMainForm::CoordinateKeyFilter(QLineEdit *edit, QKeyEvent *event)
{
    // Control+V replaces the whole text by the clipboard's, unfiltered; the control character
    // the combination would type is dropped.
    if (event->key() == Qt::Key_V && (event->modifiers() & Qt::ControlModifier)) {
        edit->setText(QGuiApplication::clipboard()->text().left(kPasteLimit));
        return true;
    }
    const QChar typed = TypedCharacter(*event);
    if (typed.isNull())
        return false;
    return !AcceptsCoordinateCharacter(edit->text(), typed);
}
