#include "webengine/BrowserPage.h"

#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {
// The console line by which a page reports that a script asked to close the window.
const QLatin1String CloseRequestReport("rabineku:window-close-requested");
} // namespace

BrowserPage::BrowserPage(QObject *parent)
    : QWebEnginePage(QWebEngineProfile::defaultProfile(), parent)
{
    QWebEngineScript closeReport;
    closeReport.setName(QStringLiteral("window-close-report"));
    closeReport.setInjectionPoint(QWebEngineScript::DocumentCreation);
    closeReport.setWorldId(QWebEngineScript::MainWorld);
    closeReport.setRunsOnSubFrames(false);
    closeReport.setSourceCode(
        QStringLiteral("window.close = function () { console.info('%1'); };").arg(CloseRequestReport));
    scripts().insert(closeReport);
}

bool BrowserPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // A server redirect continues a navigation that was already let through.
    if (type == NavigationTypeRedirect || !onNavigationRequest)
        return true;
    return !onNavigationRequest(url, isMainFrame);
}

QWebEnginePage *BrowserPage::createWindow(WebWindowType)
{
    return onNewWindow ? onNewWindow() : nullptr;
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
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}
