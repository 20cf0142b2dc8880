// The field scan of the web definitions: texts taken from web pages split by file patterns.
#include "web/CWebDataDef.h"
#include "web/WideScanPattern.h"

#include <cwchar>
#include <vector>

bool CWebDataDef::ScanFields(const QString &text, const QString &pattern, int count,
                             QStringList *fields)
{
    if (!fields)
        return false;
    fields->clear();
    if (count < 1 || count > 3)
        return false;
    const std::optional<std::wstring> widePattern = WideStringScanPattern(pattern, count);
    if (!widePattern)
        return false;

    // No field can be longer than the whole text, so text length + 1 can never overflow.
    const std::wstring input = text.toStdWString();
    std::vector<std::vector<wchar_t>> buffers(3, std::vector<wchar_t>(input.size() + 1, L'\0'));
    const int converted = std::swscanf(input.c_str(), widePattern->c_str(), buffers[0].data(),
                                       buffers[1].data(), buffers[2].data());
    if (converted != count)
        return false;

    QStringList result;
    for (int k = 0; k < count; ++k) {
        const QString field = QString::fromWCharArray(buffers[static_cast<size_t>(k)].data());
        if (field.size() > MaxFieldLength)
            return false;
        result.append(field);
    }
    *fields = result;
    return true;
}
