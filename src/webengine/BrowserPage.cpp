#include "webengine/BrowserPage.h"

#include "webengine/BrowserEngineSetup.h"

#include <QUuid>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
// The console line by which a page reports that a script asked to close the window.
const QLatin1String CloseRequestReport("rabineku:window-close-requested");

// The prefix of the console line by which a frame reports its document: fixed for the run,
// unknown to pages, which therefore cannot fake a frame load.
const QString &FrameLoadReport()
{
    static const QString report = QStringLiteral("rabineku:frame-loaded:") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char(':');
    return report;
}
} // namespace

BrowserPage::BrowserPage(QObject *parent)
    : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent)
{
    ApplyBrowserLanguage(*this);

    QWebEngineScript closeReport;
    closeReport.setName(QStringLiteral("window-close-report"));
    closeReport.setInjectionPoint(QWebEngineScript::DocumentCreation);
    closeReport.setWorldId(QWebEngineScript::MainWorld);
    closeReport.setRunsOnSubFrames(false);
    closeReport.setSourceCode(
        QStringLiteral("window.close = function () { console.info('%1'); };").arg(CloseRequestReport));
    scripts().insert(closeReport);

    QWebEngineScript frameReport;
    frameReport.setName(QStringLiteral("frame-load-report"));
    frameReport.setInjectionPoint(QWebEngineScript::DocumentCreation);
    frameReport.setWorldId(QWebEngineScript::ApplicationWorld);
    frameReport.setRunsOnSubFrames(true);
    frameReport.setSourceCode(
        QStringLiteral("if (window !== window.top) console.info('%1' + location.href);")
            .arg(FrameLoadReport()));
    scripts().insert(frameReport);

    connect(this, &QWebEnginePage::newWindowRequested, this, &BrowserPage::OnNewWindowRequested);
}

bool BrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    // Every request is asked about, a server redirect too: a redirect can lead to an address
    // the rules refuse.
    if (!onNavigationRequest)
        return true;
    return !onNavigationRequest(url, isMainFrame);
}

void BrowserPage::OnNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    QWebEnginePage *host = onNewWindow ? onNewWindow(request.requestedUrl()) : nullptr;
    if (host)
        request.openIn(host);
}

QWebEnginePage *BrowserPage::createWindow(WebWindowType)
{
    // Reached only for a request the handler above did not place: the window is refused.
    return nullptr;
}

void BrowserPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                           const QString &message, int lineNumber,
                                           const QString &sourceID)
{
    if (message == CloseRequestReport) {
        // Queued: the handlers may end this page's window, which must not happen inside the
        // engine's call.
        QMetaObject::invokeMethod(
            this, [this] { emit windowCloseRequested(); }, Qt::QueuedConnection);
        return;
    }
    if (message.startsWith(FrameLoadReport())) {
        const QString url = message.mid(FrameLoadReport().size());
        QMetaObject::invokeMethod(
            this, [this, url] { if (onFrameLoaded) onFrameLoaded(url); }, Qt::QueuedConnection);
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}
