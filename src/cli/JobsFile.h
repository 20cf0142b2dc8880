#pragma once

#include <QFile>
#include <QString>

// Reads a batch of job sites, one CSV line `id,x,y` at a time (a header line `id,x,y` is
// allowed first; RFC 4180 quotes around the id). Lines are read as they are needed, so a
// batch of any length takes constant memory.
class JobsFile {
public:
    struct Job {
        QString id;
        double x = 0;
        double y = 0;
    };

    // path "-" reads standard input; a pipe or device is read to its end like a file.
    explicit JobsFile(const QString &path);
    bool IsOpen() const { return open_; }
    QString ErrorString() const { return file_.errorString(); }

    // The next job. Returns false at the end. A line that is not `id,x,y` with two non-zero
    // numbers sets error (naming the file and line) and returns true with ok = false.
    bool Next(Job &job, bool &ok, QString &error);

private:
    QFile file_;
    QString name_; // for messages
    bool open_ = false;
    qint64 lineNumber_ = 0;
};

// Splits one CSV line into fields: commas separate, double quotes enclose a field and a
// doubled quote stands for one.
QStringList SplitCsvLine(const QString &line);
