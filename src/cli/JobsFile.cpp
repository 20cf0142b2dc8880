#include "cli/JobsFile.h"

#include "platform/Conversions.h"

#include <QStringList>

#include <unistd.h>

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
    fields.append(field);
    return fields;
}

JobsFile::JobsFile(const QString &path)
{
    if (path == QLatin1String("-")) {
        name_ = QStringLiteral("<stdin>");
        open_ = file_.open(STDIN_FILENO, QIODevice::ReadOnly, QFileDevice::DontCloseHandle);
    } else {
        name_ = path;
        file_.setFileName(path);
        open_ = file_.open(QIODevice::ReadOnly);
    }
}

bool JobsFile::Next(Job &job, bool &ok, QString &error)
{
    // Read to the end of the stream: a pipe or terminal has no size to compare with, so
    // only an empty read (every line read holds at least its line break or one character)
    // marks the end.
    while (true) {
        const QByteArray raw = file_.readLine();
        if (raw.isEmpty())
            break;
        QString line = QString::fromUtf8(raw);
        ++lineNumber_;
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (lineNumber_ == 1 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = SplitCsvLine(line);
        if (lineNumber_ == 1 && fields.size() == 3 && fields[0].trimmed() == QLatin1String("id")
            && fields[1].trimmed() == QLatin1String("x") && fields[2].trimmed() == QLatin1String("y"))
            continue; // header
        const QString where = QStringLiteral("%1:%2").arg(name_).arg(lineNumber_);
        ok = false;
        if (fields.size() != 3) {
            error = QStringLiteral("%1: expected id,x,y but found %2 fields").arg(where).arg(fields.size());
            return true;
        }
        job.id = fields[0];
        if (!TryTextToDouble(fields[1].trimmed(), job.x) || !TryTextToDouble(fields[2].trimmed(), job.y)) {
            error = QStringLiteral("%1: '%2,%3' are not two numbers").arg(where, fields[1], fields[2]);
            return true;
        }
        if (job.x == 0 || job.y == 0) {
            error = QStringLiteral("%1: X and Y must both be non-zero").arg(where);
            return true;
        }
        ok = true;
        return true;
    }
    return false;
}
