#pragma once

#include "web/BrowserControl.h"

#include <QVariantMap>
#include <QWebEngineView>

#include <optional>

class BrowserPage;
class QWebEngineLoadingInfo;

// The embedded browser over Qt WebEngine: a view to place in a window, offering the browser
// interface. Navigation requests and server redirects raise BeforeNavigate2; a request for a
// new window raises BeforeNavigate2 with the window's address, then NewWindow2 (whose host
// must be another WebEngineBrowserControl); script close requests raise WindowClosing. Loads
// set the ready state and busy flag; NavigateComplete2 follows the load of the page, of each
// frame in it, and of a jump within the page (an address differing only after "#"). Element reads and writes run as
// scripts whose answer is awaited in a local event loop, at most ScriptBoundMs.
//
// A window that a page opens without an address (blank) is held unseen: the engine ends the
// whole process when such a window, never navigated by the program, paints a document its
// opener wrote into it (window.open('') then document.write). Its host hides its view; once
// the window's first document has loaded, the host loads that document's markup afresh as a
// page of its own (address about:blank), which the engine sets up fully, and shows the view
// only then. A window whose first load is a real address is shown as that load completes.
// The first document's load raises no NavigateComplete2; the fresh load does, as about:blank.
class WebEngineBrowserControl : public QWebEngineView, public BrowserControl {
    Q_OBJECT
public:
    // Longest wait for the answer of one element script, in milliseconds.
    static constexpr int ScriptBoundMs = 10000;

    explicit WebEngineBrowserControl(QWidget *parent = nullptr);
    ~WebEngineBrowserControl() override;

    void Navigate(const QString &url) override;
    void NavigateWhenIdle(const QString &url) override;
    void GoBack() override;
    void GoForward() override;
    QString LocationURL() const override;
    int ReadyState() const override { return readyState_; }
    bool Busy() const override { return busy_; }

    std::optional<PageElement> FindElement(const QString &id) override;
    std::optional<QString> ReadInputValue(const QString &id) override;
    bool WriteInputValue(const QString &id, const QString &text) override;
    bool WriteInputChecked(const QString &id, bool checked) override;
    std::optional<QString> ReadBodyText() override;
    void RunScript(const QString &script) override;

    void AllowRemoteContentFromLocalPage() override;
    void SetDocumentCreationScript(const QString &name, const QString &source) override;

signals:
    // A page script closed the window and no handler cancelled it.
    void WindowClosed();

private:
    bool OnNavigationRequest(const QUrl &url, bool isMainFrame);
    QWebEnginePage *OnNewWindow(const QUrl &requested);
    void OnUrlChanged(const QUrl &url);
    // Ends a navigation within the document shown: complete, and NavigateComplete2.
    void CompleteSameDocument(const QUrl &url);
    void OnCloseRequested();
    void OnLoadingChanged(const QWebEngineLoadingInfo &info);
    // Hosts a window opened blank: the view stays hidden until the window is safe to paint.
    void HoldBlankWindow();
    // The held window's first document has loaded: loads its markup afresh, then shows.
    void ReloadHeldDocument();
    // Runs an element script and answers its result object when its status is "ok".
    std::optional<QVariantMap> RunElementScript(const QString &script);

    BrowserPage *page_;
    int readyState_ = ReadyStateUninitialized;
    bool busy_ = false;
    bool navigatePending_ = false;  // Navigate asked for a load that has not started yet
    bool hostsNewWindow_ = false;   // the page holds a window that another page opened
    bool holdingBlank_ = false;     // a window opened blank, not yet safe to paint: view hidden
    bool reloadAsked_ = false;      // the held window's markup was asked for, to load it afresh
    bool reloadingHeld_ = false;    // the held window's markup is being loaded afresh
    bool freshLoadStarted_ = false; // ... and that load has started
    bool loading_ = false;          // the engine reported a load of the main frame under way
    QString idleTarget_;            // the address NavigateWhenIdle waits to load; empty: none
    QUrl shownUrl_;                 // the address last reported as shown
};
