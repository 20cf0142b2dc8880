#include "webengine/WebEngineBrowserControl.h"

#include "webengine/BrowserPage.h"
#include "platform/StartupTrace.h"
#include "web/PageScripts.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include <memory>

namespace {
const QLatin1String JavascriptScheme("javascript:");

// Chromium's code for a load that was given up (cancelled or replaced by another).
constexpr int AbortedErrorCode = -3;

// Lines of rendered text as the document model of the original platform gives them: CR LF.
QString WithCrLf(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}
} // namespace

WebEngineBrowserControl::WebEngineBrowserControl(QWidget *parent)
    : QWebEngineView(parent), page_(new BrowserPage(this))
{
    setPage(page_);
    page_->onNavigationRequest = [this](const QUrl &url, bool isMainFrame) {
        return OnNavigationRequest(url, isMainFrame);
    };
    page_->onNewWindow = [this](const QUrl &requested) { return OnNewWindow(requested); };
    page_->onFrameLoaded = [this](const QString &url) { FireNavigateComplete2(url); };
    connect(page_, &QWebEnginePage::urlChanged, this, &WebEngineBrowserControl::OnUrlChanged);
    connect(page_, &QWebEnginePage::windowCloseRequested, this,
            &WebEngineBrowserControl::OnCloseRequested);
    connect(page_, &QWebEnginePage::loadingChanged, this,
            &WebEngineBrowserControl::OnLoadingChanged);
}

WebEngineBrowserControl::~WebEngineBrowserControl()
{
    // The page outlives this part of the object; it must not call back into it.
    page_->onNavigationRequest = nullptr;
    page_->onNewWindow = nullptr;
    page_->onFrameLoaded = nullptr;
    disconnect(page_, nullptr, this, nullptr);
}

void WebEngineBrowserControl::Navigate(const QString &url)
{
    idleTarget_.clear(); // a load still waiting for the event loop is replaced
    if (url.startsWith(JavascriptScheme, Qt::CaseInsensitive)) {
        // A script address runs in the page shown; it loads nothing.
        if (FireBeforeNavigate2(url))
            return;
        const QString script = QUrl::fromPercentEncoding(url.mid(JavascriptScheme.size()).toUtf8());
        page_->runJavaScript(script, QWebEngineScript::MainWorld);
        return;
    }
    const QUrl target = QUrl::fromUserInput(url);
    if (!target.isValid())
        return;
    // Busy at once, so that a wait begun right after this call waits for the new page.
    navigatePending_ = true;
    readyState_ = ReadyStateLoading;
    busy_ = true;
    page_->load(target);
    if (navigatePending_ && target.hasFragment() && target == page_->url()) {
        // A jump to the fragment already shown changes no address: nothing will report it.
        QPointer<WebEngineBrowserControl> self(this);
        QMetaObject::invokeMethod(
            this, [self, target] {
                if (self && self->navigatePending_ && !self->loading_ && self->page_->url() == target)
                    self->CompleteSameDocument(target);
            },
            Qt::QueuedConnection);
    }
}

void WebEngineBrowserControl::NavigateWhenIdle(const QString &url)
{
    // A script address loads nothing and runs in the page shown now.
    if (url.isEmpty() || url.startsWith(JavascriptScheme, Qt::CaseInsensitive)) {
        Navigate(url);
        return;
    }
    // Busy at once, as for Navigate; the engine's work for the page (a renderer process to
    // start, the page to parse) begins only once the caller has returned to the event loop.
    navigatePending_ = true;
    readyState_ = ReadyStateLoading;
    busy_ = true;
    idleTarget_ = url;
    QTimer::singleShot(0, this, [this] {
        if (idleTarget_.isEmpty())
            return;                         // replaced by a navigation in the meantime
        const QString target = idleTarget_; // Navigate clears it
        Navigate(target);
    });
}

void WebEngineBrowserControl::GoBack()
{
    if (page_->history()->canGoBack())
        page_->history()->back();
}

void WebEngineBrowserControl::GoForward()
{
    if (page_->history()->canGoForward())
        page_->history()->forward();
}

