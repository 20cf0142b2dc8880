/*
 * Gives the command line its messages on standard error and the cell widths with which its tables
 * are padded.
 */
#include "cli/CliReport.h"

#include "platform/MessageService.h"

#include <cstdio>

void Err(const QString &text)
{
    QString oneLine = VisibleControls(text);
    oneLine.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    std::fprintf(stderr, "rabineku-calc: %s\n", oneLine.toUtf8().constData());
}

int DisplayWidth(const QString &text)
{
    // Counted per UTF-16 unit: a character beyond the basic plane is two surrogates of width 1, so
    // it takes 2.
    int width = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}
