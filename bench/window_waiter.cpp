// Times a program's start-up as its user sees it, without taking processor time from it:
// starts the program and sleeps on the X display's events until a top-level window with the
// given caption is mapped, viewable and at least the given size. scripts/bench-startup runs it
// for the program and for the bare browser window in turn.
//
//   window_waiter [--timeout-ms N] [--verbose 1] CAPTION WIDTHxHEIGHT PROGRAM [ARGS...]
//
// The waiter selects SubstructureNotify on the root window before it starts the program, so
// the server tells it of every top-level window made, mapped, moved or resized; it selects
// PropertyChange on each new top-level window, so that a caption set after the window was
// mapped is seen too. Between events it blocks in poll() on the display connection and on a
// pipe that the end of the program writes to: it does no work while the program starts, and
// asks the server about a window only when one of those events names it. The display is
// expected to run no window manager (a top-level window is then a child of the root and its
// size is its client size).
//
// Prints one line once the window is there and leaves the program running:
//   pid <pid> shown_ms <ms> first_ms <ms> cpu_ms <ms> first_caption <caption>
// shown_ms is the time from just before the program's exec to the event that completed the
// window; first_ms and first_caption are those of the first viewable top-level window of any
// caption (a start-up notice, say); cpu_ms is the processor time the program and every process
// it started had used then (user and system, in the kernel's ticks of 10 ms), the work done as
// opposed to the time waited on a loaded machine. Times in milliseconds of the monotonic
// clock. Exits 1 (and ends the program) when the program ends or the timeout passes without
// the window; 2 on a usage or display error. The program's standard output goes to this one's
// standard error, so that a reader of the result line need not wait for the program to end.
// --verbose writes every event about a top-level window, with the time, to standard error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// A window that is destroyed between its event and the question about it is no error here.
int IgnoreErrors(Display *, XErrorEvent *)
{
    return 0;
}

// The caption as a window manager would show it: _NET_WM_NAME (UTF-8), else WM_NAME.
std::string Caption(Display *display, Window window, Atom netWmName, Atom utf8String)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::string caption;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8String, &type, &format, &count, &after,
                           &data) == Success &&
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

// The end of the program, written to a pipe that poll() watches beside the display.
int childPipe[2] = {-1, -1};

void OnChild(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(childPipe[1], &byte, 1);
    errno = saved;
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: window_waiter [--timeout-ms N] [--verbose 1] CAPTION WIDTHxHEIGHT PROGRAM [ARGS...]\n");
    return 2;
}

struct Target {
    std::string caption;
    int width = 0, height = 0;
};

// What one look at a top-level window found: whether it is viewable, a managed window (not
// a menu or tool tip), its caption and size.
struct Look {
    bool viewable = false;
    std::string caption;
    int width = 0, height = 0;
};

Look LookAt(Display *display, Window window, Atom netWmName, Atom utf8String)
{
    Look look;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.override_redirect)
        return look;
    look.viewable = attributes.map_state == IsViewable;
    look.width = attributes.width;
    look.height = attributes.height;
    look.caption = Caption(display, window, netWmName, utf8String);
    return look;
}
} // namespace

