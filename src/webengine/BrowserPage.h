#pragma once

#include <QWebEnginePage>

#include <functional>

// The page of an embedded browser: hands navigation requests (redirects included), requests
// for a new window and loads of frames to its control, which raises the browser events for
// them.
//
// The engine lets a script close only a window that a script opened, and drops any other
// close request with a console warning; the program wants to hear of every one (its bidding
// browser goes back a page instead). So window.close of the main frame is replaced by a
// script that reports the request on the console, and the report raises
// windowCloseRequested like a close the engine allows.
//
// The engine tells of loads of the main frame only; a script run in every frame reports each
// frame's document on the console (in a world of its own, with a token the page cannot
// know), and the report calls onFrameLoaded.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    // Answers whether the navigation to url is cancelled.
    std::function<bool(const QUrl &url, bool isMainFrame)> onNavigationRequest;
    // A page asks for a new window showing requested (empty for a blank window): answers the
    // page that hosts it, or nullptr to refuse it.
    std::function<QWebEnginePage *(const QUrl &requested)> onNewWindow;
    // A frame inside the page has its new document.
    std::function<void(const QString &url)> onFrameLoaded;

    // All browsers share one profile: a page can host only a window of its own profile.
    explicit BrowserPage(QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;

private:
    void OnNewWindowRequested(QWebEngineNewWindowRequest &request);
};
