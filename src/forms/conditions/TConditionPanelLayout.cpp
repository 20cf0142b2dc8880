// The condition panel's controls at their designed positions (pixels, panel client area),
// its start-up state and its lifetime.
#include "forms/conditions/TConditionPanel.h"

#include "estimate/ResultConditions.h"
#include "estimate/RowSources.h"
#include "forms/widgets/ComboChoiceTarget.h"
#include "forms/widgets/DesignedControls.h"
#include "platform/StartupTrace.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

// The steps depend on one another: the controls exist first, then the targets that wrap three of
// the combo boxes, then the choice lists built on those targets, then the connections. The
// districts and cost items stay empty until Load fills them.
TConditionPanel::TConditionPanel(QWidget *parent)
    : QWidget(parent)
{
    // Must run before anything else here. The size below is read from panelCommon_, and the
    // targets are given combo box pointers that are null until this call returns.
    CreateControls();
    // As wide as its controls and as high as its lowest one (the version notice) and a margin;
    // a scroll area shows it whole or scrolled.
    setFixedSize(kPanelWidth, panelCommon_->geometry().bottom() + 1 + 4);
    StartupTrace::Step("condition panel's controls made");
    // The choice lists read their files from the data folder at once; they do not depend on
    // the decoding of the tables.
    haulTypeTarget_ = std::make_unique<ComboChoiceTarget>(comboBoxUnpanSyubetsu_);
    debrisTarget_ = std::make_unique<ComboChoiceTarget>(comboBoxGaraHassei_);
    loadingTarget_ = std::make_unique<ComboChoiceTarget>(comboBoxTsumikomi_);
    himokuRowSource_ = std::make_unique<CHimokuRowSource>();
    spHimokuRowSource_ = std::make_unique<CSPHimokuRowSource>();
    // The haul type lists of both methods are given the same target, because one combo box serves
    // both.
    syubetsuComboBox_ = std::make_unique<CSyubetsuComboBox>(*haulTypeTarget_);
    spSyubetsuComboBox_ = std::make_unique<CSPSyubetsuComboBox>(*haulTypeTarget_);
    spGaraHasseiComboBox_ = std::make_unique<CSPGaraHasseiComboBox>(*debrisTarget_);
    spTsumikomiComboBox_ = std::make_unique<CSPTsumikomiComboBox>(*loadingTarget_);
    StartupTrace::Step("choice lists read");
    // Hints stay up a minute.
    for (QComboBox *box : {comboBoxArea_, comboBoxSyobunHimoku_, comboBoxUnpanSyubetsu_, comboBoxGaraHassei_,
                           comboBoxTsumikomi_, comboBoxSekisai_, comboBoxJinkai_})
        box->setToolTipDuration(60000);
    Connect();
    // These connections pass a signal straight on as one of the panel's own, so the window decides
    // what happens. For the job name, textChanged also fires when code sets the text, so
    // JobNameChanged is raised then too.
    connect(buttonCloseMainTab_, &QPushButton::clicked, this, &TConditionPanel::CloseRequested);
    connect(buttonNyusatsu_, &QPushButton::clicked, this, &TConditionPanel::BiddingStartPageRequested);
    connect(buttonGetCoord_, &QPushButton::clicked, this, &TConditionPanel::CoordinateCaptureRequested);
    connect(editJobName_, &QLineEdit::textChanged, this, &TConditionPanel::JobNameChanged);
}

// The targets are not reset here. As members they go after this body, once the lists built on them
// are gone. The combo boxes go later still, when QWidget's destructor deletes the child widgets.
TConditionPanel::~TConditionPanel()
{
    // Reverse order of creation.
    spTsumikomiComboBox_.reset();
    spGaraHasseiComboBox_.reset();
    spSyubetsuComboBox_.reset();
    syubetsuComboBox_.reset();
    spHimokuRowSource_.reset();
    himokuRowSource_.reset();
}

