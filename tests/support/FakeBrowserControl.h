#pragma once

#include "web/BrowserControl.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// A scripted BrowserControl for tests of logic: pages are templates by address; loading one
// copies it into the current document, which the element writes then change. Navigation fires
// the events as the real control does; a test raises new-window and close requests itself.
class FakeBrowserControl : public BrowserControl {
public:
    struct Element {
        QString tagName = QStringLiteral("INPUT");
        QString inputType = QStringLiteral("text");
        QString value;
        bool checked = false;
    };
    struct Page {
        std::map<QString, Element> elements;
        std::optional<QString> body = QString(); // nothing: the document has no body
    };

    std::map<QString, Page> pages;    // an unknown address loads an empty page
    std::vector<QString> navigations; // every address asked for, cancelled or not
    std::vector<QString> scripts;     // scripts of javascript: addresses, in order
    // Runs a javascript: address's script against the current page.
    std::function<void(FakeBrowserControl &, const QString &script)> onScript;
    bool completeLoads = true; // false: a load stays busy until FinishLoad()

    void Navigate(const QString &url) override
    {
        navigations.push_back(url);
        if (FireBeforeNavigate2(url))
            return;
        if (url.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive)) {
            scripts.push_back(url.mid(11));
            if (onScript)
                onScript(*this, url.mid(11));
            return;
        }
        history_.resize(static_cast<size_t>(position_ + 1));
        history_.push_back(url);
        position_ = static_cast<int>(history_.size()) - 1;
        Load(url);
    }
    // Recorded with the scripts of javascript: addresses and run the same way.
    void RunScript(const QString &script) override
    {
        if (location_.isEmpty())
            return;
        scripts.push_back(script);
        if (onScript)
            onScript(*this, script);
    }
    void GoBack() override { Step(-1); }
    void GoForward() override { Step(+1); }
    QString LocationURL() const override { return location_; }
    int ReadyState() const override { return readyState_; }
    bool Busy() const override { return readyState_ == ReadyStateLoading; }

    std::optional<PageElement> FindElement(const QString &id) override
    {
        const Element *e = Find(id);
        if (!e)
            return std::nullopt;
        return PageElement{e->tagName, e->tagName == QLatin1String("INPUT") ? e->inputType : QString()};
    }
    std::optional<QString> ReadInputValue(const QString &id) override
    {
        const Element *e = FindInput(id);
        return e ? std::optional<QString>(e->value) : std::nullopt;
    }
    bool WriteInputValue(const QString &id, const QString &text) override
    {
        Element *e = FindInput(id);
        if (e)
            e->value = text;
        return e != nullptr;
    }
    bool WriteInputChecked(const QString &id, bool checked) override
    {
        Element *e = FindInput(id);
        if (e)
            e->checked = checked;
        return e != nullptr;
    }
    std::optional<QString> ReadBodyText() override
    {
        return location_.isEmpty() ? std::nullopt : document_.body;
    }

    // The current document, for tests that look at what was written or change the page.
    Page &Document() { return document_; }

    // Ends a load left busy (completeLoads false) and fires NavigateComplete2.
    void FinishLoad()
    {
        readyState_ = ReadyStateComplete;
        FireNavigateComplete2(location_);
    }

    // A page asks for a new window showing url: answers whether the request was cancelled.
    // A host chosen by the handler loads url.
    bool RequestNewWindow(const QString &url, BrowserControl **hostOut = nullptr)
    {
        BrowserControl *host = nullptr;
        const bool cancel = FireNewWindow2(host);
        if (hostOut)
            *hostOut = host;
        if (!cancel && host)
            host->Navigate(url);
        return cancel;
    }
    // A page opens a new window for url, reported as the real control reports it: first
    // BeforeNavigate2(url) on this control, then, unless that cancelled, NewWindow2; a host
    // chosen by the handler loads url. Answers whether the window was refused.
    bool OpenWindow(const QString &url, BrowserControl **hostOut = nullptr)
    {
        if (hostOut)
            *hostOut = nullptr;
        if (FireBeforeNavigate2(url))
            return true;
        return RequestNewWindow(url, hostOut);
    }
    // A page script asks to close the window: answers whether the closing was cancelled.
    bool RequestClose(bool isChildWindow = false) { return FireWindowClosing(isChildWindow); }

private:
    void Load(const QString &url)
    {
        location_ = url;
        const auto it = pages.find(url);
        document_ = it != pages.end() ? it->second : Page{};
        readyState_ = ReadyStateLoading;
        if (completeLoads)
            FinishLoad();
    }
    void Step(int delta)
    {
        const int target = position_ + delta;
        if (target < 0 || target >= static_cast<int>(history_.size()))
            return;
        const QString url = history_[static_cast<size_t>(target)];
        navigations.push_back(url);
        if (FireBeforeNavigate2(url))
            return;
        position_ = target;
        Load(url);
    }
    Element *Find(const QString &id)
    {
        if (location_.isEmpty())
            return nullptr;
        const auto it = document_.elements.find(id);
        return it != document_.elements.end() ? &it->second : nullptr;
    }
    Element *FindInput(const QString &id)
    {
        Element *e = Find(id);
        return e && e->tagName == QLatin1String("INPUT") ? e : nullptr;
    }

    QString location_;
    int readyState_ = ReadyStateUninitialized;
    Page document_;
    std::vector<QString> history_;
    int position_ = -1;
};
