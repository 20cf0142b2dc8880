#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// Reads a batch of job sites, one CSV line `id,x,y` at a time (a header line `id,x,y` is
// allowed first; RFC 4180 quotes around the id). The file is read in blocks as the lines are
// needed, so a batch of any length takes constant memory.
class JobsFile {
public:
    struct Job {
        std::string id; // UTF-8
        double x = 0;   // metres
        double y = 0;
        // x and y are written with at most 15 significant digits: their general float texts
        // (15 digits) read back as the same doubles.
        bool shortNumbers = false;
    };

    // path "-" reads standard input; a pipe or device is read to its end like a file.
    explicit JobsFile(const QString &path);
    bool IsOpen() const { return open_; }
    QString ErrorString() const { return file_.errorString(); }

    // The next job. Returns false at the end. A line that is not `id,x,y` with two non-zero
    // numbers sets error (naming the file and line) and returns true with ok = false.
    bool Next(Job &job, bool &ok, QString &error);

private:
    // The next line without its line break, or false at the end of the stream.
    bool ReadLine(const char *&begin, const char *&end);
    // A line of printable ASCII without quotes, read straight from its bytes: false when it
    // needs the general reading (ParseLine) instead, for its text or its message.
    bool ParseAscii(const char *begin, const char *end, Job &job, bool &skip) const;
    // The general reading of one line (any text, every message).
    bool ParseLine(QString line, Job &job, bool &ok, QString &error, bool &skip) const;

    QFile file_;
    QString name_; // for messages
    bool open_ = false;
    qint64 lineNumber_ = 0;
    std::vector<char> buffer_;
    size_t start_ = 0; // the unread bytes are [start_, filled_)
    size_t filled_ = 0;
    bool atEnd_ = false;
};

// Splits one CSV line into fields: commas separate, double quotes enclose a field and a
// doubled quote stands for one.
QStringList SplitCsvLine(const QString &line);
