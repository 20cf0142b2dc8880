#include "RecordingMessageService.h"
#include "platform/AppError.h"
#include "platform/ErrorBoundary.h"

#include <gtest/gtest.h>

TEST(ErrorBoundary, ShowsTheErrorTextAndEndsTheAction)
{
    RecordingMessageService messages;
    bool reachedEnd = false;
    const bool completed = RunAtEventBoundary([&] {
        throw ConversionError::NotANumber(QStringLiteral("abc"), "integer value");
        reachedEnd = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(reachedEnd);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(messages.messages[0].text.contains(QStringLiteral("\"abc\"")));
}

TEST(ErrorBoundary, CompletedActionShowsNothing)
{
    RecordingMessageService messages;
    EXPECT_TRUE(RunAtEventBoundary([] {}));
    EXPECT_TRUE(messages.messages.empty());
}

TEST(MessageService, QuestionsAnswerAsScripted)
{
    RecordingMessageService messages;
    messages.answers.push_back(MessageAnswer::Yes);
    EXPECT_TRUE(AskYesNo(QStringLiteral("c"), QStringLiteral("q1")));
    EXPECT_FALSE(AskYesNo(QStringLiteral("c"), QStringLiteral("q2")));
    EXPECT_EQ(messages.messages.size(), 2u);
}
