#pragma once

#include <QString>

// While alive, an interrupt, termination or hang-up signal (Ctrl-C, SIGTERM, SIGHUP) first
// deletes the files registered with it and then ends the process as the signal asks (the
// default action, raised again). The handler only unlinks paths prepared beforehand, which is
// async-signal-safe. Signals the process ignores stay ignored. One guard at a time.
class SignalCleanup {
public:
    SignalCleanup();
    ~SignalCleanup(); // the previous handlers come back
    SignalCleanup(const SignalCleanup &) = delete;
    SignalCleanup &operator=(const SignalCleanup &) = delete;

    // A file that a signal must delete (while a guard is alive; up to a fixed number).
    static void Register(const QString &path);
    // The registered files were deleted by other means: a signal deletes nothing more.
    static void Clear();
};
