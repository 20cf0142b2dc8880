#include "platform/StartupTrace.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

double MonotonicMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// Milliseconds from the process's start to now on the boot clock, or -1 where the kernel
// does not say. Field 22 of /proc/self/stat is the start in clock ticks since boot; the
// process name (field 2) is in parentheses and may hold spaces, so fields are counted after
// its closing parenthesis.
double SinceProcessStartMs()
{
    std::FILE *stat = std::fopen("/proc/self/stat", "re");
    if (!stat)
        return -1;
    char buffer[1024] = {};
    const size_t read = std::fread(buffer, 1, sizeof buffer - 1, stat);
    std::fclose(stat);
    const QByteArray text(buffer, static_cast<qsizetype>(read));
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    constexpr int kStartTimeAfterName = 22 - 3; // field 3 is the first after the name
    if (fields.size() <= kStartTimeAfterName)
        return -1;
    bool ok = false;
    const double ticks = fields.at(kStartTimeAfterName).toDouble(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!ok || ticksPerSecond <= 0)
        return -1;
    return MonotonicMs(CLOCK_BOOTTIME) - ticks * 1000.0 / static_cast<double>(ticksPerSecond);
}

struct Origin {
    bool enabled = !qEnvironmentVariableIsEmpty("RABINEKU_STARTUP_TRACE");
    double originMs = 0; // process start, on the monotonic clock
    double lastMs = 0;
    Origin()
    {
        if (!enabled)
            return;
        const double now = MonotonicMs(CLOCK_MONOTONIC);
        const double since = SinceProcessStartMs();
        originMs = since >= 0 ? now - since : now;
        lastMs = originMs;
    }
};

Origin &TraceOrigin()
{
    static Origin origin;
    return origin;
}

} // namespace

bool StartupTrace::Enabled()
{
    return TraceOrigin().enabled;
}

void StartupTrace::Step(const char *what, const QString &detail)
{
    Origin &origin = TraceOrigin();
    if (!origin.enabled)
        return;
    const double now = MonotonicMs(CLOCK_MONOTONIC);
    std::fprintf(stderr, "startup-trace %8.1f ms (+%7.1f) cpu %7.1f ms %s%s%s\n", now - origin.originMs,
                 now - origin.lastMs, MonotonicMs(CLOCK_THREAD_CPUTIME_ID), what, detail.isEmpty() ? "" : " ",
                 detail.toLocal8Bit().constData());
    std::fflush(stderr);
    origin.lastMs = now;
}
