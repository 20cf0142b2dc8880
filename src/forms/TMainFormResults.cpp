// The results tab: the grid refilled from the driver, editing, the sort choice and the top-N
// field.
#include "forms/TMainForm.h"
#include "forms/TPageControl.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

void TMainForm::ConnectResultsTab()
{
    connect(ButtonToMain, &QPushButton::clicked, this, [this] { ButtonToMainClick(); });
}
void TMainForm::ShowResults(bool) {}
void TMainForm::ClearGrid() {}
void TMainForm::ReselectRow(const QString &) {}
void TMainForm::RadioGroupSortModeClick(int index) { SortMode = index; }
void TMainForm::ButtonToMainClick() { PageControl->setCurrentWidget(TabMain); }
bool TMainForm::StringGridKeyPress(QKeyEvent *) { return false; }
bool TMainForm::EditGetLowestKeyPress(QKeyEvent *) { return false; }
