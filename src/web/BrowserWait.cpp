/*
 * Hands both waits to the application clock, passing the load test as a condition.
 */
#include "web/BrowserWait.h"

#include "platform/Clock.h"
#include "web/BrowserControl.h"

bool WaitUntilLoaded(BrowserControl &browser, int boundMs)
{
    return AppClock().WaitUntil([&browser] { return browser.IsLoaded(); }, boundMs);
}

void WaitProcessingEvents(int ms)
{
    AppClock().Wait(ms);
}
