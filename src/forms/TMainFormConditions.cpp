// The condition panel: method switch, choice lists, coordinate fields, initial district and
// the calculation button.
#include "forms/TMainForm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

int TMainForm::LastPackageCostItemChoice = -1;
int TMainForm::LastBugakariCostItemChoice = -1;

void TMainForm::ConnectConditionPanel() {}
void TMainForm::RadioButtonSPClick() { CalcMode = 1; }
void TMainForm::RadioButtonBugakariClick() { CalcMode = 0; }
void TMainForm::ApplyCalcMode() {}
void TMainForm::ComboBoxSyobunHimokuChange(int) {}
void TMainForm::ComboBoxUnpanSyubetsuChange(int) {}
void TMainForm::ComboBoxGaraHasseiChange(int) {}
void TMainForm::ComboBoxTsumikomiChange(int) {}
void TMainForm::UpdateComboHint(QComboBox *) {}
void TMainForm::FitDropDownWidth(QComboBox *) {}
void TMainForm::UpdateCalcButton() {}
void TMainForm::ButtonAreaSaveClick() {}
void TMainForm::SaveConditions() {}
void TMainForm::RunCalculation() {}
bool TMainForm::CoordinateKeyFilter(QLineEdit *, QKeyEvent *) { return false; }
