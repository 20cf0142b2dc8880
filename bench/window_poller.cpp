// Times a program's start-up as its user sees it: starts the program and polls the X display,
// from this process, until a top-level window with the given caption is mapped, viewable and
// at least the given size. scripts/bench-startup runs it for the program and for the bare
// browser window in turn.
//
//   window_poller [--interval-ms N] [--timeout-ms N] [--verbose 1] CAPTION WIDTHxHEIGHT
//                 PROGRAM [ARGS...]
//
// Prints one line once the window is there and leaves the program running:
//   pid <pid> shown_ms <ms> first_ms <ms> cpu_ms <ms> first_caption <caption>
// shown_ms is the time from just before the program's exec to the first poll that found the
// window; first_ms and first_caption are those of the first viewable top-level window of any
// caption (a start-up notice, say); cpu_ms is the processor time the program and every
// process it started had used then (user and system, in the kernel's ticks of 10 ms), the
// work done as opposed to the time waited on a loaded machine. Times in milliseconds of the monotonic clock. Exits 1
// (and ends the program) when the program ends or the timeout passes without the window;
// 2 on a usage or display error. The program's standard output goes to this one's standard
// error, so that a reader of the result line need not wait for the program to end. --verbose
// writes every top-level window seen, each time its caption, state or size changes, with the
// time, to standard error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1.0e6;
}

// Processor time (ms) of the process and of every process it started, from /proc.
double TreeCpuMs(pid_t pid)
{
    const double msPerTick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    double total = 0;
    std::vector<std::string> pending{std::to_string(pid)};
    while (!pending.empty()) {
        const std::string p = pending.back();
        pending.pop_back();
        std::ifstream stat("/proc/" + p + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const size_t close = text.rfind(')');
        if (close == std::string::npos)
            continue;
        // Fields after the name: state is field 3; utime and stime are fields 14 and 15.
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int number = 3; number <= 15 && fields >> field; ++number)
            if (number >= 14)
                ticks += std::strtod(field.c_str(), nullptr);
        total += ticks * msPerTick;
        // Children are listed per thread.
        if (DIR *tasks = opendir(("/proc/" + p + "/task").c_str())) {
            while (const dirent *task = readdir(tasks)) {
                if (task->d_name[0] == '.')
                    continue;
                std::ifstream children("/proc/" + p + "/task/" + task->d_name + "/children");
                std::string child;
                while (children >> child)
                    pending.push_back(child);
            }
            closedir(tasks);
        }
    }
    return total;
}

// A window that disappears between the listing and the question is no error here.
int IgnoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

// The caption as the window manager would show it: _NET_WM_NAME (UTF-8), else WM_NAME.
std::string Caption(Display *display, Window window, Atom netWmName, Atom utf8String)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string caption;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8String, &type, &format,
                           &count, &after, &data) == Success &&
        data && type == utf8String && format == 8)
        caption.assign(reinterpret_cast<const char *>(data), count);
    if (data)
        XFree(data);
    if (!caption.empty())
        return caption;
    XTextProperty text{};
    if (XGetWMName(display, window, &text) && text.value) {
        caption.assign(reinterpret_cast<const char *>(text.value), text.nitems);
        XFree(text.value);
    }
    return caption;
}

struct Seen {
    std::string caption;
    int mapState = -1, width = 0, height = 0;
    bool operator!=(const Seen &o) const
    {
        return caption != o.caption || mapState != o.mapState || width != o.width || height != o.height;
    }
};

struct Found {
    bool target = false;
    bool any = false;
    std::string anyCaption;
    std::map<Window, Seen> windows; // every top-level window, for --verbose
};

// One look at the top-level windows (the root's children: the display runs no window manager).
Found Look(Display *display, const std::string &caption, int width, int height, Atom netWmName,
           Atom utf8String)
{
    Found found;
    Window root = 0, parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.override_redirect)
            continue;
        const std::string name = Caption(display, children[i], netWmName, utf8String);
        found.windows[children[i]] = Seen{name, attributes.map_state, attributes.width, attributes.height};
        if (attributes.map_state != IsViewable || name.empty())
            continue;
        if (!found.any) {
            found.any = true;
            found.anyCaption = name;
        }
        if (name == caption && attributes.width >= width && attributes.height >= height)
            found.target = true;
    }
    if (children)
        XFree(children);
    return found;
}

int Usage()
{
    std::fprintf(stderr, "usage: window_poller [--interval-ms N] [--timeout-ms N] [--verbose 1] CAPTION WIDTHxHEIGHT "
                         "PROGRAM [ARGS...]\n");
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    long intervalMs = 2;
    long timeoutMs = 30000;
    bool verbose = false;
    int arg = 1;
    for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
        char *end = nullptr;
        const long value = std::strtol(argv[arg + 1], &end, 10);
        if (!end || *end || value <= 0)
            return Usage();
        if (std::strcmp(argv[arg], "--interval-ms") == 0)
            intervalMs = value;
        else if (std::strcmp(argv[arg], "--timeout-ms") == 0)
            timeoutMs = value;
        else if (std::strcmp(argv[arg], "--verbose") == 0)
            verbose = true;
        else
            return Usage();
    }
    if (argc - arg < 3)
        return Usage();
    const std::string caption = argv[arg];
    int width = 0, height = 0;
    if (std::sscanf(argv[arg + 1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0)
        return Usage();
    char **program = argv + arg + 2;

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_poller: cannot open the display \"%s\"\n", XDisplayName(nullptr));
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    // The program gets no file descriptor of this connection.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);

    const double start = NowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("window_poller: fork");
        return 2;
    }
    if (pid == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(program[0], program);
        std::fprintf(stderr, "window_poller: cannot run %s: %s\n", program[0], std::strerror(errno));
        _exit(127);
    }

    double firstMs = -1;
    std::string firstCaption;
    std::map<Window, Seen> seen;
    const timespec pause{intervalMs / 1000, (intervalMs % 1000) * 1000000L};
    for (;;) {
        const Found found = Look(display, caption, width, height, netWmName, utf8String);
        const double elapsed = NowMs() - start;
        if (verbose) {
            static const char *const states[] = {"unmapped", "unviewable", "viewable"};
            for (const auto &[window, now] : found.windows) {
                const auto before = seen.find(window);
                if (before == seen.end() || before->second != now)
                    std::fprintf(stderr, "window_poller %8.1f ms: 0x%lx \"%s\" %s %dx%d\n", elapsed, window,
                                 now.caption.c_str(), now.mapState >= 0 && now.mapState <= 2 ? states[now.mapState] : "?",
                                 now.width, now.height);
            }
            seen = found.windows;
        }
        if (found.any && firstMs < 0) {
            firstMs = elapsed;
            firstCaption = found.anyCaption;
        }
        if (found.target) {
            std::printf("pid %d shown_ms %.1f first_ms %.1f cpu_ms %.0f first_caption %s\n", static_cast<int>(pid),
                        elapsed, firstMs, TreeCpuMs(pid), firstCaption.c_str());
            std::fflush(stdout);
            XCloseDisplay(display);
            return 0;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "window_poller: %s ended without its window \"%s\"\n", program[0],
                         caption.c_str());
            return 1;
        }
        if (elapsed > static_cast<double>(timeoutMs)) {
            std::fprintf(stderr, "window_poller: no window \"%s\" after %ld ms\n", caption.c_str(), timeoutMs);
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
            return 1;
        }
        nanosleep(&pause, nullptr);
    }
}
