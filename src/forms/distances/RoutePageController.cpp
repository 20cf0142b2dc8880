#include "forms/distances/RoutePageController.h"

#include "calc/CDisplayCalcResultData.h"
#include "forms/distances/ApiKeyDialog.h"
#include "forms/distances/RouteTab.h"
#include "forms/results/TResultsTab.h"
#include "geo/CCoordinatesConvert.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"
#include "platform/ProgramClosing.h"
#include "web/BrowserControl.h"
#include "web/CWebDataDef.h"
#include "web/RoutePage.h"
#include "web/WebAddress.h"
#include "web/WebDataDefNames.h"

#include <QPushButton>

namespace {

const QString kKeyScriptName = QStringLiteral("rabineku-maps-key");

GeoPoint ToLatLng(CCoordinatesConvert &converter, double x, double y)
{
    GeoPoint point;
    converter.ConvertXYToLatLon(x, y, point.latitude, point.longitude);
    return point;
}

} // namespace

RoutePageController::RoutePageController(TResultsTab &results, RouteTab &routeTab,
                                         JobSiteTexts jobSite, boost::shared_ptr<CWebDataDef> defs,
                                         MapsApiKeyStore keyStore, QObject *parent)
    : QObject(parent), results_(results), routeTab_(routeTab), jobSite_(std::move(jobSite)),
      defs_(std::move(defs)), keyStore_(std::move(keyStore))
{
    // The results tab's button and the double click on a row send, the route tab's button
    // reads the distance back.
    connect(&results_, &TResultsTab::SendRowToRoutePage, this,
            [this] { RunUnlessClosing([this] { ButtonSendLaLoClick(false); }); });
    connect(&routeTab_, &RouteTab::DistanceRequested, this,
            [this] { RunUnlessClosing([this] { ButtonGetDistanceClick(false); }); });

    ButtonApiKey = new QPushButton(QStringLiteral("APIキー設定"), routeTab_.PanelGoogleMap());
    ButtonApiKey->setGeometry(432, 8, 110, 33);
    connect(ButtonApiKey, &QPushButton::clicked, this, [this] { ButtonApiKeyClick(); });
    InstallMapsKey();
}

QString RoutePageController::RoutePageUrl() const
{
    return defs_ ? ResolveWebAddress(defs_->ReadValue(WebDef::SectionURL, WebDef::KeyGoogleMaps)) : QString();
}

QString RoutePageController::CalcRouteUrl() const
{
    return defs_ ? defs_->ReadValue(WebDef::SectionJavascript, WebDef::KeyCalcRoute) : QString();
}

QString RoutePageController::CalcRouteMatrixUrl() const
{
    return defs_ ? defs_->ReadValue(WebDef::SectionJavascript, WebDef::KeyCalcRouteMatrix) : QString();
}

std::pair<double, double> RoutePageController::JobSite() const
{
    // Texts that are not numbers end the handler with the conversion error.
    const auto [x, y] = jobSite_();
    return {TextToDouble(x), TextToDouble(y)};
}

void RoutePageController::ButtonSendLaLoClick(bool quiet)
{
    lastFailure_.reset();
    const int selected = results_.SelectedRow();
    if (selected <= 0 || !results_.Calculated()) {
        ShowWarning(QStringLiteral("行の未選択"),
                    QStringLiteral("座標を送りたい処分場の\r\n行を選択してください。"));
        return;
    }
    BrowserControl *browser = routeTab_.RouteBrowser();
    if (!browser)
        return;
    routeTab_.ButtonGetDistance()->setEnabled(false);
    RoutePage page(*browser, RoutePageUrl(), CalcRouteUrl());
    if (routeSent_)
        page.Reload(); // a fresh page, without the previous route
    emit RouteTabShowRequested();
    if (!page.Prepare()) {
        // The page did not load within its bound, or is not the route page: nothing is sent.
        routeTab_.ButtonGetDistance()->setEnabled(true);
        if (!quiet)
            ShowWarning(
                QStringLiteral("座標の送信に失敗"),
                QStringLiteral(
                    "GoogleMapsサイトを開けませんでした。\r\n時間をおいて再度お試しください。"));
        return;
    }
    // Texts that are not numbers end the handler with the conversion error; the button to
    // read the distance then stays disabled until a send completes.
    const auto [x, y] = JobSite();
    CCoordinatesConvert converter;
    const GeoPoint start = ToLatLng(converter, x, y);
    const CDisplayCalcResultData *site = results_.Row(selected);
    if (!site)
        return;
    const GeoPoint end = ToLatLng(converter, site->GetSiteX(), site->GetSiteY());
    if (!page.SendRoute(start, end)) {
        routeTab_.ButtonGetDistance()->setEnabled(true);
        if (!quiet)
            ShowWarning(QStringLiteral("座標の送信に失敗"),
                        QStringLiteral("GoogleMapsサイトへ座標を送れませんでした。\r\n時間をおいて"
                                       "再度お試しください。"));
        return;
    }
    routeTab_.ButtonGetDistance()->setEnabled(true);
    routeSent_ = true;
}

