/*
 * Builds the tab that holds the route page: a fixed-height panel of buttons above a browser made
 * by the factory passed in. The close and distance buttons only forward their clicks as signals,
 * so the work behind them is done by whoever connects to them, while the road-data button runs its
 * import dialog here. The browser may be absent, and code that takes it from the tab has to test
 * the pointer. OpenRoutePage() resolves the address from the web definitions and navigates to it.
 */
#include "forms/distances/RouteTab.h"

#include "forms/widgets/DesignedControls.h"
#include "web/BrowserControl.h"
#include "web/CWebDataDef.h"
#include "web/WebAddress.h"
#include "web/WebDataDefNames.h"

#include "forms/distances/RoadImportDialog.h"

#include <QFileDialog>
#include <QPushButton>
#include <QVBoxLayout>

RouteTab::RouteTab(const BrowserFactory &makeBrowser, boost::shared_ptr<CWebDataDef> defs,
                   QWidget *parent)
    : QWidget(parent), webDataDef_(std::move(defs))
{
    panelGoogleMap_ = new QWidget(this);
    panelGoogleMap_->setFixedHeight(91);
    buttonCloseGoogleMapTab_ = MakeButton(QStringLiteral("プログラムの終了"), panelGoogleMap_, 8, 8, 126, 33);
    buttonGetDistance_ = MakeButton(QStringLiteral("GoogleMapsサイトから距離を取得する"), panelGoogleMap_, 168, 8, 241, 33);
    MakeLabel(QStringLiteral("※GoogleMapsサイトにてルート調整をしてから上のボタンを押してください。"), panelGoogleMap_, 168, 52);
    buttonImportRoads_ = MakeButton(QStringLiteral("道路データの取り込み…"), panelGoogleMap_, 552, 8, 180, 33); // right of APIキー設定 (432..541)
    // A cancelled file choice comes back as an empty path and ends the handler. Start() comes
    // before exec() because exec() blocks until the dialog closes; the dialog lives on the stack
    // and is destroyed right after.
    connect(buttonImportRoads_, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, QStringLiteral("道路データの取り込み"), QString(),
            QStringLiteral("OSMデータ (*.osm.pbf *.osm *.osm.bz2)"));
        if (file.isEmpty())
            return;
        RoadImportDialog dialog(file, DefaultRoadDataName(file), this);
        dialog.Start();
        dialog.exec();
    });
    panelRouteBrowser_ = new QWidget(this);
    auto *inner = new QVBoxLayout(panelRouteBrowser_);
    inner->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panelGoogleMap_);
    layout->addWidget(panelRouteBrowser_, 1);
    connect(buttonCloseGoogleMapTab_, &QPushButton::clicked, this, &RouteTab::CloseRequested);
    connect(buttonGetDistance_, &QPushButton::clicked, this, &RouteTab::DistanceRequested);
    // The tab is already laid out and connected here, so without a factory it still works as a
    // bare panel with a null routeBrowser_.
    if (!makeBrowser)
        return;
    QWidget *widget = nullptr;
    // The factory hands back the control and, through its second argument, the widget to lay out;
    // either may stay null.
    routeBrowser_ = makeBrowser(panelRouteBrowser_, widget);
    if (widget)
        inner->addWidget(widget);
}

void RouteTab::OpenRoutePage()
{
    if (routeBrowser_ && webDataDef_) {
        const QString address =
            ResolveWebAddressOrWarn(webDataDef_->ReadValue(WebDef::SectionURL, WebDef::KeyGoogleMaps));
        if (!address.isEmpty())
            routeBrowser_->Navigate(address);
    }
    // Set whether or not anything was navigated to, so it records that opening was asked for, not
    // that a page arrived.
    routePageLoaded_ = true;
}
