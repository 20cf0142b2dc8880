// The main window's part in saved estimates: the tab "見積一覧", and "見積を保存" (the results
// tab's button and Ctrl+S).
#include "forms/TMainForm.h"

#include "calc/CDisplayCalcResultList.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/estimates/EstimateStoreDialog.h"
#include "forms/estimates/TEstimatesTab.h"
#include "forms/results/TResultsTab.h"
#include "platform/MessageService.h"
#include "records/EstimateLocation.h"
#include "estimate/ReferenceDataCheck.h"
#include "estimate/ResultConditions.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QStatusBar>

#include <algorithm>

namespace {
const QString kCaption = QStringLiteral("見積を保存");
const QString kOpenCaption = QStringLiteral("見積を開く");

// The saved choices the current lists could not show again, as "label: saved → now" lines.
QStringList ChoicesNotShown(const ResultConditions &saved, const ResultConditions &now)
{
    QList<std::pair<QString, std::pair<QString, QString>>> pairs = {
        {QStringLiteral("計算方式"), {saved.method, now.method}},
        {QStringLiteral("地区"), {saved.district, now.district}},
        {QStringLiteral("処分費目"), {saved.costItem, now.costItem}},
        {QStringLiteral("運搬種別"), {saved.haulType, now.haulType}},
    };
    for (qsizetype i = 0; i < std::max(saved.furtherChoices.size(), now.furtherChoices.size()); ++i) {
        const auto then = saved.furtherChoices.value(i);
        pairs.append({then.first.isEmpty() ? now.furtherChoices.value(i).first : then.first,
                      {then.second, now.furtherChoices.value(i).second}});
    }
    QStringList lines;
    for (const auto &[label, values] : pairs)
        if (values.first != values.second)
            lines.append(QStringLiteral("%1: 「%2」→「%3」").arg(label, values.first, values.second));
    return lines;
}
} // namespace

void TMainForm::CreateEstimates()
{
    estimatesTab_ = new TEstimatesTab;
    pageControl_->addTab(estimatesTab_, QStringLiteral("見積一覧"));
    connect(pageControl_, &QTabWidget::currentChanged, this, [this] {
        if (pageControl_->currentWidget() == estimatesTab_)
            estimatesTab_->SetStore(SavedEstimates());
    });
    connect(results_, &TResultsTab::SaveEstimateRequested, this, &TMainForm::SaveEstimate);
    connect(estimatesTab_, &TEstimatesTab::OpenRequested, this, &TMainForm::OpenEstimate);
    connect(estimatesTab_, &TEstimatesTab::StoreSettingsRequested, this, [this] {
        EstimateStoreDialog dialog(ConfiguredEstimateLocation(), this);
        if (dialog.exec() == QDialog::Accepted)
            UseEstimateStore();
    });
    auto *save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &TMainForm::SaveEstimate);
}

void TMainForm::UseEstimateStore()
{
    // The list lets go of the store before it goes: the next action opens the one chosen.
    estimatesTab_->SetStore(nullptr);
    estimateStore_.reset();
    estimatesTab_->SetStore(SavedEstimates());
}

EstimateStore *TMainForm::SavedEstimates()
{
    if (!estimateStore_) {
        QString problem;
        const EstimateLocation location = ConfiguredEstimateLocation(&problem);
        if (!problem.isEmpty())
            ShowWarning(kCaption, problem);
        estimateStore_ = OpenEstimateStore(location);
    }
    return estimateStore_->IsOpen() ? estimateStore_.get() : nullptr;
}

bool TMainForm::SaveEstimate()
{
    const CDisplayCalcResultList *list = results_->ResultList();
    if (!list || list->Count() == 0 || results_->ShownTable().rows.isEmpty()) {
        ShowWarning(kCaption, QStringLiteral("保存する計算結果がありません。"));
        return false;
    }
    if (const QString refusal = OutputData() ? EstimateSaveRefusal(*OutputData()) : QString(); !refusal.isEmpty()) {
        ShowWarning(kCaption, refusal);
        return false;
    }
    const QString jobName = panel_->EditJobName()->text().trimmed();
    if (jobName.isEmpty()) {
        ShowWarning(kCaption, QStringLiteral("工事名を入力してください。"));
        pageControl_->setCurrentWidget(tabMain_);
        panel_->EditJobName()->setFocus();
        return false;
    }
    // A control character (pasted with the name) would reach the list, the exports and every
    // terminal the name is printed on.
    for (const QChar c : jobName) {
        if (c.category() == QChar::Other_Control) {
            ShowWarning(kCaption, QStringLiteral("工事名に制御文字 (改行・タブなど) は使えません。\r\n工事名を入力し直してください。"));
            pageControl_->setCurrentWidget(tabMain_);
            panel_->EditJobName()->setFocus();
            return false;
        }
    }
    int adopted = 0;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Row(i)->GetName() == results_->AdoptedSite())
            adopted = i;
    ResultConditions shown = results_->Conditions();
    shown.jobName = jobName;
    EstimateRecord record =
        RecordOf(lastConditions_, shown, lastX_, lastY_, results_->Order(), *list, adopted);
    record.debrisWorkIndex = lastDebrisWork_;
    record.loadingIndex = lastLoading_;
    EstimateStore *store = SavedEstimates();
    if (!store || !store->Save(record))
        return false; // the store has said why
    // The list reads the store again whenever its tab is shown; shown now, it shows the save.
    if (pageControl_->currentWidget() == estimatesTab_)
        estimatesTab_->SetStore(store);
    ShowInformation(kCaption, QStringLiteral("見積「%1」を保存しました (版 %2)。").arg(jobName).arg(record.version));
    return true;
}

