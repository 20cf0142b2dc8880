#include "platform/Clock.h"

#include "platform/ProgramClosing.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
// Longest stretch of one round of event processing before a condition is looked at again.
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

Clock *g_installed = nullptr;
} // namespace

qint64 SystemClock::NowMs()
{
    static QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

void SystemClock::Wait(int ms)
{
    ThrowIfProgramClosing();
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        ProcessEventsOnce(deadline);
        ThrowIfProgramClosing();
    }
}

bool SystemClock::WaitUntil(const std::function<bool()> &condition, int boundMs)
{
    ThrowIfProgramClosing();
    const QDeadlineTimer deadline(boundMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        ProcessEventsOnce(deadline);
        ThrowIfProgramClosing();
    }
    return true;
}

Clock &AppClock()
{
    static SystemClock system;
    return g_installed ? *g_installed : system;
}

void SetAppClock(Clock *clock)
{
    g_installed = clock;
}
