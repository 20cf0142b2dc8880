#include "calc/CRound.h"
#include "calc/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

TEST(RoundToDecimals, HalfAwayFromZeroOnTheStoredProduct)
{
    const struct {
        double x;
        int n;
        double expected;
    } cases[] = {
        {12.34, 1, 12.3},
        {12.35, 1, 12.4}, // 12.35 * 10 is stored as exactly 123.5
        {2.675, 2, 2.68}, // 267.5 exactly
        {1.005, 2, 1.0},  // the stored product stays just below 100.5
        {0.285, 2, 0.28}, // and just below 28.5
        {0.125, 2, 0.13},
        {0.05, 1, 0.1},
        {-0.05, 1, -0.1}, // away from zero also when the whole part is 0
        {-0.7, 0, -1.0},
        {-2.5, 0, -3.0},
        {0.04999999999, 1, 0.0},
        {60.04, 1, 60.0},
        {60.05, 1, 60.1},
        {2.9999999999999, 0, 2.9999999999999}, // near-integer rule: left as it is
        {0.0, 3, 0.0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RoundToDecimals(c.x, c.n), c.expected) << c.x << " n=" << c.n;
}

TEST(RoundToDecimals, EveryTenthOfAKilometreIsTheDoubleNearestIt)
{
    // A distance on a band's upper bound must compare equal to the bound as written.
    for (int tenths = 0; tenths <= 600; ++tenths) {
        const double written = std::stod(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10));
        const double nearby = tenths / 10.0 + 0.01; // rounds down to the same tenth
        EXPECT_EQ(RoundToDecimals(nearby, 1), written) << tenths;
        EXPECT_EQ(RoundToDecimals(written, 1), written) << tenths;
    }
}

TEST(CRound, DefaultRuleLeavesTheValueAndDigitsMeanDecimalsPlusOne)
{
    CRound round;
    EXPECT_EQ(round.Core().GetMethod(), 0);
    EXPECT_EQ(round.Core().GetDigits(), 1);
    EXPECT_EQ(round.Core().GetKind(), 2);
    EXPECT_EQ(round.Round(1.26), 1.26);
    round.SetMethod(CRoundCore::kMethodHalfAwayFromZero);
    round.SetDigits(2);
    EXPECT_EQ(round.Round(1.25), 1.3);
    round.SetDigits(0); // never fewer than 0 decimals
    EXPECT_EQ(round.Round(1.5), 2.0);
}

TEST(CeilAndFloorAtDigit, PowersOfTenEitherWay)
{
    const struct {
        double x;
        int n;
        double ceil;
        double floor;
    } cases[] = {
        {30, -1, 30, 30},
        {31, -1, 40, 30},
        {101, -2, 200, 100},
        {0, -2, 0, 0},
        {23920, -1, 23920, 23920},
        {23921, -1, 23930, 23920},
        {24000, -2, 24000, 24000},
        {24001, -2, 24100, 24000},
        {1234.5, 0, 1235, 1234},
        {999.99999, 0, 1000, 999},
        {-0.5, 0, -0.0, -1},
        {0.12345, 3, 0.124, 0.123},
        {-31, -1, -30, -40},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CeilAtDigit(c.x, c.n), c.ceil) << c.x << " n=" << c.n;
        EXPECT_EQ(FloorAtDigit(c.x, c.n), c.floor) << c.x << " n=" << c.n;
    }
}

TEST(CeilToSignificant, DigitsCountedOnTheText)
{
    const struct {
        double x;
        int n;
        double expected;
    } cases[] = {
        {1234.5678, 4, 1235}, {12.345, 4, 12.35}, {123456, 4, 123500}, {0.12345, 4, 0.124}, {5, 4, 5}, {1234.5, 4, 1235}, {12345, 4, 12350}, {1000, 4, 1000}, {-12.345, 4, -12.34}, // the minus sign is not a digit; up is towards +infinity
    };
    for (const auto &c : cases)
        EXPECT_EQ(CeilToSignificant(c.x, c.n), c.expected) << c.x;
}

