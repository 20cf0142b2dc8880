#pragma once

#include <exception>
#include <functional>

// The user confirmed closing the program while an action was still waiting on a web page (a
// lowest-price run, a send to the route page, a coordinate capture). Such an action must not
// go on behind a window that is gone: from the confirmation on, every timed wait of the
// program ends at once by throwing ProgramClosing, which unwinds the action with no further
// request and no message. The event boundary lets it pass without a word.
class ProgramClosing : public std::exception {
public:
    const char *what() const noexcept override { return "the program is closing"; }
};

// The program is closing, for the rest of the process.
void BeginProgramClosing();
bool IsProgramClosing();
// Throws ProgramClosing once the program is closing.
void ThrowIfProgramClosing();
// Tests that close a window and go on with another: the program is no longer closing.
void ResetProgramClosing();

// Runs a user action (a button's handler); an end by ProgramClosing is its quiet end, any other
// error goes on to the event boundary.
void RunUnlessClosing(const std::function<void()> &action);
