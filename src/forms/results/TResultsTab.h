#pragma once

#include "calc/COutputDataManager.h"

#include <QString>
#include <QWidget>

#include <memory>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class CDisplayCalcResultList;
class CalculationRun;

// The results tab "計算結果": the grid refilled from the driver, the edits of haul distance
// and fee, the sort choice and the top-N field. Result row n (1-based), as the estimator
// counts them, is the grid's row n - 1; SelectedRow holds that n.
class TResultsTab : public QWidget {
    Q_OBJECT
public:
    explicit TResultsTab(QWidget *parent = nullptr);
    ~TResultsTab() override;

    // The driver the results come from; nullptr while the tables are not loaded.
    void SetDriver(COutputDataManager *driver);
    // The start-up state: grid header and column widths, the lowest-price button's caption.
    void Load();
    // Runs the calculation (conditionsChanged: see COutputDataManager::Calculate) and refills
    // the grid, re-selecting the site that was in the selected row; shows the tab when there
    // are rows, else says that no site lies within reach.
    void ShowResults(bool conditionsChanged);
    // Scales each column's width down by ratio r, truncated to whole pixels.
    void ShrinkColumns(double r);

    int SelectedRow() const { return selectedRow_; }
    void SetSelectedRow(int row) { selectedRow_ = row; }
    // Makes grid row (1-based) the current row, as a click on it does.
    void SelectRow(int row);
    CDisplayCalcResultList *ResultList() const { return resultList_; }
    SortMode Order() const { return sortMode_; }

    // Controls, for the window's layout and for tests.
    QWidget *PanelCalcResult() const { return panelCalcResult_; }
    QTableWidget *StringGrid() const { return stringGrid_; }
    QLineEdit *EditGetLowest() const { return editGetLowest_; }
    QPushButton *ButtonToMain() const { return buttonToMain_; }
    QPushButton *ButtonSendLaLo() const { return buttonSendLaLo_; }
    QPushButton *BitBtnGetLowest() const { return bitBtnGetLowest_; }
    QPushButton *ButtonCloseCalcResultTab() const { return buttonCloseCalcResultTab_; }
    QGroupBox *RadioGroupSortMode() const { return radioGroupSortMode_; }
    QRadioButton *RadioSortAmount() const { return radioSortAmount_; }
    QRadioButton *RadioSortDistance() const { return radioSortDistance_; }

    // Column widths of the results grid as designed (pixels).
    static const int kColumnWidths[15];

signals:
    // The grid has rows to show: the window brings this tab to the front.
    void ShowRequested();
    // "計算条件再選択": back to the condition panel.
    void ShowMainRequested();
    void CloseRequested();
    // The selected site is to be sent to the route page: a double click on a cell outside
    // the editable columns (sender: the grid) or the button (sender: the button).
    void SendRowToRoutePage(QObject *sender);
    // The lowest-price button: road distances of the top N sites, then the cheapest.
    void LowestPriceRequested();
    // The grid was refilled (also when it came out empty): a calculation, sort or edit.
    void ResultsShown();
    // The user made grid row (1-based) current; not raised by the re-selection of a refill.
    void RowSelected(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void Connect();
    void ClearGrid();
    void ReselectRow(const QString &prev);
    void RadioGroupSortModeClick(SortMode order);
    void StringGridSelectCell(int row, int column);
    void StringGridDblClick();
    // Key rules of the grid and the top-N field; true when the key was consumed.
    bool StringGridKeyPress(QKeyEvent *event);
    bool EditGetLowestKeyPress(QKeyEvent *event);

    int selectedRow_ = -1;
    CDisplayCalcResultList *resultList_ = nullptr;
    SortMode sortMode_ = SortMode::ByAmount;
    std::unique_ptr<CalculationRun> run_;

    QWidget *panelCalcResult_ = nullptr;
    QPushButton *buttonCloseCalcResultTab_ = nullptr, *buttonToMain_ = nullptr,
                *buttonSendLaLo_ = nullptr, *bitBtnGetLowest_ = nullptr;
    QLabel *labelCalcResult1_ = nullptr, *labelCalcResult2_ = nullptr, *labelCalcResult3_ = nullptr;
    QLineEdit *editGetLowest_ = nullptr;
    QGroupBox *radioGroupSortMode_ = nullptr;
    QRadioButton *radioSortAmount_ = nullptr, *radioSortDistance_ = nullptr;
    QTableWidget *stringGrid_ = nullptr;
};