TEST(RadiansToDegrees, ByPi)
{
    const double pi = 3.141592653589793;
    EXPECT_EQ(RadiansToDegrees(pi), 180.0);
    EXPECT_EQ(RadiansToDegrees(pi / 2), 90.0);
    EXPECT_EQ(RadiansToDegrees(-pi / 4), -45.0);
    EXPECT_EQ(RadiansToDegrees(0.0), 0.0);
}

TEST(TextToNumberOr, FallsBackSilently)
{
    EXPECT_EQ(TextToNumberOr(QString(), 7), 7.0);
    EXPECT_EQ(TextToNumberOr(QStringLiteral("abc"), 7), 7.0);
    EXPECT_EQ(TextToNumberOr(QStringLiteral("12.5"), 7), 12.5);
}

TEST(ScaleByPowerOfTen, EveryPowerIsTheRepeatedProductOfTen)
{
    long double product = 1.0L;
    for (int n = 0; n <= 40; ++n, product *= 10.0L) {
        EXPECT_EQ(ScaleByPowerOfTen(1.0L, n), product) << n;
        EXPECT_EQ(ScaleByPowerOfTen(3.0L, -n), 3.0L / product) << n;
    }
}

namespace {
// The rounding as first written, in extended precision throughout with modf: the reference
// the quicker rounding is held to, bit for bit.
double ExtendedRound(double x, int n)
{
    long double p = 1.0L;
    for (int i = 0; i < n; ++i)
        p *= 10.0L;
    const double y = static_cast<double>(static_cast<long double>(x) * p);
    double whole = 0.0;
    const double a = std::fabs(std::modf(y, &whole));
    if (a > 1e-10 && 1.0 - a < 1e-10)
        return static_cast<double>(static_cast<long double>(y) / p);
    if (a >= 0.5)
        whole += std::signbit(y) ? -1.0 : 1.0;
    return static_cast<double>(static_cast<long double>(whole) / p);
}

bool SameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}
} // namespace

TEST(RoundToDecimals, QuickRoundingGivesTheBitsOfTheExtendedRule)
{
    const auto check = [](const std::vector<double> &xs, int n) {
        size_t differing = 0;
        for (const double x : xs)
            if (!SameBits(RoundToDecimals(x, n), ExtendedRound(x, n)) && ++differing <= 5)
                ADD_FAILURE() << std::hexfloat << x << " n=" << n << ": " << RoundToDecimals(x, n) << " instead of "
                              << ExtendedRound(x, n);
        EXPECT_EQ(differing, 0u) << "n=" << n;
    };
    // Every boundary of n decimals up to beyond the table of tenths: the whole units, the
    // halves and the edges of the near-integer rule, each with its neighbouring doubles,
    // both signs; and the special values.
    for (int n = 0; n <= 6; ++n) {
        std::vector<double> xs = {0.0, -0.0, 1e-320, -1e-320, 0x1p52, -0x1p52, 0x1p52 + 1, 0x1p53, 1e300, -1e300,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(), 409.55, 409.65, -0.04, -0.05,
                                  2.9999999999999};
        const double unit = std::pow(10.0, -n);
        for (int k = 0; k <= 5000; ++k) {
            for (const double at : {k * unit, (k + 0.5) * unit, (k - 1e-10) * unit, (k + 1e-10) * unit}) {
                double below = at;
                double above = at;
                for (int step = 0; step < 4; ++step) {
                    for (const double v : {below, above}) {
                        xs.push_back(v);
                        xs.push_back(-v);
                    }
                    below = std::nextafter(below, -1e9);
                    above = std::nextafter(above, 1e9);
                }
            }
        }
        check(xs, n);
    }
    // A large random sample: straight-line distances of points 0.1 m apart, and doubles of
    // every magnitude.
    std::vector<double> xs;
    std::mt19937_64 random(20261216);
    std::uniform_int_distribution<int> decimetres(-800000, 800000);
    for (int i = 0; i < 500000; ++i) {
        const double dx = decimetres(random) * 0.1;
        const double dy = decimetres(random) * 0.1;
        xs.push_back(std::sqrt(dx * dx + dy * dy) * 0.001);
        std::uint64_t bits = random();
        double any = 0;
        std::memcpy(&any, &bits, sizeof any);
        xs.push_back(any);
    }
    for (int n = 0; n <= 6; ++n)
        check(xs, n);
}
