/*
 * Forwards element reads and writes to the browser, and itself only filters out elements of the
 * wrong kind and replaces absent body text.
 */
#include "web/CBrowserInterfaceOperate.h"

std::optional<PageElement> CBrowserInterfaceOperate::GetElementById(const QString &id) const
{
    return browser_.FindElement(id);
}

std::optional<PageElement> CBrowserInterfaceOperate::GetInputElement(const QString &id) const
{
    std::optional<PageElement> element = browser_.FindElement(id);
    // An element of another kind is answered as if it were absent.
    if (element && !element->IsInput())
        element.reset();
    return element;
}

std::optional<QString> CBrowserInterfaceOperate::GetInputValue(const QString &id) const
{
    return browser_.ReadInputValue(id);
}

bool CBrowserInterfaceOperate::SetInputValue(const QString &id, const QString &text) const
{
    return browser_.WriteInputValue(id, text);
}

bool CBrowserInterfaceOperate::SetInputChecked(const QString &id, bool checked) const
{
    return browser_.WriteInputChecked(id, checked);
}

QString CBrowserInterfaceOperate::GetBodyText() const
{
    // Callers cannot tell a missing body from an empty one here.
    return browser_.ReadBodyText().value_or(QString());
}
