// Starts a program and measures the time from its exec to the moment the picture is on the
// X screen: the screen is read again and again until the mark that every benchmark picture
// carries in its top-left margin (five bars of 16 pixels, black on white, 32 rows high) is
// seen. Then the program is ended with SIGTERM and the screen watched until the mark is gone,
// so that the next run starts from an empty screen.
//
// With --complete it then also waits until the program's window (the one the window manager
// lists with the program's process id) carries its icon, the last thing a window gets.
//
// usage: screen_wait [--complete] TIMEOUT_SECONDS PROGRAM [ARGS...]
// prints: the milliseconds from exec to the mark, the moments of the exec and of the mark in
// nanoseconds on the monotonic clock (which the program's own start-up times use too), and the
// processor milliseconds the program had used when the mark was seen; with --complete also
// the milliseconds from exec to the window complete and its width and height inside the
// frame; exit status 1 when the mark (or the complete window) did not come.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <signal.h>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBar = 16;
constexpr int kBars = 5;
constexpr int kRows = 32;

using Clock = std::chrono::steady_clock;

class ScreenReader {
public:
    explicit ScreenReader(Display* display) : m_display(display) {
        const int screen = DefaultScreen(display);
        m_root = RootWindow(display, screen);
        m_width = DisplayWidth(display, screen);
        m_height = DisplayHeight(display, screen);
        m_image = XShmCreateImage(display, DefaultVisual(display, screen),
                                  unsigned(DefaultDepth(display, screen)), ZPixmap, nullptr, &m_shm,
                                  unsigned(m_width), unsigned(m_height));
        m_shm.shmid =
            shmget(IPC_PRIVATE, std::size_t(m_image->bytes_per_line) * m_height, IPC_CREAT | 0600);
        m_shm.shmaddr = m_image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        XShmAttach(display, &m_shm);
        XSync(display, False);
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
    }
    ~ScreenReader() {
        XShmDetach(m_display, &m_shm);
        m_image->data = nullptr; // the shared memory is not XDestroyImage's to free
        XDestroyImage(m_image);
        shmdt(m_shm.shmaddr);
    }
    void read() { XShmGetImage(m_display, m_root, m_image, 0, 0, AllPlanes); }
    std::uint32_t pixel(int x, int y) const {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(m_image->data + y * m_image->bytes_per_line);
        return row[x] & 0x00FFFFFFu;
    }
    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    Display* m_display;
    Window m_root;
    int m_width = 0;
    int m_height = 0;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
};

bool isBlack(std::uint32_t p) {
    return p == 0;
}
bool isWhite(std::uint32_t p) {
    return p == 0x00FFFFFFu;
}

// Whether the mark's row starts at x, y: white, then bars alternating black and white.
bool markRowAt(const ScreenReader& screen, int x, int y) {
    if (!isWhite(screen.pixel(x - 1, y)) || !isWhite(screen.pixel(x + kBar * kBars, y)))
        return false;
    for (int i = 0; i < kBar * kBars; ++i) {
        const bool black = (i / kBar) % 2 == 0;
        if (black ? !isBlack(screen.pixel(x + i, y)) : !isWhite(screen.pixel(x + i, y)))
            return false;
    }
    return true;
}

bool markShown(const ScreenReader& screen) {
    const int span = kBar * kBars;
    for (int y = 0; y + kRows <= screen.height(); y += kRows / 2) {
        for (int x = 1; x + span < screen.width(); ++x) {
            if (!isBlack(screen.pixel(x, y)) || !markRowAt(screen, x, y))
                continue;
            // Found a row of the mark: find its first row, then check all of them.
            int top = y;
            while (top > 0 && markRowAt(screen, x, top - 1))
                --top;
            int rows = 0;
            while (top + rows < screen.height() && markRowAt(screen, x, top + rows))
                ++rows;
            if (rows == kRows)
                return true;
        }
    }
    return false;
}

bool waitFor(ScreenReader& screen, bool shown, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        screen.read();
        if (markShown(screen) == shown)
            return true;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

// The data of a window's property of 32-bit items (as Xlib hands them: longs), empty when
// the window does not have it.
std::vector<unsigned long> property(Display* display, Window window, const char* name, Atom type) {
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False, type,
                           &actualType, &format, &items, &after, &data) == Success &&
        data && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + items);
    }
    if (data)
        XFree(data);
    return values;
}

// The window the window manager lists for the process, or None.
Window windowOf(Display* display, pid_t process) {
    const Window root = DefaultRootWindow(display);
    for (const unsigned long window : property(display, root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        const auto pid = property(display, Window(window), "_NET_WM_PID", XA_CARDINAL);
        if (!pid.empty() && pid_t(pid[0]) == process)
            return Window(window);
    }
    return None;
}

// Waits until the process's window has its icon; gives the window, or None at the deadline.
Window waitForComplete(Display* display, pid_t process, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        const Window window = windowOf(display, process);
        if (window != None && !property(display, window, "_NET_WM_ICON", XA_CARDINAL).empty())
            return window;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return None;
}

// The processor time a process has used, all its threads together (ended ones too).
double processorMilliseconds(pid_t process) {
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return 0;
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

} // namespace

// Runs argv[1...] and watches the screen; gives the exit status of the program.
int watch(Display* display, double timeoutSeconds, bool complete, char** argv) {
    const auto timeout = std::chrono::duration<double>(timeoutSeconds);
    ScreenReader screen(display);
    screen.read();
    if (markShown(screen)) {
        std::fprintf(stderr, "screen_wait: the mark is already on the screen\n");
        return 2;
    }
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        std::perror("screen_wait: exec");
        _exit(127);
    }
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(timeout);
    const bool seen = waitFor(screen, true, deadline);
    const Clock::time_point shown = Clock::now();
    const double cpuMs = processorMilliseconds(child);
    const auto since = [start](Clock::time_point at) {
        return std::chrono::duration<double, std::milli>(at - start).count();
    };
    Window window = None;
    Clock::time_point completed = shown;
    unsigned width = 0;
    unsigned height = 0;
    if (seen && complete) {
        window = waitForComplete(display, child, deadline);
        completed = Clock::now();
        Window root = None;
        int x = 0;
        int y = 0;
        unsigned border = 0;
        unsigned depth = 0;
        if (window != None)
            XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth);
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    waitFor(screen, false, Clock::now() + std::chrono::seconds(10));
    if (!seen || (complete && window == None)) {
        std::fprintf(stderr, "screen_wait: the %s did not come within %.0f s\n",
                     seen ? "window's icon" : "mark", timeoutSeconds);
        return 1;
    }
    const auto nanoseconds = [](Clock::time_point at) {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count());
    };
    std::printf("%.2f %lld %lld %.2f", since(shown), nanoseconds(start), nanoseconds(shown), cpuMs);
    if (complete)
        std::printf(" %.2f %u %u", since(completed), width, height);
    std::printf("\n");
    return 0;
}

int main(int argc, char** argv) {
    const bool complete = argc > 1 && std::string(argv[1]) == "--complete";
    const int first = complete ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: screen_wait [--complete] TIMEOUT_SECONDS PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "screen_wait: no X display with the shared-memory extension\n");
        return 2;
    }
    const int status = watch(display, std::atof(argv[first]), complete, argv + first + 1);
    XCloseDisplay(display);
    return status;
}
