#pragma once

#include "calc/COutputDataManager.h"
#include "estimate/ResultConditions.h"
#include "estimate/ResultTable.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CDisplayCalcResultData;
class CDisplayCalcResultList;
struct CalcConditions;
struct EstimateRecord;
class CalculationRun;
class ResultGrid;
class ResultTableModel;
struct ResultRowKey;

// The results tab "計算結果": the grid over the driver's result list, the edits of haul
// distance and fee, the sort choice and the top-N field. It owns the one CalculationRun of the
// window: every change of the rows (a calculation, a typed edit, a road distance, another
// order) goes through it and ends in a refill of the grid. Result row n (1-based), as the
// estimator counts them, is the grid's row n - 1; SelectedRow holds that n.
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
    void SetResultConditions(const ResultConditions &conditions)
    {
        resultConditions_ = conditions;
        resultConditions_.jobName = jobName_;
    }
    const ResultConditions &Conditions() const { return resultConditions_; }
    // The job name (工事名) for the head, title and file name of what is saved or printed.
    void SetJobName(const QString &jobName)
    {
        jobName_ = jobName;
        resultConditions_.jobName = jobName;
    }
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

    // The calculation button: the conditions and the job site (plane coordinates, metres) to
    // the driver, then ShowResults with the first row selected. conditionsChanged: see
    // COutputDataManager::Calculate.
    void Calculate(const CalcConditions &conditions, double x, double y, bool conditionsChanged);

    // The rows shown, counted from 1 (0 before the first calculation and when nothing is in
    // reach), and each row's texts as shown: the haul distance (as typed while an edit is
    // under way) and the site's name; empty outside the rows shown.
    int RowCount() const;
    QString HaulDistanceText(int row) const;
    QString SiteName(int row) const;
    // The result shown on row; the first row for a row outside them, nullptr without rows.
    const CDisplayCalcResultData *Row(int row) const;
    // A road distance (km) for row: the row keeps it as its haul distance, the rows are
    // re-priced and re-ordered in the order chosen and shown again.
    void ApplyRoadDistance(int row, double km);
    // The same for several rows at once (row, km), re-priced and shown once.
    void ApplyRoadDistances(const std::vector<std::pair<int, double>> &distances);
    // Orders the rows by amount (the sort choice included) and shows them again.
    void OrderByAmount();
    // A saved estimate calculated again with the data loaded now (its conditions, job site,
    // order and the values given to its rows), shown with its adopted site and with the prices
    // that differ from the saved ones marked. Answers the number of such rows.
    int ShowSaved(const EstimateRecord &record, bool conditionsChanged);
    // A calculation has run: there is a result list, perhaps empty.
    bool Calculated() const { return resultList_ != nullptr; }

    // The number (1-based) of the row the route page and the map take: the grid's current row
    // after a click, or a row set here without moving the grid's current cell.
    int SelectedRow() const { return selectedRow_; }
    void SetSelectedRowNumber(int row) { selectedRow_ = row; }
    // Makes grid row (1-based) the current row, as a click on it does.
    void SelectRow(int row);
    CDisplayCalcResultList *ResultList() const { return resultList_; }
    SortMode Order() const { return sortMode_; }

    // Controls, for the window's layout and for tests.
    QWidget *PanelCalcResult() const { return panelCalcResult_; }
    ResultGrid *Grid() const { return stringGrid_; }
    QLineEdit *EditGetLowest() const { return editGetLowest_; }
    QPushButton *ButtonToMain() const { return buttonToMain_; }
    QPushButton *ButtonSendLaLo() const { return buttonSendLaLo_; }
    QPushButton *BitBtnGetLowest() const { return bitBtnGetLowest_; }
    QPushButton *ButtonCloseCalcResultTab() const { return buttonCloseCalcResultTab_; }
    QPushButton *ButtonSaveResults() const { return buttonSaveResults_; }
    QPushButton *ButtonPrint() const { return buttonPrint_; }
    QPushButton *ButtonSaveEstimate() const { return buttonSaveEstimate_; }

    // The site the estimator adopted with a right click (採用), by name; empty: the first
    // row, the cheapest. Kept over re-sorting and edits; the window clears it with each new
    // calculation.
    const QString &AdoptedSite() const { return adoptedSite_; }
    void SetAdoptedSite(const QString &name);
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
    // the editable columns, or the button.
    void SendRowToRoutePage();
    // The lowest-price button: road distances of the top N sites, then the cheapest.
    void LowestPriceRequested();
    // The grid was refilled (also when it came out empty): a calculation, sort or edit.
    void ResultsShown();
    // The user made grid row (1-based) current; not raised by the re-selection of a refill.
    void RowSelected(int row);
    // "見積を保存": the window saves the table as an estimate.
    void SaveEstimateRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateControls();
    void Connect();
    // Keeps the hint under the route-page button whole between its neighbours.
    void KeepClearOfTheSortGroup();
    void FitHint();
    // Shows the result list as it now stands and selects again the row of site prev (the
    // first row when it is gone): every change of the rows ends here.
    void Refill(const ResultRowKey &prev);
    void ReselectRow(const ResultRowKey &prev, int column);
    void RadioGroupSortModeClick(SortMode order);
    void StringGridSelectCell(int row, int column);
    void StringGridDblClick();
    // Key rules of the grid and the top-N field; true when the key was consumed.
    bool StringGridKeyPress(QObject *watched, QKeyEvent *event);
    // Enter in the grid: the typed haul distance and fee of grid row (0-based) to its result.
    void ApplyTypedRow(int row);
    bool EditGetLowestKeyPress(QKeyEvent *event);
    // Text put in at once into a cell editor or the top-N field (pasted, or committed by an input
    // method): what the field's key rules take of it, as if typed key by key.
    void InsertNumericText(QLineEdit *edit, const QString &text);
    void FilterInputMethodCommit(QObject *watched, QInputMethodEvent *event);
    // Saving, copying and printing the table (TResultsTabExport.cpp).
    void ConnectExport();
    void ButtonSaveResultsClick();
    void ButtonPrintClick();
    void StringGridContextMenu(const QPoint &at);
    bool HasResults() const;
    // The price columns made wide enough for the saved values shown beside the current ones.
    void WidenComparedColumns();
    // No saved estimate to compare with any more: the marks go, the columns get their widths back.
    void EndSavedComparison();
    // Underlines the adopted site's name.
    void MarkAdoptedSite();
    QString SiteNameAt(int gridRow) const; // the site of a grid row (0-based); empty outside the rows

    int selectedRow_ = -1;
    CDisplayCalcResultList *resultList_ = nullptr;
    SortMode sortMode_ = SortMode::ByAmount;
    std::unique_ptr<CalculationRun> run_;
    ResultConditions resultConditions_;
    QString jobName_; // kept over each calculation's new conditions
    std::function<QDate()> today_;
    SavePathChooser chooseSavePath_;
    QString saveFolder_; // where the last table was saved; the documents folder at first

    QWidget *panelCalcResult_ = nullptr;
    QPushButton *buttonCloseCalcResultTab_ = nullptr, *buttonToMain_ = nullptr,
                *buttonSendLaLo_ = nullptr, *bitBtnGetLowest_ = nullptr;
    QPushButton *buttonSaveResults_ = nullptr, *buttonPrint_ = nullptr, *buttonSaveEstimate_ = nullptr;
    QString adoptedSite_;
    QMap<int, int> widthsBeforeComparison_; // column -> width before a reopened estimate widened it
    QLabel *labelCalcResult1_ = nullptr, *labelCalcResult2_ = nullptr, *labelCalcResult3_ = nullptr;
    QLabel *labelLegend_ = nullptr;
    QLineEdit *editGetLowest_ = nullptr;
    QGroupBox *radioGroupSortMode_ = nullptr;
    QRadioButton *radioSortAmount_ = nullptr, *radioSortDistance_ = nullptr;
    ResultTableModel *model_ = nullptr;
    ResultGrid *stringGrid_ = nullptr;
    bool reselecting_ = false; // a refill places the current cell: no user selection
};
