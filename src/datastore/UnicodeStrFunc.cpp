#include "datastore/UnicodeStrFunc.h"

#include <array>

// The half-width form as the original platform's locale mapping gives it (to half-width and
// to katakana). A table over the few blocks that change keeps it cheap: a general
// transliteration engine costs tens of milliseconds to set up at every start, more than the
// whole loading of the reference data. A test compares this mapping, character by
// character, with ICU's "Hiragana-Katakana; Fullwidth-Halfwidth".

namespace {

// Full-width katakana U+30A1 (ァ) to U+30FA (ヺ) in their half-width forms; a voiced or
// semi-voiced kana becomes the kana and its sound mark. Kana without a half-width form (ヮ,
// ヰ, ヱ, ヵ, ヶ) keep their own.
constexpr const char16_t *kKatakana[] = {
    u"ｧ", u"ｱ", u"ｨ", u"ｲ", u"ｩ", u"ｳ", u"ｪ", u"ｴ", u"ｫ", u"ｵ",                     // ァ..オ
    u"ｶ", u"ｶﾞ", u"ｷ", u"ｷﾞ", u"ｸ", u"ｸﾞ", u"ｹ", u"ｹﾞ", u"ｺ", u"ｺﾞ",                // カ..ゴ
    u"ｻ", u"ｻﾞ", u"ｼ", u"ｼﾞ", u"ｽ", u"ｽﾞ", u"ｾ", u"ｾﾞ", u"ｿ", u"ｿﾞ",                // サ..ゾ
    u"ﾀ", u"ﾀﾞ", u"ﾁ", u"ﾁﾞ", u"ｯ", u"ﾂ", u"ﾂﾞ", u"ﾃ", u"ﾃﾞ", u"ﾄ", u"ﾄﾞ",          // タ..ド
    u"ﾅ", u"ﾆ", u"ﾇ", u"ﾈ", u"ﾉ",                                                   // ナ..ノ
    u"ﾊ", u"ﾊﾞ", u"ﾊﾟ", u"ﾋ", u"ﾋﾞ", u"ﾋﾟ", u"ﾌ", u"ﾌﾞ", u"ﾌﾟ", u"ﾍ", u"ﾍﾞ", u"ﾍﾟ", // ハ..ペ
    u"ﾎ", u"ﾎﾞ", u"ﾎﾟ",                                                             // ホ..ポ
    u"ﾏ", u"ﾐ", u"ﾑ", u"ﾒ", u"ﾓ", u"ｬ", u"ﾔ", u"ｭ", u"ﾕ", u"ｮ", u"ﾖ",               // マ..ヨ
    u"ﾗ", u"ﾘ", u"ﾙ", u"ﾚ", u"ﾛ", u"ヮ", u"ﾜ", u"ヰ", u"ヱ", u"ｦ", u"ﾝ",            // ラ..ン
    u"ｳﾞ", u"ヵ", u"ヶ", u"ﾜﾞ", u"ヸ", u"ヹ", u"ｦﾞ",                                // ヴ..ヺ
};
constexpr char16_t kFirstKatakana = 0x30A1;
constexpr char16_t kLastKatakana = 0x30FA;
static_assert(std::size(kKatakana) == kLastKatakana - kFirstKatakana + 1);

// Appends the half-width form of one UTF-16 unit.
void AppendHalfWidth(char16_t c, QString &out)
{
    if (c < 0x3000) {
        out.append(QChar(c)); // Latin, symbols, arrows, box drawing: unchanged
        return;
    }
    if (c >= 0x3041 && c <= 0x3094)
        c = static_cast<char16_t>(c + 0x60); // hiragana to katakana (small ゕゖ stay)
    else if (c == 0x309D || c == 0x309E)
        c = static_cast<char16_t>(c + 0x60); // ゝゞ to ヽヾ
    if (c >= kFirstKatakana && c <= kLastKatakana) {
        out.append(QString::fromUtf16(kKatakana[c - kFirstKatakana]));
        return;
    }
    if (c >= 0xFF01 && c <= 0xFF5E) {
        out.append(QChar(static_cast<char16_t>(c - 0xFEE0))); // full-width ASCII
        return;
    }
    char16_t mapped = 0;
    switch (c) {
    case 0x3000:
        mapped = 0x0020;
        break; // ideographic space
    case 0x3001:
        mapped = 0xFF64;
        break; // 、
    case 0x3002:
        mapped = 0xFF61;
        break; // 。
    case 0x300C:
        mapped = 0xFF62;
        break; // 「
    case 0x300D:
        mapped = 0xFF63;
        break; // 」
    // Sound marks, combining and spacing: the full-width spacing marks ゛゜ are symbols with
    // a half-width form, which the locale mapping uses (ICU leaves them).
    case 0x3099:
    case 0x309B:
        mapped = 0xFF9E;
        break;
    case 0x309A:
    case 0x309C:
        mapped = 0xFF9F;
        break;
    case 0x30FB:
        mapped = 0xFF65;
        break; // ・
    case 0x30FC:
        mapped = 0xFF70;
        break; // ー
    case 0x309F:
        out.append(QStringLiteral("ﾖﾘ"));
        return; // the digraph ゟ
    case 0x30FF:
        out.append(QStringLiteral("ｺﾄ"));
        return; // the digraph ヿ
    case 0xFFE0:
        mapped = 0x00A2;
        break; // ￠
    case 0xFFE1:
        mapped = 0x00A3;
        break; // ￡
    case 0xFFE2:
        mapped = 0x00AC;
        break; // ￢
    case 0xFFE3:
        mapped = 0x00AF;
        break; // ￣
    case 0xFFE4:
        mapped = 0x00A6;
        break; // ￤
    case 0xFFE5:
        mapped = 0x00A5;
        break; // ￥
    case 0xFFE6:
        mapped = 0x20A9;
        break; // ￦
    default:
        mapped = c;
        break;
    }
    out.append(QChar(mapped));
}

bool IsAsciiOnly(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

QString ToHalfWidth(const QString &text)
{
    if (IsAsciiOnly(text))
        return text; // nothing to map; most data lines
    QString out;
    out.reserve(text.size() + 8);
    for (QChar c : text)
        AppendHalfWidth(c.unicode(), out);
    return out;
}

bool ContainsHalfWidthForms(const QString &halfWidthText, const QStringList &halfWidthWords)
{
    if (halfWidthText.isEmpty())
        return false;
    for (const QString &word : halfWidthWords)
        if (word.isEmpty() || !halfWidthText.contains(word, Qt::CaseSensitive))
            return false;
    return true;
}

bool ContainsHalfWidth(const QString &text, const QString &word)
{
    if (text.isEmpty() || word.isEmpty())
        return false;
    return ContainsHalfWidthForms(ToHalfWidth(text), {ToHalfWidth(word)});
}

bool ContainsAllWords(const QString &text, const QString &word1, const QString &word2)
{
    return ContainsHalfWidth(text, word1) && ContainsHalfWidth(text, word2);
}

bool ContainsAllWords(const QString &text, const QString &word1, const QString &word2,
                      const QString &word3)
{
    return ContainsAllWords(text, word1, word2) && ContainsHalfWidth(text, word3);
}

bool ContainsAllWords(const QString &text, const QString &word1, const QString &word2,
                      const QString &word3, const QString &word4)
{
    return ContainsAllWords(text, word1, word2, word3) && ContainsHalfWidth(text, word4);
}
