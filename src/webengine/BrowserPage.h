#pragma once

#include <QWebEnginePage>

#include <functional>

// The page of an embedded browser: hands navigation requests and new-window requests to its
// control, which raises the browser events for them.
//
// The engine lets a script close only a window that a script opened, and drops any other
// close request with a console warning; the program wants to hear of every one (its bidding
// browser goes back a page instead). So window.close of the main frame is replaced by a
// script that reports the request on the console, and the report raises
// windowCloseRequested like a close the engine allows.
class BrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    // Answers whether the navigation to url is cancelled.
    std::function<bool(const QUrl &url, bool isMainFrame)> onNavigationRequest;
    // Answers the page that hosts a new window, or nullptr to refuse it.
    std::function<QWebEnginePage *()> onNewWindow;

    // All browsers share one profile: a page can host only a window of its own profile.
    explicit BrowserPage(QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
};
