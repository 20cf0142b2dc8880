#include "platform/SingleInstance.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(SingleInstanceLock, SecondHolderSeesTheFirstAndTheLockEndsWithIt)
{
    const QString name = QStringLiteral("RabinekuTestLock-%1").arg(QCoreApplication::applicationPid());
    {
        SingleInstanceLock first(name);
        ASSERT_TRUE(first.Created());
        EXPECT_FALSE(first.AlreadyExisted());
        SingleInstanceLock second(name);
        EXPECT_TRUE(second.AlreadyExisted());
    }
    SingleInstanceLock again(name);
    EXPECT_FALSE(again.AlreadyExisted());
}

TEST(IsProcessRunning, FindsItselfByExactName)
{
    // The kernel reports at most 15 characters of the name.
    const QString self = QCoreApplication::applicationName().left(15);
    EXPECT_TRUE(IsProcessRunning(self));
    EXPECT_FALSE(IsProcessRunning(QStringLiteral("iexplore.exe")));
    EXPECT_FALSE(IsProcessRunning(self.toUpper() + QStringLiteral("x")));
}
