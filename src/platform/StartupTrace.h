#pragma once

// Where start-up spends its time: with the environment variable RABINEKU_STARTUP_TRACE set
// (to anything but empty), each step of start-up writes one line to standard error:
//
//   startup-trace <ms since the process started> ms (+<ms since the step before>)
//       cpu <processor time of the calling thread> ms <step>
//
// Milliseconds of the monotonic clock; the processor time (the thread's own, from its start)
// tells the work from the waiting on a loaded machine. The origin is the kernel's start time of the process,
// which it keeps in ticks of 10 ms: the first step (main entered) says how long the program's
// libraries took to load, to within a tick; the steps after it are exact to one another.
// Without the variable a step costs one test of a flag.
#include <QString>

namespace StartupTrace {

bool Enabled();
// Writes the step's line when tracing is on. what: a short description in plain words;
// detail, when given, follows it (a page's address, say).
void Step(const char *what, const QString &detail = QString());

} // namespace StartupTrace
