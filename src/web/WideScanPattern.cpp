/*
 * Checks a scan pattern, then applies it to a text. Parse turns the pattern into a list of
 * Directive steps or refuses it as a whole, so a refused pattern reads no text. ScanByPattern
 * walks the steps with one position that only moves forward: there is no backtracking, and the
 * first step that fails ends the scan with the fields taken so far. InSet and MatchNumber tell it
 * how far a set or a skipped number reaches.
 */
#include "web/WideScanPattern.h"

#include <vector>

namespace {

// One step of a pattern.
struct Directive {
    enum Kind { Blanks,
                Literal,
                Percent,
                String,
                Set,
                Chars,
                Number } kind = Literal;
    QChar literal; // Literal
    bool suppressed = false;
    qsizetype width = 0;                         // 0: no width given
    QChar conversion;                            // Number: d i o u x X p a A e E f F g G
    bool negated = false;                        // Set: [^...]
    QString members;                             // Set: single characters
    std::vector<std::pair<QChar, QChar>> ranges; // Set: a-b, inclusive
};

bool IsBlank(QChar c)
{
    return c.isSpace();
}

// QChar::isDigit would also accept digits of other scripts, such as full-width ones; widths and
// numbers here must not.
bool IsAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsHexDigit(QChar c)
{
    return IsAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool IsOctalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('7');
}

bool IsSizeModifier(QChar c)
{
    return QStringView(u"hlLjztq").contains(c);
}

bool IsNumberConversion(QChar c)
{
    return QStringView(u"diouxXpaAeEfFgG").contains(c);
}

bool InSet(const Directive &d, QChar c)
{
    bool member = d.members.contains(c);
    // A range written backwards, such as "z-a", adds nothing, because no character passes both
    // tests.
    for (const auto &[low, high] : d.ranges)
        member = member || (c >= low && c <= high);
    // Acts as an exclusive or: for [^...] the answer is turned round.
    return member != d.negated;
}

// Reads the set that starts after "[" at p[i]; leaves i on the closing "]".
bool ParseSet(const QString &p, qsizetype &i, Directive &d)
{
    const qsizetype n = p.size();
    if (i < n && p[i] == QLatin1Char('^')) {
        d.negated = true;
        ++i;
    }
    // A "]" in first place, after "[" or "[^", is a member and does not close the set: "[]a]"
    // holds "]" and "a".
    const qsizetype first = i;
    for (; i < n; ++i) {
        const QChar c = p[i];
        if (c == QLatin1Char(']') && i != first)
            return true;
        // "-" between two members is a range; first or last it is itself.
        if (i + 2 < n && p[i + 1] == QLatin1Char('-') && p[i + 2] != QLatin1Char(']')) {
            // The range takes three characters: two are skipped here, the third by the loop. In
            // "[0-9.]" this stores 0-9, then "." becomes a single member.
            d.ranges.emplace_back(c, p[i + 2]);
            i += 2;
        } else {
            d.members.append(c);
        }
    }
    return false; // the set is never closed
}

std::optional<std::vector<Directive>> Parse(const QString &p, int stringFields)
{
    std::vector<Directive> out;
    int assigned = 0;
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        Directive d;
        if (IsBlank(p[i])) {
            while (i + 1 < n && IsBlank(p[i + 1]))
                ++i;
            d.kind = Directive::Blanks;
            out.push_back(d);
            continue;
        }
        if (p[i] != QLatin1Char('%')) {
            d.kind = Directive::Literal;
            d.literal = p[i];
            out.push_back(d);
            continue;
        }
        if (++i >= n)
            return std::nullopt; // a lone % at the end
        if (p[i] == QLatin1Char('%')) {
            d.kind = Directive::Percent;
            out.push_back(d);
            continue;
        }
        d.suppressed = p[i] == QLatin1Char('*');
        if (d.suppressed)
            ++i;
        // A width of 0 ends up the same as no width at all.
        while (i < n && IsAsciiDigit(p[i]))
            d.width = d.width * 10 + p[i++].digitValue();
        if (i >= n || p[i] == QLatin1Char('$'))
            return std::nullopt; // positional arguments could address any argument
        // Modifiers are checked for strings, sets and characters only. A suppressed number stores
        // nothing, so the size of its target does not matter and "%*ld" reads like "%*d".
        QString modifiers;
        while (i < n && IsSizeModifier(p[i]))
            modifiers += p[i++];
        if (i >= n)
            return std::nullopt;
        const QChar conversion = p[i];
        if (conversion == QLatin1Char('s') || conversion == QLatin1Char('[') ||
            conversion == QLatin1Char('c')) {
            if (!modifiers.isEmpty() && modifiers != QLatin1String("l"))
                return std::nullopt; // %hs, %ms and the like are not wide string fields
            if (conversion == QLatin1Char('c')) {
                if (!d.suppressed)
                    return std::nullopt; // %c writes a fixed count, not a string
                d.kind = Directive::Chars;
            } else if (conversion == QLatin1Char('s')) {
                d.kind = Directive::String;
            } else {
                d.kind = Directive::Set;
                // ParseSet expects the index behind "[" and leaves it on "]", which the loop's own
                // ++i then steps over.
                ++i;
                if (!ParseSet(p, i, d))
                    return std::nullopt;
            }
            if (!d.suppressed)
                ++assigned;
        } else if (d.suppressed && IsNumberConversion(conversion)) {
            d.kind = Directive::Number;
            d.conversion = conversion;
        } else {
            return std::nullopt; // %n, an assigning number, or an unknown conversion
        }
        out.push_back(d);
    }
    // Suppressed strings and sets are not counted: "%*[^0-9]%[0-9.],%[0-9.]" has two fields.
    if (assigned != stringFields)
        return std::nullopt;
    return out;
}