void TConditionPanel::Load(const QStringList &districts, int initialDistrict)
{
    {
        // Clearing and refilling would raise index changes for half-filled lists. The blocker
        // holds them back until the closing brace, so no handler runs on an intermediate state.
        const QSignalBlocker block(comboBoxArea_);
        comboBoxArea_->clear();
        comboBoxArea_->addItems(districts);
        // An index past the end leaves no district chosen: with 10 districts, 9 picks the last one
        // and 10 gives -1. A negative index passes the test and also leaves nothing chosen.
        comboBoxArea_->setCurrentIndex(initialDistrict < comboBoxArea_->count() ? initialDistrict : -1);
    }
    {
        const QSignalBlocker block(comboBoxSyobunHimoku_);
        comboBoxSyobunHimoku_->clear();
        comboBoxSyobunHimoku_->addItems(spHimokuRowSource_->Items());
        comboBoxSyobunHimoku_->setCurrentIndex(comboBoxSyobunHimoku_->count() > 0 ? 0 : -1);
    }
    // Cleared first, so that a second Load does not add the single entry twice. Unlike the two
    // lists above, this one and the load class are filled with their signals on.
    comboBoxJinkai_->clear();
    comboBoxJinkai_->addItem(ReadRefuseTypeItem(RefuseTypeFolder()));
    comboBoxJinkai_->setCurrentIndex(0);
    comboBoxSekisai_->clear();
    comboBoxSekisai_->addItem(LoadClassItem());
    comboBoxSekisai_->setCurrentIndex(0);
    // click() is used instead of setChecked() because it raises clicked() even when the button is
    // already checked. It comes after the lists are filled, so whatever reacts to the method finds
    // them complete.
    radioButtonSP_->click();
    // Checking one button of a pair unchecks its partner through the button group made in
    // CreateControls. The truck choice is set even while its panel is hidden.
    radioButtonDIDFalse_->setChecked(true);
    radioButtonDTCarry_->setChecked(true);
    UpdateCalcButton(); // disabled, its hint naming the empty fields
}

// Replaces the 未設定 texts that the three labels carry from CreateControls.
void TConditionPanel::SetVersionTexts(const QString &japanese, const QString &english, const QString &notice)
{
    labelVerJa_->setText(japanese);
    labelVerEn_->setText(english);
    labelExplain_->setText(notice);
}