int main(int argc, char **argv)
{
    long timeoutMs = 30000;
    bool verbose = false;
    int arg = 1;
    for (; arg + 1 < argc && std::strncmp(argv[arg], "--", 2) == 0; arg += 2) {
        char *end = nullptr;
        const long value = std::strtol(argv[arg + 1], &end, 10);
        if (!end || *end || value <= 0)
            return Usage();
        if (std::strcmp(argv[arg], "--timeout-ms") == 0)
            timeoutMs = value;
        else if (std::strcmp(argv[arg], "--verbose") == 0)
            verbose = true;
        else
            return Usage();
    }
    if (argc - arg < 3)
        return Usage();
    Target target;
    target.caption = argv[arg];
    if (std::sscanf(argv[arg + 1], "%dx%d", &target.width, &target.height) != 2 || target.width <= 0 ||
        target.height <= 0)
        return Usage();
    char **program = argv + arg + 2;

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_waiter: cannot open the display \"%s\"\n", XDisplayName(nullptr));
        return 2;
    }
    XSetErrorHandler(IgnoreErrors);
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8String = XInternAtom(display, "UTF8_STRING", False);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    // The selection is in force before the program can make its first window.
    XSync(display, False);
    // The program gets no file descriptor of this connection or of the pipe.
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    if (pipe2(childPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("window_waiter: pipe");
        return 2;
    }
    struct sigaction onChild {};
    onChild.sa_handler = OnChild;
    onChild.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &onChild, nullptr);

    const double start = NowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("window_waiter: fork");
        return 2;
    }
    if (pid == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(program[0], program);
        std::fprintf(stderr, "window_waiter: cannot run %s: %s\n", program[0], std::strerror(errno));
        _exit(127);
    }

    double firstMs = -1;
    std::string firstCaption;
    const auto endProgram = [&] {
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
    };
    for (;;) {
        // Sleep until the server has something to say, the program ends or the time is up.
        while (XPending(display) == 0) {
            const double left = static_cast<double>(timeoutMs) - (NowMs() - start);
            if (left <= 0) {
                std::fprintf(stderr, "window_waiter: no window \"%s\" after %ld ms\n", target.caption.c_str(),
                             timeoutMs);
                endProgram();
                return 1;
            }
            pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {childPipe[0], POLLIN, 0}};
            const int ready = poll(fds, 2, static_cast<int>(left) + 1);
            if (ready < 0 && errno != EINTR) {
                std::perror("window_waiter: poll");
                endProgram();
                return 2;
            }
            int status = 0;
            if (fds[1].revents & POLLIN && waitpid(pid, &status, WNOHANG) == pid) {
                std::fprintf(stderr, "window_waiter: %s ended without its window \"%s\"\n", program[0],
                             target.caption.c_str());
                return 1;
            }
            if (fds[0].revents & (POLLERR | POLLHUP)) {
                std::fprintf(stderr, "window_waiter: the display closed the connection\n");
                endProgram();
                return 2;
            }
        }
        XEvent event;
        XNextEvent(display, &event);
        const double elapsed = NowMs() - start;
        Window window = None;
        const char *what = nullptr;
        switch (event.type) {
        case CreateNotify:
            // A new top-level window: its caption may be set or changed after it is mapped.
            if (event.xcreatewindow.parent == root && !event.xcreatewindow.override_redirect)
                XSelectInput(display, event.xcreatewindow.window, PropertyChangeMask);
            what = "made";
            window = event.xcreatewindow.window;
            break;
        case MapNotify:
            if (event.xmap.event == root)
                window = event.xmap.window;
            what = "mapped";
            break;
        case ConfigureNotify:
            if (event.xconfigure.event == root)
                window = event.xconfigure.window;
            what = "configured";
            break;
        case PropertyNotify:
            if (event.xproperty.atom == netWmName || event.xproperty.atom == XA_WM_NAME)
                window = event.xproperty.window;
            what = "captioned";
            break;
        default:
            break;
        }
        if (window == None || event.type == CreateNotify) {
            if (verbose && window != None)
                std::fprintf(stderr, "window_waiter %8.1f ms: 0x%lx %s\n", elapsed, window, what);
            continue;
        }
        const Look look = LookAt(display, window, netWmName, utf8String);
        if (verbose)
            std::fprintf(stderr, "window_waiter %8.1f ms: 0x%lx %s: \"%s\" %s %dx%d\n", elapsed, window, what,
                         look.caption.c_str(), look.viewable ? "viewable" : "not viewable", look.width, look.height);
        if (!look.viewable || look.caption.empty())
            continue;
        if (firstMs < 0) {
            firstMs = elapsed;
            firstCaption = look.caption;
        }
        if (look.caption == target.caption && look.width >= target.width && look.height >= target.height) {
            std::printf("pid %d shown_ms %.1f first_ms %.1f cpu_ms %.0f first_caption %s\n", static_cast<int>(pid),
                        elapsed, firstMs, TreeCpuMs(pid), firstCaption.c_str());
            std::fflush(stdout);
            XCloseDisplay(display);
            return 0;
        }
    }
}
