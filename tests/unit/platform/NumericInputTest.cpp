#include "platform/NumericInput.h"

#include <gtest/gtest.h>

TEST(NumericInput, FullWidthDigitsSignsAndPointBecomeAscii)
{
    const struct {
        const char *typed;
        const char *ascii;
    } cases[] = {
        {"０１２３４５６７８９", "0123456789"},
        {"－１５００００", "-150000"}, // fullwidth hyphen-minus
        {"−１５", "-15"},              // minus sign
        {"ー１５", "-15"},             // prolonged sound mark, the minus key with kana input
        {"ｰ１５", "-15"},              // its half-width form
        {"１２．５", "12.5"},          // fullwidth full stop
        {"１２。５", "12.5"},          // ideographic full stop, the full-stop key with kana input
        {"１２｡５", "12.5"},
        {"-150000.5", "-150000.5"}, // ASCII stays
        // Letters, full-width or not, and other signs stay for the field's rules to refuse.
        {"ａｂｃ", "ａｂｃ"},
        {"abc", "abc"},
        {"１，０００", "1，000"},
        {"＋１", "＋1"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumericInputToAscii(QString::fromUtf8(c.typed)), QString::fromUtf8(c.ascii)) << c.typed;
}
