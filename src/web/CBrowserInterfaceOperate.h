#pragma once

#include "web/BrowserControl.h"

#include <QString>

#include <optional>

// Element-level reads and writes on the page currently loaded in one embedded browser,
// addressed by element id. Made for one user action; it does not own the browser and must not
// outlive it. Nothing is cached: every call acts on the page loaded at that moment, and none
// waits for a page to finish loading (the caller does).
//
// A missing document, a missing element, or an element that is not an input answers nothing
// (reads) or false (writes), so that the caller ends with its failure message.
class CBrowserInterfaceOperate {
public:
    explicit CBrowserInterfaceOperate(BrowserControl &browser)
        : browser_(browser) {}

    std::optional<PageElement> GetElementById(const QString &id) const;
    // The element, when it is an input element.
    std::optional<PageElement> GetInputElement(const QString &id) const;
    // The value of the input element; empty text for an empty field.
    std::optional<QString> GetInputValue(const QString &id) const;
    bool SetInputValue(const QString &id, const QString &text) const;
    // Sets the checked state of an input element (a check box).
    bool SetInputChecked(const QString &id, bool checked) const;
    // The rendered text of the whole page, lines separated by CR LF; the XML text when the page
    // shows an XML document; empty text when the document has no body.
    QString GetBodyText() const;

private:
    BrowserControl &browser_;
};
