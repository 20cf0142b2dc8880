#include "WebEngineTestSupport.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

bool WaitFor(const std::function<bool()> &condition, int boundMs)
{
    const QDeadlineTimer deadline(boundMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}
