#include "web/WideScanPattern.h"

#include <cwchar>

namespace {

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsLengthModifier(wchar_t c)
{
    return std::wcschr(L"hlLjztq", c) != nullptr && c != L'\0';
}

// Conversions that are harmless when suppressed: they write nothing.
bool IsSuppressibleNumber(wchar_t c)
{
    return c != L'\0' && std::wcschr(L"diouxXaAeEfFgGp", c) != nullptr;
}

} // namespace

std::optional<std::wstring> WideStringScanPattern(const QString &pattern, int stringFields)
{
    const std::wstring p = pattern.toStdWString();
    const size_t n = p.size();
    std::wstring out;
    out.reserve(n + 8);
    int assigned = 0;
    for (size_t i = 0; i < n; ++i) {
        out += p[i];
        if (p[i] != L'%')
            continue;
        if (++i >= n)
            return std::nullopt; // a lone % at the end
        if (p[i] == L'%') {
            out += L'%';
            continue;
        }
        const bool suppressed = p[i] == L'*';
        if (suppressed)
            out += p[i++];
        while (i < n && IsDigit(p[i]))
            out += p[i++];
        if (i >= n || p[i] == L'$')
            return std::nullopt; // positional arguments could address any argument
        std::wstring modifiers;
        while (i < n && IsLengthModifier(p[i]))
            modifiers += p[i++];
        if (i >= n)
            return std::nullopt;
        const wchar_t conversion = p[i];
        if (conversion == L's' || conversion == L'[' || conversion == L'c') {
            // %hs would be a narrow buffer; %c would write a fixed count, not a string.
            if ((!modifiers.empty() && modifiers != L"l") || (conversion == L'c' && !suppressed))
                return std::nullopt;
            out += L'l';
            out += conversion;
            if (conversion == L'[') {
                size_t j = i + 1;
                if (j < n && p[j] == L'^')
                    ++j;
                if (j < n && p[j] == L']')
                    ++j; // a leading ] belongs to the set
                while (j < n && p[j] != L']')
                    ++j;
                if (j >= n)
                    return std::nullopt; // the set is never closed
                out.append(p, i + 1, j - i);
                i = j;
            }
            if (!suppressed)
                ++assigned;
        } else if (suppressed && IsSuppressibleNumber(conversion)) {
            out += modifiers;
            out += conversion;
        } else {
            return std::nullopt; // %n, an assigning number, or an unknown conversion
        }
    }
    if (assigned != stringFields)
        return std::nullopt;
    return out;
}
