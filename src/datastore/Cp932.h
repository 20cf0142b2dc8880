#pragma once

#include <QByteArray>
#include <QString>

// The legacy code page of INI files without a byte-order mark: Windows code page 932.
//
// Single bytes follow the Windows table exactly (see Cp932.cpp for why ICU's table is not
// used for them); double-byte characters go through ICU's "windows-31j" converter.

// CP932 bytes to text.
QString DecodeCp932(const QByteArray &bytes);

// The offset of the first byte that begins no CP932 character (a lead byte without a trail
// byte after it), or -1 when every byte reads as one. Such a byte is read as "・", so a
// list item or message shows a stray character in its place.
qsizetype FirstNonCp932Byte(const QByteArray &bytes);

// Text to CP932 bytes (for writing a legacy INI file). Characters without a CP932 form
// become "?".
QByteArray EncodeCp932(const QString &text);

// The character that the Windows code page gives for a single byte that is not a lead byte,
// or 0 for a lead byte (0x81..0x9F, 0xE0..0xFC), which needs a trail byte.
char16_t Cp932SingleByte(unsigned char byte);
