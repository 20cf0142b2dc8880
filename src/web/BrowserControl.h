#pragma once

#include <QString>

#include <functional>
#include <optional>

// One element of the current page, found by its id.
struct PageElement {
    QString tagName;   // upper case, as the document model reports it ("INPUT", "DIV")
    QString inputType; // the type of an input element ("text", "checkbox"); empty otherwise
    bool IsInput() const { return tagName == QLatin1String("INPUT"); }
};

// An embedded web browser as the program uses it: navigation, history, load state, reads and
// writes of elements of the current page, and the events by which its owner polices
// navigation and new windows. The document operations look the page up afresh on every call
// and never wait for a page to load; they answer nothing (or false) when there is no
// document, no such element, or the element is not of the kind asked for.
class BrowserControl {
public:
    // Ready state of a page: complete when loaded (and not busy).
    static constexpr int ReadyStateUninitialized = 0;
    static constexpr int ReadyStateLoading = 1;
    static constexpr int ReadyStateComplete = 4;

    // Events. Each handler may be empty. A handler may set cancel; for a new window it may
    // instead name another control that hosts the window's content.
    std::function<void(const QString &url, bool &cancel)> BeforeNavigate2;
    std::function<void(const QString &url)> NavigateComplete2;
    std::function<void(BrowserControl *&host, bool &cancel)> NewWindow2;
    std::function<void(bool isChildWindow, bool &cancel)> WindowClosing;

    virtual ~BrowserControl() = default;

    // Loads address; an address in the javascript scheme runs its script in the current page.
    virtual void Navigate(const QString &url) = 0;
    // Asks for address as Navigate does, but the load starts only when control returns to the
    // event loop, so that the caller's work (showing the window at start-up) goes first. The
    // control is busy from the call on; a navigation asked for in the meantime replaces this
    // one. By default the same as Navigate.
    virtual void NavigateWhenIdle(const QString &url) { Navigate(url); }
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    // The address shown; empty before anything was loaded.
    virtual QString LocationURL() const = 0;
    virtual int ReadyState() const = 0;
    virtual bool Busy() const = 0;

    virtual std::optional<PageElement> FindElement(const QString &id) = 0;
    // The value of the input element with that id.
    virtual std::optional<QString> ReadInputValue(const QString &id) = 0;
    virtual bool WriteInputValue(const QString &id, const QString &text) = 0;
    virtual bool WriteInputChecked(const QString &id, bool checked) = 0;
    // The rendered text of the page body, lines separated by CR LF. A page that shows an XML
    // document gives that document's XML text. Nothing when there is no document or body.
    virtual std::optional<QString> ReadBodyText() = 0;
    // Runs script in the page shown, as the page's own code, without waiting for it: how the
    // program feeds a page of its own. Nothing happens when no page is loaded. By default the
    // script goes as a javascript: address (percent-encoded, so that every character survives).
    virtual void RunScript(const QString &script);

    // Settings of a browser that shows one page of the program's own. Each does nothing in a
    // browser that has no such setting.
    //
    // A page loaded from a file may load content from the network (a map library, tiles);
    // otherwise such a page loads nothing from there.
    virtual void AllowRemoteContentFromLocalPage() {}
    // Runs source in the main world of every document this browser loads from now on, as the
    // document is created (before the page's own scripts). A later call with the same name
    // replaces the script; an empty source removes it.
    virtual void SetDocumentCreationScript(const QString &name, const QString &source)
    {
        Q_UNUSED(name);
        Q_UNUSED(source);
    }

    // A page counts as loaded when its ready state is complete and the control is not busy.
    bool IsLoaded() const { return ReadyState() == ReadyStateComplete && !Busy(); }

protected:
    // For implementations: run the handlers and answer whether the request is cancelled.
    bool FireBeforeNavigate2(const QString &url);
    void FireNavigateComplete2(const QString &url);
    // Answers the host chosen by the handler (nullptr when none) and whether it cancelled.
    bool FireNewWindow2(BrowserControl *&host);
    bool FireWindowClosing(bool isChildWindow);
};