QString WebEngineBrowserControl::LocationURL() const
{
    return page_->url().toString(QUrl::FullyEncoded);
}

bool WebEngineBrowserControl::OnNavigationRequest(const QUrl &url, bool isMainFrame)
{
    if (reloadingHeld_ && isMainFrame)
        return false; // the program's own load of a held window's markup: no page navigation
    QPointer<WebEngineBrowserControl> self(this);
    const bool cancel = FireBeforeNavigate2(url.toString(QUrl::FullyEncoded));
    if (self && cancel && isMainFrame && navigatePending_) {
        // The load asked for will not happen: the page shown stays as it was.
        navigatePending_ = false;
        readyState_ = LocationURL().isEmpty() ? ReadyStateUninitialized : ReadyStateComplete;
        busy_ = false;
    }
    return cancel;
}

QWebEnginePage *WebEngineBrowserControl::OnNewWindow(const QUrl &requested)
{
    // The link just followed is the window's address: it is asked about on this control
    // first, as every navigation is, so the handlers know which link wants the window.
    QPointer<WebEngineBrowserControl> self(this);
    // A window opened without an address comes as Chromium's placeholder for none
    // (about:blank#blocked); one opened as about:blank is just as blank.
    const bool blank = requested.isEmpty() || requested.adjusted(QUrl::RemoveFragment) == QUrl(QStringLiteral("about:blank"));
    const QString url = blank ? QStringLiteral("about:blank") : requested.toString(QUrl::FullyEncoded);
    if (FireBeforeNavigate2(url) || !self)
        return nullptr;
    BrowserControl *host = nullptr;
    const bool cancel = FireNewWindow2(host);
    if (!self || cancel || !host)
        return nullptr; // without a host there is nowhere to show the window
    auto *engineHost = dynamic_cast<WebEngineBrowserControl *>(host);
    if (!engineHost || engineHost == this)
        return nullptr;
    engineHost->hostsNewWindow_ = true;
    if (blank)
        engineHost->HoldBlankWindow();
    return engineHost->page_;
}

void WebEngineBrowserControl::OnCloseRequested()
{
    QPointer<WebEngineBrowserControl> self(this);
    const bool cancel = FireWindowClosing(hostsNewWindow_);
    if (self && !cancel)
        emit WindowClosed();
}

void WebEngineBrowserControl::OnUrlChanged(const QUrl &url)
{
    const QUrl previous = shownUrl_;
    shownUrl_ = url;
    // A jump within the document shown (only the part after "#" changes) loads nothing, and
    // the engine reports no load for it: it completes here.
    if (!loading_ && url.hasFragment() && !previous.isEmpty() && url.adjusted(QUrl::RemoveFragment) == previous.adjusted(QUrl::RemoveFragment))
        CompleteSameDocument(url);
}

void WebEngineBrowserControl::CompleteSameDocument(const QUrl &url)
{
    navigatePending_ = false;
    readyState_ = ReadyStateComplete;
    busy_ = false;
    FireNavigateComplete2(url.toString(QUrl::FullyEncoded));
}

void WebEngineBrowserControl::OnLoadingChanged(const QWebEngineLoadingInfo &info)
{
    loading_ = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        if (reloadingHeld_)
            freshLoadStarted_ = true;
        navigatePending_ = false;
        readyState_ = ReadyStateLoading;
        busy_ = true;
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        navigatePending_ = false;
        readyState_ = ReadyStateComplete;
        busy_ = false;
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        if (holdingBlank_) {
            const QString url = info.url().toString();
            const bool blankDocument = url.isEmpty() || url.startsWith(QLatin1String("about:blank"));
            if (blankDocument && !(reloadingHeld_ && freshLoadStarted_)) {
                // The window's own blank document (the engine may report it more than once):
                // loaded afresh, unseen; the fresh load completes it.
                if (!reloadAsked_)
                    ReloadHeldDocument();
                return;
            }
            // The fresh load, or a first load of a real address: the engine has set the page
            // up, and the window may paint.
            holdingBlank_ = false;
            reloadAsked_ = false;
            reloadingHeld_ = false;
            freshLoadStarted_ = false;
            show();
        }
        if (StartupTrace::Enabled()) // the address text only when someone reads it
            StartupTrace::Step("page loaded", info.url().toString());
        navigatePending_ = false;
        readyState_ = ReadyStateComplete;
        busy_ = false;
        // A load given up for another is no completed navigation; an error page is.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus || info.errorCode() != AbortedErrorCode)
            FireNavigateComplete2(info.url().toString(QUrl::FullyEncoded));
        return;
    }
}

