#include "datastore/UnicodeStrFunc.h"

#include <gtest/gtest.h>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>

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
        {"１０ｔ　ＤＩＤ有", "10t DID有"}, // ideographic space becomes a blank
        {"コンクリート", "ｺﾝｸﾘｰﾄ"},        // the prolonged sound mark too
        {"こんくりーと", "ｺﾝｸﾘｰﾄ"},        // hiragana become katakana first
        {"ガ", "ｶﾞ"},                      // voiced kana: two characters
        {"パ", "ﾊﾟ"},
        {"。「」、・", "｡｢｣､･"},
        {"←↑→↓○■│", "←↑→↓○■│"}, // left as they are
        {"処分場（Ａ）", "処分場(A)"},
        {"ﾀﾞﾝﾌﾟ", "ﾀﾞﾝﾌﾟ"}, // already half-width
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

// ICU's transliteration, with the characters the locale mapping leaves alone filtered out:
// the reference the table-driven mapping is held to.
namespace {
QString IcuHalfWidth(const QString &text)
{
    static const std::unique_ptr<icu::Transliterator> transform = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            icu::UnicodeString(u"[^\\u2190-\\u2193\\u25CB\\u25A0\\u2502]; Hiragana-Katakana; Fullwidth-Halfwidth"),
            UTRANS_FORWARD, status));
        return t;
    }();
    icu::UnicodeString u(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
    transform->transliterate(u);
    return QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
}
} // namespace

TEST(ToHalfWidth, AgreesWithIcuCharacterByCharacter)
{
    // Latin, general punctuation, arrows and shapes, CJK symbols, kana, and the half-width
    // and full-width forms block.
    const std::pair<char16_t, char16_t> ranges[] = {
        {0x0020, 0x024F},
        {0x2000, 0x2BFF},
        {0x3000, 0x30FF},
        {0xFF00, 0xFFEF},
    };
    int differences = 0;
    for (const auto &[first, last] : ranges) {
        for (char16_t c = first; c <= last; ++c) {
            const QString one(QChar{c});
            const QString ours = ToHalfWidth(one);
            QString icu = IcuHalfWidth(one);
            if (c == 0x309B || c == 0x309C)
                icu = QChar(static_cast<char16_t>(c == 0x309B ? 0xFF9E : 0xFF9F)); // spacing sound marks: see the mapping
            if (ours != icu && ++differences <= 20)
                ADD_FAILURE() << "U+" << std::hex << static_cast<int>(c) << ": ours "
                              << ours.toStdString() << ", ICU " << icu.toStdString();
        }
    }
    EXPECT_EQ(differences, 0);
    // Whole texts, where a transliteration could join or split characters.
    for (const char *text : {"ガギグゲゴ", "ぱぴぷぺぽ", "カ\u3099", "ヴァイオリン", "処分場（Ａ）１０ｔ　ＤＩＤ有"})
        EXPECT_EQ(ToHalfWidth(Q(text)), IcuHalfWidth(Q(text))) << text;
}
