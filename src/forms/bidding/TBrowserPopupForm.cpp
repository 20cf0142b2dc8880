/*
 * Joins a top-level window, an embedded browser and the popup rules into one popup. The
 * constructor settles the browser first and makes the rules last; the rules then drive the window
 * through ShowPopup, HidePopup and ResizePopup. A requested outer size is remembered in
 * outerSize_, because the frame may be unknown until the window has been shown.
 */
#include "forms/bidding/TBrowserPopupForm.h"

#include <QCloseEvent>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
// A browser that shows nothing: the popup of a program built without a browser engine.
class NoBrowser : public BrowserControl {
public:
    // Calls are accepted without effect, and reads and writes report failure, so code using the
    // browser needs no null check.
    void Navigate(const QString &) override {}
    void GoBack() override {}
    void GoForward() override {}
    QString LocationURL() const override { return {}; }
    int ReadyState() const override { return ReadyStateUninitialized; }
    bool Busy() const override { return false; }
    std::optional<PageElement> FindElement(const QString &) override { return std::nullopt; }
    std::optional<QString> ReadInputValue(const QString &) override { return std::nullopt; }
    bool WriteInputValue(const QString &, const QString &) override { return false; }
    bool WriteInputChecked(const QString &, bool) override { return false; }
    std::optional<QString> ReadBodyText() override { return std::nullopt; }
};
} // namespace

TBrowserPopupForm::TBrowserPopupForm(QWidget *owner, bool openedByPopup,
                                     BrowserControl &mainBrowser, BrowserFactory makeBrowser)
    : QWidget(owner, Qt::Window)
{
    setWindowTitle(QStringLiteral("zaz\u3000入札情報サービス"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Calling an empty std::function would throw, so a missing factory is treated like one that
    // makes no browser.
    if (makeBrowser)
        browser_ = makeBrowser(this, BrowserWidget);
    if (!browser_) {
        ownBrowser_ = std::make_unique<NoBrowser>();
        browser_ = ownBrowser_.get();
    }
    if (BrowserWidget)
        layout->addWidget(BrowserWidget, 1);
    else
        layout->addStretch(1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);
    resize(kClientWidth, kClientHeight);
    if (!openedByPopup)
        centreOn_ = owner;
    // Made last, since the rules receive this window and Browser() dereferences browser_. Child
    // popups get the same main browser and factory, but true for openedByPopup, so they are not
    // centred.
    rules_ = std::make_unique<BrowserPopupRules>(
        *this, mainBrowser, [this, &mainBrowser, makeBrowser]() -> std::unique_ptr<PopupWindow> {
            return std::make_unique<TBrowserPopupForm>(this, true, mainBrowser, makeBrowser);
        });
}

TBrowserPopupForm::~TBrowserPopupForm()
{
    // The child popups and the handlers go before the browser they listen to.
    rules_.reset();
}

void TBrowserPopupForm::ShowPopup()
{
    // Read before show(), which makes the window visible. A popup already on screen is not centred
    // again and keeps its place.
    const bool appearing = !isVisible();
    if (appearing)
        CentreOnMainWindow();
    show();
    if (outerSize_)
        ApplyOuterSize();
    if (appearing)
        CentreOnMainWindow(); // again, with the window frame now known
    FormShow();
}

void TBrowserPopupForm::CentreOnMainWindow()
{
    // Null for a popup opened by a popup, and also once the owner is destroyed, since QPointer
    // clears itself.
    if (!centreOn_)
        return;
    QRect placed(QPoint(), frameGeometry().size());
    placed.moveCenter(centreOn_->frameGeometry().center());
    move(placed.topLeft());
}

void TBrowserPopupForm::FormShow()
{
    raise();
    activateWindow();
}

void TBrowserPopupForm::HidePopup()
{
    // hide() sends no close event, so FormClose does not run on this path.
    hide();
}

void TBrowserPopupForm::ResizePopup(int outerWidth, int outerHeight)
{
    outerSize_ = QSize(outerWidth, outerHeight);
    ApplyOuterSize();
}

void TBrowserPopupForm::ApplyOuterSize()
{
    // resize() takes the client size, so the frame is subtracted: 800 x 600 asked for with a 16 x
    // 39 frame gives 784 x 561. Both callers make sure outerSize_ is set.
    const QSize frame = frameGeometry().size() - geometry().size();
    resize(outerSize_->width() - frame.width(), outerSize_->height() - frame.height());
}

void TBrowserPopupForm::closeEvent(QCloseEvent *event)
{
    // The user closes the window: it is hidden, its child popup ends.
    rules_->FormClose();
    event->accept();
}
