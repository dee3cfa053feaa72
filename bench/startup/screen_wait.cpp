// Starts a program and measures the time from its exec to the moment the picture is on the
// X screen: the screen is read again and again until the mark that every benchmark picture
// carries in its top-left margin (five bars of 16 pixels, black on white, 32 rows high) is
// seen. Then the program is ended with SIGTERM and the screen watched until the mark is gone,
// so that the next run starts from an empty screen.
//
// usage: screen_wait TIMEOUT_SECONDS PROGRAM [ARGS...]
// prints: the milliseconds from exec to the mark, the moments of the exec and of the mark in
// nanoseconds on the monotonic clock (which the program's own start-up times use too), and the
// processor milliseconds the program had used when the mark was seen; exit status 1
// when the mark did not come.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// The processor time a process has used, all its threads together (ended ones too).
double processorMilliseconds(pid_t process) {
    clockid_t clock{};
    timespec used{};
    if (clock_getcpuclockid(process, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return 0;
    return double(used.tv_sec) * 1e3 + double(used.tv_nsec) / 1e6;
}

} // namespace

// Runs argv[2...] and watches the screen; gives the exit status of the program.
int watch(Display* display, char** argv) {
    const auto timeout = std::chrono::duration<double>(std::atof(argv[1]));
    ScreenReader screen(display);
    screen.read();
    if (markShown(screen)) {
        std::fprintf(stderr, "screen_wait: the mark is already on the screen\n");
        return 2;
    }
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        std::perror("screen_wait: exec");
        _exit(127);
    }
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(timeout);
    const bool seen = waitFor(screen, true, deadline);
    const Clock::time_point shown = Clock::now();
    const double cpuMs = processorMilliseconds(child);
    const double ms = std::chrono::duration<double, std::milli>(shown - start).count();
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    waitFor(screen, false, Clock::now() + std::chrono::seconds(10));
    if (!seen) {
        std::fprintf(stderr, "screen_wait: the mark did not come within %s s\n", argv[1]);
        return 1;
    }
    const auto nanoseconds = [](Clock::time_point at) {
        return static_cast<long long>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count());
    };
    std::printf("%.2f %lld %lld %.2f\n", ms, nanoseconds(start), nanoseconds(shown), cpuMs);
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: screen_wait TIMEOUT_SECONDS PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "screen_wait: no X display with the shared-memory extension\n");
        return 2;
    }
    const int status = watch(display, argv);
    XCloseDisplay(display);
    return status;
}
