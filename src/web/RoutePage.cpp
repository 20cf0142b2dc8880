/*
 * Drives the route page through its input fields: coordinates are written, a script address is
 * navigated to start the calculation, and a result field is polled until the page fills it. For a
 * single route the order is Prepare, SendRoute, then ReadDistanceText, with ReadFailure for the
 * reason when no text came. RequestDistances does the whole exchange for many ends in one call,
 * once SetMatrixUrl has given an address.
 */
#include "web/RoutePage.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "web/BrowserControl.h"
#include "web/BrowserWait.h"
#include "web/CBrowserInterfaceOperate.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const QString RoutePage::IdHand = QStringLiteral("hand");
const QString RoutePage::IdStartLat = QStringLiteral("stLat");
const QString RoutePage::IdStartLng = QStringLiteral("stLng");
const QString RoutePage::IdEndLat = QStringLiteral("edLat");
const QString RoutePage::IdEndLng = QStringLiteral("edLng");
const QString RoutePage::IdDistance = QStringLiteral("totaldaze");
const QString RoutePage::IdNoticeKind = QStringLiteral("noticeKind");
const QString RoutePage::IdMatrixEnds = QStringLiteral("mxDestinations");
const QString RoutePage::IdMatrixResult = QStringLiteral("mxResult");

namespace {
// The unit that ends every distance text ("km"): two characters.
constexpr int kUnitLength = 2;
} // namespace

RoutePage::RoutePage(BrowserControl &browser, QString pageUrl, QString calcRouteUrl)
    : browser_(browser), pageUrl_(std::move(pageUrl)), calcRouteUrl_(std::move(calcRouteUrl))
{
}

void RoutePage::Reload()
{
    if (!pageUrl_.isEmpty()) // a route-page setting refused as outside the program's data folder
        browser_.Navigate(pageUrl_);
}

bool RoutePage::Prepare()
{
    if (!WaitUntilLoaded(browser_))
        return false;
    return CBrowserInterfaceOperate(browser_).SetInputChecked(IdHand, false);
}

bool RoutePage::SendRoute(const GeoPoint &start, const GeoPoint &end)
{
    const CBrowserInterfaceOperate page(browser_);
    // The writes stop at the first field that fails; fields written before it keep their new
    // values, but no calculation is started.
    const bool written = page.SetInputValue(IdStartLat, FloatToText(start.latitude)) &&
                         page.SetInputValue(IdStartLng, FloatToText(start.longitude)) &&
                         page.SetInputValue(IdEndLat, FloatToText(end.latitude)) &&
                         page.SetInputValue(IdEndLng, FloatToText(end.longitude));
    if (!written)
        return false;
    AppClock().Wait(SendPauseMs);
    browser_.Navigate(calcRouteUrl_);
    return true;
}

std::optional<QString> RoutePage::ReadDistanceText()
{
    const CBrowserInterfaceOperate page(browser_);
    for (int attempt = 0; attempt < ReadAttempts; ++attempt) {
        // A missing field counts like an empty one and is tried again, so both use up the same
        // attempts.
        const std::optional<QString> value = page.GetInputValue(IdDistance);
        if (value && !value->isEmpty())
            return value;
        AppClock().Wait(ReadPauseMs);
    }
    return std::nullopt;
}

std::optional<RouteFailure> RoutePage::ReadFailure()
{
    const std::optional<QString> kind = CBrowserInterfaceOperate(browser_).GetInputValue(IdNoticeKind);
    return kind ? RouteFailureFromKind(*kind) : std::nullopt;
}

double RoutePage::DistanceKm(const QString &text)
{
    // "12.3km" has six characters, so the first four, "12.3", are converted. The lower bound of 0
    // matters for texts shorter than the unit: given a negative count, left would return the whole
    // text.
    return TextToDouble(text.left(qMax(0, text.size() - kUnitLength)));
}

bool RoutePage::OffersMatrix()
{
    // The address is tested first, so without one the answer comes at once, with no wait for the
    // page.
    if (matrixUrl_.isEmpty() || !WaitUntilLoaded(browser_))
        return false;
    return CBrowserInterfaceOperate(browser_).GetInputElement(IdMatrixResult).has_value();
}

std::optional<std::vector<QString>> RoutePage::RequestDistances(const GeoPoint &start,
                                                                const std::vector<GeoPoint> &ends)
{
    if (!OffersMatrix())
        return std::nullopt;
    // Two ends become a text such as [[34.5,136.25],[34.75,136.5]]; no ends give [].
    QStringList pairs;
    for (const GeoPoint &end : ends)
        pairs.append(QLatin1Char('[') + FloatToText(end.latitude) + QLatin1Char(',') +
                     FloatToText(end.longitude) + QLatin1Char(']'));
    const CBrowserInterfaceOperate page(browser_);
    // The result field is emptied before the request starts. Otherwise the answer to an earlier
    // request would be taken for this one at the first read.
    const bool written =
        page.SetInputValue(IdStartLat, FloatToText(start.latitude)) &&
        page.SetInputValue(IdStartLng, FloatToText(start.longitude)) &&
        page.SetInputValue(IdMatrixEnds,
                           QLatin1Char('[') + pairs.join(QLatin1Char(',')) + QLatin1Char(']')) &&
        page.SetInputValue(IdMatrixResult, QString());
    if (!written)
        return std::nullopt;
    browser_.Navigate(matrixUrl_);
    std::optional<QString> answer;
    // The field is read before each pause, so an answer already there costs no wait. With pauses
    // of 300 ms and a bound of 30000 ms, an empty field is read 101 times with 100 pauses between;
    // waited counts the pauses, not the time the reads take. A field that can no longer be read
    // ends the loop immediately.
    for (int waited = 0;; waited += ReadPauseMs) {
        answer = page.GetInputValue(IdMatrixResult);
        if (!answer || !answer->isEmpty() || waited >= MatrixBoundMs)
            break;
        AppClock().Wait(ReadPauseMs);
    }
    if (!answer || answer->isEmpty())
        return std::nullopt;
    // Text that is not a JSON object yields an empty object here, which the status test below
    // rejects.
    const QJsonObject result = QJsonDocument::fromJson(answer->toUtf8()).object();
    const QJsonArray items = result.value(QLatin1String("items")).toArray();
    // Texts are matched to ends by position alone, so an answer with a different count is refused
    // as a whole.
    if (result.value(QLatin1String("status")).toString() != QLatin1String("ok") ||
        items.size() != static_cast<qsizetype>(ends.size()))
        return std::nullopt;
    // An item that is not a JSON string becomes an empty text, which callers read as an end
    // without a route.
    std::vector<QString> texts;
    for (const QJsonValue &item : items)
        texts.push_back(item.toString());
    return texts;
}
