#include "web/BrowserControl.h"

#include <QUrl>

// Handlers are copied before they run: a handler may replace the handlers of this control or
// end the window that owns it, so it must not run from storage it can reset.

bool BrowserControl::FireBeforeNavigate2(const QString &url)
{
    bool cancel = false;
    if (auto handler = BeforeNavigate2)
        handler(url, cancel);
    return cancel;
}

void BrowserControl::FireNavigateComplete2(const QString &url)
{
    if (auto handler = NavigateComplete2)
        handler(url);
}

bool BrowserControl::FireNewWindow2(BrowserControl *&host)
{
    bool cancel = false;
    host = nullptr;
    if (auto handler = NewWindow2)
        handler(host, cancel);
    return cancel;
}

bool BrowserControl::FireWindowClosing(bool isChildWindow)
{
    bool cancel = false;
    if (auto handler = WindowClosing)
        handler(isChildWindow, cancel);
    return cancel;
}

void BrowserControl::RunScript(const QString &script)
{
    if (!LocationURL().isEmpty())
        Navigate(QStringLiteral("javascript:") + QString::fromLatin1(QUrl::toPercentEncoding(script)));
}
