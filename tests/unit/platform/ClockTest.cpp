/*
 * Checks the real clock against elapsed time and the virtual one against its records, where
 * waiting moves a counter and takes no real time.
 */
#include "platform/Clock.h"

#include "VirtualClock.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

TEST(ClockTest, SystemClockWaitsUntilConditionOrBound)
{
    SystemClock clock;
    const qint64 start = clock.NowMs();
    EXPECT_TRUE(clock.WaitUntil([] { return true; }, 0)); // already true: no wait at all
    bool fired = false;
    QTimer::singleShot(20, [&fired] { fired = true; }); // fires only while events are processed
    EXPECT_TRUE(clock.WaitUntil([&fired] { return fired; }, 5000));
    EXPECT_FALSE(clock.WaitUntil([] { return false; }, 30));
    clock.Wait(15);
    // The sum is a lower bound, since real waits may overrun.
    EXPECT_GE(clock.NowMs() - start, 20 + 30 + 15);
}

TEST(ClockTest, VirtualClockRecordsWaitsAndReplacesTheAppClock)
{
    Clock *before = &AppClock();
    {
        // The inner block ends this clock's life before the last check, which expects the earlier
        // application clock back.
        VirtualClock clock(1000);
        EXPECT_EQ(&AppClock(), &clock);
        AppClock().Wait(5000);
        AppClock().Wait(300);
        EXPECT_FALSE(AppClock().WaitUntil([] { return false; }, 30000)); // 30 polls, not 30 s
        EXPECT_EQ(clock.waits, (std::vector<int>{5000, 300}));
        EXPECT_EQ(clock.bounds, (std::vector<int>{30000}));
        // Both plain waits and the whole unmet bound count: 5000 + 300 + 30000 = 35300.
        EXPECT_EQ(clock.NowMs(), 5300 + 30000);
    }
    EXPECT_EQ(&AppClock(), before);
}
