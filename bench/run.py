#!/usr/bin/python3
"""The measurements of bench/run, each alternating with its peer in one run, and the table.

usage: bench/run.py BUILD_DIR PICTURES_DIR [RUNS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import cv2
import numpy

FACTORS = ["0.25", "0.33", "0.5", "0.67", "2"]
PICTURES = {"page300": "A4 300 dpi", "page1200": "A4 1200 dpi", "largest": "99999 x 9999"}
rows = []


class Figures:
    """Several measurements of one thing: the median and the range."""

    def __init__(self, unit="ms"):
        self.values = []
        self.unit = unit

    def add(self, value):
        self.values.append(value)

    def median(self):
        return statistics.median(self.values)

    def __str__(self):
        if len(self.values) == 1:
            return "%.1f %s" % (self.values[0], self.unit)
        digits = 2 if self.median() < 10 else 1 if self.median() < 100 else 0
        return "%.*f [%.*f-%.*f]" % (digits, self.median(), digits, min(self.values), digits,
                                     max(self.values))


def row(operation, picture, ours, peer_name, peer, goal_text, ratio_limit=None, below=None,
        or_below=None):
    """One line of the table; the goal is met when ours / peer is at most ratio_limit and
    ours is below `below` (either may be absent), or else when ours is below or_below."""
    ratio = ours.median() / peer.median() if peer is not None and peer.median() > 0 else None
    met = "-"
    if ratio_limit is not None or below is not None:
        ok = (ratio_limit is None or (ratio is not None and ratio <= ratio_limit)) and (
            below is None or ours.median() < below)
        ok = ok or (or_below is not None and ours.median() < or_below)
        met = "yes" if ok else "NO"
    rows.append((operation, picture, str(ours), "%s %s" % (peer_name, peer) if peer else "-",
                 "%.2f" % ratio if ratio is not None else "-", goal_text, met))
    print("  %s %s: %s vs %s" % (operation, picture, rows[-1][2], rows[-1][3]), file=sys.stderr,
          flush=True)


def timed_process(argv, stdout_path=None):
    """Wall milliseconds of one run of a program, writing its standard output into a file that
    is opened (truncating an earlier one) and closed inside the time, as a shell would."""
    start = time.perf_counter()
    out = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
    status = subprocess.run(argv, stdout=out).returncode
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


def alternate(measures, runs):
    """Runs each measure in turn, runs times over; gives their Figures."""
    figures = [Figures() for _ in measures]
    for _ in range(runs):
        for measure, figure in zip(measures, figures):
            figure.add(measure())
    return figures


def conversion(build, pictures, work, runs):
    bidtobmp = os.path.join(build, "tools", "bidtobmp")
    for name in PICTURES:
        bid, pbm = (os.path.join(pictures, name + ext) for ext in (".bid", ".pbm"))
        ours_out, cat_out, ppm_out = (os.path.join(work, n) for n in ("ours.bmp", "cat.bid",
                                                                      "ppm.bmp"))
        # The first round leaves an output of each to be replaced, as a second conversion does.
        ours, cat, ppm = alternate(
            [lambda: timed_process([bidtobmp, "-o", ours_out, bid]),
             lambda: timed_process(["cat", bid], cat_out),
             lambda: timed_process(["ppmtobmp", "-quiet", "-bpp=1", pbm], ppm_out)], runs + 1)
        for figure in (ours, cat, ppm):
            figure.values = figure.values[1:]
        large = name != "page300"
        row("convert to a file", PICTURES[name], ours, "cat", cat,
            "<= 1.2 x cat" if large else "-", 1.2 if large else None)
        row("convert to a file", PICTURES[name], ours, "ppmtobmp", ppm,
            "<= 0.25 x ppmtobmp" if large else "<= 0.5 x ppmtobmp", 0.25 if large else 0.5)
        memory, peer_memory = Figures("MiB"), Figures("MiB")
        memory.add(peak_kib([bidtobmp, "-o", "-", bid], ours_out) / 1024.0)
        peer_memory.add(peak_kib(["ppmtobmp", "-quiet", "-bpp=1", pbm], ppm_out) / 1024.0)
        row("convert: peak memory", PICTURES[name], memory, "ppmtobmp", peer_memory,
            "< 8 MiB", below=8.0)
        for path in (ours_out, cat_out, ppm_out):
            os.remove(path)


def start_x_session(work):
    """A private 1920 x 1080 Xvfb with openbox; gives the processes and the environment."""
    display_file = os.path.join(work, "display")
    with open(display_file, "w") as fd:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(fd.fileno()), "-screen", "0",
                                 "1920x1080x24", "-nolisten", "tcp", "-auth", "/dev/null"],
                                pass_fds=(fd.fileno(),), stderr=subprocess.DEVNULL)
    for _ in range(400):
        if os.path.getsize(display_file) > 0:
            break
        time.sleep(0.05)
    env = dict(os.environ)
    env["DISPLAY"] = ":" + open(display_file).read().split()[0]
    env["QT_QPA_PLATFORM"] = "xcb"
    env["HOME"] = env["XDG_CONFIG_HOME"] = os.path.join(work, "home")
    env["TMP"] = work
    env.pop("WAYLAND_DISPLAY", None)
    os.makedirs(env["HOME"], exist_ok=True)
    wm = subprocess.Popen(["openbox", "--sm-disable"], env=env, stderr=subprocess.DEVNULL)
    for _ in range(400):
        if subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                          capture_output=True).stdout.count(b"window id") > 0:
            break
        time.sleep(0.05)
    return [wm, xvfb], env


def start_up(build, pictures, work, runs):
    processes, env = start_x_session(work)
    watch = os.path.join(build, "bench", "startup", "screen_wait")
    tavo = os.path.join(build, "app", "tavo")
    bidtobmp = os.path.join(build, "tools", "bidtobmp")

    def on_screen(*argv):
        def measure():
            done = subprocess.run([watch, "30"] + list(argv), env=env, capture_output=True)
            if done.returncode != 0:
                sys.exit("start-up failed: %s\n%s" % (" ".join(argv), done.stderr.decode()))
            return float(done.stdout)
        return measure

    try:
        on_screen(tavo, os.path.join(pictures, "mark.bid"))()  # the first run fills caches
        on_screen("feh", os.path.join(pictures, "mark.pbm"))()
        for name in ("page300", "page1200"):
            ours, feh = alternate([on_screen(tavo, os.path.join(pictures, name + ".bid")),
                                   on_screen("feh", os.path.join(pictures, name + ".pbm"))], runs)
            row("start-up, exec to screen", PICTURES[name], ours, "feh", feh, "<= 1.0 x feh", 1.0)
        largest = os.path.join(pictures, "largest.bid")
        out = os.path.join(work, "largest.bmp")
        ours, empty, convert = alternate(
            [on_screen(tavo, largest), on_screen(tavo, os.path.join(pictures, "mark.bid")),
             lambda: timed_process([bidtobmp, "-o", out, largest])], runs)
        peer = Figures()
        peer.values = [a + b for a, b in zip(empty.values, convert.values)]
        row("start-up, exec to screen", PICTURES["largest"], ours, "empty+convert", peer,
            "<= 1.5 x (empty + convert)", 1.5)
        row("start-up, exec to screen", "128 x 128 (empty)", empty, "", None, "-")
        os.remove(out)
    finally:
        for process in processes:
            process.terminate()
            process.wait()


class Probe:
    def __init__(self, build, pictures):
        self.process = subprocess.Popen(
            [os.path.join(build, "bench", "probe", "bench_probe"), "--pages=" + pictures],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)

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


def opencv_zoom(image, factor):
    height, width = image.shape
    z = float(numpy.float32(float(factor)))  # the single-precision factor the window passes
    size = (int(round(width * z)), int(round(height * z)))  # halves to even, as ours

    def run():
        start = time.perf_counter()
        cv2.resize(image, size, interpolation=cv2.INTER_NEAREST)
        return (time.perf_counter() - start) * 1000.0
    return run


def in_process(build, pictures, runs):
    cv2.setNumThreads(1)
    probe = Probe(build, pictures)
    try:
        for name in ("page300", "page1200"):
            image = cv2.imread(os.path.join(pictures, name + ".pbm"), cv2.IMREAD_GRAYSCALE)
            for factor in FACTORS:
                ours, peer = alternate([probe.measure("zoom %s %s" % (name, factor)),
                                        opencv_zoom(image, factor)], runs)
                small = factor in ("0.25", "0.33")
                row("zoom %s, whole picture" % factor, PICTURES[name], ours, "OpenCV", peer,
                    "<= 0.8 x OpenCV" if small else "<= 1.0 x OpenCV", 0.8 if small else 1.0)
        ours, peer = alternate([probe.measure("paint largest"), probe.measure("paint page300")],
                               runs)
        row("paint a 1920 x 1080 view", PICTURES["largest"], ours, "A4 300", peer,
            "<= 1.2 x A4 300", 1.2)
        commands = [("window_zoom %s " + f, "zoom command %s" % f) for f in FACTORS] + [
            ("window_edit %s", "enter edit mode"), ("window_scroll %s", "scroll and repaint")]
        for command, operation in commands:
            ours, peer = alternate([probe.measure(command % "largest"),
                                    probe.measure(command % "page300")], runs)
            row(operation, PICTURES["largest"], ours, "A4 300", peer,
                "<= 1.5 x A4 300, < 50 ms", 1.5, below=50.0)
    finally:
        probe.close()


def memory(build, pictures):
    probe = os.path.join(build, "bench", "probe", "bench_probe")
    # Memory that follows the screen: at most 1.5 x the A4 page's, or under 16 MiB (two
    # screenfuls at 32 bits a pixel) where the A4 page needs less than a screenful.
    for mode in ["standard", "edit"] + ["zoom" + f for f in FACTORS]:
        figures = []
        for name in ("largest", "page300"):
            done = subprocess.run([probe, "--pages=" + pictures, "--memory", name, mode],
                                  capture_output=True, text=True, check=True)
            figure = Figures("MiB")
            figure.add(int(done.stdout) / 1024.0)
            figures.append(figure)
        row("peak memory beyond the 1-bit picture: " + mode, PICTURES["largest"], figures[0],
            "A4 300", figures[1], "<= 1.5 x A4 300 or < 16 MiB", 1.5, or_below=16.0)


def print_table():
    header = ("operation", "picture", "TAVO", "peer", "ratio", "goal", "met")
    widths = [max(len(r[i]) for r in rows + [header]) for i in range(len(header))]
    for r in [header] + rows:
        print("  ".join(cell.ljust(width) for cell, width in zip(r, widths)).rstrip())


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: run.py BUILD_DIR PICTURES_DIR [RUNS]")
    build, pictures = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 11
    work = tempfile.mkdtemp(prefix="tavo-bench-", dir=os.environ.get("TMPDIR", "/tmp"))
    try:
        conversion(build, pictures, work, runs)
        start_up(build, pictures, work, max(runs // 2, 3))
        in_process(build, pictures, runs)
        memory(build, pictures)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d runs of each, taking turns with its peer; TAVO and peer: median [range]; "
          "%d cores, load average %.1f at the end" % (runs, os.cpu_count(), os.getloadavg()[0]))
    print_table()


main()
