#include "datastore/UnicodeStrFunc.h"

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

TEST(ToHalfWidth, MapsLikeTheLocaleStringMapping)
{
    const struct {
        const char *in;
        const char *out;
    } cases[] = {
        {"ＡＢＣａｂｃ０１２", "ABCabc012"},
        {"１０ｔ　ＤＩＤ有", "10t DID有"},     // ideographic space becomes a blank
        {"コンクリート", "ｺﾝｸﾘｰﾄ"},            // the prolonged sound mark too
        {"こんくりーと", "ｺﾝｸﾘｰﾄ"},            // hiragana become katakana first
        {"ガ", "ｶﾞ"},                          // voiced kana: two characters
        {"パ", "ﾊﾟ"},
        {"。「」、・", "｡｢｣､･"},
        {"←↑→↓○■│", "←↑→↓○■│"},                 // left as they are
        {"処分場（Ａ）", "処分場(A)"},
        {"ﾀﾞﾝﾌﾟ", "ﾀﾞﾝﾌﾟ"},                    // already half-width
        {"abc", "abc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToHalfWidth(Q(c.in)), Q(c.out)) << c.in;
}

TEST(ContainsHalfWidth, ComparesHalfWidthForms)
{
    const QString text = Q("ｺﾝｸﾘｰﾄ塊");
    EXPECT_TRUE(ContainsHalfWidth(text, Q("コンクリート")));
    EXPECT_TRUE(ContainsHalfWidth(text, Q("こんくりーと")));
    EXPECT_FALSE(ContainsHalfWidth(text, Q("ｺﾝｸﾘ-ﾄ"))); // ASCII hyphen is no sound mark
    EXPECT_FALSE(ContainsHalfWidth(text, QString()));
    EXPECT_FALSE(ContainsHalfWidth(QString(), Q("a")));
    EXPECT_FALSE(ContainsHalfWidth(Q("ABC"), Q("abc"))); // case is kept
}

TEST(ContainsAllWords, EveryWordInTheOneLine)
{
    const QString title = Q("10t DID有 ｺﾝｸﾘｰﾄ塊");
    EXPECT_TRUE(ContainsAllWords(title, Q("１０ｔ"), Q("ＤＩＤ有")));
    EXPECT_TRUE(ContainsAllWords(title, Q("１０ｔ"), Q("ＤＩＤ有"), Q("コンクリート")));
    EXPECT_FALSE(ContainsAllWords(title, Q("１０ｔ"), Q("DID無")));
    EXPECT_FALSE(ContainsAllWords(title, Q("10t"), Q("DID有"), Q("塊"), Q("")));
    EXPECT_TRUE(ContainsAllWords(title, Q("10t"), Q("DID有"), Q("塊"), Q("ｺﾝ")));
}
