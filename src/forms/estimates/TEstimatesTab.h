#pragma once

#include "records/EstimateRecord.h"

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class EstimateStore;
class EstimateFilterModel;

// The tab "見積一覧": the saved estimates with job name, date, who saved them (保存者), district,
// cost item, adopted site and its total; filtered by text, by a date range and by who saved
// them, sorted by any column. 保存者 is shown for the office's database, or when the list
// holds estimates of more than one saver; a store that cannot be read is said so above the
// list. An estimate
// is opened (the window restores and recalculates it), deleted after a confirmation, or
// exported as CSV or PDF exactly as it was saved.
class TEstimatesTab : public QWidget {
    Q_OBJECT
public:
    enum Column { JobName,
                  Version,
                  SavedAt,
                  SavedBy,
                  District,
                  CostItem,
                  ChosenSite,
                  Total,
                  ColumnCount };

    explicit TEstimatesTab(QWidget *parent = nullptr);
    ~TEstimatesTab() override;

    // The store the list comes from (not owned; nullptr: an empty list).
    void SetStore(EstimateStore *store);
    // Reads the list again (after a save).
    void Refresh();

    // The id of the estimate in the selected row (0 when none).
    qint64 SelectedId() const;
    void SelectId(qint64 id);
    // Exports the estimate as saved: a PDF when the path ends in ".pdf", else the CSV. Says
    // so in a message and answers false when it was not written.
    bool ExportTo(qint64 id, const QString &path);
    // Deletes the estimate after the estimator confirmed it; true when it was deleted.
    bool DeleteWithConfirmation(qint64 id);

    // Asks for an export file name, given the proposed path; empty cancels. A file dialog by
    // default.
    using SavePathChooser = std::function<QString(const QString &proposedPath)>;
    void SetSavePathChooser(SavePathChooser chooser) { chooseSavePath_ = std::move(chooser); }

    QLineEdit *EditFilter() const { return editFilter_; }
    QCheckBox *CheckDateRange() const { return checkDateRange_; }
    QDateEdit *DateFrom() const { return dateFrom_; }
    QDateEdit *DateTo() const { return dateTo_; }
    QTableView *List() const { return list_; }
    QPushButton *ButtonOpen() const { return buttonOpen_; }
    QPushButton *ButtonDelete() const { return buttonDelete_; }
    QPushButton *ButtonExportCsv() const { return buttonExportCsv_; }
    QComboBox *ComboSavedBy() const { return comboSavedBy_; }
    QLabel *LabelProblem() const { return labelProblem_; }
    QPushButton *ButtonStoreSettings() const { return buttonStoreSettings_; }

signals:
    // "開く" or a double click: restore this estimate into the window and recalculate it.
    void OpenRequested(const EstimateRecord &record);
    // "保存先...": the window asks where the estimates are kept (見積の保存先).
    void StoreSettingsRequested();

private:
    void CreateControls();
    void Open();
    void Export(const QString &suffix);
    // The estimate as saved to path (see ExportTo), once it is read.
    bool ExportRecord(const EstimateRecord &record, const QString &path);
    void UpdateButtons();

    EstimateStore *store_ = nullptr;
    SavePathChooser chooseSavePath_;
    QString exportFolder_; // where the last export went
    QStandardItemModel *model_ = nullptr;
    EstimateFilterModel *filter_ = nullptr;
    QLineEdit *editFilter_ = nullptr;
    QCheckBox *checkDateRange_ = nullptr;
    QComboBox *comboSavedBy_ = nullptr;
    QLabel *labelSavedBy_ = nullptr, *labelProblem_ = nullptr;
    QDateEdit *dateFrom_ = nullptr, *dateTo_ = nullptr;
    QTableView *list_ = nullptr;
    QPushButton *buttonOpen_ = nullptr, *buttonDelete_ = nullptr, *buttonExportCsv_ = nullptr,
                *buttonExportPdf_ = nullptr, *buttonStoreSettings_ = nullptr;
};