void WebEngineBrowserControl::HoldBlankWindow()
{
    holdingBlank_ = true;
    // Explicitly hidden: showing the window that holds the view does not show the view.
    hide();
}

void WebEngineBrowserControl::ReloadHeldDocument()
{
    reloadAsked_ = true;
    QPointer<WebEngineBrowserControl> self(this);
    page_->toHtml([self](const QString &html) {
        if (!self || !self->reloadAsked_ || self->reloadingHeld_)
            return; // shown meanwhile by a load of a real address, or already loading
        self->reloadingHeld_ = true;
        self->page_->setHtml(html, QUrl(QStringLiteral("about:blank")));
    });
}

std::optional<QVariantMap> WebEngineBrowserControl::RunElementScript(const QString &script)
{
    if (LocationURL().isEmpty())
        return std::nullopt; // nothing loaded: no document
    // The answer may come after this wait gave up; it then lands in the shared state only.
    auto answer = std::make_shared<std::optional<QVariant>>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    page_->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                         [answer, waiting](const QVariant &result) {
                             *answer = result;
                             if (waiting)
                                 waiting->quit();
                         });
    if (!*answer) {
        QTimer::singleShot(ScriptBoundMs, &loop, &QEventLoop::quit);
        connect(page_, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (!*answer)
        return std::nullopt;
    const QVariantMap result = answer->value().toMap();
    if (result.value(QStringLiteral("s")).toString() != QLatin1String("ok"))
        return std::nullopt;
    return result;
}

std::optional<PageElement> WebEngineBrowserControl::FindElement(const QString &id)
{
    const auto result = RunElementScript(PageScripts::FindElement(id));
    if (!result)
        return std::nullopt;
    return PageElement{result->value(QStringLiteral("tag")).toString(),
                       result->value(QStringLiteral("type")).toString()};
}

std::optional<QString> WebEngineBrowserControl::ReadInputValue(const QString &id)
{
    const auto result = RunElementScript(PageScripts::ReadInputValue(id));
    if (!result)
        return std::nullopt;
    return result->value(QStringLiteral("v")).toString();
}

bool WebEngineBrowserControl::WriteInputValue(const QString &id, const QString &text)
{
    return RunElementScript(PageScripts::WriteInputValue(id, text)).has_value();
}

bool WebEngineBrowserControl::WriteInputChecked(const QString &id, bool checked)
{
    return RunElementScript(PageScripts::WriteInputChecked(id, checked)).has_value();
}

std::optional<QString> WebEngineBrowserControl::ReadBodyText()
{
    const auto result = RunElementScript(PageScripts::ReadBodyText());
    if (!result)
        return std::nullopt;
    const QString text = result->value(QStringLiteral("v")).toString();
    return result->value(QStringLiteral("xml")).toBool() ? text : WithCrLf(text);
}

void WebEngineBrowserControl::RunScript(const QString &script)
{
    if (!LocationURL().isEmpty())
        page_->runJavaScript(script, QWebEngineScript::MainWorld);
}

void WebEngineBrowserControl::AllowRemoteContentFromLocalPage()
{
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
}

void WebEngineBrowserControl::SetDocumentCreationScript(const QString &name, const QString &source)
{
    QWebEngineScriptCollection &scripts = page_->scripts();
    for (const QWebEngineScript &old : scripts.find(name))
        scripts.remove(old);
    if (source.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(source);
    scripts.insert(script);
}
