#pragma once

#include "datastore/HaulTypes.h"
#include "estimate/CCalcConditionData.h"
#include "estimate/ConditionModel.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QComboBox;
class QGroupBox;
class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CHimokuRowSource;
class CSPHimokuRowSource;
class CSyubetsuComboBox;
class CSPSyubetsuComboBox;
class CSPGaraHasseiComboBox;
class CSPTsumikomiComboBox;
class ComboChoiceTarget;

// The condition panel of the main tab: method switch, version labels, district and its
// saving, coordinate fields, cost item, haul type and the further choices of a package haul
// type, DID choice and the calculation button. It remembers the choices of the last
// calculation per method, and hands a calculation to the window as conditions and the
// coordinate texts.
class TConditionPanel : public QWidget {
    Q_OBJECT
public:
    explicit TConditionPanel(QWidget *parent = nullptr);
    static constexpr int kPanelWidth = 282; // px: its controls end at 281
    ~TConditionPanel() override;

    // The start-up state once the tables are loaded: districts with the initial one chosen,
    // the package cost items, the single kind of refuse and load class, the package method,
    // no DID, dump truck brought in, the calculation button disabled.
    void Load(const QStringList &districts, int initialDistrict);
    void SetVersionTexts(const QString &japanese, const QString &english, const QString &notice);

    CalcMethod CalcMode() const { return calcMode_; }
    // The conditions as the panel shows them, as the calculation button hands them on.
    CalcConditions ShownConditions() const;
    // A saved estimate's conditions put back as if chosen here: method, district, cost item,
    // haul type and its further choices (debris work and loading by list position, the refuse
    // type and load class by text), DID, job name and job site. Runs no calculation; the
    // caller compares ShownConditions with what was saved, since the lists of newer data may
    // not hold the same choices at the same places.
    void ShowConditions(const CalcConditions &conditions, int debrisWorkIndex, int loadingIndex,
                        const QString &jobName, const QString &x, const QString &y);
    const CCalcConditionData &Conditions() const { return conditions_; }

    // Controls, for the window's key routing and for tests.
    QComboBox *ComboBoxArea() const { return comboBoxArea_; }
    QComboBox *ComboBoxSyobunHimoku() const { return comboBoxSyobunHimoku_; }
    QComboBox *ComboBoxUnpanSyubetsu() const { return comboBoxUnpanSyubetsu_; }
    QComboBox *ComboBoxGaraHassei() const { return comboBoxGaraHassei_; }
    QComboBox *ComboBoxTsumikomi() const { return comboBoxTsumikomi_; }
    QComboBox *ComboBoxSekisai() const { return comboBoxSekisai_; }
    // 工事名: the job the estimate is for (free text, up to kJobNameLength characters).
    QLineEdit *EditJobName() const { return editJobName_; }
    QLineEdit *EditX() const { return editX_; }
    QLineEdit *EditY() const { return editY_; }
    QRadioButton *RadioButtonSP() const { return radioButtonSP_; }
    QRadioButton *RadioButtonBugakari() const { return radioButtonBugakari_; }
    QRadioButton *RadioButtonDTCarry() const { return radioButtonDTCarry_; }
    QRadioButton *RadioButtonDTLend() const { return radioButtonDTLend_; }
    QRadioButton *RadioButtonDIDTrue() const { return radioButtonDIDTrue_; }
    QRadioButton *RadioButtonDIDFalse() const { return radioButtonDIDFalse_; }
    QPushButton *ButtonAreaSave() const { return buttonAreaSave_; }
    QPushButton *ButtonGetCoord() const { return buttonGetCoord_; }
    QPushButton *ButtonCalc() const { return buttonCalc_; }
    QPushButton *ButtonCloseMainTab() const { return buttonCloseMainTab_; }
    QPushButton *ButtonNyusatsu() const { return buttonNyusatsu_; }
    QLabel *LabelVerJa() const { return labelVerJa_; }
    QLabel *LabelVerEn() const { return labelVerEn_; }
    QLabel *LabelExplain() const { return labelExplain_; }
    QWidget *PanelGaraUnpan() const { return panelGaraUnpan_; }
    QWidget *PanelDensen() const { return panelDensen_; }
    QWidget *PanelJinkai() const { return panelJinkai_; }
    QWidget *PanelCommon() const { return panelCommon_; }

signals:
    // The calculation button: the conditions as shown, and the coordinate fields' texts.
    void CalculationRequested(const CalcConditions &conditions, const QString &x, const QString &y);
    // The job name was edited: it heads every table saved or printed from now on.
    void JobNameChanged(const QString &jobName);
    // "座標取得": the job site's coordinates are wanted from the bidding browser's map.
    void CoordinateCaptureRequested();
    // "入札情報サービスシステム（公共調達）": the bidding browser's start page.
    void BiddingStartPageRequested();
    void CloseRequested();
    // Why the calculation button is disabled, naming the fields (empty while it is enabled),
    // for the window's status line; raised with each change of the coordinate fields.
    void CalcBlockedReasonChanged(const QString &reason);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void Connect();
    void RadioButtonSPClick();
    void RadioButtonBugakariClick();
    void ApplyCalcMode();
    void ComboBoxSyobunHimokuChange(int index);
    void ComboBoxUnpanSyubetsuChange(int index);
    // Shows the further-choice panel of a package haul type and puts the common block under it.
    void ShowPanelForHaulType(int haulType);
    void ComboBoxGaraHasseiChange(int index);
    void ComboBoxTsumikomiChange(int index);
    void UpdateComboHint(QComboBox *box);
    void FitDropDownWidth(QComboBox *box);
    void UpdateCalcButton();
    void ButtonAreaSaveClick();
    // The message of a failed save: the file and the system's reason, in Japanese.
    static QString SaveFailureText(const QString &error);
    void SaveConditions();
    void RunCalculation();
    // Key rules of the coordinate fields; true when the key was consumed.
    bool CoordinateKeyFilter(QLineEdit *edit, QKeyEvent *event);
    // Text an input method commits into a coordinate field, under the same rules.
    void CoordinateInputFilter(QLineEdit *edit, QInputMethodEvent *event);

