#include "datastore/UnicodeStrFunc.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <stdexcept>

namespace {

// ICU's Fullwidth-Halfwidth also maps arrows (U+2190..U+2193), the white circle U+25CB, the
// black square U+25A0 and the box-drawing line U+2502 onto their half-width forms; the
// locale mapping of the original platform leaves them as they are, so the filter keeps them
// out of the transform.
constexpr char16_t kTransformId[] =
    u"[^\\u2190-\\u2193\\u25CB\\u25A0\\u2502]; Hiragana-Katakana; Fullwidth-Halfwidth";

const icu::Transliterator &HalfWidthTransform()
{
    // Created once: building a transliterator is costly, applying it is cheap.
    static const std::unique_ptr<icu::Transliterator> transform = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
            icu::UnicodeString(kTransformId), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !t)
            throw std::runtime_error("ICU half-width transliterator is not available");
        return t;
    }();
    return *transform;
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
        return text; // nothing to map; spares the transform on most data lines
    icu::UnicodeString u(reinterpret_cast<const UChar *>(text.utf16()),
                         static_cast<int32_t>(text.size()));
    HalfWidthTransform().transliterate(u);
    return QString(reinterpret_cast<const QChar *>(u.getBuffer()), u.length());
}

bool ContainsHalfWidthPrepared(const QString &halfWidthText, const QString &word)
{
    if (halfWidthText.isEmpty() || word.isEmpty())
        return false;
    return halfWidthText.contains(ToHalfWidth(word), Qt::CaseSensitive);
}

bool ContainsHalfWidth(const QString &text, const QString &word)
{
    if (text.isEmpty() || word.isEmpty())
        return false;
    return ContainsHalfWidthPrepared(ToHalfWidth(text), word);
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
