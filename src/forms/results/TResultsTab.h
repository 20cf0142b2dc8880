#pragma once

#include "calc/COutputDataManager.h"
#include "estimate/ResultConditions.h"
#include "estimate/ResultTable.h"

#include <QDate>
#include <QString>
#include <QWidget>

#include <functional>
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

    // The conditions of the calculation the table shows, for the head of a saved or printed
    // table; the window gives them with each calculation.
    void SetResultConditions(const ResultConditions &conditions) { resultConditions_ = conditions; }
    const ResultConditions &Conditions() const { return resultConditions_; }
    // The table as shown (empty before the first calculation and when nothing is in reach).
    ResultTable ShownTable() const;
    // "結果を保存" to a file: a PDF when the name ends in ".pdf", else the CSV. Says so in a
    // message and answers false when there is nothing to save or the file was not written
    // (an existing file then stays as it was).
    bool SaveResultsTo(const QString &path);
    // The clipboard text of the selected rows, or of all rows when no more than one cell is
    // selected (one cell is only the cursor); empty when there are no results.
    QString CopyText() const;
    void CopyToClipboard();
    // Where the date of a saved or printed table comes from (today by default).
    void SetToday(std::function<QDate()> today) { today_ = std::move(today); }
    // Asks the estimator for a file name, given the proposed path; an empty answer cancels.
    // A file dialog by default.
    using SavePathChooser = std::function<QString(const QString &proposedPath)>;
    void SetSavePathChooser(SavePathChooser chooser) { chooseSavePath_ = std::move(chooser); }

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
    QPushButton *ButtonSaveResults() const { return buttonSaveResults_; }
    QPushButton *ButtonPrint() const { return buttonPrint_; }
    QGroupBox *RadioGroupSortMode() const { return radioGroupSortMode_; }
    QRadioButton *RadioSortAmount() const { return radioSortAmount_; }
    QRadioButton *RadioSortDistance() const { return radioSortDistance_; }
    QLabel *LabelHint() const { return labelCalcResult1_; }
    QLabel *LabelLegend() const { return labelLegend_; }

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
    // Keeps the hint under the route-page button whole between its neighbours.
    void FitHint();
    void ReselectRow(const QString &prev);
    void RadioGroupSortModeClick(SortMode order);
    void StringGridSelectCell(int row, int column);
    void StringGridDblClick();
    // Key rules of the grid and the top-N field; true when the key was consumed.
    bool StringGridKeyPress(QObject *watched, QKeyEvent *event);
    // Enter in the grid: the typed haul distance and fee of grid row (0-based) to its result.
    void ApplyTypedRow(int row);
    bool EditGetLowestKeyPress(QKeyEvent *event);
    // Saving, copying and printing the table (TResultsTabExport.cpp).
    void ConnectExport();
    void ButtonSaveResultsClick();
    void ButtonPrintClick();
    void StringGridContextMenu(const QPoint &at);
    bool HasResults() const;

    int selectedRow_ = -1;
    CDisplayCalcResultList *resultList_ = nullptr;
    SortMode sortMode_ = SortMode::ByAmount;
    std::unique_ptr<CalculationRun> run_;
    ResultConditions resultConditions_;
    std::function<QDate()> today_;
    SavePathChooser chooseSavePath_;
    QString saveFolder_; // where the last table was saved; the documents folder at first

    QWidget *panelCalcResult_ = nullptr;
    QPushButton *buttonCloseCalcResultTab_ = nullptr, *buttonToMain_ = nullptr,
                *buttonSendLaLo_ = nullptr, *bitBtnGetLowest_ = nullptr;
    QPushButton *buttonSaveResults_ = nullptr, *buttonPrint_ = nullptr;
    QLabel *labelCalcResult1_ = nullptr, *labelCalcResult2_ = nullptr, *labelCalcResult3_ = nullptr;
    QLabel *labelLegend_ = nullptr;
    QLineEdit *editGetLowest_ = nullptr;
    QGroupBox *radioGroupSortMode_ = nullptr;
    QRadioButton *radioSortAmount_ = nullptr, *radioSortDistance_ = nullptr;
    QTableWidget *stringGrid_ = nullptr;
};
