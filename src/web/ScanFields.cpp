// The field scan of the web definitions: texts taken from web pages split by file patterns.
#include "web/CWebDataDef.h"
#include "web/WideScanPattern.h"

bool CWebDataDef::ScanFields(const QString &text, const QString &pattern, int count,
                             QStringList *fields)
{
    if (!fields)
        return false;
    fields->clear();
    if (count < 1 || count > 3)
        return false;
    const std::optional<QList<ScannedField>> scanned = ScanByPattern(text, pattern, count);
    if (!scanned || scanned->size() != count)
        return false;
    QStringList result;
    for (const ScannedField &field : *scanned) {
        if (field.text.size() > MaxFieldLength)
            return false;
        result.append(field.text);
    }
    *fields = result;
    return true;
}
