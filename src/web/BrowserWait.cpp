#include "web/BrowserWait.h"

#include "web/BrowserControl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
// Longest stretch of one round of event processing before the condition is looked at again,
// in milliseconds.
constexpr qint64 PollStepMs = 10;

// Processes events as they arrive, sleeping in between, for one step or until the deadline.
void ProcessEventsOnce(const QDeadlineTimer &deadline)
{
    const qint64 left = deadline.remainingTime();
    const qint64 step = left < 0 || left > PollStepMs ? PollStepMs : left;
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(step), &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

bool WaitUntilLoaded(BrowserControl &browser, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    while (!browser.IsLoaded()) {
        if (deadline.hasExpired())
            return false;
        ProcessEventsOnce(deadline);
    }
    return true;
}

void WaitProcessingEvents(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        ProcessEventsOnce(deadline);
}
