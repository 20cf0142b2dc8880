#include "datastore/LoadReport.h"

#include "platform/AppFolder.h"
#include "platform/MessageService.h"

#include <QFileInfo>

void ReportOpenFailure(const QString &failureText)
{
    ShowWarning(ExecutableFileName(), failureText);
}

void ReportMalformedPlace(const QString &path, const QString &place, const QString &problem,
                          const QString &consequence)
{
    ShowWarning(ExecutableFileName(),
                QStringLiteral("ファイル \"%1\" の%2を読み込めません: %3\n%4")
                    .arg(QFileInfo(path).absoluteFilePath(), place, problem,
                         consequence.isEmpty() ? QStringLiteral("この行は使用せずに読み込みを続けます。")
                                               : consequence));
}

void ReportMalformedLine(const QString &path, int lineNumber, const QString &problem,
                         const QString &consequence)
{
    ReportMalformedPlace(path, QStringLiteral(" %1 行目").arg(lineNumber), problem, consequence);
}

void ReportFileProblem(const QString &path, const QString &problem, const QString &consequence)
{
    ShowWarning(ExecutableFileName(), QStringLiteral("ファイル \"%1\": %2\n%3")
                                          .arg(QFileInfo(path).absoluteFilePath(), problem, consequence));
}
