#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text conventions shared by every reader of the data folder.

// Cuts a text into lines at CR LF, a lone CR and a lone LF. A break at the very end adds no
// empty line; empty lines inside stay; an empty text gives no lines.
QStringList CutLines(const QString &text);

// UTF-16 little-endian bytes to text; a leading byte-order mark is skipped, a lone last byte
// is dropped.
QString DecodeUtf16Le(const QByteArray &bytes);
// Why the bytes of a table file (UTF-16 little-endian, as decoded) do not end as a whole
// table ends: every table ends with a line break after its last line. A file that ends
// inside its last line or inside a character, or holds nothing, has been cut short (a copy
// that broke off, a full disk): its last value may be a fragment of the real one (22100 read
// as 221). Empty text when the bytes end whole.
QString TableEndProblem(const QByteArray &bytes);
// Text to UTF-16 little-endian bytes, without a byte-order mark.
QByteArray EncodeUtf16Le(const QString &text);

// Plain comma split: cut at every comma, no quoting, no trimming; an empty line gives no
// fields.
QStringList SplitAtCommas(const QString &line);

// Comma text: blanks (U+0001..U+0020) separate like commas, double quotes enclose a field
// and a doubled quote inside stands for one; a comma at the very end adds one empty field.
QStringList SplitCommaText(const QString &line);
