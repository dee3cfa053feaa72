#!/usr/bin/python3
"""The measurements of bench/run, each taking turns with its peer in one run, and the tables.

usage: bench/run.py BUILD_DIR PICTURES_DIR [RUNS] [GROUP...]

Every group of rows is one function taking the Bench and adding rows with bench.row(); GROUPS
lists them in the order they run (naming some on the command line runs only those). A new
group is a function and a line in GROUPS. The goals are the house plan's, in GOALS. The whole
run, and every program it starts, is pinned to the cores in BENCH_CORES (default 2,3).
"""
import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import cv2
import numpy

FACTORS = ["0.25", "0.33", "0.5", "0.67", "2"]
PICTURES = {"page300": "A4 300 dpi", "page1200": "A4 1200 dpi", "largest": "99999 x 9999",
            "mark": "128 x 128"}
MIB = 1024.0 * 1024.0


class Goal:
    """An aim of the house plan: met when ours / peer is at
    most `ratio` and ours is below `below` (either may be absent), or else when ours is below
    `or_below`. With `worst`, the slowest of our runs is what must meet it (a goal that holds
    "with no slow mode"). The scaling rows take the plan's 1.2 x, which also allows for the noise
    of two measurements taken in turns."""

    def __init__(self, text, ratio=None, below=None, or_below=None, worst=False):
        self.text, self.ratio, self.below, self.or_below = text, ratio, below, or_below
        self.worst = worst

    def met(self, ours, peer):
        """ours and peer are Figures (peer may be None)."""
        if self.ratio is None and self.below is None:
            return "-"
        value = max(ours.values) if self.worst else ours.median()
        ratio = value / peer.median() if peer is not None and peer.median() > 0 else None
        ok = (self.ratio is None or (ratio is not None and ratio <= self.ratio)) and (
            self.below is None or value < self.below)
        ok = ok or (self.or_below is not None and value < self.or_below)
        return "yes" if ok else "NO"


NONE = Goal("-")
# Only the house plan's goals; rows whose figure the plan sets no aim for show "-".
GOALS = {
    "convert": Goal("<= 1.1 x safe copy", 1.1),
    "convert vs ppmtobmp": Goal("<= 0.33 x ppmtobmp", 0.33),
    "convert memory": Goal("a few MiB (< 8)", below=8.0),
    "paint": Goal("<= 1.5 x A4 300", 1.5),
    "zoom": Goal("<= 1.0 x OpenCV", 1.0),
    "flood fill": Goal("<= 1.5 x OpenCV", 1.5),
    "start-up": Goal("<= 0.95 x feh", 0.95),
    "start-up 1200": Goal("<= 0.35 x feh", 0.35),
    "start-up tiny": Goal("<= 0.95 x bare Qt window", 0.95),
    "start-up largest": Goal("slowest run <= 1.15 x (empty + convert)", 1.15, worst=True),
    "fit": Goal("< 50 ms", below=50.0),
    "thumbnail": Goal("<= 2.0 x reading once", 2.0),
    "tiff": Goal("<= 1.5 x bidtobmp", 1.5),
    "pdf": Goal("<= 2.0 x bidtobmp", 2.0),
    "formats memory": Goal("a few MiB beyond the libraries (< 8)", below=8.0),
    "scaling": Goal("<= 1.2 x A4 300", 1.2),
    "memory": Goal("follows the screen (<= 1.5 x A4 300 or < 16 MiB)", 1.5, or_below=16.0),
    "whole fill": Goal("<= 1.0 s", below=1000.0),
    "whole undo": Goal("<= 50 ms", below=50.0),
    "batch": Goal("<= 1.0 x into an empty folder (+5% noise)", 1.05),
}


def output_memory_goal(picture):
    """Under one byte a picture pixel, in MiB, for the picture's pixels."""
    width, height = {"page1200": (14032, 9920), "largest": (100000, 9999)}[picture]
    return Goal("< 1 byte a pixel (%.0f MiB)" % (width * height / MIB), below=width * height / MIB)


class Figures:
    """Several measurements of one thing: the median and the range."""

    def __init__(self, unit="ms", values=None):
        self.values = list(values or [])
        self.unit = unit

    def add(self, value):
        self.values.append(value)

    def median(self):
        return statistics.median(self.values)

    def __str__(self):
        if len(self.values) == 1:
            return "%.1f %s" % (self.values[0], self.unit)
        digits = 2 if self.median() < 10 else 1 if self.median() < 100 else 0
        return "%.*f [%.*f-%.*f]%s" % (digits, self.median(), digits, min(self.values), digits,
                                       max(self.values), "" if self.unit == "ms" else " " + self.unit)