bool TMainForm::OpenEstimate(const EstimateRecord &record)
{
    if (!OutputData())
        return false; // the reference data did not load: there is nothing to calculate with
    // The panel as it is, put back when the estimate cannot be calculated again: a panel
    // showing half the estimate (its job name with another district) would be saved as a
    // new version of the job.
    const CalcConditions panelBefore = panel_->ShownConditions();
    const int debrisWorkBefore = panel_->ComboBoxGaraHassei()->currentIndex();
    const int loadingBefore = panel_->ComboBoxTsumikomi()->currentIndex();
    const QString jobNameBefore = panel_->EditJobName()->text();
    const QString xBefore = panel_->EditX()->text();
    const QString yBefore = panel_->EditY()->text();
    panel_->ShowConditions(record.conditions, record.debrisWorkIndex, record.loadingIndex, record.shown.jobName,
                           record.shown.x, record.shown.y);
    // Newer data may list other choices at the saved places: the texts must be the saved ones,
    // or the estimate would be priced for another cost item or haul type.
    const CalcConditions conditions = panel_->ShownConditions();
    ResultConditions shown = DescribeConditions(conditions, panel_->ComboBoxArea()->currentText(),
                                                panel_->ComboBoxSyobunHimoku()->currentText(), record.x, record.y,
                                                panel_->LabelVerJa()->text());
    const QStringList missing = ChoicesNotShown(record.shown, shown);
    if (!missing.isEmpty()) {
        panel_->ShowConditions(panelBefore, debrisWorkBefore, loadingBefore, jobNameBefore, xBefore, yBefore);
        pageControl_->setCurrentWidget(tabMain_);
        ShowWarning(kOpenCaption,
                    QStringLiteral("見積「%1」(版 %2) の計算条件を今のデータでは選べないため、計算し直せません。\r\n%3\r\n"
                                   "保存時の表は見積一覧から CSV または PDF に書き出せます。")
                        .arg(record.shown.jobName)
                        .arg(record.version)
                        .arg(missing.join(QStringLiteral("\r\n"))));
        return false;
    }
    const bool changed = conditions.costItem != lastCostItemIndex_;
    shown.jobName = record.shown.jobName;
    results_->SetResultConditions(shown);
    lastConditions_ = conditions;
    lastDebrisWork_ = panel_->ComboBoxGaraHassei()->currentIndex();
    lastLoading_ = panel_->ComboBoxTsumikomi()->currentIndex();
    lastX_ = record.x;
    lastY_ = record.y;
    EstimateRecord again = record;
    again.conditions = conditions;
    const int differing = results_->ShowSaved(again, changed);
    lastCostItemIndex_ = conditions.costItem;
    const QString dataNote = record.shown.dataVersion == shown.dataVersion
                                 ? QStringLiteral("データは保存時と同じ %1").arg(shown.dataVersion)
                                 : QStringLiteral("データ %1 → %2").arg(record.shown.dataVersion, shown.dataVersion);
    const QString opened = QStringLiteral("見積「%1」(版 %2) を開いて計算し直しました（%3）。")
                               .arg(record.shown.jobName)
                               .arg(record.version)
                               .arg(dataNote);
    if (differing == 0) {
        statusBar_->showMessage(opened + QStringLiteral("保存時と価格の違う行はありません。"));
    } else {
        const QString note = QStringLiteral("保存時と価格の違う行が %1 行あります（赤字、括弧内が保存時の値）。").arg(differing);
        statusBar_->showMessage(opened + note);
        ShowInformation(kOpenCaption, opened + QStringLiteral("\r\n") + note);
    }
    return true;
}
