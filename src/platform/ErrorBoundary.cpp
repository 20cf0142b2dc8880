/*
 * Runs an action and turns an exception escaping it into one error message, with false as the
 * result. An action ended by the program closing also gives false, but shows nothing.
 */
#include "platform/ErrorBoundary.h"

#include "platform/AppError.h"
#include "platform/AppFolder.h"
#include "platform/MessageService.h"
#include "platform/ProgramClosing.h"

#include <QFileInfo>

void ReportUnhandledError(const std::exception &error)
{
    // An action ended because the user closed the program: nothing to tell.
    if (dynamic_cast<const ProgramClosing *>(&error))
        return;
    const auto *appError = dynamic_cast<const AppError *>(&error);
    const QString text = appError ? appError->Text() : QString::fromLocal8Bit(error.what());
    QString caption = appError ? appError->Caption() : QString();
    // An error without its own caption gets the executable's name without its last suffix, or the
    // fixed name when the executable's path cannot be resolved.
    if (caption.isEmpty())
        caption = QFileInfo(ExecutableFileName()).completeBaseName();
    if (caption.isEmpty())
        caption = QStringLiteral("rabineku");
    ShowErrorMessage(caption, text);
}

bool RunAtEventBoundary(const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (const std::exception &error) {
        ReportUnhandledError(error);
        return false;
    }
}
