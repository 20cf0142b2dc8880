// The results table out of the program: saved as CSV or PDF, copied for a spreadsheet,
// printed. Every way out takes the same texts, the table as shown (ShownResultTable), with
// the conditions of its calculation at the head.
#include "forms/results/TResultsTab.h"

#include "calc/CDisplayCalcResultList.h"
#include "estimate/ResultCells.h"
#include "forms/results/ResultGrid.h"
#include "forms/results/ResultPrint.h"
#include "platform/MessageService.h"
#include "platform/SafeFile.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>

#include <set>

namespace {

const QString kSaveCaption = QStringLiteral("結果を保存");
const QString kPrintCaption = QStringLiteral("印刷");

// The save dialog: CSV by default, PDF when that filter is chosen; the dialog asks before
// replacing a file.
QString AskSavePath(QWidget *parent, const QString &proposedPath)
{
    const QString csv = QStringLiteral("CSV (*.csv)");
    const QString pdf = QStringLiteral("PDF (*.pdf)");
    QFileDialog dialog(parent, kSaveCaption, QFileInfo(proposedPath).absolutePath());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({csv, pdf});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.selectFile(QFileInfo(proposedPath).fileName());
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog, pdf](const QString &filter) {
            dialog.setDefaultSuffix(filter == pdf ? QStringLiteral("pdf") : QStringLiteral("csv"));
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

void TResultsTab::ConnectExport()
{
    today_ = [] { return QDate::currentDate(); };
    chooseSavePath_ = [this](const QString &proposed) { return AskSavePath(this, proposed); };
    saveFolder_ = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (saveFolder_.isEmpty())
        saveFolder_ = QDir::homePath();

    connect(buttonSaveResults_, &QPushButton::clicked, this, &TResultsTab::ButtonSaveResultsClick);
    connect(buttonPrint_, &QPushButton::clicked, this, &TResultsTab::ButtonPrintClick);
    connect(buttonSaveEstimate_, &QPushButton::clicked, this, &TResultsTab::SaveEstimateRequested);
    // Rows are chosen for copying by selecting cells across them (a drag, Shift or Control
    // with a click); a lone cell is only the cursor.
    stringGrid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    stringGrid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(stringGrid_, &QWidget::customContextMenuRequested, this,
            &TResultsTab::StringGridContextMenu);
}

bool TResultsTab::HasResults() const
{
    return resultList_ && resultList_->Count() > 0;
}

ResultTable TResultsTab::ShownTable() const
{
    if (!resultList_) {
        ResultTable empty;
        empty.headers = ShownResultHeaders();
        return empty;
    }
    return ShownResultTable(*resultList_);
}

QString TResultsTab::CopyText() const
{
    if (!HasResults())
        return QString();
    const ResultTable table = ShownTable();
    std::set<int> selected;
    const QModelIndexList cells = stringGrid_->selectionModel()->selectedIndexes();
    if (cells.size() > 1)
        for (const QModelIndex &cell : cells)
            selected.insert(cell.row());
    QList<int> rows;
    if (selected.empty()) {
        for (int r = 0; r < table.rows.size(); ++r)
            rows.append(r);
    } else {
        rows = QList<int>(selected.begin(), selected.end());
    }
    return ResultTsv(table, rows);
}

void TResultsTab::CopyToClipboard()
{
    const QString text = CopyText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

bool TResultsTab::SaveResultsTo(const QString &path)
{
    if (!HasResults()) {
        ShowWarning(kSaveCaption, QStringLiteral("保存する計算結果がありません。"));
        return false;
    }
    const ResultTable table = ShownTable();
    const QDate made = today_();
    QString error;
    bool saved = false;
    if (IsPdfPath(path)) {
        saved = ExportResultPdf(path, resultConditions_, made, table, error);
    } else {
        // A failed write keeps the old file: see ReplaceFileContents.
        error = ReplaceFileContents(path, ResultCsv(resultConditions_, made, table));
        saved = error.isEmpty();
    }
    if (!saved) {
        ShowErrorMessage(kSaveCaption, QStringLiteral("結果を保存できませんでした。\r\n") + error);
        return false;
    }
    saveFolder_ = QFileInfo(path).absolutePath();
    return true;
}

void TResultsTab::ButtonSaveResultsClick()
{
    if (!HasResults()) {
        ShowWarning(kSaveCaption, QStringLiteral("保存する計算結果がありません。"));
        return;
    }
    QString proposed =
        QDir(saveFolder_)
            .filePath(ProposedResultFileName(resultConditions_, today_(), QStringLiteral("csv")));
    // A file the user may not write is refused (SaveResultsTo says so) and the dialog comes
    // again, so that another name can be chosen.
    for (;;) {
        const QString path = chooseSavePath_(proposed);
        if (path.isEmpty())
            return;
        const bool writeProtected = IsWriteProtected(path);
        if (SaveResultsTo(path) || !writeProtected)
            return;
        proposed = path;
    }
}

void TResultsTab::ButtonPrintClick()
{
    if (!HasResults()) {
        ShowWarning(kPrintCaption, QStringLiteral("印刷する計算結果がありません。"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(ProposedResultFileName(resultConditions_, today_(), QStringLiteral("pdf")));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(kPrintCaption);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!PrintResultTable(printer, resultConditions_, today_(), ShownTable()))
        ShowErrorMessage(kPrintCaption, QStringLiteral("印刷できませんでした。"));
}

void TResultsTab::StringGridContextMenu(const QPoint &at)
{
    QMenu menu(this);
    QAction *copy = menu.addAction(QStringLiteral("コピー"));
    copy->setShortcut(QKeySequence::Copy); // shown as a hint; the grid's key handler copies
    copy->setEnabled(HasResults());
    connect(copy, &QAction::triggered, this, &TResultsTab::CopyToClipboard);
    // 採用: the estimator picks the site the estimate is to use, whatever its rank.
    const QModelIndex clicked = stringGrid_->indexAt(at);
    QAction *adopt = menu.addAction(QStringLiteral("採用"));
    adopt->setEnabled(HasResults() && clicked.isValid());
    const QString site = clicked.isValid() ? SiteNameAt(clicked.row()) : QString();
    // Checked on the site adopted now, as its underline in the grid says.
    adopt->setCheckable(true);
    adopt->setChecked(!site.isEmpty() && site == stringGrid_->Model()->AdoptedName());
    connect(adopt, &QAction::triggered, this, [this, site] { SetAdoptedSite(site); });
    QAction *save = menu.addAction(kSaveCaption + QStringLiteral("..."));
    connect(save, &QAction::triggered, this, &TResultsTab::ButtonSaveResultsClick);
    QAction *print = menu.addAction(kPrintCaption + QStringLiteral("..."));
    connect(print, &QAction::triggered, this, &TResultsTab::ButtonPrintClick);
    menu.exec(stringGrid_->viewport()->mapToGlobal(at));
}

QString TResultsTab::SiteNameAt(int gridRow) const
{
    const CDisplayCalcResultData *result = model_->Result(gridRow);
    return result ? result->GetName() : QString();
}

void TResultsTab::SetAdoptedSite(const QString &name)
{
    adoptedSite_ = name;
    MarkAdoptedSite();
}

void TResultsTab::MarkAdoptedSite()
{
    stringGrid_->Model()->SetAdoptedName(adoptedSite_);
}
