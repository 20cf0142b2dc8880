/*
 * Lists the saved estimates of a store and lets the user filter, open, delete and export them.
 * Refresh() turns the store's summaries into rows of a standard item model; a filter model on top
 * narrows and sorts them for the table. Each row carries its estimate's id, and the actions use
 * that id to load the full record afresh from the store, so they do not depend on row positions.
 * Without a store the list is empty and the actions do nothing or report that there is no
 * estimate. Setting a store refreshes at once, and so does a confirmed deletion or a failed open.
 */
#include "forms/estimates/TEstimatesTab.h"

#include "forms/results/ResultPrint.h"
#include "platform/MessageService.h"
#include "platform/SafeFile.h"
#include "records/EstimateStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("見積一覧");
constexpr int kIdRole = Qt::UserRole + 1;   // on the job-name cell: the estimate's id
constexpr int kSortRole = Qt::UserRole + 2; // numbers and times sort as such
constexpr int kDateRole = Qt::UserRole + 3; // on the date cell: the local date saved

} // namespace

// The text filter over every shown column, and the date range (both ends included).
class EstimateFilterModel : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    // The row numbers count the rows as shown, whatever the sort and filter.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        // Without this the proxy would pass on the source model's numbers, which jump about once
        // the rows are sorted or filtered.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return section + 1;
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }
    void SetText(const QString &text)
    {
        text_ = text.trimmed();
        invalidateFilter();
    }
    // Only the estimates of this saver ("login@computer"); empty: everyone's.
    void SetSaver(const QString &saver)
    {
        saver_ = saver;
        invalidateFilter();
    }
    // A range that starts after it ends lets no row through.
    void SetRange(bool on, QDate from, QDate to)
    {
        rangeOn_ = on;
        from_ = from;
        to_ = to;
        invalidateFilter();
    }

protected:
    // Saver, date range and text must all match; the text needs to be found in just one column,
    // ignoring case.
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const QAbstractItemModel *m = sourceModel();
        // Tested for null, not for empty: callers pass QString() for everyone, while an empty but
        // non-null string would keep only rows with a blank saver.
        if (!saver_.isNull() && m->index(row, TEstimatesTab::SavedBy, parent).data().toString() != saver_)
            return false;
        if (rangeOn_) {
            // Compares whole local days, so an estimate saved at 23:50 on the last day of the
            // range still passes.
            const QDate d = m->index(row, TEstimatesTab::SavedAt, parent).data(kDateRole).toDate();
            if (d < from_ || d > to_)
                return false;
        }
        if (text_.isEmpty())
            return true;
        // Searches the displayed text of every column, including the saver's while that column is
        // hidden. A total of 0 is displayed as blank and so cannot be found by typing 0.
        for (int c = 0; c < TEstimatesTab::ColumnCount; ++c)
            if (m->index(row, c, parent).data().toString().contains(text_, Qt::CaseInsensitive))
                return true;
        return false;
    }

private:
    QString text_;
    QString saver_; // null: everyone
    bool rangeOn_ = false;
    QDate from_, to_;
};

TEstimatesTab::TEstimatesTab(QWidget *parent)
    : QWidget(parent)
{
    // The default way to ask for a path. The file type offered follows the suffix of the proposed
    // name, and an empty answer means the user cancelled.
    chooseSavePath_ = [this](const QString &proposed) {
        const bool pdf = proposed.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
        return QFileDialog::getSaveFileName(this, kCaption, proposed,
                                            pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("CSV (*.csv)"));
    };
    CreateControls();
}

TEstimatesTab::~TEstimatesTab() = default;

