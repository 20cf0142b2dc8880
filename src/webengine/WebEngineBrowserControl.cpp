#include "webengine/WebEngineBrowserControl.h"

#include "webengine/BrowserPage.h"
#include "webengine/PageScripts.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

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
    page_->onNewWindow = [this] { return OnNewWindow(); };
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
    disconnect(page_, nullptr, this, nullptr);
}

void WebEngineBrowserControl::Navigate(const QString &url)
{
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

QWebEnginePage *WebEngineBrowserControl::OnNewWindow()
{
    BrowserControl *host = nullptr;
    QPointer<WebEngineBrowserControl> self(this);
    const bool cancel = FireNewWindow2(host);
    if (!self || cancel || !host)
        return nullptr; // without a host there is nowhere to show the window
    auto *engineHost = dynamic_cast<WebEngineBrowserControl *>(host);
    if (!engineHost || engineHost == this)
        return nullptr;
    engineHost->hostsNewWindow_ = true;
    return engineHost->page_;
}

void WebEngineBrowserControl::OnCloseRequested()
{
    QPointer<WebEngineBrowserControl> self(this);
    const bool cancel = FireWindowClosing(hostsNewWindow_);
    if (self && !cancel)
        emit WindowClosed();
}

void WebEngineBrowserControl::OnLoadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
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
        navigatePending_ = false;
        readyState_ = ReadyStateComplete;
        busy_ = false;
        // A load given up for another is no completed navigation; an error page is.
        if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
            || info.errorCode() != AbortedErrorCode)
            FireNavigateComplete2(info.url().toString(QUrl::FullyEncoded));
        return;
    }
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