def timed_process(argv, stdout_path=None, env=None):
    """Wall milliseconds of one run of a program, writing its standard output into a file that
    is opened (truncating an earlier one) and closed inside the time, as a shell would."""
    start = time.perf_counter()
    out = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
    status = subprocess.run(argv, stdout=out, env=env).returncode
    if stdout_path:
        out.close()
    elapsed = (time.perf_counter() - start) * 1000.0
    if status != 0:
        sys.exit("failed: %s" % " ".join(argv))
    return elapsed


def peak_kib(argv, stdout_path):
    """Peak resident KiB of the program alone, by GNU time."""
    with open(stdout_path, "wb") as out:
        done = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=out,
                              stderr=subprocess.PIPE, check=True)
    return int(done.stderr.split()[-1])


def alternate(measures, runs, warm_up=False):
    """Runs each measure in turn, runs times over; gives their Figures. With warm_up, one
    round more is run first and not counted (it leaves an output to be replaced, say)."""
    figures = [Figures() for _ in measures]
    for round_ in range(runs + (1 if warm_up else 0)):
        for measure, figure in zip(measures, figures):
            value = measure()
            if round_ > 0 or not warm_up:
                figure.add(value)
    return figures


class XSession:
    """A private 1920 x 1080 Xvfb with openbox and a session bus, as a desktop has one, on the
    bench's cores. (Without a bus, a Qt program starts one through dbus-launch.)"""

    def __init__(self, work):
        display_file = os.path.join(work, "display")
        with open(display_file, "w") as fd:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(fd.fileno()), "-screen", "0", "1920x1080x24",
                 "-nolisten", "tcp", "-auth", "/dev/null"],
                pass_fds=(fd.fileno(),), stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.getsize(display_file) > 0)
        env = dict(os.environ)
        env["DISPLAY"] = ":" + open(display_file).read().split()[0]
        env["QT_QPA_PLATFORM"] = "xcb"
        env["HOME"] = env["XDG_CONFIG_HOME"] = os.path.join(work, "home")
        env["TMP"] = work
        env.pop("WAYLAND_DISPLAY", None)
        os.makedirs(env["HOME"], exist_ok=True)
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.stdout.readline().strip()
        self.env = env
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
            capture_output=True).stdout)

    def close(self):
        for process in (self.wm, self.bus, self.xvfb):
            process.terminate()
            process.wait()


def wait_until(condition, seconds=20):
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            sys.exit("bench: timed out starting the X session")
        time.sleep(0.05)


class Probe:
    """bench_probe: one in-process measurement a line."""

    def __init__(self, path, pictures, env, *arguments):
        self.process = subprocess.Popen([path, "--pages=" + pictures, *arguments],
                                        stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True, env=env)

    def measure(self, command):
        def run():
            self.process.stdin.write(command + "\n")
            self.process.stdin.flush()
            answer = self.process.stdout.readline()
            if not answer:
                sys.exit("bench_probe failed on: " + command)
            return float(answer)
        return run

    def close(self):
        self.process.stdin.close()
        self.process.wait()


class Bench:
    """What every group uses: the programs, the pictures, a scratch folder, the run count, the
    X session and the probe (both started when first asked for), and the tables."""

    def __init__(self, build, pictures, runs):
        self.build, self.pictures, self.runs = build, pictures, runs
        self.work = tempfile.mkdtemp(prefix="tavo-bench-", dir=os.environ.get("TMPDIR", "/tmp"))
        self.rows = []
        self.tables = []  # (title, header, rows) printed after the main table
        self._x = self._probe = None

    def program(self, *path):
        return os.path.join(self.build, *path)

    def picture(self, name, ext=".bid"):
        return os.path.join(self.pictures, name + ext)

    def scratch(self, name):
        return os.path.join(self.work, name)

    def x(self):
        if self._x is None:
            self._x = XSession(self.work)
        return self._x

    def probe(self):
        if self._probe is None:
            env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
            self._probe = Probe(self.program("bench", "probe", "bench_probe"), self.pictures, env)
        return self._probe

    def row(self, operation, picture, ours, peer_name, peer, goal, runs=None):
        """One line of the main table; runs defaults to the bench's run count."""
        ratio = ours.median() / peer.median() if peer is not None and peer.median() > 0 else None
        self.rows.append((operation, PICTURES.get(picture, picture), str(ours),
                          "%s %s" % (peer_name, peer) if peer else peer_name or "-",
                          "%.2f" % ratio if ratio is not None else "-", goal.text,
                          goal.met(ours, peer), str(runs or self.runs)))
        print("  %s %s: %s vs %s" % (operation, self.rows[-1][1], self.rows[-1][2],
                                     self.rows[-1][3]), file=sys.stderr, flush=True)

    def slot(self, operation, picture, goal, who):
        """A row whose measurement is still to come."""
        self.rows.append((operation, PICTURES.get(picture, picture), "not measured yet", who,
                          "-", goal.text, "-", "-"))

    def close(self):
        if self._probe:
            self._probe.close()
        if self._x:
            self._x.close()
        shutil.rmtree(self.work, ignore_errors=True)