// Models and widgets are made before the connections, because the handlers and the closing
// UpdateButtons() use them without null checks.
void TEstimatesTab::CreateControls()
{
    editFilter_ = new QLineEdit(this);
    editFilter_->setPlaceholderText(QStringLiteral("工事名・地区・処分場などで絞り込み"));
    checkDateRange_ = new QCheckBox(QStringLiteral("保存日"), this);
    dateFrom_ = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    dateTo_ = new QDateEdit(QDate::currentDate(), this);
    for (QDateEdit *d : {dateFrom_, dateTo_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
        // The dates start disabled to match the unchecked box; the range handler below keeps them
        // in step from then on.
        d->setEnabled(false);
    }
    buttonOpen_ = new QPushButton(QStringLiteral("開く"), this);
    buttonDelete_ = new QPushButton(QStringLiteral("削除"), this);
    buttonExportCsv_ = new QPushButton(QStringLiteral("CSV出力"), this);
    buttonExportPdf_ = new QPushButton(QStringLiteral("PDF出力"), this);
    buttonStoreSettings_ = new QPushButton(QStringLiteral("保存先..."), this);
    buttonStoreSettings_->setToolTip(QStringLiteral("見積の保存先 (この端末 / 事務所のデータベース)"));
    labelSavedBy_ = new QLabel(QStringLiteral("保存者"), this);
    comboSavedBy_ = new QComboBox(this);
    comboSavedBy_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    labelProblem_ = new QLabel(this);
    labelProblem_->setStyleSheet(QStringLiteral("color: #b00020;"));
    labelProblem_->setWordWrap(true);
    labelProblem_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    labelProblem_->hide();

    model_ = new QStandardItemModel(0, ColumnCount, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("工事名"), QStringLiteral("版"), QStringLiteral("保存日時"),
                                       QStringLiteral("保存者"), QStringLiteral("地区"), QStringLiteral("処分費目"),
                                       QStringLiteral("採用処分場"), QStringLiteral("合計")});
    filter_ = new EstimateFilterModel(this);
    filter_->setSourceModel(model_);
    // Sorting uses the typed value of each cell instead of its text: as text, version 10 would
    // come before version 9.
    filter_->setSortRole(kSortRole);
    list_ = new QTableView(this);
    list_->setModel(filter_);
    list_->setSortingEnabled(true);
    // The newest estimates come first until the user clicks another header.
    list_->sortByColumn(SavedAt, Qt::DescendingOrder);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Wide enough for a date and time on one line and a total in yen; the job name takes the
    // rest of the width.
    list_->horizontalHeader()->setSectionResizeMode(JobName, QHeaderView::Stretch);
    list_->setColumnWidth(Version, 40);
    list_->setColumnWidth(SavedAt, QFontMetrics(list_->font()).horizontalAdvance(QStringLiteral("0000/00/00 00:00")) + 16);
    list_->setColumnWidth(SavedBy, 120);
    list_->setColumnWidth(ChosenSite, 240);
    list_->setColumnWidth(Total, 80);
    list_->setWordWrap(false);

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("絞り込み"), this));
    top->addWidget(editFilter_, 1);
    top->addWidget(checkDateRange_);
    top->addWidget(dateFrom_);
    top->addWidget(new QLabel(QStringLiteral("～"), this));
    top->addWidget(dateTo_);
    top->addWidget(labelSavedBy_);
    top->addWidget(comboSavedBy_);
    top->addSpacing(16);
    for (QPushButton *b : {buttonOpen_, buttonDelete_, buttonExportCsv_, buttonExportPdf_, buttonStoreSettings_})
        top->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelProblem_);
    layout->addLayout(top);
    layout->addWidget(list_, 1);

    connect(editFilter_, &QLineEdit::textChanged, this, [this](const QString &t) { filter_->SetText(t); });
    // Shared by the check box and both date fields. It passes on the complete state each time, so
    // it does not matter which of them changed.
    const auto range = [this] {
        const bool on = checkDateRange_->isChecked();
        dateFrom_->setEnabled(on);
        dateTo_->setEnabled(on);
        filter_->SetRange(on, dateFrom_->date(), dateTo_->date());
    };
    connect(comboSavedBy_, &QComboBox::currentIndexChanged, this, [this] {
        // Entry 0 is すべて, and -1 means the box has no current entry; both lift the saver filter.
        filter_->SetSaver(comboSavedBy_->currentIndex() <= 0 ? QString() : comboSavedBy_->currentText());
    });
    connect(buttonStoreSettings_, &QPushButton::clicked, this, &TEstimatesTab::StoreSettingsRequested);
    connect(checkDateRange_, &QCheckBox::toggled, this, range);
    connect(dateFrom_, &QDateEdit::dateChanged, this, range);
    connect(dateTo_, &QDateEdit::dateChanged, this, range);
    connect(buttonOpen_, &QPushButton::clicked, this, &TEstimatesTab::Open);
    connect(list_, &QTableView::doubleClicked, this, &TEstimatesTab::Open);
    // The id is read at the moment of the click, so the selection current then is the one deleted.
    connect(buttonDelete_, &QPushButton::clicked, this, [this] { DeleteWithConfirmation(SelectedId()); });
    connect(buttonExportCsv_, &QPushButton::clicked, this, [this] { Export(QStringLiteral("csv")); });
    connect(buttonExportPdf_, &QPushButton::clicked, this, [this] { Export(QStringLiteral("pdf")); });
    // Has to come after setModel(), which gives the view a new selection model; a connection to
    // the earlier one would miss the changes.
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TEstimatesTab::UpdateButtons);
    // A model reset clears the selection without a selectionChanged signal, so the buttons need
    // this second trigger.
    connect(filter_, &QAbstractItemModel::modelReset, this, &TEstimatesTab::UpdateButtons);
    UpdateButtons();
}