void RoutePageController::ButtonGetDistanceClick(bool quiet)
{
    BrowserControl *browser = routeTab_.RouteBrowser();
    if (!browser || browser->LocationURL().isEmpty()) {
        ShowWarning(QStringLiteral("距離の取得に失敗"),
                    QStringLiteral("先に計算結果から処分場の座標を\r\nGoogleMapsサイト上へ送り、\r"
                                   "\n距離を取得してください。"));
        emit ResultsShowRequested();
        return;
    }
    RoutePage page(*browser, RoutePageUrl(), CalcRouteUrl());
    lastFailure_.reset();
    const std::optional<QString> text = page.ReadDistanceText();
    if (!text) {
        // The page may know why (no key, no route, ...): say so, and leave its notice in view.
        lastFailure_ = page.ReadFailure();
        if (!quiet) {
            QString failure = DistanceFailureText(lastFailure_);
            // No road route: name the site it was asked for (the row sent).
            if (lastFailure_ == RouteFailure::NoRoute && results_.SelectedRow() > 0)
                failure += QStringLiteral("\r\n処分場：") + results_.SiteName(results_.SelectedRow());
            ShowWarning(QStringLiteral("距離の計算に失敗"), failure);
            if (!lastFailure_)
                emit ResultsShowRequested();
        }
        return;
    }
    // A distance read with no result row to give it to (no calculation yet) changes nothing.
    const int selected = results_.SelectedRow();
    if (selected <= 0 || !results_.Row(selected))
        return;
    // The row keeps the distance; the results re-price and re-order the rows in the order
    // chosen.
    results_.ApplyRoadDistance(selected, RoutePage::DistanceKm(*text));
    emit ResultsShowRequested();
}

bool RoutePageController::OffersDistancesTogether()
{
    BrowserControl *browser = routeTab_.RouteBrowser();
    if (!browser)
        return false;
    RoutePage page(*browser, RoutePageUrl(), CalcRouteUrl());
    page.SetMatrixUrl(CalcRouteMatrixUrl());
    return page.OffersMatrix();
}

bool RoutePageController::FetchDistancesTogether(const std::vector<int> &rows)
{
    BrowserControl *browser = routeTab_.RouteBrowser();
    if (!browser || !results_.Calculated() || rows.empty())
        return false;
    RoutePage page(*browser, RoutePageUrl(), CalcRouteUrl());
    page.SetMatrixUrl(CalcRouteMatrixUrl());
    CCoordinatesConvert converter;
    const auto [x, y] = JobSite();
    const GeoPoint start = ToLatLng(converter, x, y);
    std::vector<GeoPoint> ends;
    for (int row : rows) {
        const CDisplayCalcResultData *site = results_.Row(row);
        if (!site)
            return false;
        ends.push_back(ToLatLng(converter, site->GetSiteX(), site->GetSiteY()));
    }
    const std::optional<std::vector<QString>> texts = page.RequestDistances(start, ends);
    if (!texts)
        return false;
    std::vector<std::pair<int, double>> distances;
    for (size_t i = 0; i < texts->size() && i < rows.size(); ++i) {
        if ((*texts)[i].isEmpty())
            continue; // no route to this site: it is tried alone later
        distances.emplace_back(rows[i], RoutePage::DistanceKm((*texts)[i]));
    }
    results_.ApplyRoadDistances(distances);
    return true;
}

void RoutePageController::ButtonApiKeyClick()
{
    ApiKeyDialog dialog(keyStore_, routeTab_.window());
    if (dialog.exec() != QDialog::Accepted)
        return;
    InstallMapsKey();
    // The page shown was made with the previous key: load it again with the new one.
    BrowserControl *browser = routeTab_.RouteBrowser();
    if (browser && !browser->LocationURL().isEmpty() && !RoutePageUrl().isEmpty())
        browser->Navigate(RoutePageUrl());
}

void RoutePageController::InstallMapsKey()
{
    if (BrowserControl *browser = routeTab_.RouteBrowser())
        ConfigureRouteBrowser(*browser, keyStore_.Read(), RoutePageUrl());
}

void RoutePageController::ConfigureRouteBrowser(BrowserControl &browser, const QString &key,
                                                const QString &pageUrl)
{
    // Only this browser, which shows nothing but the route page, may load the map library
    // from the network into a page read from a file.
    browser.AllowRemoteContentFromLocalPage();
    browser.SetDocumentCreationScript(kKeyScriptName, MapsKeyScript(key, pageUrl));
}
