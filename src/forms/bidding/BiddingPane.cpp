#include "forms/bidding/BiddingPane.h"

#include "forms/bidding/NyusatsuBrowser.h"
#include "forms/widgets/DesignedControls.h"
#include "web/BrowserControl.h"
#include "web/CWebDataDef.h"
#include "web/WebAddress.h"
#include "web/WebDataDefNames.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

BiddingPane::BiddingPane(QWidget *mainTab, int leftMargin, const BrowserFactory &makeBrowser,
                         boost::shared_ptr<CWebDataDef> defs, QObject *parent)
    : QObject(parent), webDataDef_(std::move(defs))
{
    labelAttention_ = MakeLabel(QString(), mainTab, 556, 8, 529, 33);
    MakeRed(labelAttention_);
    // The bidding-information browser fills the right side below the attention text.
    panelBrowser_ = new QWidget(mainTab);
    auto *layout = new QVBoxLayout(panelBrowser_);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tabLayout = new QGridLayout(mainTab);
    tabLayout->setContentsMargins(leftMargin, 45, 4, 4);
    tabLayout->addWidget(panelBrowser_, 0, 0);
    if (!makeBrowser)
        return;
    QWidget *widget = nullptr;
    biddingBrowser_ = makeBrowser(panelBrowser_, widget);
    if (widget)
        layout->addWidget(widget);
    if (biddingBrowser_) {
        // The main window owns the popups and takes the focus from banner links.
        nyusatsu_ = std::make_unique<NyusatsuBrowser>(*mainTab->window(), *biddingBrowser_,
                                                      lastClickedURL_, lastMapKind_, makeBrowser);
        nyusatsu_->CreateButtons(mainTab, leftMargin + 3, 12);
    }
}

BiddingPane::~BiddingPane()
{
    // The popup first, then the rules that listen to the browser.
    nyusatsu_.reset();
}

void BiddingPane::Load()
{
    labelAttention_->setText(QStringLiteral("[座標取得]ボタンは、MieClickMapsの地図が\n完全に表示されてからクリックしてください。"));
    // As wide as its two lines, so that it stays whole on a narrow window.
    labelAttention_->resize(labelAttention_->sizeHint().width(), labelAttention_->height());
}

QString BiddingPane::StartPageAddress() const
{
    if (!biddingBrowser_ || !webDataDef_)
        return QString();
    return ResolveWebAddressOrWarn(webDataDef_->ReadValue(WebDef::SectionURL, WebDef::KeyHome));
}

void BiddingPane::OpenStartPage()
{
    if (const QString address = StartPageAddress(); !address.isEmpty())
        biddingBrowser_->Navigate(address);
}

void BiddingPane::OpenStartPageWhenIdle()
{
    if (const QString address = StartPageAddress(); !address.isEmpty())
        biddingBrowser_->NavigateWhenIdle(address);
}

void BiddingPane::ClosePopup()
{
    if (nyusatsu_)
        nyusatsu_->ClosePopup();
}
