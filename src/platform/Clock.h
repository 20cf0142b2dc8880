#pragma once

#include <QtGlobal>

#include <functional>

// The program's sense of time: every timed wait (page loads, the pauses between browser
// actions, the retry waits of the conversion service) and every elapsed-time figure goes
// through one Clock, so that tests can replace it with a virtual one and assert the waits
// that were asked for instead of sleeping through them. All times in milliseconds.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary fixed start; never goes back.
    virtual qint64 NowMs() = 0;

    // Lets ms pass while the user-interface thread keeps processing its events, so browser
    // events arrive and the window stays responsive (the original's "process messages" pause).
    // Throws ProgramClosing as soon as the program is closing (so does WaitUntil).
    virtual void Wait(int ms) = 0;

    // Processes events until condition holds or boundMs passed; answers whether it held.
    // The condition is looked at before the first wait, so a condition already true costs
    // no time.
    virtual bool WaitUntil(const std::function<bool()> &condition, int boundMs) = 0;
};

// The clock of real time, over the Qt event loop. Once the program is closing, its waits end
// by throwing ProgramClosing (platform/ProgramClosing.h), before and after each round of
// events.
class SystemClock final : public Clock {
public:
    qint64 NowMs() override;
    void Wait(int ms) override;
    bool WaitUntil(const std::function<bool()> &condition, int boundMs) override;
};

// The clock every timed wait of the program uses; the system clock unless a test installed
// another. The caller of SetAppClock keeps ownership and restores the previous one (nullptr
// means the system clock again).
Clock &AppClock();
void SetAppClock(Clock *clock);
