// Starts a program on the X display of $DISPLAY and measures the time from
// its exec to the first window it maps (the first top-level window that
// becomes visible), from X's own MapNotify events, so nothing is polled.
//
//   qb_startwatch [--settle MS] [--timeout MS] [--log FILE] -- PROGRAM [ARGS...]
//
// Prints one line "PID MS WINDOW" (window id in hex) once the window is
// mapped and, with --settle, once MS milliseconds have passed since the
// exec; then exits and leaves the program running. The program's standard
// output and error go to FILE (default /dev/null). Exit status 1 when the
// program ends or maps no window within the timeout (default 60 s); the
// program is then killed.

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

int usage()
{
    std::fprintf(stderr, "usage: qb_startwatch [--settle MS] [--timeout MS] [--log FILE] -- PROGRAM [ARGS...]\n");
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    long settleMs = 0;
    long timeoutMs = 60000;
    const char *logFile = "/dev/null";
    int i = 1;
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--")) {
            ++i;
            break;
        }
        if (i + 1 >= argc)
            return usage();
        if (!std::strcmp(argv[i], "--settle"))
            settleMs = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--timeout"))
            timeoutMs = std::atol(argv[++i]);
        else if (!std::strcmp(argv[i], "--log"))
            logFile = argv[++i];
        else
            return usage();
    }
    if (i >= argc)
        return usage();

    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "qb_startwatch: cannot open the display\n");
        return 1;
    }
    // Top-level windows are children of the root window: their mapping is
    // reported to whoever selects SubstructureNotify on it.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    // The child waits for a byte on this pipe, so the clock starts right
    // before its exec and no map of it can come before the selection above.
    int go[2];
    if (pipe(go) != 0)
        return 1;
    const pid_t pid = fork();
    if (pid < 0)
        return 1;
    if (pid == 0) {
        close(go[1]);
        char byte = 0;
        if (read(go[0], &byte, 1) != 1)
            _exit(127);
        close(go[0]);
        close(ConnectionNumber(display));
        const int fd = open(logFile, O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        execvp(argv[i], argv + i);
        std::fprintf(stderr, "qb_startwatch: cannot run %s: %s\n", argv[i], std::strerror(errno));
        _exit(127);
    }
    close(go[0]);
    const double start = nowMs();
    if (write(go[1], "x", 1) != 1)
        return 1;
    close(go[1]);

    Window mapped = 0;
    double mappedAt = 0;
    const int xfd = ConnectionNumber(display);
    while (!mapped) {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == MapNotify && !e.xmap.override_redirect && !mapped) {
                mapped = e.xmap.window;
                mappedAt = nowMs();
            }
        }
        if (mapped)
            break;
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "qb_startwatch: %s ended before it showed a window\n", argv[i]);
            return 1;
        }
        if (nowMs() - start > double(timeoutMs)) {
            std::fprintf(stderr, "qb_startwatch: no window within %ld ms\n", timeoutMs);
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return 1;
        }
        pollfd p{xfd, POLLIN, 0};
        poll(&p, 1, 50);
    }
    XCloseDisplay(display);

    const double settleLeft = double(settleMs) - (nowMs() - start);
    if (settleLeft > 0) {
        timespec t{};
        t.tv_sec = time_t(settleLeft / 1000);
        t.tv_nsec = long((settleLeft - double(t.tv_sec) * 1000) * 1e6);
        nanosleep(&t, nullptr);
    }
    std::printf("%d %.1f 0x%lx\n", int(pid), mappedAt - start, (unsigned long)mapped);
    return 0;
}