    // The cost-item index last chosen by the user in each method; -1 at start.
    int lastPackageCostItemChoice_ = -1;
    int lastBugakariCostItemChoice_ = -1;

    CalcMethod calcMode_ = kBugakariMethod;
    CCalcConditionData conditions_;

    QGroupBox *groupBoxCalcMode_ = nullptr;
    QRadioButton *radioButtonSP_ = nullptr, *radioButtonBugakari_ = nullptr;
    QLabel *labelVerJa_ = nullptr, *labelVerEn_ = nullptr;
    QComboBox *comboBoxArea_ = nullptr;
    QPushButton *buttonAreaSave_ = nullptr;
    QLineEdit *editJobName_ = nullptr;
    QLineEdit *editX_ = nullptr, *editY_ = nullptr;
    QPushButton *buttonGetCoord_ = nullptr;
    QComboBox *comboBoxSyobunHimoku_ = nullptr, *comboBoxUnpanSyubetsu_ = nullptr;
    QWidget *panelGaraUnpan_ = nullptr, *panelDensen_ = nullptr, *panelJinkai_ = nullptr,
            *panelCommon_ = nullptr;
    QComboBox *comboBoxGaraHassei_ = nullptr, *comboBoxTsumikomi_ = nullptr,
              *comboBoxSekisai_ = nullptr, *comboBoxJinkai_ = nullptr;
    QRadioButton *radioButtonDTCarry_ = nullptr, *radioButtonDTLend_ = nullptr;
    QRadioButton *radioButtonDIDTrue_ = nullptr, *radioButtonDIDFalse_ = nullptr;
    QPushButton *buttonCalc_ = nullptr, *buttonCloseMainTab_ = nullptr, *buttonNyusatsu_ = nullptr;
    QLabel *labelExplain_ = nullptr;

    // Owned in the order of creation; destroyed in reverse (see the destructor).
    std::unique_ptr<ComboChoiceTarget> haulTypeTarget_, debrisTarget_, loadingTarget_;
    std::unique_ptr<CHimokuRowSource> himokuRowSource_;
    std::unique_ptr<CSPHimokuRowSource> spHimokuRowSource_;
    std::unique_ptr<CSyubetsuComboBox> syubetsuComboBox_;
    std::unique_ptr<CSPSyubetsuComboBox> spSyubetsuComboBox_;
    std::unique_ptr<CSPGaraHasseiComboBox> spGaraHasseiComboBox_;
    std::unique_ptr<CSPTsumikomiComboBox> spTsumikomiComboBox_;
};
