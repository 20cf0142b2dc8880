#include "web/CWebDataDef.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

struct ScanCase {
    const char *name;
    const char *text;
    const char *pattern;
    int count;
    QStringList expected; // empty: the scan must fail
};

} // namespace

TEST(ScanFields, TableOfPatterns)
{
    const ScanCase cases[] = {
        {"%s written as on the original platform", "abc def", "%s", 1, {Q("abc")}},
        {"%s with wide characters", "緯度：34.7 経度：136.5", "緯度：%s 経度：%s", 2, {Q("34.7"), Q("136.5")}},
        {"scan sets", "lat=34.7&lon=136.5&z=3", "lat=%[^&]&lon=%[^&]", 2, {Q("34.7"), Q("136.5")}},
        {"three fields", "a,b,c", "%[^,],%[^,],%s", 3, {Q("a"), Q("b"), Q("c")}},
        {"already wide", "x y", "%ls %l[^ ]", 2, {Q("x"), Q("y")}},
        {"suppressed number and literal %", "#16/%34/136", "#%*d/%%%[^/]/%s", 2, {Q("34"), Q("136")}},
        {"] first in a scan set", "]]a!", "%[]a]", 1, {Q("]]a")}},
        {"with a width", "abcdef", "%3s", 1, {Q("abc")}},
        {"only one of two converted", "lat=34.7", "lat=%[^&]&lon=%[^&]", 2, {}},
        {"no match", "other", "lat=%s", 1, {}},
        {"empty text", "", "%s", 1, {}},
        {"fewer conversions than asked", "a b", "%s", 2, {}},
        {"more conversions than asked", "a b", "%s %s %s", 2, {}},
        {"assigning number", "12 ab", "%d %s", 1, {}},
        {"character conversion", "ab", "%c%s", 1, {}},
        {"count of characters", "ab", "%s%n", 1, {}},
        {"narrow buffer", "ab", "%hs", 1, {}},
        {"allocating conversion", "ab", "%ms", 1, {}},
        {"positional argument", "a b", "%2$s %1$s", 2, {}},
        {"unclosed scan set", "ab", "%[ab", 1, {}},
        {"lone % at the end", "ab", "%s %", 1, {}},
        {"count out of range", "a b c d", "%s %s %s %s", 4, {}},
        {"count zero", "a", "a", 0, {}},
    };
    for (const ScanCase &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList fields{Q("stale")};
        const bool ok = CWebDataDef::ScanFields(Q(c.text), Q(c.pattern), c.count, &fields);
        EXPECT_EQ(ok, !c.expected.isEmpty());
        EXPECT_EQ(fields, c.expected);
    }
}

TEST(ScanFields, FieldLengthIsBoundedAt255)
{
    QStringList fields;
    const QString fits(CWebDataDef::MaxFieldLength, QLatin1Char('a'));
    EXPECT_TRUE(CWebDataDef::ScanFields(fits + Q(" b"), Q("%s %s"), 2, &fields));
    EXPECT_EQ(fields, (QStringList{fits, Q("b")}));

    const QString tooLong(300, QLatin1Char('a'));
    EXPECT_FALSE(CWebDataDef::ScanFields(Q("b ") + tooLong, Q("%s %s"), 2, &fields));
    EXPECT_TRUE(fields.isEmpty());
    // A width keeps the field short enough, so the same text then scans.
    EXPECT_TRUE(CWebDataDef::ScanFields(tooLong, Q("%255s"), 1, &fields));
    EXPECT_EQ(fields.at(0).size(), 255);
}

TEST(ScanFields, NoListGivesFalse)
{
    EXPECT_FALSE(CWebDataDef::ScanFields(Q("a"), Q("%s"), 1, nullptr));
}

namespace {

// Sets the C library's locale for one scope and restores the previous one.
class ScopedCLocale {
public:
    explicit ScopedCLocale(const char *name)
        : previous_(std::setlocale(LC_ALL, nullptr))
    {
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ScopedCLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool Active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

} // namespace

// The same page text gives the same fields whatever the user's locale. Each row is a text on
// which the C library's own scan answers differently by locale.
TEST(ScanFields, SameFieldsUnderEveryLocale)
{
    const ScanCase cases[] = {
        // A UTF-8 locale counts U+3000 as a blank, the C locale does not: %s stopped at the
        // ideographic space in one and ran on to the next field in the other.
        {"ideographic spaces between fields", "緯度　34.7　経度　136.5", "緯度 %s 経度 %s", 2, {Q("34.7"), Q("136.5")}},
        {"no-break space before a field", "lat\u00a034.7", "lat %s", 1, {Q("34.7")}},
        // A German locale reads "1,5" as one number; "." is the decimal point here.
        {"skipped number with a decimal comma", "1,5x", "%*f%s", 1, {Q(",5x")}},
        {"skipped number with a decimal point", "1.5x", "%*f%s", 1, {Q("x")}},
        {"skipped hexadecimal number", "0x1Fz", "%*x%s", 1, {Q("z")}},
        {"full-width digits are not digits of a number", "１２ab", "%*d%s", 1, {}},
    };
    for (const char *locale : {"C", "de_DE.UTF-8"}) {
        const ScopedCLocale scoped(locale);
        ASSERT_TRUE(scoped.Active()) << "locale " << locale << " is not installed";
        for (const ScanCase &c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + c.name);
            QStringList fields;
            const bool ok = CWebDataDef::ScanFields(Q(c.text), Q(c.pattern), c.count, &fields);
            EXPECT_EQ(ok, !c.expected.isEmpty());
            EXPECT_EQ(fields, c.expected);
        }
    }
}
