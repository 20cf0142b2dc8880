// The main window's part in saved estimates: the tab "見積一覧", and "見積を保存" (the results
// tab's button and Ctrl+S).
#include "forms/TMainForm.h"

#include "calc/CDisplayCalcResultList.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/estimates/TEstimatesTab.h"
#include "forms/results/TResultsTab.h"
#include "platform/MessageService.h"
#include "records/EstimateStore.h"

#include <QLineEdit>
#include <QShortcut>

namespace
{
const QString kCaption = QStringLiteral("見積を保存");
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
    auto *save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, &TMainForm::SaveEstimate);
}

EstimateStore *TMainForm::SavedEstimates()
{
    if (!estimateStore_)
        estimateStore_ = std::make_unique<EstimateStore>();
    return estimateStore_->IsOpen() ? estimateStore_.get() : nullptr;
}

bool TMainForm::SaveEstimate()
{
    const CDisplayCalcResultList *list = results_->ResultList();
    if (!list || list->Count() == 0 || results_->ShownTable().rows.isEmpty()) {
        ShowWarning(kCaption, QStringLiteral("保存する計算結果がありません。"));
        return false;
    }
    const QString jobName = panel_->EditJobName()->text().trimmed();
    if (jobName.isEmpty()) {
        ShowWarning(kCaption, QStringLiteral("工事名を入力してください。"));
        pageControl_->setCurrentWidget(tabMain_);
        panel_->EditJobName()->setFocus();
        return false;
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
    estimatesTab_->SetStore(store);
    ShowInformation(kCaption, QStringLiteral("見積「%1」を保存しました (版 %2)。").arg(jobName).arg(record.version));
    return true;
}
