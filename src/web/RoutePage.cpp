#include "web/RoutePage.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "web/BrowserControl.h"
#include "web/BrowserWait.h"
#include "web/CBrowserInterfaceOperate.h"

const QString RoutePage::IdHand = QStringLiteral("hand");
const QString RoutePage::IdStartLat = QStringLiteral("stLat");
const QString RoutePage::IdStartLng = QStringLiteral("stLng");
const QString RoutePage::IdEndLat = QStringLiteral("edLat");
const QString RoutePage::IdEndLng = QStringLiteral("edLng");
const QString RoutePage::IdDistance = QStringLiteral("totaldaze");

namespace {
// The unit that ends every distance text ("km"): two characters.
constexpr int kUnitLength = 2;
} // namespace

RoutePage::RoutePage(BrowserControl &browser, QString pageUrl, QString calcRouteUrl)
    : browser_(browser), pageUrl_(std::move(pageUrl)), calcRouteUrl_(std::move(calcRouteUrl))
{
}

void RoutePage::Reload() { browser_.Navigate(pageUrl_); }

bool RoutePage::Prepare()
{
    if (!WaitUntilLoaded(browser_))
        return false;
    return CBrowserInterfaceOperate(browser_).SetInputChecked(IdHand, false);
}

bool RoutePage::SendRoute(const GeoPoint &start, const GeoPoint &end)
{
    const CBrowserInterfaceOperate page(browser_);
    const bool written = page.SetInputValue(IdStartLat, FloatToText(start.latitude))
        && page.SetInputValue(IdStartLng, FloatToText(start.longitude))
        && page.SetInputValue(IdEndLat, FloatToText(end.latitude))
        && page.SetInputValue(IdEndLng, FloatToText(end.longitude));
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
        const std::optional<QString> value = page.GetInputValue(IdDistance);
        if (value && !value->isEmpty())
            return value;
        AppClock().Wait(ReadPauseMs);
    }
    return std::nullopt;
}

double RoutePage::DistanceKm(const QString &text)
{
    return TextToDouble(text.left(qMax(0, text.size() - kUnitLength)));
}
