#include "web/LowestPriceScan.h"

#include "platform/Conversions.h"
#include "platform/ProgramClosing.h"

#include <set>

namespace {
bool HasNoHaulDistance(const LowestPriceTable &table, int row)
{
    return TextToDouble(table.HaulDistanceText(row)) == 0.0;
}
} // namespace

LowestPriceOutcome RunLowestPriceScan(LowestPriceTable &table, int n,
                                      const std::function<bool()> &stopRequested)
{
    LowestPriceOutcome outcome;
    // Asked before every fetch: a stop lets the site being worked on finish, a close does not
    // let another one start.
    const auto mayFetch = [&outcome, &stopRequested] {
        ThrowIfProgramClosing();
        if (stopRequested && stopRequested())
            outcome.stopped = true;
        return !outcome.stopped;
    };
    std::set<QString> askedTogether;
    for (;;) {
        std::vector<int> rows;
        for (int row = 1; row <= n; ++row) {
            if (HasNoHaulDistance(table, row) && askedTogether.insert(table.Name(row)).second)
                rows.push_back(row);
        }
        if (rows.empty() || !mayFetch() || !table.FetchRoadDistances(rows))
            break;
        ++outcome.togetherRequests;
        outcome.togetherRows += static_cast<int>(rows.size());
    }
    int failuresInARow = 0;
    for (int row = 1; row <= n && !outcome.stopped; ++row) {
        if (HasNoHaulDistance(table, row)) {
            if (!mayFetch())
                break;
            const QString name = table.Name(row);
            table.FetchRoadDistance(row);
            ++outcome.attempts;
            // The row failed when it is still there, still without a distance. A success has
            // re-ordered the table: scan again from the top (row becomes 1 after the step).
            if (HasNoHaulDistance(table, row) && table.Name(row) == name) {
                ++outcome.failures;
                ++failuresInARow;
            } else {
                failuresInARow = 0;
                row = 0;
            }
        }
        if (failuresInARow == LowestPriceFailureLimit) {
            outcome.aborted = true;
            break;
        }
    }
    return outcome;
}

LowestPriceTally TallyTopRows(const LowestPriceTable &table, int n)
{
    LowestPriceTally tally;
    for (int row = 1; row <= n; ++row) {
        ++tally.rows;
        if (HasNoHaulDistance(table, row))
            tally.without.append(table.Name(row));
        else
            ++tally.withDistance;
    }
    return tally;
}

namespace {
// Names listed in a message at most; more are counted.
constexpr int kNamesListed = 5;

QString ElapsedLine(qint64 seconds)
{
    // Whole seconds in general float text: 12, never 12.0.
    return QStringLiteral("所要時間：") + FloatToText(static_cast<double>(seconds)) +
           QStringLiteral("秒");
}

QString TallyLines(const LowestPriceTally &tally)
{
    QString text = QStringLiteral("\r\n\r\n上位%1件のうち、運搬距離が入ったのは%2件です。")
                       .arg(tally.rows)
                       .arg(tally.withDistance);
    if (tally.without.isEmpty())
        return text;
    text += QStringLiteral("\r\n道のり距離を取得できなかった処分場（直線距離のまま）：");
    for (qsizetype i = 0; i < tally.without.size() && i < kNamesListed; ++i)
        text += QStringLiteral("\r\n・") + tally.without[i];
    if (tally.without.size() > kNamesListed)
        text += QStringLiteral("\r\nほか%1件").arg(tally.without.size() - kNamesListed);
    return text;
}
} // namespace

QString LowestPriceCompletionText(qint64 seconds, const LowestPriceTally &tally)
{
    QString text = QStringLiteral("計算が完了しました。\r\n") + ElapsedLine(seconds);
    // Every top row got its distance: the message as it always was.
    if (!tally.without.isEmpty())
        text += TallyLines(tally);
    return text;
}

QString LowestPriceStoppedText(qint64 seconds, const LowestPriceTally &tally)
{
    return QStringLiteral("最安値の計算を中止しました。\r\n") + ElapsedLine(seconds) +
           TallyLines(tally);
}

QString LowestPriceAbortText(const QString &reason, const LowestPriceTally *tally)
{
    QString text = QStringLiteral("最安値の計算に連続で失敗したため、\r\n処理を中断します。\r\n\r\n");
    // Without the page's reason, none of the three routes arrived within the wait for it:
    // the route service answered too slowly.
    if (reason.isEmpty())
        text += QStringLiteral("ルート検索サービスの応答が遅く、待ち時間内に道のり距離が届きませんでした。\r\n"
                               "時間をおいて再度実行してください。");
    else
        text += reason;
    if (tally && !tally->without.isEmpty())
        text += TallyLines(*tally);
    return text;
}
