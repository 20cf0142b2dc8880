#include "forms/map/MapTab.h"

#include "estimate/ResultMapData.h"
#include "forms/widgets/DesignedControls.h"
#include "platform/AppFolder.h"
#include "web/BrowserControl.h"
#include "web/CWebDataDef.h"
#include "web/WebDataDefNames.h"
#include "web/PageScripts.h"

#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
// Height of the strip above the map (px): the close button, 33 px, with 8 px above and below.
constexpr int kStripHeight = 49;
// The query item by which the page reports a click on a site: ?select=<grid row>.
const QLatin1String kSelectItem("select");
} // namespace

const QLatin1String MapTab::kPageFile("resultmap.html");

MapTab::MapTab(BrowserFactory makeBrowser, QWidget *parent)
    : QWidget(parent), makeBrowser_(std::move(makeBrowser))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A strip above the map holds the close button where the other tabs have theirs.
    auto *strip = new QWidget(this);
    strip->setFixedHeight(kStripHeight);
    buttonCloseMapTab_ = MakeButton(QStringLiteral("プログラムの終了"), strip, 8, 8, 126, 33);
    connect(buttonCloseMapTab_, &QPushButton::clicked, this, &MapTab::CloseRequested);
    layout->addWidget(strip);
}

MapTab::~MapTab()
{
    if (browser_) {
        browser_->BeforeNavigate2 = nullptr;
        browser_->NavigateComplete2 = nullptr;
    }
}

QString MapTab::PageAddress()
{
    return QUrl::fromLocalFile(AppDataFolder() + kPageFile).toString(QUrl::FullyEncoded);
}

void MapTab::Load()
{
    // The browser and its page cost an engine process and the map library: they are made when
    // the tab is first shown, not at start-up.
    loadWanted_ = true;
    if (isVisible())
        LoadPage();
}

void MapTab::LoadPage()
{
    if (!browser_) {
        if (!makeBrowser_)
            return;
        QWidget *widget = nullptr;
        browser_ = makeBrowser_(this, widget);
        if (!browser_)
            return;
        if (widget)
            layout()->addWidget(widget);
        // A page read from a file may load nothing from the network unless allowed: the map
        // needs its tiles. The page is our own and may not navigate away (OnBeforeNavigate).
        browser_->AllowRemoteContentFromLocalPage();
        browser_->BeforeNavigate2 = [this](const QString &url, bool &cancel) {
            OnBeforeNavigate(url, cancel);
        };
        browser_->NavigateComplete2 = [this](const QString &url) { OnNavigateComplete(url); };
    }
    pageReady_ = false;
    page_ = PageAddress();
    browser_->Navigate(page_);
}

void MapTab::OnBeforeNavigate(const QString &url, bool &cancel)
{
    const QUrl target(url);
    const QString document =
        target.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    // Only the page itself is shown (and scripts run in it); a click on a site comes as the
    // page's address with the row, every other address (a credit link) stays outside.
    cancel = url != page_ && !url.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive);
    if (!cancel || document != page_)
        return;
    bool ok = false;
    const int row = QUrlQuery(target).queryItemValue(kSelectItem).toInt(&ok);
    if (ok && row > 0)
        emit RowClicked(row);
}

void MapTab::OnNavigateComplete(const QString &url)
{
    if (url != page_)
        return;
    pageReady_ = true;
    SendTiles();
    if (!shown_.isEmpty())
        Call("show", {shown_});
    if (centredRow_ > 0)
        Call("select", {centredRow_});
    if (isVisible())
        Call("refresh", {});
}

void MapTab::SendTiles()
{
    const auto defs = GetWebDataDef();
    if (!defs)
        return;
    Call("setTiles", {defs->ReadValue(WebDef::SectionResultMap, WebDef::KeyTiles),
                      defs->ReadValue(WebDef::SectionResultMap, WebDef::KeyAttribution),
                      defs->ReadValue(WebDef::SectionResultMap, WebDef::KeyAttributionLink),
                      QStringLiteral("背景地図を読み込めません（ネットワーク未接続）。処分場と60km"
                                     "圏のみ表示しています。")});
}

void MapTab::ShowSites(const COutputDataManager &driver, CDisplayCalcResultList *list,
                       int selectedRow)
{
    shown_ = BuildResultMap(driver, list, selectedRow).ToVariant();
    // A new table supersedes an earlier centring; the selected row is marked in it.
    centredRow_ = 0;
    Call("show", {shown_});
}

void MapTab::CentreOnRow(int row)
{
    centredRow_ = row;
    Call("select", {row});
}

void MapTab::Call(const char *function, const QVariantList &arguments)
{
    if (!browser_ || !pageReady_)
        return; // sent when the page has loaded
    browser_->RunScript(
        QStringLiteral("RabinekuMap.%1.apply(null, %2);")
            .arg(QLatin1String(function), PageScripts::ArgumentsLiteral(arguments)));
}

void MapTab::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (loadWanted_ && !browser_)
        LoadPage();
    // The map learns its size only once shown; the last view is applied again.
    Call("refresh", {});
}
