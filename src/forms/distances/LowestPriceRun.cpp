#include "forms/distances/LowestPriceRun.h"

#include "forms/distances/RoutePageController.h"
#include "forms/distances/TWaitCalcDialogForm.h"
#include "forms/results/TResultsTab.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"
#include "platform/ProgramClosing.h"
#include "web/LowestPriceScan.h"

#include <QLineEdit>
#include <QWidget>

namespace {

// The results as the scan sees them; a row's road distance is fetched quietly through the
// route page.
class ResultsTable : public LowestPriceTable {
public:
    ResultsTable(TResultsTab &results, RoutePageController &routePage)
        : results_(results), routePage_(routePage)
    {
    }
    QString HaulDistanceText(int row) const override { return results_.HaulDistanceText(row); }
    QString Name(int row) const override { return results_.SiteName(row); }
    void FetchRoadDistance(int row) override
    {
        results_.SetSelectedRowNumber(row);
        routePage_.ButtonSendLaLoClick(true);
        routePage_.ButtonGetDistanceClick(true);
    }
    bool FetchRoadDistances(const std::vector<int> &rows) override
    {
        return routePage_.FetchDistancesTogether(rows);
    }

private:
    TResultsTab &results_;
    RoutePageController &routePage_;
};

// Closes the run's dialog and enables the window again when the run ends, however it ends.
class RunGuard {
public:
    RunGuard(QWidget &window, std::unique_ptr<TWaitCalcDialogForm> &dialog)
        : window_(window), dialog_(dialog)
    {
    }
    ~RunGuard()
    {
        dialog_.reset();
        window_.setEnabled(true);
    }
    RunGuard(const RunGuard &) = delete;
    RunGuard &operator=(const RunGuard &) = delete;

private:
    QWidget &window_;
    std::unique_ptr<TWaitCalcDialogForm> &dialog_;
};

} // namespace

LowestPriceRun::LowestPriceRun(TResultsTab &results, RoutePageController &routePage,
                               QWidget &window, QObject *parent)
    : QObject(parent), results_(results), routePage_(routePage), window_(window)
{
    connect(&results_, &TResultsTab::LowestPriceRequested, this,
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
    if (results_.RowCount() == 0) {
        ShowWarning(QStringLiteral("無効な処理"),
                    QStringLiteral("表にデータがありません。\r\n先に計算を実行してください。"));
        emit MainTabShowRequested();
        return;
    }
    qint32 n = 0;
    if (!TryTextToInt(results_.EditGetLowest()->text(), n))
        n = 0;
    if (n == 0) {
        ShowWarning(QStringLiteral("無効な値"),
                    QStringLiteral("件数の値が不正です。\r\n再度入力してください。"));
        results_.EditGetLowest()->clear();
        return;
    }

    // Ordered by amount, so that the top N are the cheapest.
    results_.OrderByAmount();

    // A count above the rows takes all rows, and the question says so before the run starts.
    QString question;
    if (n > results_.RowCount()) {
        question = QStringLiteral("指定の %1 件は表の行数より多いため、全 %2 件を対象とします。\r\n\r\n")
                       .arg(n)
                       .arg(results_.RowCount());
        n = results_.RowCount();
    }
    question += QStringLiteral("計算結果の上位　") + QString::number(n) +
                QStringLiteral("　件の距離が\r\n道のり距離に置き換わるまで\r\n距離を取得し続"
                               "け、\r\n最安値を計算します。");
    const int rows = qMin(n, results_.RowCount());
    if (rows > 0 && routePage_.OffersDistancesTogether()) {
        // Each site asked for in one request is billed like a route of its own: say how many
        // the first request asks for.
        int elements = 0;
        for (int r = 1; r <= rows; ++r)
            elements += TextToNumberOr(results_.HaulDistanceText(r), 0.0) == 0.0 ? 1 : 0;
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
    n = qMin(n, results_.RowCount());

    window_.setEnabled(false);
    const RunGuard guard(window_, dialog_);
    const qint64 startMs = AppClock().NowMs();
    dialog_ = std::make_unique<TWaitCalcDialogForm>(&window_);
    dialog_->CentreOn(&window_);
    dialog_->show();
    const TWaitCalcDialogForm *dialog = dialog_.get();

    ResultsTable table(results_, routePage_);
    const LowestPriceOutcome outcome =
        RunLowestPriceScan(table, n, [dialog] { return dialog->StopRequested(); });
    // Whole seconds, the part of a second left over dropped.
    const qint64 seconds = (AppClock().NowMs() - startMs) / 1000;
    // The 計算中 dialog and its 中止 are gone before the closing message shows.
    dialog_.reset();
    window_.setEnabled(true);
    if (outcome.aborted) {
        // The route page's own reason for the last failure, when it gave one. Every end of the
        // run shows the results, whose rows it changed.
        const std::optional<RouteFailure> reason = routePage_.LastFailure();
        const LowestPriceTally tally = TallyTopRows(table, n);
        ShowWarning(QStringLiteral("計算失敗"),
                    LowestPriceAbortText(reason ? RouteFailureAdvice(*reason) : QString(), &tally));
    } else if (outcome.stopped) {
        // The distances read so far stay; the table is ranked by amount with them.
        results_.OrderByAmount();
        ShowInformation(QStringLiteral("計算中止"),
                        LowestPriceStoppedText(seconds, TallyTopRows(table, n)));
    } else {
        ShowInformation(QStringLiteral("計算完了"),
                        LowestPriceCompletionText(seconds, TallyTopRows(table, n)));
    }
    emit ResultsShowRequested();
}