// Positions are relative to the parent, so a control inside a sub-panel moves with it. Each widget
// is given a parent, which deletes it; the member pointers own nothing.
void TConditionPanel::CreateControls()
{
    QWidget *p = this;
    groupBoxCalcMode_ = new QGroupBox(QStringLiteral("計算方式の変更"), p);
    groupBoxCalcMode_->setGeometry(8, 8, 273, 48);
    radioButtonSP_ = MakeRadio(QStringLiteral("施工パッケージ方式"), groupBoxCalcMode_, 10, 20, 140);
    radioButtonBugakari_ = MakeRadio(QStringLiteral("歩掛方式"), groupBoxCalcMode_, 160, 20, 110);

    labelVerJa_ = MakeLabel(QStringLiteral("未設定"), p, 29, 60, 130);
    labelVerEn_ = MakeLabel(QStringLiteral("未設定"), p, 164, 60, 117);

    // The district's save button sits beside the district, which leaves the row above the
    // coordinates to the job name.
    MakeLabel(QStringLiteral("地区"), p, 5, 92);
    comboBoxArea_ = MakeCombo(p, 52, 88, 138);
    buttonAreaSave_ = MakeButton(QStringLiteral("初期地区保存"), p, 194, 87, 87, 25);

    MakeLabel(QStringLiteral("工事名"), p, 5, 122);
    editJobName_ = new QLineEdit(p);
    editJobName_->setGeometry(72, 118, 209, 23);
    // Longer text is cut at this length, whether typed, pasted or set by code.
    editJobName_->setMaxLength(kJobNameLength);
    editJobName_->setObjectName(QStringLiteral("EditJobName"));

    MakeLabel(QStringLiteral("X座標"), p, 5, 156);
    editX_ = new QLineEdit(p);
    editX_->setGeometry(72, 152, 125, 23);
    MakeLabel(QStringLiteral("Y座標"), p, 5, 188);
    editY_ = new QLineEdit(p);
    editY_->setGeometry(72, 184, 125, 23);
    // Spans both coordinate rows: it runs from 152 to 152 + 55 = 207, where the Y field ends as
    // well (184 + 23).
    buttonGetCoord_ = MakeButton(QStringLiteral("座標取得"), p, 208, 152, 73, 55);

    MakeLabel(QStringLiteral("処分費目"), p, 5, 219);
    comboBoxSyobunHimoku_ = MakeCombo(p, 72, 217, 209);
    MakeLabel(QStringLiteral("運搬種別"), p, 5, 252);
    comboBoxUnpanSyubetsu_ = MakeCombo(p, 72, 250, 209);

    // The three further-choice panels overlap just under the haul type, so no two of them should
    // be visible together. This one is left shown at the start and the other two are hidden.
    panelGaraUnpan_ = new QWidget(p);
    // Both choices under their labels, as wide as the panel: the longest kind of work
    // (「ｺﾝｸﾘｰﾄ(無筋･鉄筋)構造物とりこわし」) shows whole.
    panelGaraUnpan_->setGeometry(1, 275, 281, 98);
    MakeLabel(QStringLiteral("殻発生作業"), panelGaraUnpan_, 5, 4);
    comboBoxGaraHassei_ = MakeCombo(panelGaraUnpan_, 5, 22, 276);
    MakeLabel(QStringLiteral("積込工法区分"), panelGaraUnpan_, 5, 51);
    comboBoxTsumikomi_ = MakeCombo(panelGaraUnpan_, 5, 69, 276);

    panelDensen_ = new QWidget(p);
    // Ends at 272 + 33 = 305, well above the common block's first position, so the block has to
    // move up to close the gap when this panel is shown.
    panelDensen_->setGeometry(0, 272, 282, 33);
    MakeLabel(QStringLiteral("積載区分"), panelDensen_, 5, 12);
    comboBoxSekisai_ = MakeCombo(panelDensen_, 80, 8, 201);
    panelDensen_->hide();

    panelJinkai_ = new QWidget(p);
    panelJinkai_->setGeometry(0, 272, 282, 65);
    MakeLabel(QStringLiteral("塵芥の種類"), panelJinkai_, 5, 11);
    comboBoxJinkai_ = MakeCombo(panelJinkai_, 92, 7, 189);
    radioButtonDTCarry_ = MakeRadio(QStringLiteral("ﾀﾞﾝﾌﾟﾄﾗｯｸ持込"), panelJinkai_, 29, 40, 120);
    radioButtonDTLend_ = MakeRadio(QStringLiteral("ﾀﾞﾝﾌﾟﾄﾗｯｸ貸与"), panelJinkai_, 152, 40, 120);
    panelJinkai_->hide();

    panelCommon_ = new QWidget(p);
    // Placed under the tallest further-choice panel, which ends at 275 + 98 = 373. The constructor
    // takes the panel's fixed height from this position: bottom() is 376 + 137 - 1 = 512, and
    // adding 1 and 4 gives 517. If the block started higher, the panel would be too short for the
    // tallest choice.
    panelCommon_->setGeometry(0, 376, 282, 137);
    radioButtonDIDTrue_ = MakeRadio(QStringLiteral("DID区間有"), panelCommon_, 33, 0, 110);
    radioButtonDIDFalse_ = MakeRadio(QStringLiteral("DID区間無"), panelCommon_, 158, 0, 110);
    buttonCalc_ = MakeButton(QStringLiteral("計算実行"), panelCommon_, 8, 24, 126, 25);
    buttonCloseMainTab_ = MakeButton(QStringLiteral("プログラムの終了"), panelCommon_, 155, 24, 126, 25);
    buttonNyusatsu_ = MakeButton(QStringLiteral("入札情報サービスシステム（公共調達）"), panelCommon_, 8, 56, 273, 41);
    labelExplain_ = MakeLabel(QStringLiteral("未設定"), panelCommon_, 56, 112, 225);
    MakeRed(labelExplain_);

    // Radio buttons form groups by their container.
    for (auto pair : {std::pair{radioButtonSP_, radioButtonBugakari_},
                      std::pair{radioButtonDTCarry_, radioButtonDTLend_},
                      std::pair{radioButtonDIDTrue_, radioButtonDIDFalse_}}) {
        // A QButtonGroup is exclusive by default, which keeps one button of the pair checked at a
        // time. The panel owns the group, while the buttons stay with their own parents.
        auto *group = new QButtonGroup(this);
        group->addButton(pair.first);
        group->addButton(pair.second);
    }
}
