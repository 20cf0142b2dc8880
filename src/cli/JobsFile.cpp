/*
 * Reads job sites from a CSV file or standard input, one per call of Next. ReadLine hands out
 * pointers into a single reused buffer, and ParseAscii reads plain lines straight from those bytes
 * without building a QString. What it declines goes to ParseLine, which takes any text and writes
 * the messages. Both must agree on headers, blank lines and valid numbers, since either may get a
 * line. A line's pointers hold only until the next ReadLine, which may move or reallocate the
 * buffer.
 */
#include "cli/JobsFile.h"

#include "platform/Conversions.h"

#include <QStringList>

#include <cstring>

#include <unistd.h>

// Scans once with a flag for being inside quotes: "a,""b""",1,2 gives the fields a,"b" and 1 and
// 2. A quote may also open in the middle of a field, and one that is never closed runs to the end
// of the line.
QStringList SplitCsvLine(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
        } else {
            field.append(c);
        }
    }
    // Added unconditionally, so n separating commas give n + 1 fields: a trailing comma yields an
    // empty last field and an empty line yields one empty field.
    fields.append(field);
    return fields;
}

namespace {
constexpr size_t kBlockBytes = 1 << 16;

// The digits of a decimal number's text from its first non-zero digit to the end of its
// digits before any exponent (trailing zeros counted: an upper bound of its precision).
int SignificantDigits(const char *begin, const char *end)
{
    // Leading zeros, sign and point are not counted: 0.00120 has 3 digits and -35000.5 has 6.
    int digits = 0;
    for (const char *p = begin; p != end && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '0' && *p <= '9' && (digits > 0 || *p != '0'))
            ++digits;
    return digits;
}
} // namespace

JobsFile::JobsFile(const QString &path)
{
    if (path == QLatin1String("-")) {
        name_ = QStringLiteral("<stdin>");
        // DontCloseHandle leaves standard input open when file_ is closed. Unbuffered, because
        // buffer_ already does the reading in blocks.
        open_ = file_.open(STDIN_FILENO, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle);
    } else {
        name_ = path;
        file_.setFileName(path);
        open_ = file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    buffer_.resize(kBlockBytes);
}

bool JobsFile::ReadLine(const char *&begin, const char *&end)
{
    while (true) {
        // Fetched anew in each round, since the resize below may have moved the buffer.
        const char *data = buffer_.data();
        if (const void *lf = std::memchr(data + start_, '\n', filled_ - start_)) {
            begin = data + start_;
            end = static_cast<const char *>(lf);
            start_ = static_cast<size_t>(end - data) + 1;
            break;
        }
        if (atEnd_) {
            // A stream that ends with a line break has nothing left here and so gives no extra
            // empty line.
            if (start_ == filled_)
                return false;
            begin = data + start_; // the last line, without a line break
            end = data + filled_;
            start_ = filled_;
            break;
        }
        // Keep the unread part, make room and read on. A pipe or terminal has no size to
        // compare with: only an empty read marks the end.
        std::memmove(buffer_.data(), buffer_.data() + start_, filled_ - start_);
        // Must precede the reset of start_, whose old value is the number of bytes just dropped.
        filled_ -= start_;
        start_ = 0;
        // Also guarantees free room for the read: asking for 0 bytes would return 0 and pass for
        // the end of the stream.
        if (buffer_.size() - filled_ < kBlockBytes / 2)
            buffer_.resize(buffer_.size() * 2); // a line longer than a block
        const qint64 got = file_.read(buffer_.data() + filled_, static_cast<qint64>(buffer_.size() - filled_));
        if (got <= 0)
            atEnd_ = true;
        else
            filled_ += static_cast<size_t>(got);
    }
    // Drops the carriage return of a CRLF break, and any others before it.
    while (end != begin && end[-1] == '\r')
        --end;
    return true;
}

bool JobsFile::Next(Job &job, bool &ok, QString &error)
{
    const char *begin = nullptr;
    const char *end = nullptr;
    while (ReadLine(begin, end)) {
        // Counted before parsing, because both parsers recognise the header and byte-order mark by
        // number 1. Skipped lines count too, so messages give the line's real place in the file.
        ++lineNumber_;
        bool skip = false;
        if (ParseAscii(begin, end, job, skip)) {
            if (skip)
                continue;
            ok = true;
            return true;
        }
        const QString line = QString::fromUtf8(begin, end - begin);
        if (!ParseLine(line, job, ok, error, skip))
            return false;
        if (skip)
            continue;
        return true;
    }
    return false;
}

// False is not an error here, only a request for the general reading. On true, either skip is set
// or job is filled.
bool JobsFile::ParseAscii(const char *begin, const char *end, Job &job, bool &skip) const
{
    // Has to happen before the scan, where these bytes would count as non-ASCII.
    if (lineNumber_ == 1 && end - begin >= 3 && std::memcmp(begin, "\xEF\xBB\xBF", 3) == 0)
        begin += 3; // the byte-order mark
    const char *commas[2] = {nullptr, nullptr};
    int commaCount = 0;
    bool blank = true;
    for (const char *p = begin; p != end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c > 0x7E || c == '"')
            return false; // another text, a quoted id or a control character
        if (c == ',') {
            if (commaCount == 2)
                return false; // too many fields: the message comes from the general reading
            commas[commaCount++] = p;
        }
        blank = blank && c == ' ';
    }
    if (blank) {
        skip = true;
        return true;
    }
    if (commaCount != 2)
        return false;
    const auto trimmed = [](const char *&first, const char *&last) {
        while (first != last && *first == ' ')
            ++first;
        while (last != first && last[-1] == ' ')
            --last;
    };
    const char *xBegin = commas[0] + 1;
    const char *xEnd = commas[1];
    const char *yBegin = commas[1] + 1;
    const char *yEnd = end;
    trimmed(xBegin, xEnd);
    trimmed(yBegin, yEnd);
    if (lineNumber_ == 1) {
        const char *idBegin = begin;
        const char *idEnd = commas[0];
        trimmed(idBegin, idEnd);
        const auto is = [](const char *first, const char *last, const char *text) {
            return static_cast<size_t>(last - first) == std::strlen(text) && std::memcmp(first, text, std::strlen(text)) == 0;
        };
        if (is(idBegin, idEnd, "id") && is(xBegin, xEnd, "x") && is(yBegin, yEnd, "y")) {
            skip = true; // the header
            return true;
        }
    }
    double x = 0;
    double y = 0;
    if (!TryAsciiToDouble(xBegin, xEnd, x) || !TryAsciiToDouble(yBegin, yEnd, y) || x == 0 || y == 0)
        return false; // the message comes from the general reading
    // job is touched only after every test has passed. The id keeps its outer spaces, as in
    // ParseLine; only the header comparison trims it.
    job.id.assign(begin, commas[0]);
    job.x = x;
    job.y = y;
    job.shortNumbers = SignificantDigits(xBegin, xEnd) <= 15 && SignificantDigits(yBegin, yEnd) <= 15;
    return true;
}