// Null is accepted: it empties the list and clears the problem line.
void TEstimatesTab::SetStore(EstimateStore *store)
{
    store_ = store;
    Refresh();
}

// Rebuilds all rows from the store, then puts back the saver filter and the selection as far as
// the new list still has them.
void TEstimatesTab::Refresh()
{
    // Must be read before the rows are removed, since removing them drops the selection.
    const qint64 selected = SelectedId();
    model_->removeRows(0, model_->rowCount());
    const QList<EstimateSummary> list = store_ ? store_->List() : QList<EstimateSummary>();
    // Asked for after List(), so that a problem met while listing is shown as well.
    const QString problem = store_ ? store_->Problem() : QString();
    labelProblem_->setText(problem);
    labelProblem_->setVisible(!problem.isEmpty());
    QStringList savers;
    for (const EstimateSummary &s : list)
        if (!savers.contains(s.savedBy))
            savers.append(s.savedBy);
    savers.sort();
    for (const EstimateSummary &s : list) {
        const QDateTime local = s.savedAt.toLocalTime();
        // Pairs the text shown with the value sorted by, for instance a date text that stops at
        // the minute with the full date and time behind it.
        const auto item = [](const QString &text, const QVariant &sortKey) {
            auto *i = new QStandardItem(text);
            i->setData(sortKey, kSortRole);
            return i;
        };
        // The cells must stand in the order of the header labels and of the column constants,
        // which index this list below. A total of 0 shows as blank but still sorts as 0.
        QList<QStandardItem *> row = {
            item(s.jobName, s.jobName),
            item(QString::number(s.version), s.version),
            item(local.toString(QStringLiteral("yyyy/MM/dd HH:mm")), local),
            item(s.savedBy, s.savedBy),
            item(s.district, s.district),
            item(s.costItem, s.costItem),
            item(s.chosenSite, s.chosenSite),
            item(s.chosenTotal == 0 ? QString() : QString::number(s.chosenTotal), s.chosenTotal),
        };
        // SelectedId() and SelectId() look for the id on this cell only.
        row[JobName]->setData(s.id, kIdRole);
        row[SavedAt]->setData(local.date(), kDateRole);
        row[Total]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The model takes ownership of the items here.
        model_->appendRow(row);
    }
    // The saver chosen stays chosen while it is still in the list.
    const QString chosen = comboSavedBy_->currentIndex() > 0 ? comboSavedBy_->currentText() : QString();
    {
        // Refilling the box would otherwise fire currentIndexChanged along the way and refilter
        // the half-built list.
        const QSignalBlocker quiet(comboSavedBy_);
        comboSavedBy_->clear();
        comboSavedBy_->addItem(QStringLiteral("すべて"));
        comboSavedBy_->addItems(savers);
        const int at = chosen.isNull() ? -1 : comboSavedBy_->findText(chosen);
        // A saver no longer listed gives -1 from findText(), which becomes 0, すべて.
        comboSavedBy_->setCurrentIndex(std::max(at, 0));
    }
    // The box was silent while it was refilled, so the filter has to be told the outcome here.
    filter_->SetSaver(comboSavedBy_->currentIndex() <= 0 ? QString() : comboSavedBy_->currentText());
    // The saver column and its box appear for a shared store, even with a single saver, or when
    // the list itself holds more than one.
    const bool showSavers = (store_ && store_->Shared()) || savers.size() > 1;
    list_->setColumnHidden(SavedBy, !showSavers);
    labelSavedBy_->setVisible(showSavers);
    comboSavedBy_->setVisible(showSavers);
    // Runs after the filter is settled, because it searches only the rows shown; an estimate that
    // is filtered out loses its selection.
    SelectId(selected);
    // Called outright, since the steps above need not end in a selectionChanged signal.
    UpdateButtons();
}

// Answers 0 when nothing is selected, and the actions treat 0 as no estimate.
qint64 TEstimatesTab::SelectedId() const
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows(JobName);
    return rows.isEmpty() ? 0 : rows.first().data(kIdRole).toLongLong();
}

