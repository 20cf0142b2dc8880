/*
 * Gets road distances for result rows from the map page in the route browser. For one row there
 * are two steps in fixed order: ButtonSendLaLoClick prepares the page and sends it the start and
 * end points, then ButtonGetDistanceClick reads the distance text, turns it into kilometres and
 * stores it in the selected row. FetchDistancesTogether covers several rows with one request.
 * These calls build a short-lived RoutePage each time, so what lasts between them is the browser's
 * page and routeSent_. The map key travels separately, as a script installed at construction and
 * after the key dialog.
 */
#include "forms/browser/RoutePageController.h"

#include "calc/COutputDataManager.h"
#include "forms/TMainForm.h"
#include "forms/browser/TBrowserPane.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/results/TResultsTab.h"
#include "forms/browser/ApiKeyDialog.h"
#include "geo/CCoordinatesConvert.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"
#include "web/BrowserControl.h"
#include "web/CWebDataDef.h"
#include "web/RoutePage.h"
#include "web/WebDataDefNames.h"
#include "webengine/WebEngineBrowserControl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QWebEngineSettings>

namespace {

constexpr int kHaulDistanceColumn = 3;
const QString kKeyScriptName = QStringLiteral("rabineku-maps-key");

// The converter writes latitude and longitude into the point through its last two arguments.
GeoPoint ToLatLng(CCoordinatesConvert &converter, double x, double y)
{
    GeoPoint point;
    converter.ConvertXYToLatLon(x, y, point.latitude, point.longitude);
    return point;
}

} // namespace

RoutePageController::RoutePageController(TMainForm &form, MapsApiKeyStore keyStore)
    : QObject(&form), form_(form), keyStore_(std::move(keyStore))
{
    // The button and the double click on a row send (the sender tells which), the GoogleMap
    // tab's button reads the distance back.
    connect(&form_.Results(), &TResultsTab::SendRowToRoutePage, this,
            [this](QObject *sender) { ButtonSendLaLoClick(sender); });
    // The tab's own button is passed as sender, so Quiet() answers false and the user sees the
    // warnings.
    connect(&form_.Browsers(), &TBrowserPane::DistanceRequested, this,
            [this] { ButtonGetDistanceClick(form_.Browsers().ButtonGetDistance()); });

    ButtonApiKey = new QPushButton(QStringLiteral("APIキー設定"), form_.Browsers().PanelGoogleMap());
    ButtonApiKey->setGeometry(432, 8, 110, 33);
    connect(ButtonApiKey, &QPushButton::clicked, this, [this] { ButtonApiKeyClick(); });
    // The script runs as a document is created, so it has to be in place before the route page is
    // first loaded.
    InstallMapsKey();
}

QString RoutePageController::RoutePageUrl() const
{
    // Without web definitions the address is empty. Only this value goes through
    // ResolveWebAddress; the two script entries below are used as read.
    return form_.Browsers().WebDataDef() ? TBrowserPane::ResolveWebAddress(form_.Browsers().WebDataDef()->ReadValue(
                                  WebDef::SectionURL, WebDef::KeyGoogleMaps))
                            : QString();
}

QString RoutePageController::CalcRouteUrl() const
{
    return form_.Browsers().WebDataDef()
               ? form_.Browsers().WebDataDef()->ReadValue(WebDef::SectionJavascript, WebDef::KeyCalcRoute)
               : QString();
}

QString RoutePageController::CalcRouteMatrixUrl() const
{
    return form_.Browsers().WebDataDef()
               ? form_.Browsers().WebDataDef()->ReadValue(WebDef::SectionJavascript, WebDef::KeyCalcRouteMatrix)
               : QString();
}

bool RoutePageController::Quiet(QObject *sender) const
{
    // A null sender does not count as the lowest-price run, so its warnings are shown.
    return sender && sender == form_.Results().BitBtnGetLowest();
}

