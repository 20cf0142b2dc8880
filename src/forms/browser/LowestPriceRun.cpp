#include "forms/browser/LowestPriceRun.h"

#include "calc/COutputDataManager.h"
#include "forms/TMainForm.h"
#include "forms/results/TResultsTab.h"
#include "forms/browser/RoutePageController.h"
#include "forms/browser/TWaitCalcDialogForm.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"
#include "platform/ProgramClosing.h"
#include "web/LowestPriceScan.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

constexpr int kNameColumn = 1;
constexpr int kHaulDistanceColumn = 3;

QString CellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

// The results grid as the scan sees it; fetching a row runs the two route-page handlers with
// the run's button as sender, which makes them quiet.
class GridTable : public LowestPriceTable
{
public:
    GridTable(TMainForm &form, RoutePageController &routePage) : form_(form), routePage_(routePage)
    {
    }
    QString HaulDistanceText(int row) const override
    {
        return CellText(form_.Results().StringGrid(), row - 1, kHaulDistanceColumn);
    }
    QString Name(int row) const override
    {
        return CellText(form_.Results().StringGrid(), row - 1, kNameColumn);
    }
    void FetchRoadDistance(int row) override
    {
        form_.Results().SetSelectedRow(row);
        routePage_.ButtonSendLaLoClick(form_.Results().BitBtnGetLowest());
        routePage_.ButtonGetDistanceClick(form_.Results().BitBtnGetLowest());
    }
    bool FetchRoadDistances(const std::vector<int> &rows) override
    {
        return routePage_.FetchDistancesTogether(rows);
    }

private:
    TMainForm &form_;
    RoutePageController &routePage_;
};

// Closes the run's dialog and enables the window again when the run ends, however it ends.
class RunGuard
{
public:
    RunGuard(TMainForm &form, std::unique_ptr<TWaitCalcDialogForm> &dialog)
        : form_(form), dialog_(dialog)
    {
    }
    ~RunGuard()
    {
        dialog_.reset();
        form_.setEnabled(true);
    }
    RunGuard(const RunGuard &) = delete;
    RunGuard &operator=(const RunGuard &) = delete;

private:
    TMainForm &form_;
    std::unique_ptr<TWaitCalcDialogForm> &dialog_;
};

} // namespace

LowestPriceRun::LowestPriceRun(TMainForm &form, RoutePageController &routePage)
    : QObject(&form), form_(form), routePage_(routePage)
{
    connect(&form_.Results(), &TResultsTab::LowestPriceRequested, this,
            [this] { RunUnlessClosing([this] { BitBtnGetLowestClick(); }); });
}

void LowestPriceRun::BitBtnGetLowestClick()
{
    // One click, one run: a click that comes while a run is being set up (its question open)
    // or going is dropped.
    if (busy_)
        return;
    busy_ = true;
    const struct Idle {
        bool &busy;
        ~Idle() { busy = false; }
    } idle{busy_};
    TResultsTab &results = form_.Results();
    QTableWidget *grid = results.StringGrid();
    if (grid->rowCount() <= 1 && CellText(grid, 0, kNameColumn).isEmpty()) {
        ShowWarning(QStringLiteral("無効な処理"),
                    QStringLiteral("表にデータがありません。\r\n先に計算を実行してください。"));
        form_.PageControl()->setCurrentWidget(form_.TabMain());
        return;
    }
    qint32 n = 0;
    if (!TryTextToInt(results.EditGetLowest()->text(), n))
        n = 0;
    if (n == 0) {
        ShowWarning(QStringLiteral("無効な値"),
                    QStringLiteral("件数の値が不正です。\r\n再度入力してください。"));
        results.EditGetLowest()->clear();
        return;
    }

    // Ordered by amount, so that the top N are the cheapest.
    results.RadioSortAmount()->setChecked(true); // from distance, this runs the sort choice
    if (results.ResultList())
        results.ResultList()->RankByAmount();
    results.ShowResults(false);

    QString question = QStringLiteral("計算結果の上位　") + QString::number(n) +
                       QStringLiteral("　件の距離が\r\n道のり距離に置き換わるまで\r\n距離を取得し続"
                                      "け、\r\n最安値を計算します。");
    const int rows = qMin(n, grid->rowCount());
    if (rows > 0 && routePage_.OffersDistancesTogether()) {
        // Each site asked for in one request is billed like a route of its own: say how many
        // the first request asks for.
        int elements = 0;
        for (int r = 0; r < rows; ++r)
            elements += TextToNumberOr(CellText(grid, r, kHaulDistanceColumn), 0.0) == 0.0 ? 1 : 0;
        if (elements > 0)
            question +=
                QStringLiteral("\r\n\r\n道のり距離は一括要求で取得します。\r\n最初の要求では ") +
                QString::number(elements) +
                QStringLiteral(
                    " 件の経路を求めます\r\n（経路1件ごとに地図サービスの料金がかかります）。");
    }
    question += QStringLiteral("\r\n\r\n実行してもよろしいですか？");
    if (!AskYesNo(QStringLiteral("確認"), question))
        return;
    n = qMin(n, grid->rowCount());

    form_.setEnabled(false);
    const RunGuard guard(form_, dialog_);
    const qint64 startMs = AppClock().NowMs();
    dialog_ = std::make_unique<TWaitCalcDialogForm>(&form_);
    dialog_->CentreOn(&form_);
    dialog_->show();
    const TWaitCalcDialogForm *dialog = dialog_.get();

    GridTable table(form_, routePage_);
    const LowestPriceOutcome outcome =
        RunLowestPriceScan(table, n, [dialog] { return dialog->StopRequested(); });
    // Whole seconds, the part of a second left over dropped.
    const qint64 seconds = (AppClock().NowMs() - startMs) / 1000;
    if (outcome.aborted) {
        // The route page's own reason for the last failure, when it gave one; its notice stays
        // in view on the GoogleMap tab.
        const std::optional<RouteFailure> reason = routePage_.LastFailure();
        ShowWarning(QStringLiteral("計算失敗"),
                    LowestPriceAbortText(reason ? RouteFailureAdvice(*reason) : QString()));
        if (reason)
            return;
    } else if (outcome.stopped) {
        // The distances read so far stay; the table is ranked by amount with them.
        if (results.ResultList())
            results.ResultList()->RankByAmount();
        results.ShowResults(false);
        ShowInformation(QStringLiteral("計算中止"),
                        LowestPriceStoppedText(seconds, TallyTopRows(table, n)));
    } else {
        ShowInformation(QStringLiteral("計算完了"),
                        LowestPriceCompletionText(seconds, TallyTopRows(table, n)));
    }
    form_.PageControl()->setCurrentWidget(form_.TabCalcResult());
}
