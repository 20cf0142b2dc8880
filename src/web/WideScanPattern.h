#pragma once

#include <QString>

#include <optional>
#include <string>

// Scan patterns of the web definitions are written for a C library whose wide scanf fills wide
// buffers for %s and %[...]. Here %s and %[ mean narrow buffers, so the pattern is rewritten
// (%s -> %ls, %[ -> %l[, %c -> %lc) before it is used.
//
// Patterns come from a file users can edit, so only a pattern that writes exactly
// stringFields wide strings is accepted: its assigning conversions must all be %s or %[...]
// (optionally already with l); other conversions are allowed only when suppressed (%*d).
// Positional arguments, %n and unknown conversions are refused. Returns the rewritten
// pattern, or nothing for a refused one.
std::optional<std::wstring> WideStringScanPattern(const QString &pattern, int stringFields);
