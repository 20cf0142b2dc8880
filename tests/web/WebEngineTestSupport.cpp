#include "WebEngineTestSupport.h"

#include "platform/Clock.h"
#include "webengine/WebEngineBrowserControl.h"

#include <QWebEnginePage>
#include <QWebEngineScript>

bool WaitFor(const std::function<bool()> &condition, int boundMs)
{
    // Real time even where a test installed a virtual clock for the program's own waits.
    SystemClock clock;
    return clock.WaitUntil(condition, boundMs);
}

QVariant Evaluate(WebEngineBrowserControl &browser, const QString &expression)
{
    QVariant value;
    bool done = false;
    browser.page()->runJavaScript(expression, QWebEngineScript::MainWorld, [&](const QVariant &v) {
        value = v;
        done = true;
    });
    WaitFor([&] { return done; }, 10000);
    return value;
}
