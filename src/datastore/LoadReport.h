#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// Messages of the table loaders. A table that cannot be read, or a line that cannot be used,
// is reported and left out, so that start-up is never left half done.
//
// While a LoadReportCollector is alive (the start-up loading), reports are collected instead
// of shown, so that no message box waits for the user while the data folder is locked and
// the decoded tables lie in it. The collector then gives one message per file: its whole-file
// problems, and the count of its unusable lines with the first few line numbers. Outside
// loading (a broken band found during a calculation) a report is shown at once. Every text
// taken from a file is cut to a bounded length.

// A line of a table file that cannot be used: names the file, the 1-based line (or the
// place within the file, when the line number is not known) and what is wrong with it.
// consequence says what was left out; by default the line itself.
void ReportMalformedLine(const QString &path, int lineNumber, const QString &problem,
                         const QString &consequence = QString());
void ReportMalformedPlace(const QString &path, const QString &place, const QString &problem,
                          const QString &consequence = QString());

// A problem of a whole file (not of one of its lines): names the file and says what is
// wrong and what is done about it. file is the path, or for a file not found the name that
// was looked for.
void ReportFileProblem(const QString &file, const QString &problem, const QString &consequence);

// The last line of a table (lineNumber, 1-based) holds fewer fields than a row of the table
// needs: a file cut short ends so, and the rows after the cut are missing without any other
// sign. Reported as a line problem that says the file may be cut short.
void ReportShortLastLine(const QString &path, int lineNumber, qsizetype fields, int needed,
                         const QString &consequence = QString());

// A text from a file, cut to at most 80 characters ("…" and the full length after it), so
// that a multi-megabyte field never fills a message.
QString BoundedText(const QString &text);

class LoadReportCollector {
public:
    LoadReportCollector();  // reports are collected from now on
    ~LoadReportCollector(); // the reporting before it is restored
    LoadReportCollector(const LoadReportCollector &) = delete;
    LoadReportCollector &operator=(const LoadReportCollector &) = delete;

    // One message per file, in the order the files were first reported.
    QStringList Messages() const;

    struct Data;
    Data &Collected() { return *data_; }

private:
    std::unique_ptr<Data> data_;
    LoadReportCollector *previous_ = nullptr;
};