# The groups of rows.

def conversion(bench):
    """bidtobmp replacing an existing output, against the floor of any converter that protects
    the user's file (one process copying the same bytes into a new file and renaming it over
    the old one: safe_copy), cat (which copies inside the kernel) and ppmtobmp."""
    bidtobmp = bench.program("tools", "bidtobmp")
    safe_copy = bench.program("bench", "convert", "safe_copy")
    ours_out, cat_out, ppm_out, floor_out = (
        bench.scratch(n) for n in ("ours.bmp", "cat.bid", "ppm.bmp", "floor.bmp"))

    def safe_copy_of(source):
        return timed_process([safe_copy, source, floor_out])

    for name in ("page300", "page1200", "largest"):
        bid, pbm = bench.picture(name), bench.picture(name, ".pbm")
        ours, floor, cat, ppm = alternate(
            [lambda: timed_process([bidtobmp, "-o", ours_out, bid]), lambda: safe_copy_of(bid),
             lambda: timed_process(["cat", bid], cat_out),
             lambda: timed_process(["ppmtobmp", "-quiet", "-bpp=1", pbm], ppm_out)],
            bench.runs, warm_up=True)
        bench.row("convert to an existing file", name, ours, "safe copy", floor, GOALS["convert"])
        bench.row("convert to an existing file", name, ours, "cat", cat, NONE)
        bench.row("convert to an existing file", name, ours, "ppmtobmp", ppm,
                  GOALS["convert vs ppmtobmp"] if name != "page300" else NONE)
        memory = Figures("MiB", [peak_kib([bidtobmp, "-o", "-", bid], ours_out) / 1024.0])
        peer = Figures("MiB", [peak_kib(["ppmtobmp", "-quiet", "-bpp=1", pbm], ppm_out) / 1024.0])
        bench.row("convert: peak memory", name, memory, "ppmtobmp", peer,
                  GOALS["convert memory"], runs=1)
        for path in (ours_out, cat_out, ppm_out, floor_out):
            os.remove(path)


def batch(bench):
    """bidtobmp on 20 000 copies of the mark picture in one folder, in one process (the folder
    ends with 40 000 files), against 200 of them in a folder of their own: the time a file."""
    pictures = {}
    for name, count in (("crowded", 20000), ("empty", 200)):
        folder = bench.scratch("batch-" + name)
        os.makedirs(folder, exist_ok=True)
        for k in range(count):
            shutil.copyfile(bench.picture("mark"), os.path.join(folder, "p%05d.bid" % k))
        pictures[name] = sorted(glob.glob(os.path.join(folder, "*.bid")))
    bidtobmp = bench.program("tools", "bidtobmp")

    def per_file(name):
        def run():
            for path in glob.glob(os.path.join(os.path.dirname(pictures[name][0]), "*.bmp")):
                os.remove(path)
            return timed_process([bidtobmp, "--"] + pictures[name]) / len(pictures[name])
        return run

    def file_system(name):
        """What the file system alone takes a file there: a file of the BMP's size made under
        another name and renamed, 200 times, in this process."""
        folder = os.path.dirname(pictures[name][0])
        data = b"B" * os.path.getsize(bench.picture("mark"))

        def run():
            start = time.perf_counter()
            for k in range(200):
                new, final = (os.path.join(folder, "fs%05d%s" % (k, e)) for e in (".new", ".fs"))
                with open(new, "xb") as out:
                    out.write(data)
                os.rename(new, final)
            elapsed = (time.perf_counter() - start) * 1000.0 / 200
            for path in glob.glob(os.path.join(folder, "*.fs")):
                os.remove(path)
            return elapsed
        return run

    runs = min(bench.runs, 5)
    crowded, empty, fs_crowded, fs_empty = alternate(
        [per_file("crowded"), per_file("empty"), file_system("crowded"), file_system("empty")],
        runs)
    bench.row("bidtobmp, a batch: time a file", "20 000 in a folder", crowded, "200", empty,
              GOALS["batch"], runs)
    bench.row("the file system alone: make and rename", "20 000 in a folder", fs_crowded, "200",
              fs_empty, NONE, runs)
    for name in pictures:
        shutil.rmtree(os.path.dirname(pictures[name][0]))


