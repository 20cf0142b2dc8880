/*
 * Checks decimal arithmetic mostly through its printed digits, which show the scale as well as the
 * value. Doubles are rounded once on entry to a chosen scale; sums and products after that must be
 * exact. A value that does not fit must throw DecimalRangeError.
 */
#include "calc/CFixedDecimal.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
QString Text(double x, int precision, int scale)
{
    return CFixedDecimal::FromDouble(x, precision, scale).ToString();
}
} // namespace

TEST(CFixedDecimal, FromDoubleRoundsHalfAwayFromZeroAtTheLastKeptDecimal)
{
    // Rounding follows the double's binary value, not its decimal spelling: 0.125 is an exact tie
    // and goes up, while 0.1234565 lies just under one and goes down. A negative that rounds to
    // zero prints without a minus sign.
    const struct {
        double x;
        int precision;
        int scale;
        const char *text;
    } cases[] = {
        {1.3 * 0.35, 10, 6, "0.455000"}, // just below 0.455 as a double
        {0.125, 10, 2, "0.13"},
        {-0.125, 10, 2, "-0.13"}, // away from zero on either side
        {-2.5, 10, 0, "-3"},
        {0.1234565, 10, 6, "0.123456"}, // 0.12345649999999999... as a double
        {-0.0000004, 10, 6, "0.000000"},
        {9999.9999994, 10, 6, "9999.999999"},
        {0.3 + 0.4 + 0.2, 18, 8, "0.90000000"},
        {1234.5, 18, 8, "1234.50000000"},
        {1e-30, 10, 7, "0.0000000"},
        {123456789.5, 18, 0, "123456790"},
        {0.29999001, 10, 7, "0.2999900"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Text(c.x, c.precision, c.scale), QString::fromLatin1(c.text)) << c.x;
}

TEST(CFixedDecimal, TooLargeOrNotFiniteIsReported)
{
    // Precision counts all digits, so (10, 6) leaves four before the point and (10, 7) three.
    EXPECT_THROW(CFixedDecimal::FromDouble(10000.0, 10, 6), DecimalRangeError);
    EXPECT_THROW(CFixedDecimal::FromDouble(9999.9999996, 10, 6), DecimalRangeError); // carries over
    EXPECT_THROW(CFixedDecimal::FromDouble(-1000.0, 10, 7), DecimalRangeError);
    EXPECT_THROW(CFixedDecimal::FromDouble(1e300, 18, 8), DecimalRangeError);
    EXPECT_THROW(CFixedDecimal::FromDouble(std::numeric_limits<double>::infinity(), 18, 8),
                 DecimalRangeError);
    EXPECT_THROW(CFixedDecimal::FromDouble(std::numeric_limits<double>::quiet_NaN(), 18, 8),
                 DecimalRangeError);
    const CFixedDecimal big = CFixedDecimal::FromInteger(999999999999999999LL); // 18 digits
    EXPECT_EQ((big * big).ToString(), QStringLiteral("999999999999999998000000000000000001"));
    EXPECT_THROW(big * big * big, DecimalRangeError);
}

TEST(CFixedDecimal, SumsAndProductsAreExact)
{
    const auto d = [](double x, int scale) { return CFixedDecimal::FromDouble(x, 18, scale); };
    // The sum takes the larger scale, 9. In doubles it would end just below 1, and the floor of
    // 1000 times it would be 999.
    const CFixedDecimal sum = d(0.3, 8) + d(0.4, 8) + d(0.2, 8) + d(0.1, 9);
    EXPECT_EQ(sum.ToString(), QStringLiteral("1.000000000"));
    EXPECT_EQ((sum * d(1000, 8)).Floor(), 1000);
    EXPECT_EQ((CFixedDecimal::FromInteger(40450) * d(0.58, 2)).Truncate(), 23461);
    // 0.0009990 divided by 100: the scale grows from 7 to 9, so no digit is lost.
    const CFixedDecimal t4 = (CFixedDecimal::FromInteger(100) - d(99.999001, 7)).DividedByPowerOfTen(2);
    EXPECT_EQ(t4.ToString(), QStringLiteral("0.000009990"));
    EXPECT_EQ(d(-0.5, 1).Floor(), -1);
    EXPECT_EQ(d(-0.5, 1).Truncate(), 0);
    EXPECT_EQ(d(-2, 1).Floor(), -2);
    // Operands of different scale compare by value; bare digits would put -1 above -500.
    EXPECT_TRUE(d(-1, 0) < d(-0.5, 3));
    EXPECT_TRUE(d(0.5, 1) == d(0.50, 4));
    EXPECT_EQ(d(0.455, 6).ToDouble(), 0.455);
}