// A bad line also returns true, with ok false and error set, so the caller can report it and go on
// with the next one.
bool JobsFile::ParseLine(QString line, Job &job, bool &ok, QString &error, bool &skip) const
{
    if (lineNumber_ == 1 && line.startsWith(QChar(0xFEFF)))
        line.remove(0, 1);
    if (line.trimmed().isEmpty()) {
        skip = true;
        return true;
    }
    const QStringList fields = SplitCsvLine(line);
    if (lineNumber_ == 1 && fields.size() == 3 && fields[0].trimmed() == QLatin1String("id") && fields[1].trimmed() == QLatin1String("x") && fields[2].trimmed() == QLatin1String("y")) {
        skip = true; // header
        return true;
    }
    // Formed only for a bad line: a batch of good lines never needs it.
    const auto where = [this] { return QStringLiteral("%1:%2").arg(name_).arg(lineNumber_); };
    // Set first so that each early return below reports a bad line; only the end of the method
    // sets it to true.
    ok = false;
    if (fields.size() != 3) {
        error = QStringLiteral("%1: expected id,x,y but found %2 fields").arg(where()).arg(fields.size());
        return true;
    }
    job.id = fields[0].toStdString();
    // The general reading does not count digits, so it makes no promise about them.
    job.shortNumbers = false;
    if (!TryTextToDouble(fields[1].trimmed(), job.x) || !TryTextToDouble(fields[2].trimmed(), job.y)) {
        error = QStringLiteral("%1: '%2,%3' are not two numbers").arg(where(), fields[1], fields[2]);
        return true;
    }
    if (job.x == 0 || job.y == 0) {
        error = QStringLiteral("%1: X and Y must both be non-zero").arg(where());
        return true;
    }
    ok = true;
    return true;
}
