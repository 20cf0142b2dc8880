/*
 * Places two embedded browsers in the window, one on the main tab and one on the route tab, and
 * opens in them the pages named by the web definitions. Both come from the factory behind
 * MakeBrowser(), which has to be filled before a pane is constructed. The constructor makes each
 * panel before its browser, because the browser's widget goes into the panel's layout. Start and
 * route addresses pass through ResolveWebAddressOrWarn, and an empty result means no navigation.
 */
#include "forms/browser/TBrowserPane.h"

#include "forms/browser/NyusatsuBrowser.h"
#include "forms/widgets/DesignedControls.h"
#include "platform/AppFolder.h"
#include "platform/MessageService.h"
#include "platform/StartupTrace.h"
#include "web/BrowserControl.h"
#include "web/CWebDataDef.h"
#include "web/WebDataDefNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

TBrowserPane::BrowserFactory &TBrowserPane::MakeBrowser()
{
    // One factory shared by all panes; callers assign through the returned reference, and until
    // then it is an empty std::function.
    static BrowserFactory factory;
    return factory;
}

QString TBrowserPane::ResolveWebAddress(const QString &value)
{
    // An empty value comes back as it is. "About:blank" passes unchanged because case is ignored,
    // while "map/index.html" goes on to the folder check.
    if (value.isEmpty() || value.contains(QLatin1String("://"))
        || value.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive)
        || value.startsWith(QLatin1String("about:"), Qt::CaseInsensitive))
        return value;
    // A value without scheme names a file of the program's own folder, and only there: a
    // setting such as "../../etc/passwd" must not make the program show a file elsewhere.
    QString path;
    if (!ResolveInsideAppFolder(value, path))
        return QString();
    return QUrl::fromLocalFile(path).toString();
}

QString TBrowserPane::ResolveWebAddressOrWarn(const QString &value)
{
    const QString address = ResolveWebAddress(value);
    // An unset value and a refused one both give an empty address; just the refused one deserves a
    // warning.
    if (address.isEmpty() && !value.isEmpty())
        ShowWarning(ExecutableFileName(),
                    QStringLiteral("Web定義の値 \"%1\" はプログラムのフォルダの外を指すため開きません。").arg(value));
    return address;
}

TBrowserPane::TBrowserPane(QWidget *mainTab, int leftMargin, QWidget *routeTab, QObject *parent)
    : QObject(parent)
{
    labelAttention_ = MakeLabel(QString(), mainTab, 556, 8, 529, 33);
    MakeRed(labelAttention_);
    // The bidding-information browser fills the right side below the attention text.
    panelBrowser_ = new QWidget(mainTab);
    auto *layout = new QVBoxLayout(panelBrowser_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tabLayout = new QGridLayout(mainTab);
    // The top margin of 45 clears the attention label, which starts at 8 and is 33 high, so ends
    // at 41.
    tabLayout->setContentsMargins(leftMargin, 45, 4, 4);
    tabLayout->addWidget(panelBrowser_, 0, 0);
    // Must precede the connects and CreateBrowsers(): it creates the two buttons and the panel
    // that receives the route browser.
    CreateRouteTab(routeTab);
    connect(buttonCloseGoogleMapTab_, &QPushButton::clicked, this, &TBrowserPane::CloseRequested);
    connect(buttonGetDistance_, &QPushButton::clicked, this, &TBrowserPane::DistanceRequested);
    CreateBrowsers();
    StartupTrace::Step("browsers made (engine started)");
    if (biddingBrowser_) {
        // The main window owns the popups and takes the focus from banner links.
        nyusatsu_ = std::make_unique<NyusatsuBrowser>(*mainTab->window(), *biddingBrowser_,
                                                      LastClickedURL, LastMapKind, MakeBrowser());
        nyusatsu_->CreateButtons(mainTab, leftMargin + 3, 12);
    }
    webDataDef_ = GetWebDataDef(WebDataDefPath());
    StartupTrace::Step("web definitions read");
}

TBrowserPane::~TBrowserPane()
{
    // The popup first, then the rules that listen to the browser.
    nyusatsu_.reset();
}

void TBrowserPane::CreateRouteTab(QWidget *routeTab)
{
    panelGoogleMap_ = new QWidget(routeTab);
    panelGoogleMap_->setFixedHeight(91);
    buttonCloseGoogleMapTab_ = MakeButton(QStringLiteral("プログラムの終了"), panelGoogleMap_, 8, 8, 126, 33);
    buttonGetDistance_ = MakeButton(QStringLiteral("GoogleMapsサイトから距離を取得する"), panelGoogleMap_, 168, 8, 241, 33);
    MakeLabel(QStringLiteral("※GoogleMapsサイトにてルート調整をしてから上のボタンを押してください。"), panelGoogleMap_, 168, 52);
    panelRouteBrowser_ = new QWidget(routeTab);
    // Stays empty until CreateBrowsers() adds the route browser's widget through
    // panelRouteBrowser_->layout().
    auto *inner = new QVBoxLayout(panelRouteBrowser_);
    inner->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(routeTab);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panelGoogleMap_);
    // The bar above has a fixed height, so the browser takes the rest: in a tab 691 pixels high it
    // gets 600.
    layout->addWidget(panelRouteBrowser_, 1);
}

void TBrowserPane::CreateBrowsers()
{
    // Calling an empty std::function would throw; returning here leaves both browser pointers
    // null, which the opening methods test for.
    if (!MakeBrowser())
        return;
    QWidget *biddingWidget = nullptr;
    QWidget *routeWidget = nullptr;
    biddingBrowser_ = MakeBrowser()(panelBrowser_, biddingWidget);
    routeBrowser_ = MakeBrowser()(panelRouteBrowser_, routeWidget);
    if (biddingWidget)
        panelBrowser_->layout()->addWidget(biddingWidget);
    if (routeWidget)
        panelRouteBrowser_->layout()->addWidget(routeWidget);
}

void TBrowserPane::Load()
{
    labelAttention_->setText(QStringLiteral("[座標取得]ボタンは、MieClickMapsの地図が\n完全に表示されてからクリックしてください。"));
}

void TBrowserPane::OpenStartPage()
{
    if (!biddingBrowser_ || !webDataDef_)
        return;
    const QString address = ResolveWebAddressOrWarn(webDataDef_->ReadValue(WebDef::SectionURL, WebDef::KeyHome));
    if (!address.isEmpty())
        biddingBrowser_->Navigate(address);
}

void TBrowserPane::OpenRoutePage()
{
    if (routeBrowser_ && webDataDef_) {
        const QString address =
            ResolveWebAddressOrWarn(webDataDef_->ReadValue(WebDef::SectionURL, WebDef::KeyGoogleMaps));
        if (!address.isEmpty())
            routeBrowser_->Navigate(address);
    }
    // Set on every path, also without a browser or an address, so it tells that this method has
    // run, not that a page arrived.
    routePageLoaded_ = true;
}

void TBrowserPane::ClosePopup()
{
    if (nyusatsu_)
        nyusatsu_->ClosePopup();
}
