#include "platform/ProgramClosing.h"

namespace {
// Set on the user-interface thread only, read there by the waits.
bool g_closing = false;
} // namespace

void BeginProgramClosing()
{
    g_closing = true;
}

bool IsProgramClosing()
{
    return g_closing;
}

void ThrowIfProgramClosing()
{
    if (g_closing)
        throw ProgramClosing();
}

void ResetProgramClosing()
{
    g_closing = false;
}

void RunUnlessClosing(const std::function<void()> &action)
{
    try {
        action();
    } catch (const ProgramClosing &) {
        // The window is gone: nothing more to do or say.
    }
}