void RoutePageController::ButtonSendLaLoClick(QObject *sender)
{
    // Rows are counted from 1, so 0 or less means that no row is selected.
    if (form_.Results().SelectedRow() <= 0 || !form_.Results().ResultList()) {
        ShowWarning(QStringLiteral("行の未選択"),
                    QStringLiteral("座標を送りたい処分場の\r\n行を選択してください。"));
        return;
    }
    BrowserControl *browser = form_.Browsers().RouteBrowser();
    if (!browser)
        return;
    // Blocks reading a distance while the new route is not yet on the page; the failure branches
    // that report to the user enable the button again.
    form_.Browsers().ButtonGetDistance()->setEnabled(false);
    RoutePage page(*browser, RoutePageUrl(), CalcRouteUrl());
    if (routeSent_)
        page.Reload(); // a fresh page, without the previous route
    form_.PageControl()->setCurrentWidget(form_.TabGoogleMap());
    if (!page.Prepare()) {
        // The page did not load within its bound, or is not the route page: nothing is sent.
        form_.Browsers().ButtonGetDistance()->setEnabled(true);
        if (!Quiet(sender))
            ShowWarning(
                QStringLiteral("座標の送信に失敗"),
                QStringLiteral(
                    "GoogleMapsサイトを開けませんでした。\r\n時間をおいて再度お試しください。"));
        return;
    }
    // Texts that are not numbers end the handler with the conversion error; the button to
    // read the distance then stays disabled until a send completes.
    const double x = TextToDouble(form_.Panel().EditX()->text());
    const double y = TextToDouble(form_.Panel().EditY()->text());
    CCoordinatesConvert converter;
    const GeoPoint start = ToLatLng(converter, x, y);
    // At() takes the selected row number as it is, counted from 1, unlike the grid's own rows.
    const CDisplayCalcResultData *site = form_.Results().ResultList()->At(form_.Results().SelectedRow());
    if (!site)
        return;
    const GeoPoint end = ToLatLng(converter, site->GetSiteX(), site->GetSiteY());
    if (!page.SendRoute(start, end)) {
        form_.Browsers().ButtonGetDistance()->setEnabled(true);
        if (!Quiet(sender))
            ShowWarning(QStringLiteral("座標の送信に失敗"),
                        QStringLiteral("GoogleMapsサイトへ座標を送れませんでした。\r\n時間をおいて"
                                       "再度お試しください。"));
        return;
    }
    form_.Browsers().ButtonGetDistance()->setEnabled(true);
    // Set only after a completed send, so a failed first attempt does not make the next one reload
    // the page.
    routeSent_ = true;
}

void RoutePageController::ButtonGetDistanceClick(QObject *sender)
{
    BrowserControl *browser = form_.Browsers().RouteBrowser();
    // An empty address means that no page has been opened yet, so there is no route to read.
    if (!browser || browser->LocationURL().isEmpty()) {
        ShowWarning(QStringLiteral("距離の取得に失敗"),
                    QStringLiteral("先に計算結果から処分場の座標を\r\nGoogleMapsサイト上へ送り、\r"
                                   "\n距離を取得してください。"));
        form_.PageControl()->setCurrentWidget(form_.TabCalcResult());
        return;
    }
    RoutePage page(*browser, RoutePageUrl(), CalcRouteUrl());
    const std::optional<QString> text = page.ReadDistanceText();
    if (!text) {
        // In a lowest-price run a failed read shows no message and leaves the tab alone, so the
        // run is not held up by a dialog. The row keeps the distance it had.
        if (!Quiet(sender)) {
            ShowWarning(QStringLiteral("距離の計算に失敗"),
                        QStringLiteral("距離の計算に失敗しました。\r\n再度「GoogleMapsサイトを開き"
                                       "、座標情報を送る」ボタンをクリックしてください。"));
            form_.PageControl()->setCurrentWidget(form_.TabCalcResult());
        }
        return;
    }
    const double km = RoutePage::DistanceKm(*text);
    // A distance read with no result row to give it to (no calculation yet) changes nothing.
    TResultsTab &results = form_.Results();
    const int selected = results.SelectedRow();
    // The list counts from 1 and the grid from 0: selected row 3 is At(3) here and item(2,
    // kHaulDistanceColumn) below.
    CDisplayCalcResultData *row =
        results.ResultList() && selected > 0 ? results.ResultList()->At(selected) : nullptr;
    if (!row)
        return;
    if (QTableWidgetItem *cell = results.StringGrid()->item(selected - 1, kHaulDistanceColumn))
        cell->setText(FloatToText(km));
    // The row keeps the distance; the results re-price and re-order the rows in the order
    // chosen and refill the grid.
    row->SetHaulDistance(km, ValueSource::Road);
    results.ShowResults(false);
    form_.PageControl()->setCurrentWidget(form_.TabCalcResult());
}