def watch(bench, argv, env=None, complete=False):
    """Runs a program on the X screen until the picture's mark is seen: gives the milliseconds
    from exec, the moments of the exec and of the mark (monotonic nanoseconds), what the
    program wrote to standard error and the processor milliseconds it had used by then. With
    complete, it also waits for the program's window to have its icon, the last thing it gets,
    and adds the milliseconds from exec to that and the window's size inside its frame."""
    done = subprocess.run([bench.program("bench", "startup", "screen_wait")]
                          + (["--complete"] if complete else []) + ["30"] + list(argv),
                          env=env or bench.x().env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("start-up failed: %s\n%s" % (" ".join(argv), done.stderr))
    words = done.stdout.split()
    ms, started, seen, cpu = words[:4]
    figures = float(ms), int(started), int(seen), done.stderr, float(cpu)
    if complete:
        return figures + (float(words[4]), int(words[5]), int(words[6]))
    return figures


def on_screen(bench, *argv):
    """A measure: exec to the picture's mark on the X screen, in milliseconds."""
    return lambda: watch(bench, argv)[0]


def complete(bench, *argv):
    """A measure: exec to the window complete (its icon set), in milliseconds."""
    return lambda: watch(bench, argv, complete=True)[5]


def feh(bench, name):
    # A fixed geometry, so that the window does not move or grow after it is mapped.
    return on_screen(bench, "feh", "--geometry", "1920x1040+0+0", bench.picture(name, ".pbm"))


def start_up(bench):
    """From exec to the picture on the screen (the mark seen), and for TAVO also to the window
    complete; the bare Qt window gets the size TAVO's window has inside its frame."""
    tavo = bench.program("app", "tavo")
    width, height = watch(bench, [tavo, bench.picture("mark")], complete=True)[6:8]
    bare = [bench.program("bench", "startup", "bare_window"), bench.picture("mark", ".pbm"),
            str(width), str(height)]
    for warm in (on_screen(bench, tavo, bench.picture("mark")), feh(bench, "mark"),
                 on_screen(bench, *bare)):
        warm()  # the first runs fill the caches
    for name, goal in (("page300", "start-up"), ("page1200", "start-up 1200")):
        ours, peer = alternate([on_screen(bench, tavo, bench.picture(name)), feh(bench, name)],
                               bench.runs)
        bench.row("start-up, exec to picture on screen", name, ours, "feh", peer, GOALS[goal])
    ours, whole, peer = alternate([on_screen(bench, tavo, bench.picture("mark")),
                                   complete(bench, tavo, bench.picture("mark")),
                                   on_screen(bench, *bare)], bench.runs)
    bench.row("start-up, exec to picture on screen", "mark", ours, "bare Qt %dx%d" % (
        width, height), peer, GOALS["start-up tiny"])
    bench.row("start-up, exec to window complete (icon)", "mark", whole, "", None, NONE)
    out = bench.scratch("largest.bmp")
    ours, empty, convert = alternate(
        [on_screen(bench, tavo, bench.picture("largest")),
         on_screen(bench, tavo, bench.picture("mark")),
         lambda: timed_process([bench.program("tools", "bidtobmp"), "-o", out,
                                bench.picture("largest")])], bench.runs)
    peer = Figures(values=[a + b for a, b in zip(empty.values, convert.values)])
    bench.row("start-up, exec to picture on screen", "largest", ours, "empty+convert", peer,
              GOALS["start-up largest"])
    os.remove(out)


def start_up_times(bench, bid):
    """One start-up with TAVO's own start-up times: (phase, milliseconds from exec, processor
    milliseconds by then) in order, the last one the picture on the screen."""
    env = dict(bench.x().env, TAVO_START_TIMES="1")
    _, started, seen, stderr, cpu = watch(bench, [bench.program("app", "tavo"), bid], env)
    times = []
    for line in stderr.splitlines():
        words = line.split()
        if len(words) >= 4 and words[0] == "tavo-start":
            times.append((" ".join(words[1:-2]), (int(words[-2]) - started) / 1e6,
                          int(words[-1]) / 1e6))
    return times + [("on the screen", (seen - started) / 1e6, cpu)]


def start_up_phases(bench):
    """Where the start-up goes: each phase of TAVO's start-up (TAVO_START_TIMES) as the time
    since the phase before, exec first, and the processor time the program used in it, taking
    turns between a tiny picture and the A4 page; a second table."""
    pictures = ("mark", "page300")
    runs = alternate([lambda bid=bench.picture(name): start_up_times(bench, bid)
                      for name in pictures], bench.runs)
    columns = []
    for figures in runs:
        phases = {}
        for times in figures.values:
            before, cpu_before = 0.0, 0.0
            for phase, at, cpu in times:
                phases.setdefault(phase, ([], [], []))
                phases[phase][0].append(at - before)
                phases[phase][1].append(cpu - cpu_before)
                phases[phase][2].append(at)
                before, cpu_before = at, cpu
        columns.append(phases)
    names = list(columns[1].keys())
    rows = [[name] + ["%.1f  cpu %.1f  (at %.1f)" % tuple(statistics.median(v)
                                                       for v in column[name])
                      if name in column else "-" for column in columns] for name in names]
    bench.tables.append(("TAVO's start-up phases (TAVO_START_TIMES=1): ms since the phase "
                         "before, processor ms of TAVO in it, (at: ms from exec); medians of %d"
                         % bench.runs, ("phase ends",) + tuple(PICTURES[p] for p in pictures),
                         rows))


def opencv_zoom(image, factor):
    height, width = image.shape
    z = float(numpy.float32(float(factor)))  # the single-precision factor the window passes
    size = (int(round(width * z)), int(round(height * z)))  # halves to even, as ours

    def run():
        start = time.perf_counter()
        cv2.resize(image, size, interpolation=cv2.INTER_NEAREST)
        return (time.perf_counter() - start) * 1000.0
    return run


def opencv_flood_fill(image):
    """The same fill on 8-bit pixels: white background, black drawing; zero tolerance from the
    corner fills the same 4-connected area as a boundary fill. The copy is outside the time."""
    work = image.copy()

    def run():
        numpy.copyto(work, image)
        start = time.perf_counter()
        cv2.floodFill(work, None, (0, 0), 0, flags=4)
        return (time.perf_counter() - start) * 1000.0
    return run


def pixel_work(bench):
    cv2.setNumThreads(1)
    probe = bench.probe()
    for name in ("page300", "page1200"):
        image = cv2.imread(bench.picture(name, ".pbm"), cv2.IMREAD_GRAYSCALE)
        for factor in FACTORS:
            ours, peer = alternate([probe.measure("zoom %s %s" % (name, factor)),
                                    opencv_zoom(image, factor)], bench.runs)
            bench.row("zoom %s, whole picture" % factor, name, ours, "OpenCV", peer,
                      GOALS["zoom"])
        ours, peer = alternate([probe.measure("floodfill " + name), opencv_flood_fill(image)],
                               bench.runs)
        bench.row("flood fill from a corner", name, ours, "OpenCV", peer, GOALS["flood fill"])


def scaling(bench):
    """What must follow the screen, not the picture: the largest picture against the A4 page."""
    probe = bench.probe()
    ours, peer = alternate([probe.measure("paint largest"), probe.measure("paint page300")],
                           bench.runs)
    bench.row("scaling: paint a 1920 x 1080 view", "largest", ours, "A4 300", peer,
              GOALS["paint"])
    commands = [("window_zoom %s " + f, "zoom command %s" % f) for f in FACTORS] + [
        ("window_edit %s", "enter edit mode"), ("window_scroll %s", "scroll and repaint")]
    for command, operation in commands:
        ours, peer = alternate([probe.measure(command % "largest"),
                                probe.measure(command % "page300")], bench.runs)
        bench.row("scaling: " + operation, "largest", ours, "A4 300", peer, GOALS["scaling"])


def memory(bench):
    """Peak memory beyond the one-bit picture in each mode, on the X server, taking turns
    between the largest picture and the A4 page."""
    probe = bench.program("bench", "probe", "bench_probe")
    runs = min(bench.runs, 5)

    def measure(name, mode):
        def run():
            done = subprocess.run([probe, "--pages=" + bench.pictures, "--memory", name, mode],
                                  capture_output=True, text=True, check=True,
                                  env=bench.x().env)
            return int(done.stdout) / 1024.0
        return run

    for mode in ["standard", "edit"] + ["zoom" + f for f in FACTORS]:
        ours, peer = alternate([measure("largest", mode), measure("page300", mode)], runs)
        ours.unit = peer.unit = "MiB"
        bench.row("scaling: peak memory beyond the 1-bit picture, " + mode, "largest", ours,
                  "A4 300", peer, GOALS["memory"], runs=runs)


def print_and_fit(bench):
    """Printing the A4 1200 dpi page and the largest picture (peak memory of the whole run, on
    the X server), and fitting the window to the largest picture (its time, and the memory it
    adds)."""
    program = bench.program("bench", "print", "print_bench")

    def measure(*arguments):
        done = subprocess.run([program, "--pages=" + bench.pictures] + list(arguments),
                              capture_output=True, text=True, env=bench.x().env)
        return done.stdout if done.returncode == 0 else ""

    for picture in ("page1200", "largest"):
        found = re.search(r"run_peak_kib (\d+)", measure("print", picture))
        if found:
            bench.row("print: peak memory", picture, Figures("MiB", [int(found.group(1)) / 1024]),
                      "", None, output_memory_goal(picture), runs=1)
        else:
            bench.slot("print: peak memory", picture, output_memory_goal(picture),
                       "print_bench failed")
    out = measure("fit", "largest")
    times = re.search(r"fit_ms ([\d. ]+)", out)
    growth = re.search(r"growth_kib (-?\d+)", out)
    if times and growth:
        ms = Figures("ms", [float(v) for v in times.group(1).split()])
        bench.row("fit to picture", "largest", ms, "", None, GOALS["fit"], runs=len(ms.values))
        bench.row("fit to picture: memory it adds", "largest",
                  Figures("MiB", [int(growth.group(1)) / 1024]), "", None,
                  Goal("no picture-sized memory (< 16 MiB)", below=16.0), runs=len(ms.values))
    else:
        bench.slot("fit to picture", "largest", GOALS["fit"], "print_bench failed")


def drawn_outputs(bench):
    """The LINE save, copy and paste of the largest picture in edit mode, with a few strokes or
    with lines across and down it (see bench/output/drawn_output.h): the save against the plain
    save of the same picture, in turns in one process, and the peak memory, on the X server."""
    program = bench.program("bench", "output", "output_bench")
    probe = Probe(program, bench.pictures, bench.x().env, "--drawn-measure")
    try:
        line, across, plain = alternate([probe.measure("line"), probe.measure("line-across"),
                                         probe.measure("plain")], bench.runs)
        bench.row("LINE save, a few strokes", "largest", line, "plain save", plain,
                  NONE)
        bench.row("LINE save, lines across and down", "largest", across, "plain save", plain,
                  NONE)
        copy, bmp, png = alternate([probe.measure("copy"), probe.measure("paste-bmp"),
                                    probe.measure("paste-png")], bench.runs)
        bench.row("copy (until a paste asks)", "largest", copy, "", None, NONE)
        bench.row("copy and paste as BMP", "largest", bmp, "", None, NONE)
        bench.row("copy and paste as PNG", "largest", png, "", None, NONE)
    finally:
        probe.close()
    done = subprocess.run([program, "--pages=" + bench.pictures, "--drawn-memory"],
                          capture_output=True, text=True, env=bench.x().env)
    peaks = dict(re.findall(r"^(.+): ([\d.]+)$", done.stdout, re.M))
    for step, operation in (("line save", "LINE save: peak memory"),
                            ("copy and paste", "copy and paste: peak memory")):
        if step in peaks:
            bench.row(operation, "largest", Figures("MiB", [float(peaks[step])]), "", None,
                      output_memory_goal("largest"), runs=1)
        else:
            bench.slot(operation, "largest", output_memory_goal("largest"),
                       "output_bench --drawn-memory failed")


def drawing_history(bench):
    """Ctrl+Z after a line on the largest picture in edit mode (across it, a row of tiles off
    the screen; of 1000 pixels, in view) and after a flood fill in a box in view, until the
    tiles put back are painted; the fill itself; the memory the undo and the fill take; the
    fill of the whole background of the largest picture and of the A4 1200 dpi page, Ctrl+Z and
    Ctrl+Y after it and the peak memory of the three; and
    Space to the next A4 300 dpi page of the folder until it is painted,
    against the first start-up on that page. On the X server."""
    program = bench.program("bench", "drawing", "history_bench")
    probe = Probe(program, bench.pictures, bench.x().env, "--measure")
    try:
        for command, operation in (("undo-across", "undo of a line across"),
                                   ("undo-short", "undo of a 1000-pixel line"),
                                   ("undo-fill", "undo of a fill in a box")):
            ours, = alternate([probe.measure(command)], bench.runs)
            bench.row(operation, "largest", ours, "", None, NONE)
        ours, = alternate([probe.measure("fill-box")], bench.runs)
        bench.row("flood fill in a 600 x 500 box", "largest", ours, "", None, NONE)
        for picture, suffix, fill_goal in (("largest", "whole", GOALS["whole fill"]),
                                           ("page1200", "page", NONE)):
            for command, operation, goal in (
                    ("fill-", "fill of the whole background", fill_goal),
                    ("undo-", "Ctrl+Z after the whole fill", GOALS["whole undo"]),
                    ("redo-", "Ctrl+Y after its Ctrl+Z", GOALS["whole undo"])):
                ours, = alternate([probe.measure(command + suffix)], bench.runs)
                bench.row(operation, picture, ours, "", None, goal)
        space, start = alternate([probe.measure("space"),
                                  on_screen(bench, bench.program("app", "tavo"),
                                            bench.picture("page300"))], bench.runs)
        bench.row("Space to the next picture", "page300", space, "start-up", start,
                  NONE)
    finally:
        probe.close()
    done = subprocess.run([program, "--pages=" + bench.pictures, "--memory"],
                          capture_output=True, text=True, env=bench.x().env)
    # What the undo takes beyond the drawing, and what the fill takes beyond the box.
    for line, operation, taken in (
            ("across", "undo of a line across: memory", lambda b, d, u: u - d),
            ("short", "undo of a 1000-pixel line: memory", lambda b, d, u: u - d),
            ("fill in a box", "undo of a fill in a box: memory", lambda b, d, u: u - d),
            ("fill in a box", "flood fill in a box: memory", lambda b, d, u: d - b)):
        found = re.search(r"^%s: before ([\d.]+), drawn ([\d.]+) .*undone ([\d.]+)$" % line,
                          done.stdout, re.M)
        if found:
            figures = [float(v) for v in found.groups()]
            bench.row(operation, "largest", Figures("MiB", [taken(*figures)]), "", None,
                      NONE, runs=1)
        else:
            bench.slot(operation, "largest", NONE, "history_bench --memory failed")
    # The fill of the whole background with its Ctrl+Z and Ctrl+Y: the peak of the process
    # against the one-bit picture's size on the largest, what it adds on the A4 page.
    for picture in ("largest", "page1200"):
        done = subprocess.run([program, "--pages=" + bench.pictures, "--fill-memory", picture],
                              capture_output=True, text=True, env=bench.x().env)
        found = re.search(r"^fill whole: before ([\d.]+), after ([\d.]+)", done.stdout, re.M)
        if picture == "largest":
            width, height = 100000, 9999
            bits = width * height / 8 / MIB
            operation = "whole fill, undo, redo: VmHWM"
            goal = Goal("<= one-bit picture + 256 MiB (%.0f MiB)" % (bits + 256),
                        below=bits + 256)
        else:
            operation = "whole fill, undo, redo: VmHWM added"
            goal = NONE
        if found:
            before, after = (float(v) for v in found.groups())
            value = after if picture == "largest" else after - before
            bench.row(operation, picture, Figures("MiB", [value]), "", None, goal, runs=1)
        else:
            bench.slot(operation, picture, goal, "history_bench --fill-memory failed")


def thumbnail(bench):
    """bidthumbnail against reading the file once (dd, as it reads) and against GdkPixbuf's
    thumbnailer on the same pixels as PNG."""
    ours = bench.program("tools", "bidthumbnail", "bidthumbnail")
    png_out = bench.scratch("thumb.png")
    largest = bench.picture("largest")
    mine, read = alternate([lambda: timed_process([ours, "-s", "256", largest, png_out]),
                            lambda: timed_process(["dd", "if=" + largest, "of=/dev/null",
                                                   "bs=256K", "status=none"])], bench.runs)
    bench.row("bidthumbnail -s 256", "largest", mine, "dd", read, GOALS["thumbnail"])
    page_png = bench.scratch("page1200.png")
    with open(page_png, "wb") as out:
        subprocess.run(["pnmtopng", bench.picture("page1200", ".pbm")], stdout=out,
                       stderr=subprocess.DEVNULL, check=True)
    mine, gdk = alternate(
        [lambda: timed_process([ours, "-s", "256", bench.picture("page1200"), png_out]),
         lambda: timed_process(["gdk-pixbuf-thumbnailer", "-s", "256", page_png, png_out])],
        bench.runs)
    bench.row("bidthumbnail -s 256", "page1200", mine, "gdk-pixbuf (PNG)", gdk, NONE)
    os.remove(page_png)


def archive_formats(bench):
    """bidconvert on an archive of 400 A4 pages at 300 dpi (bench/pictures/make-archive), each
    program given every page in one process: --to tiff (a file next to each page) against
    bidtobmp on the same pages and ImageMagick (PBM to Group 4 TIFF: convert once a page, as a
    shell loop runs it, and mogrify, one process for all); --to pdf (one file of 400 pages)
    against bidtobmp and img2pdf on the PBM files. Every output is new (the earlier ones are
    removed outside the time). Peak memory of each, and that of bidconvert doing nothing,
    which is the shared libraries it loads (qpdf with its TLS library, libtiff, libstdc++)."""
    archive = bench.picture("archive", "")
    if not os.path.isdir(archive):
        subprocess.run([os.path.join(os.path.dirname(__file__), "pictures", "make-archive"),
                        archive], check=True)
    bids = sorted(glob.glob(os.path.join(archive, "*", "*.bid")))
    pbms = sorted(glob.glob(os.path.join(archive, "*", "*.pbm")))
    bidtobmp = bench.program("tools", "bidtobmp")
    bidconvert = bench.program("tools", "bidconvert", "bidconvert")
    mogrified, pdf, peer_pdf = (bench.scratch(n) for n in ("mogrify", "all.pdf", "peer.pdf"))
    os.makedirs(mogrified, exist_ok=True)

    def fresh(command, *globs):
        def run():
            for pattern in globs:
                for path in glob.glob(pattern):
                    os.remove(path)
            return timed_process(command)
        return run

    outputs = lambda ext: os.path.join(archive, "*", "*" + ext)
    to_bmp = fresh([bidtobmp] + bids, outputs(".bmp"))
    to_tiff = fresh([bidconvert, "--to", "tiff"] + bids, outputs(".tif"))
    convert_loop = fresh(["sh", "-c", 'for f; do convert "$f" -compress Group4 "${f%.pbm}.im.tiff"'
                          "; done", "sh"] + pbms, outputs(".im.tiff"))
    mogrify = fresh(["mogrify", "-path", mogrified, "-format", "tif", "-compress", "Group4"]
                    + pbms, os.path.join(mogrified, "*"))
    to_pdf = fresh([bidconvert, "--to", "pdf", "-o", pdf] + bids, pdf)
    img2pdf = fresh(["img2pdf", "-o", peer_pdf] + pbms, peer_pdf)
    runs = min(bench.runs, 5)  # ImageMagick takes many seconds a run
    bmp, tiff, loop, mog, ours_pdf, peer = alternate(
        [to_bmp, to_tiff, convert_loop, mogrify, to_pdf, img2pdf], runs, warm_up=True)
    bench.row("bidconvert --to tiff, a file a page", "archive", tiff, "bidtobmp", bmp,
              GOALS["tiff"], runs)
    bench.row("bidconvert --to tiff, a file a page", "archive", tiff, "convert loop", loop,
              NONE, runs)
    bench.row("bidconvert --to tiff, a file a page", "archive", tiff, "mogrify", mog,
              NONE, runs)
    bench.row("bidconvert --to pdf, one file", "archive", ours_pdf, "bidtobmp", bmp,
              GOALS["pdf"], runs)
    bench.row("bidconvert --to pdf, one file", "archive", ours_pdf, "img2pdf", peer,
              NONE, runs)
    idle = peak_kib([bidconvert, "--version"], os.devnull) / 1024.0
    for name, command, peer_name, peer_command in (
            ("png", [bidconvert, "--to", "png", "-o", "-", bids[0]], None, None),
            ("tiff", [bidconvert, "--to", "tiff", "-o", "-", bids[0]],
             "convert", ["convert", pbms[0], "-compress", "Group4", "tiff:-"]),
            ("pdf", [bidconvert, "--to", "pdf", "-o", "-"] + bids,
             "img2pdf", ["img2pdf"] + pbms)):
        peak = peak_kib(command, os.devnull) / 1024.0
        peer_peak = Figures("MiB", [peak_kib(peer_command, os.devnull) / 1024.0]) \
            if peer_command else None
        picture = "archive" if name == "pdf" else "A4 300 dpi"
        bench.row("bidconvert --to %s: peak memory" % name, picture, Figures("MiB", [peak]),
                  peer_name, peer_peak, NONE, runs=1)
        bench.row("bidconvert --to %s: beyond the libraries" % name, picture,
                  Figures("MiB", [peak - idle]), "idle", Figures("MiB", [idle]),
                  GOALS["formats memory"], runs=1)
    for path in sum((glob.glob(outputs(ext)) for ext in (".bmp", ".tif", ".im.tiff")), []):
        os.remove(path)
    for path in (pdf, peer_pdf):
        os.remove(path)
    shutil.rmtree(mogrified)


GROUPS = [
    ("conversion", conversion),
    ("batch", batch),
    ("start-up", start_up),
    ("phases", start_up_phases),
    ("pixels", pixel_work),
    ("scaling", scaling),
    ("memory", memory),
    ("output", drawn_outputs),
    ("history", drawing_history),
    ("print", print_and_fit),
    ("thumbnail", thumbnail),
    ("formats", archive_formats),
]


def print_table(header, rows):
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print("  ".join(cell.ljust(width) for cell, width in zip(r, widths)).rstrip())


def pin(cores):
    """Pins this process, and so everything it starts, to the given cores ("2,3" or "2-3")."""
    chosen = set()
    for part in cores.split(","):
        first, _, last = part.partition("-")
        chosen.update(range(int(first), int(last or first) + 1))
    os.sched_setaffinity(0, chosen)
    return sorted(chosen)


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: run.py BUILD_DIR PICTURES_DIR [RUNS] [GROUP...]")
    build, pictures = sys.argv[1], sys.argv[2]
    arguments = sys.argv[3:]
    runs = int(arguments.pop(0)) if arguments and arguments[0].isdigit() else 11
    unknown = set(arguments) - {name for name, _ in GROUPS}
    if unknown:
        sys.exit("unknown groups: %s (there are: %s)" % (
            " ".join(sorted(unknown)), " ".join(name for name, _ in GROUPS)))
    cores = pin(os.environ.get("BENCH_CORES", "2,3"))
    load_before = os.getloadavg()[0]
    bench = Bench(build, pictures, runs)
    try:
        for name, group in GROUPS:
            if not arguments or name in arguments:
                try:
                    group(bench)
                except (Exception, SystemExit) as failure:  # the other groups still run
                    print("group %s failed: %s" % (name, failure), file=sys.stderr, flush=True)
                    bench.slot("group " + name, "-", NONE, "failed: %s" % failure)
    finally:
        bench.close()
    print("Each row takes turns with its peer in one run, 'runs' times over (after a first, "
          "uncounted round for the conversions); TAVO and peer: median [range], ms unless "
          "given; everything pinned to cores %s; load average %.1f at the start, %.1f at the end"
          % (",".join(map(str, cores)), load_before, os.getloadavg()[0]))
    print_table(("operation", "picture", "TAVO", "peer", "ratio", "goal", "met", "runs"),
                bench.rows)
    for title, header, rows in bench.tables:
        print()
        print(title)
        print_table(header, rows)


if __name__ == "__main__":
    main()
