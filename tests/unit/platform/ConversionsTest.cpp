/*
 * Checks the conversions between numbers and text. The strict readers throw ConversionError on
 * text that is not wholly a number in range, while TextToNumberOr returns the caller's fallback
 * instead.
 */
#include "platform/AppError.h"
#include "platform/Conversions.h"

#include <gtest/gtest.h>

#include <limits>

TEST(FloatToText, GeneralFormWithoutExponentForOrdinaryMagnitudes)
{
    // The digits are limited so that rounding noise disappears: 0.1 + 0.2 is stored as
    // 0.30000000000000004 and must print as 0.3, while the 14 digits of 35.123456789012 must all
    // survive.
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {12.3, "12.3"},
        {60.0, "60"},
        {-130000.0, "-130000"},
        {4.999, "4.999"},
        {5.0 - 0.001, "4.999"},
        {0.1 + 0.2, "0.3"},
        {35.123456789012, "35.123456789012"},
        {0.0, "0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FloatToText(c.value), QString::fromLatin1(c.text)) << c.text;
}

TEST(TextToDouble, AcceptsDecimalTextWhateverTheLocale)
{
    const struct {
        const char *text;
        double value;
    } cases[] = {
        {"12.5", 12.5},
        {"-0.25", -0.25},
        {"+3", 3.0},
        {"1e3", 1000.0},
        {"2.5E-1", 0.25},
        {".5", 0.5},
        {"60", 60.0},
        // A text too small for a double is a number: it reads as 0, where 1e999 is refused.
        {"1e-400", 0.0},
        {"-1e-400", 0.0},
        {"0.0000001e-399", 0.0},
        {"0e999", 0.0},
        {"1000e-310", 1e-307},
        {"2.5e-308", 2.5e-308},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(TextToDouble(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(TextToDouble, RefusesWhatIsNotANumberNamingTheText)
{
    // The range is judged on the value, not on the exponent as written: "10000e305" is 1e309,
    // above the largest double of about 1.8e308, though 1e305 alone would fit. Surrounding spaces
    // are refused, not trimmed.
    for (const char *text : {"", "12,5", "1.2.3", "abc", " 1", "1 ", "inf", "nan", "--1", "+-1", "1e999", "-1e999", "10000e305", "0x10"}) {
        try {
            TextToDouble(QString::fromLatin1(text));
            // Reached when no exception came; the failure is recorded and the loop goes on to the
            // remaining texts.
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const ConversionError &e) {
            EXPECT_TRUE(e.Text().contains(QString::fromLatin1(text))) << e.what();
        }
    }
}

TEST(TextToInt, DecimalIntegersWithinThirtyTwoBits)
{
    EXPECT_EQ(TextToInt(QStringLiteral("1200")), 1200);
    EXPECT_EQ(TextToInt(QStringLiteral("-7")), -7);
    EXPECT_EQ(TextToInt(QStringLiteral("+7")), 7);
    // 2147483647 is 2^31 - 1, the last value accepted; one more is refused below instead of
    // wrapping to a negative number.
    EXPECT_EQ(TextToInt(QStringLiteral("2147483647")), std::numeric_limits<qint32>::max());
    for (const char *text : {"", "1.0", "2147483648", "12a", "1e3", " 5"})
        EXPECT_THROW(TextToInt(QString::fromLatin1(text)), ConversionError) << text;
}

TEST(TextToNumberOr, FallsBackSilently)
{
    EXPECT_EQ(TextToNumberOr(QString(), 7.0), 7.0);
    EXPECT_EQ(TextToNumberOr(QStringLiteral("x"), 7.0), 7.0);
    EXPECT_EQ(TextToNumberOr(QStringLiteral("12.5"), 7.0), 12.5);
}
