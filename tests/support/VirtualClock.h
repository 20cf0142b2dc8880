#pragma once

#include "platform/Clock.h"
#include "platform/ProgramClosing.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <vector>

// A clock whose time passes only when the program waits. Pauses (Wait) are recorded and
// cost no real time beyond one round of event processing; a bounded wait (WaitUntil) lets
// real events arrive, each poll step counting as stepMs of virtual time, so that a bound of
// 30 s that runs out costs a fraction of a second. Once the program is closing, its waits
// throw ProgramClosing as the system clock's do. Installed for its lifetime.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(qint64 stepMs = 100)
        : m_stepMs(stepMs), m_previous(&AppClock())
    {
        SetAppClock(this);
    }
    ~VirtualClock() override { SetAppClock(m_previous == this ? nullptr : m_previous); }
    VirtualClock(const VirtualClock &) = delete;
    VirtualClock &operator=(const VirtualClock &) = delete;

    qint64 NowMs() override { return m_now; }

    void Wait(int ms) override
    {
        ThrowIfProgramClosing();
        waits.push_back(ms);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        m_now += ms;
        ThrowIfProgramClosing();
    }

    bool WaitUntil(const std::function<bool()> &condition, int boundMs) override
    {
        ThrowIfProgramClosing();
        bounds.push_back(boundMs);
        const qint64 deadline = m_now + boundMs;
        while (!condition()) {
            if (m_now >= deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
            m_now += m_stepMs;
            ThrowIfProgramClosing();
        }
        return true;
    }

    // Lets virtual time pass without a wait of the program (the user thinking, say).
    void Advance(qint64 ms) { m_now += ms; }

    std::vector<int> waits;  // every Wait asked for, in order, in ms
    std::vector<int> bounds; // every WaitUntil bound asked for, in order, in ms

private:
    qint64 m_now = 0;
    qint64 m_stepMs;
    Clock *m_previous;
};
