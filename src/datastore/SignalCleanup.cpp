/*
 * Keeps a fixed table of file paths that a signal handler can delete without allocating memory.
 * The constructor empties the table and installs DeleteAndEnd, Register fills the table, and the
 * destructor puts back the handlers that were replaced. The state is in globals because the
 * handler receives nothing but the signal number.
 */
#include "datastore/SignalCleanup.h"

#include <QFile>

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

constexpr int kMaxFiles = 32;     // more than the nine decoded tables
constexpr size_t kMaxPath = 4096; // PATH_MAX on Linux
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

char g_paths[kMaxFiles][kMaxPath];
volatile sig_atomic_t g_count = 0;
volatile sig_atomic_t g_active = 0;
// Both arrays run parallel to kSignals; an entry of g_previous is meaningful only where
// g_installed is true.
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
bool g_installed[sizeof kSignals / sizeof kSignals[0]];

extern "C" void DeleteAndEnd(int signalNumber)
{
    const int n = g_count;
    for (int i = 0; i < n; ++i)
        ::unlink(g_paths[i]);
    // SA_RESETHAND has put back the default action; it takes effect once this returns.
    ::raise(signalNumber);
}

} // namespace

SignalCleanup::SignalCleanup()
{
    g_count = 0;
    g_active = 1;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        g_installed[i] = false;
        struct sigaction current {
        };
        if (::sigaction(kSignals[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue; // an ignored signal (nohup) stays ignored
        struct sigaction action {
        };
        action.sa_handler = DeleteAndEnd;
        sigemptyset(&action.sa_mask);
        // Blocking all three keeps a second one of these signals from interrupting the deletion.
        for (int other : kSignals)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESETHAND;
        g_installed[i] = ::sigaction(kSignals[i], &action, &g_previous[i]) == 0;
    }
}

SignalCleanup::~SignalCleanup()
{
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        if (g_installed[i])
            ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_active = 0;
    g_count = 0;
}

void SignalCleanup::Register(const QString &path)
{
    if (!g_active || g_count >= kMaxFiles)
        return;
    const QByteArray native = QFile::encodeName(path);
    // A path of 4095 bytes still fits, because the copy below includes the terminating zero.
    if (static_cast<size_t>(native.size()) >= kMaxPath)
        return;
    std::memcpy(g_paths[g_count], native.constData(), static_cast<size_t>(native.size()) + 1);
    g_count = g_count + 1; // published after the path is complete
}

void SignalCleanup::Clear()
{
    // Old path bytes stay in the table, but a count of zero hides them from the handler.
    g_count = 0;
}