// Reads a number of the given conversion from t at pos, at most limit characters; answers how
// many characters it took (0: no number there).
qsizetype MatchNumber(const QString &t, qsizetype pos, qsizetype limit, QChar conversion)
{
    const qsizetype end = qMin(t.size(), pos + limit);
    qsizetype i = pos;
    // Past the end or the width this gives a null character, which equals none of the characters
    // tested below, so looking ahead needs no bounds checks.
    auto at = [&](qsizetype k) { return k < end ? t[k] : QChar(); };
    auto run = [&](bool (*digit)(QChar)) {
        const qsizetype start = i;
        while (i < end && digit(t[i]))
            ++i;
        return i - start;
    };
    if (at(i) == QLatin1Char('+') || at(i) == QLatin1Char('-'))
        ++i;
    const char c = conversion.toLatin1();
    // The prefix counts only with a hex digit behind it. In "0xg" just the "0" is a number, and
    // the scan goes on at "x".
    const bool hexPrefix = at(i) == QLatin1Char('0') &&
                           (at(i + 1) == QLatin1Char('x') || at(i + 1) == QLatin1Char('X')) &&
                           IsHexDigit(at(i + 2));
    switch (c) {
    case 'd':
    case 'u':
        // The result is 0 when no digit follows, even if a sign was passed: a lone "-" is not a
        // number.
        return run(IsAsciiDigit) ? i - pos : 0;
    case 'o':
        return run(IsOctalDigit) ? i - pos : 0;
    case 'x':
    case 'X':
    case 'p':
        if (hexPrefix)
            i += 2;
        return run(IsHexDigit) ? i - pos : 0;
    case 'i':
        if (hexPrefix) {
            i += 2;
            return run(IsHexDigit) ? i - pos : 0;
        }
        // A leading zero means octal for %i, so "010" is taken whole but "09" gives only its "0".
        if (at(i) == QLatin1Char('0'))
            return run(IsOctalDigit) ? i - pos : 0;
        return run(IsAsciiDigit) ? i - pos : 0;
    default: { // a floating-point number
        // The longer word must come first, or "infinity" would match as "inf" and leave "inity" in
        // the text.
        for (const char *word : {"infinity", "inf", "nan"}) {
            const QLatin1String w(word);
            if (end - i >= w.size() &&
                QStringView(t).mid(i, w.size()).compare(w, Qt::CaseInsensitive) == 0)
                return i + w.size() - pos;
        }
        bool (*digit)(QChar) = IsAsciiDigit;
        QChar exponent = QLatin1Char('e');
        // The second test admits hex fractions without a whole part, such as "0x.8". Hex numbers
        // mark the exponent with "p" because "e" is one of their digits.
        if (hexPrefix || (at(i) == QLatin1Char('0') &&
                          (at(i + 1) == QLatin1Char('x') || at(i + 1) == QLatin1Char('X')) &&
                          at(i + 2) == QLatin1Char('.') && IsHexDigit(at(i + 3)))) {
            i += 2;
            digit = IsHexDigit;
            exponent = QLatin1Char('p');
        }
        // Digits on both sides of the point are added up, so ".5" and "5." are numbers and "."
        // alone is not.
        qsizetype digits = run(digit);
        if (at(i) == QLatin1Char('.')) {
            ++i;
            digits += run(digit);
        }
        if (digits == 0)
            return 0;
        // The mark is kept so that an incomplete exponent can be given back: "12em" takes two
        // characters and leaves "em" to the next step.
        if (at(i).toLower() == exponent) {
            const qsizetype mark = i;
            ++i;
            if (at(i) == QLatin1Char('+') || at(i) == QLatin1Char('-'))
                ++i;
            if (run(IsAsciiDigit) == 0)
                i = mark; // no exponent after all
        }
        return i - pos;
    }
    }
}

} // namespace