// Looks through the filtered rows in their displayed order. An id that is not among them, such as
// 0 for no earlier selection, clears the selection.
void TEstimatesTab::SelectId(qint64 id)
{
    for (int r = 0; r < filter_->rowCount(); ++r) {
        const QModelIndex index = filter_->index(r, JobName);
        if (index.data(kIdRole).toLongLong() == id) {
            list_->selectRow(r);
            return;
        }
    }
    list_->clearSelection();
}

void TEstimatesTab::UpdateButtons()
{
    const bool any = SelectedId() != 0;
    for (QPushButton *b : {buttonDelete_, buttonExportCsv_, buttonExportPdf_})
        b->setEnabled(any);
    // Opening needs the window to take the estimate back; without it the button stays off.
    buttonOpen_->setEnabled(any && isSignalConnected(QMetaMethod::fromSignal(&TEstimatesTab::OpenRequested)));
}

// A double click comes here directly, without passing the button and its enabled state, so the id
// and the store are checked again.
void TEstimatesTab::Open()
{
    const qint64 id = SelectedId();
    if (id == 0 || !store_)
        return;
    // The list holds only summaries, so the whole record is fetched now. If that fails the list no
    // longer matches the store and is read again.
    if (const std::optional<EstimateRecord> record = store_->Load(id))
        emit OpenRequested(*record);
    else {
        ShowWarning(kCaption, QStringLiteral("この見積は読み込めませんでした。一覧を更新します。"));
        Refresh();
    }
}

// The record is loaded first so that the question can name the job, version and time. False covers
// no id or store, an unreadable record, a declined question and a failed removal.
bool TEstimatesTab::DeleteWithConfirmation(qint64 id)
{
    if (id == 0 || !store_)
        return false;
    const std::optional<EstimateRecord> record = store_->Load(id);
    if (!record)
        return false;
    const QString text = QStringLiteral("見積「%1」(版 %2、%3 保存) を削除しますか？\r\n削除した見積は元に戻せません。")
                             .arg(record->shown.jobName)
                             .arg(record->version)
                             .arg(record->savedAt.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    // Enter answers いいえ: a deleted estimate cannot be had back.
    if (!AskYesNoDefaultNo(kCaption, text))
        return false;
    const bool removed = store_->Remove(id);
    // The list is read again even when the removal failed, so it shows what the store really
    // holds.
    Refresh();
    return removed;
}

// The suffix only shapes the proposed file name; the format written follows the path the user
// finally chooses, as ExportRecord() decides.
void TEstimatesTab::Export(const QString &suffix)
{
    const qint64 id = SelectedId();
    if (id == 0 || !store_)
        return;
    const std::optional<EstimateRecord> record = store_->Load(id);
    if (!record)
        return;
    // The folder used last, else the user's documents folder, else the home folder: a dialog
    // given a folder that does not exist opens in the program's working folder.
    QString folder = exportFolder_;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString proposed = QDir(folder).filePath(SavedFileName(*record, suffix));
    const QString path = chooseSavePath_(proposed);
    if (path.isEmpty())
        return;
    // Remembered before writing, so the next export starts in this folder even if this one fails.
    exportFolder_ = QFileInfo(path).absolutePath();
    ExportRecord(*record, path);
}

// Exports without a file dialog. A missing store and an id that cannot be loaded end in the same
// warning.
bool TEstimatesTab::ExportTo(qint64 id, const QString &path)
{
    const std::optional<EstimateRecord> record = store_ ? store_->Load(id) : std::nullopt;
    if (!record) {
        ShowWarning(kCaption, QStringLiteral("出力する見積がありません。"));
        return false;
    }
    return ExportRecord(*record, path);
}

// Writes a PDF or a CSV depending on the path. Errors are shown here, so callers need not report a
// false result again.
bool TEstimatesTab::ExportRecord(const EstimateRecord &record, const QString &path)
{
    QString error;
    if (IsPdfPath(path)) {
        // The date at the head is the day it was saved, as in its CSV.
        if (!ExportResultPdf(path, ExportedConditions(record), record.savedAt.toLocalTime().date(), SavedTable(record),
                             error)) {
            ShowErrorMessage(kCaption, error);
            return false;
        }
        return true;
    }
    // Returns the error as text, with an empty string for success.
    error = ReplaceFileContents(path, SavedCsv(record));
    if (!error.isEmpty()) {
        ShowErrorMessage(kCaption, error);
        return false;
    }
    return true;
}