bool RoutePageController::OffersDistancesTogether()
{
    BrowserControl *browser = form_.Browsers().RouteBrowser();
    if (!browser)
        return false;
    RoutePage page(*browser, RoutePageUrl(), CalcRouteUrl());
    // Set up in the same way as in FetchDistancesTogether, so the answer applies to the request
    // made there.
    page.SetMatrixUrl(CalcRouteMatrixUrl());
    return page.OffersMatrix();
}

bool RoutePageController::FetchDistancesTogether(const std::vector<int> &rows)
{
    BrowserControl *browser = form_.Browsers().RouteBrowser();
    TResultsTab &results = form_.Results();
    if (!browser || !results.ResultList() || rows.empty())
        return false;
    RoutePage page(*browser, RoutePageUrl(), CalcRouteUrl());
    page.SetMatrixUrl(CalcRouteMatrixUrl());
    CCoordinatesConvert converter;
    // Both texts are converted before any row is changed, so a conversion error leaves the table
    // as it was.
    const GeoPoint start =
        ToLatLng(converter, TextToDouble(form_.Panel().EditX()->text()), TextToDouble(form_.Panel().EditY()->text()));
    QStringList names;
    std::vector<GeoPoint> ends;
    // Builds names and ends side by side, so that index i means the same site in both. One row
    // without a site gives up the whole batch before anything is requested.
    for (int row : rows) {
        const CDisplayCalcResultData *site = results.ResultList()->At(row);
        if (!site)
            return false;
        names.append(site->GetName());
        ends.push_back(ToLatLng(converter, site->GetSiteX(), site->GetSiteY()));
    }
    // No value means that the request failed as a whole; a single site without a route comes back
    // as an empty text instead.
    const std::optional<std::vector<QString>> texts = page.RequestDistances(start, ends);
    if (!texts)
        return false;
    for (size_t i = 0; i < texts->size(); ++i) {
        if ((*texts)[i].isEmpty())
            continue; // no route to this site: it is tried alone later
        // The answers are matched by position to the names noted before the request, and the site
        // is then looked up by name, so this step does not depend on row numbers still being the
        // same.
        if (CDisplayCalcResultData *site =
                results.ResultList()->FindByName(names[static_cast<qsizetype>(i)]))
            site->SetHaulDistance(RoutePage::DistanceKm((*texts)[i]), ValueSource::Road);
    }
    // Called once after the loop, so the row order does not change while distances are still being
    // stored.
    results.ShowResults(false);
    return true;
}

void RoutePageController::ButtonApiKeyClick()
{
    ApiKeyDialog dialog(keyStore_, &form_);
    if (dialog.exec() != QDialog::Accepted)
        return;
    InstallMapsKey();
    // The page shown was made with the previous key: load it again with the new one.
    BrowserControl *browser = form_.Browsers().RouteBrowser();
    // If nothing has been loaded yet there is nothing to refresh: the first load will run the
    // script just installed.
    if (browser && !browser->LocationURL().isEmpty() && !RoutePageUrl().isEmpty())
        browser->Navigate(RoutePageUrl());
}

void RoutePageController::InstallMapsKey()
{
    // The cast gives null both when there is no route browser and when it is of another kind;
    // neither can take the script, so the key is not installed.
    auto *engine = dynamic_cast<WebEngineBrowserControl *>(form_.Browsers().RouteBrowser());
    if (!engine)
        return;
    ConfigureRouteBrowser(*engine, keyStore_.Read(), RoutePageUrl());
}

// Static and dependent on its arguments alone, so a browser can be set up this way without a
// controller or main window.
void RoutePageController::ConfigureRouteBrowser(WebEngineBrowserControl &browser,
                                                const QString &key, const QString &pageUrl)
{
    // A page loaded from a file may otherwise load nothing from the network, the map library
    // included. Only this browser, which shows nothing but the route page, is so allowed.
    browser.settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    browser.SetDocumentCreationScript(kKeyScriptName, MapsKeyScript(key, pageUrl));
}
