/*
 * Builds the texts for unusable table files and lines, and either shows each at once or stores it,
 * depending on g_collector. The line reports all end in ReportMalformedPlace, while whole-file
 * problems take their own path; both look up a per-file record through FileOf when a collector is
 * installed. Messages turns those records into text afterwards. Collectors form a stack through
 * previous_, so nested ones must be destroyed in the reverse order of their creation.
 */
#include "datastore/LoadReport.h"

#include "platform/AppFolder.h"
#include "platform/MessageService.h"

#include <QFileInfo>

#include <vector>

namespace {

constexpr qsizetype kMaxTextLength = 80; // characters of a file's text within a message
constexpr int kLineNumbersShown = 5;     // line numbers listed per file
constexpr int kFileProblemsShown = 5;    // whole-file problems listed per file

const QString kLineLeftOut = QStringLiteral("この行は使用せずに読み込みを続けます。");
const QString kLinesLeftOut = QStringLiteral("これらの行は使用せずに読み込みを続けました。");

LoadReportCollector *g_collector = nullptr;

QString FullPath(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

} // namespace

struct LoadReportCollector::Data {
    struct File {
        QString name;         // as shown
        QStringList problems; // whole-file problems, the first few
        int droppedProblems = 0;
        int badLines = 0;
        QList<int> firstLines; // the first few bad line numbers (or places)
        QStringList firstPlaces;
        QString firstLineProblem; // what is wrong with the first bad line
        QString lineConsequence;
    };
    std::vector<File> files;

    // Finds the record by exact name or adds one at the end, which keeps the order of first
    // report. The reference may dangle after the next call, since adding a record can move the
    // vector's storage.
    File &FileOf(const QString &name)
    {
        for (File &f : files)
            if (f.name == name)
                return f;
        files.push_back(File{name, {}, 0, 0, {}, {}, {}, {}});
        return files.back();
    }
};

QString BoundedText(const QString &text)
{
    if (text.size() <= kMaxTextLength)
        return text;
    return text.left(kMaxTextLength) + QStringLiteral("…(全 %1 文字)").arg(text.size());
}

void ReportMalformedPlace(const QString &path, const QString &place, const QString &problem,
                          const QString &consequence)
{
    if (g_collector) {
        auto &f = g_collector->Collected().FileOf(FullPath(path));
        // The first bad line alone supplies the problem and consequence texts; later ones add to
        // the count and, up to five, to the places. The test must come before the increment.
        if (f.badLines == 0) {
            f.firstLineProblem = BoundedText(problem);
            f.lineConsequence = consequence;
        }
        ++f.badLines;
        if (f.firstPlaces.size() < kLineNumbersShown)
            f.firstPlaces.append(place.trimmed());
        return;
    }
    ShowWarning(ExecutableFileName(), QStringLiteral("ファイル \"%1\" の%2を読み込めません: %3\n%4")
                                          .arg(FullPath(path), place, BoundedText(problem),
                                               consequence.isEmpty() ? kLineLeftOut : consequence));
}

void ReportMalformedLine(const QString &path, int lineNumber, const QString &problem,
                         const QString &consequence)
{
    ReportMalformedPlace(path, QStringLiteral(" %1 行目").arg(lineNumber), problem, consequence);
}

void ReportShortLastLine(const QString &path, int lineNumber, qsizetype fields, int needed,
                         const QString &consequence)
{
    ReportMalformedLine(path, lineNumber,
                        QStringLiteral("最後の行の欄が %1 個しかありません (%2 個必要)。"
                                       "ファイルが途中で切れている可能性があります")
                            .arg(fields)
                            .arg(needed),
                        consequence);
}

void ReportFileProblem(const QString &file, const QString &problem, const QString &consequence)
{
    const QString text = problem + QLatin1Char('\n') + consequence;
    if (g_collector) {
        // The name is taken as given, whereas line reports use the absolute path, so both kinds
        // share a record only if file is that absolute path.
        auto &f = g_collector->Collected().FileOf(file);
        // A text already kept is ignored, and a new one beyond five is only counted. Since the
        // consequence is part of the text, the same problem with another consequence counts as
        // new.
        if (f.problems.size() < kFileProblemsShown && !f.problems.contains(text))
            f.problems.append(text);
        else if (!f.problems.contains(text))
            ++f.droppedProblems;
        return;
    }
    ShowWarning(ExecutableFileName(), QStringLiteral("ファイル \"%1\": %2").arg(file, text));
}

LoadReportCollector::LoadReportCollector()
    : data_(std::make_unique<Data>()), previous_(g_collector)
{
    g_collector = this;
}

LoadReportCollector::~LoadReportCollector()
{
    g_collector = previous_;
}

QStringList LoadReportCollector::Messages() const
{
    QStringList messages;
    for (const Data::File &f : data_->files) {
        QStringList parts;
        parts.append(QStringLiteral("ファイル \"%1\":").arg(f.name));
        parts += f.problems;
        if (f.droppedProblems > 0)
            parts.append(QStringLiteral("ほかに %1 件の問題があります。").arg(f.droppedProblems));
        if (f.badLines == 1) {
            parts.append(QStringLiteral("%1を読み込めません: %2")
                             .arg(f.firstPlaces.value(0), f.firstLineProblem));
            parts.append(f.lineConsequence.isEmpty() ? kLineLeftOut : f.lineConsequence);
        } else if (f.badLines > 1) {
            QString places = f.firstPlaces.join(QStringLiteral("、"));
            // With seven bad lines the count says 7, five places are listed and ほか stands for the
            // rest.
            if (f.badLines > f.firstPlaces.size())
                places += QStringLiteral(" ほか");
            // The number goes in first, then both strings in one call, so a percent marker inside
            // the file's text is not taken for a placeholder.
            parts.append(QStringLiteral("読み込めない行が %1 行あります (%2)。最初の行: %3")
                             .arg(f.badLines)
                             .arg(places, f.firstLineProblem));
            parts.append(f.lineConsequence.isEmpty() ? kLinesLeftOut : f.lineConsequence);
        }
        messages.append(parts.join(QLatin1Char('\n')));
    }
    return messages;
}
