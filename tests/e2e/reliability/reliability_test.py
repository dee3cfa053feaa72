#!/usr/bin/python3
"""The program ends cleanly however it is ended: SIGTERM, SIGHUP and SIGINT (with and without
the file chooser open) and a lost X server take the normal exit, so the temporary picture is
gone and the placement stored; at start-up, temporary pictures left behind by killed programs
of this user are removed, and those of running programs kept."""
import fcntl
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import check, summary, wait_for  # noqa: E402

TAVO, SAMPLE = sys.argv[1], sys.argv[2]


def window_titled(prefix, env):
    def find():
        out = subprocess.run(["wmctrl", "-l"], capture_output=True, text=True, env=env).stdout
        return any(line.split(None, 3)[-1].startswith(prefix) for line in out.splitlines()
                   if len(line.split(None, 3)) == 4)
    return wait_for(find)


RUNS = []


class Run:
    """One program with its own temporary folder and profile."""

    def __init__(self, args, env_extra=None):
        self.root = tempfile.mkdtemp(prefix="tavo-rel-")
        self.tmp = os.path.join(self.root, "tmp")
        self.config = os.path.join(self.root, "config")
        os.makedirs(self.tmp)
        os.makedirs(self.config)
        self.env = dict(os.environ, TMP=self.tmp, XDG_CONFIG_HOME=self.config)
        self.env.pop("TEMP", None)
        self.env.update(env_extra or {})
        self.args = args
        RUNS.append(self)

    def start(self):
        self.process = subprocess.Popen([TAVO] + self.args, env=self.env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def pictures(self):
        return glob.glob(os.path.join(self.tmp, "~TV*"))

    def profile(self):
        path = os.path.join(self.config, "tavo", "tavo.ini")
        return open(path).read() if os.path.exists(path) else ""

    def wait(self):
        try:
            return self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return None


def ended_cleanly(run, what):
    status = run.wait()
    check(what + ": the program ends by its normal exit", status == 0)
    check(what + ": no temporary picture is left", run.pictures() == [])
    check(what + ": the placement is stored", "HEIGHT=" in run.profile())


def signals():
    for number in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
        name = signal.Signals(number).name
        run = Run([SAMPLE])
        run.start()
        shown = window_titled("TAVO - ", run.env) and wait_for(run.pictures)
        check(name + ": the picture is shown", bool(shown))
        check(name + ": nothing is stored while it runs on a first run", run.profile() == "")
        run.process.send_signal(number)
        ended_cleanly(run, name)
    # With the modal chooser up at start-up.
    run = Run([])
    run.start()
    check("SIGTERM in the chooser: the chooser is up", bool(window_titled("ファイル", run.env)))
    run.process.send_signal(signal.SIGTERM)
    ended_cleanly(run, "SIGTERM in the chooser")


def lost_display():
    session = tempfile.mkdtemp(prefix="tavo-rel-x-")
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-auth", "/dev/null"], pass_fds=[write],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    display = b""
    while not display.endswith(b"\n"):  # written once the server takes connections
        piece = os.read(read, 32)
        if not piece:
            break
        display += piece
    os.close(read)
    run = Run([SAMPLE], {"DISPLAY": ":" + display.decode().strip()})
    run.start()
    written = wait_for(lambda: run.pictures() or run.process.poll() is not None)
    if not check("lost display: the picture is written", written and run.pictures() != []):
        print("display %r, program said: %s" % (display, run.process.stderr.read1(4096)))
    time.sleep(1)  # the window is up and the event loop runs
    xvfb.kill()
    xvfb.wait()
    status = run.wait()
    check("lost display: the program ends", status is not None)
    check("lost display: no temporary picture is left", run.pictures() == [])
    check("lost display: the placement is stored", "HEIGHT=" in run.profile())
    shutil.rmtree(session, ignore_errors=True)


def stale_pictures():
    run = Run([SAMPLE])
    old = time.time() - 120
    files = {"~TV1.TMP": True, "~TV2A.TMP.a1B2c3": True, "~TV3.TMP": False, "~TV4.TMP": False,
             "other.TMP": False}
    for name in files:
        with open(os.path.join(run.tmp, name), "w") as f:
            f.write("picture")
        if name != "~TV3.TMP":  # ~TV3.TMP was written just now
            os.utime(os.path.join(run.tmp, name), (old, old))
    held = open(os.path.join(run.tmp, "~TV4.TMP"))  # as another running program holds it
    fcntl.flock(held, fcntl.LOCK_EX)
    run.start()
    check("stale pictures: the program starts", bool(window_titled("TAVO - ", run.env)))
    for name, stale in files.items():
        present = os.path.exists(os.path.join(run.tmp, name))
        check("stale pictures: %s is %s" % (name, "removed" if stale else "kept"), present != stale)
    run.process.send_signal(signal.SIGTERM)
    run.wait()
    held.close()


try:
    signals()
    lost_display()
    stale_pictures()
finally:
    for run in RUNS:
        shutil.rmtree(run.root, ignore_errors=True)
sys.exit(summary())
