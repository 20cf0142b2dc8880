#pragma once

#include <exception>
#include <functional>

// The event boundary: runs action; an error that escapes it is shown as the application's
// standard error message (error icon, OK, the error's text) and the action ends there.
// Answers true when the action ran to its end.
bool RunAtEventBoundary(const std::function<void()> &action);

// Shows the standard error message for an error caught at a boundary; an action ended by the
// program closing (ProgramClosing) is let pass without a word.
void ReportUnhandledError(const std::exception &error);
