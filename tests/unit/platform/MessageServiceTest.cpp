/*
 * Checks what the user gets to see: errors caught at the event boundary, answers to questions, and
 * control characters made visible. A RecordingMessageService is handed to no one; constructing it
 * is enough for it to receive the messages, so it has to exist before the call under test.
 */
#include "RecordingMessageService.h"
#include "platform/AppError.h"
#include "platform/ErrorBoundary.h"

#include <gtest/gtest.h>

TEST(ErrorBoundary, ShowsTheErrorTextAndEndsTheAction)
{
    RecordingMessageService messages;
    bool reachedEnd = false;
    const bool completed = RunAtEventBoundary([&] {
        // The exception leaves the lambda at once, and RunAtEventBoundary turns it into one error
        // message and a false result.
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
    // The one scripted answer was used up by the first question; with none left, the answer counts
    // as no.
    EXPECT_FALSE(AskYesNo(QStringLiteral("c"), QStringLiteral("q2")));
    EXPECT_EQ(messages.messages.size(), 2u);
}

TEST(MessageService, ControlCharactersAreShownVisibly)
{
    // NUL becomes \0 and the other controls \x with two hex digits, so 0x1B shows as \x1B. In the
    // first case the shown \000 is \0 followed by the two ordinary zeros of the text.
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("\"5") + QChar(0) + QStringLiteral("00\""), QStringLiteral("\"5\\000\"")},
        {QStringLiteral("a") + QChar(0x1B) + QStringLiteral("[2Jb"), QStringLiteral("a\\x1B[2Jb")},
        {QStringLiteral("x") + QChar(0x7F) + QChar(0x85) + QChar(0x01), QStringLiteral("x\\x7F\\x85\\x01")},
        {QStringLiteral("行1\r\n行2\n\tタブ"), QStringLiteral("行1\r\n行2\n\tタブ")}, // breaks and tabs stay
    };
    RecordingMessageService messages;
    for (const auto &c : cases) {
        EXPECT_EQ(VisibleControls(c.text), c.shown);
        // Backslashes are not escaped themselves, so text that was already converted passes
        // through a second time unchanged.
        EXPECT_EQ(VisibleControls(VisibleControls(c.text)), c.shown);
        ShowWarning(QStringLiteral("cap") + QChar(0), c.text);
        ASSERT_FALSE(messages.messages.empty());
        EXPECT_EQ(messages.messages.back().text, c.shown);
        EXPECT_EQ(messages.messages.back().caption, QStringLiteral("cap\\0"));
    }
}