// Example: "lat=%[0-9.], lng=%[0-9.]" on "lat=34.73, lng=136.5" gives "34.73" with end 9 and
// "136.5" with end 20. A mismatch after the last field does not show in the result, since the same
// fields come back either way.
std::optional<QList<ScannedField>> ScanByPattern(const QString &text, const QString &pattern,
                                                 int stringFields)
{
    const std::optional<std::vector<Directive>> directives = Parse(pattern, stringFields);
    if (!directives)
        return std::nullopt;
    QList<ScannedField> fields;
    const qsizetype n = text.size();
    qsizetype pos = 0;
    auto skipBlanks = [&] {
        while (pos < n && IsBlank(text[pos]))
            ++pos;
    };
    for (const Directive &d : *directives) {
        const qsizetype limit = d.width > 0 ? d.width : n;
        qsizetype start = pos;
        // Only String and Set leave the switch by break and reach the field handling below; the
        // other steps go straight on to the next directive.
        switch (d.kind) {
        case Directive::Blanks:
            skipBlanks();
            continue;
        case Directive::Literal:
            if (pos >= n || text[pos] != d.literal)
                return fields;
            ++pos;
            continue;
        case Directive::Percent:
            skipBlanks();
            if (pos >= n || text[pos] != QLatin1Char('%'))
                return fields;
            ++pos;
            continue;
        case Directive::Chars: {
            const qsizetype count = d.width > 0 ? d.width : 1;
            // Blanks count as characters here, and a text too short for the full count ends the
            // scan.
            if (n - pos < count)
                return fields;
            pos += count;
            continue;
        }
        case Directive::Number: {
            skipBlanks();
            const qsizetype taken = MatchNumber(text, pos, limit, d.conversion);
            if (taken == 0)
                return fields;
            pos += taken;
            continue;
        }
        case Directive::String:
            skipBlanks();
            // The start is set again after the blanks, so they are neither part of the field nor
            // counted against its width.
            start = pos;
            while (pos < n && pos - start < limit && !IsBlank(text[pos]))
                ++pos;
            break;
        case Directive::Set:
            // Unlike %s, a set skips no blanks first: "%[0-9]" fails on " 34" unless the pattern
            // has a blank before it.
            while (pos < n && pos - start < limit && InSet(d, text[pos]))
                ++pos;
            break;
        }
        if (pos == start)
            return fields; // a string field needs at least one character
        if (!d.suppressed)
            fields.append({text.mid(start, pos - start), pos});
    }
    return fields;
}
