"""A CUPS server of the test's own: its configuration, spool, state and socket in a private
folder, the job files kept, so that a test reads back exactly the document a program sent,
and a cups-pdf printer as the default queue, which writes each page it prints into a folder
of the test's own. Programs reach it through CUPS_SERVER (the socket's path).

cups-pdf reads its settings only from /etc/cups: the queue's own settings file there has a
name no other run uses and is removed when the server stops."""
import glob
import os
import secrets
import shutil
import subprocess
import tempfile

from desktop import wait_for

CUPSD_CONF = """Listen {root}/cups.sock
LogLevel warn
Browsing No
WebInterface No
PreserveJobFiles Yes
PreserveJobHistory Yes
MaxJobs 0
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
"""

CUPS_FILES_CONF = """ServerRoot {root}/conf
RequestRoot {root}/spool
CacheDir {root}/cache
StateDir {root}/state
TempDir {root}/tmp
ErrorLog {root}/log/error_log
AccessLog {root}/log/access_log
PageLog {root}/log/page_log
FileDevice Yes
Printcap {root}/printcap
"""

CUPS_PDF_CONF = """Out {out}
AnonDirName {out}
Spool {spool}
Label 0
"""

QUEUE = "TavoPDF"
CUPS_PDF_PPD = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"


class PrivateCups:
    def __init__(self):
        # The scheduler's filters run as lp, who must reach the spool and temporary folders:
        # the server gets a folder of its own in /tmp rather than one inside the test's, whose
        # folders above may be closed to others.
        self.root = tempfile.mkdtemp(prefix="tavo-cups-", dir="/tmp")
        self.socket = os.path.join(self.root, "cups.sock")
        self.pages = os.path.join(self.root, "pages")
        self.name = "tavo-" + secrets.token_hex(6)
        self.cups_pdf_conf = "/etc/cups/cups-pdf-%s.conf" % self.name
        self.process = None

    def env(self, base=None):
        return dict(base or os.environ, CUPS_SERVER=self.socket)

    def run(self, *args):
        return subprocess.run(list(args), capture_output=True, text=True, env=self.env())

    def start(self):
        """None when the server and its default queue are ready, else why not."""
        if not shutil.which("cupsd"):
            return "cupsd is not installed"
        if not os.path.exists("/usr/lib/cups/backend/cups-pdf"):
            return "cups-pdf is not installed"
        if os.geteuid() != 0:
            return "not running as root: cupsd cannot start its filters"
        for sub in ("conf", "spool", "cache", "state", "tmp", "log", "pages", "pdf-spool"):
            os.makedirs(os.path.join(self.root, sub), exist_ok=True)
        os.chmod(self.root, 0o711)
        for sub in ("tmp", "pages", "pdf-spool"):
            os.chmod(os.path.join(self.root, sub), 0o1777)
        with open(self.cups_pdf_conf, "w") as f:
            f.write(CUPS_PDF_CONF.format(out=self.pages,
                                         spool=os.path.join(self.root, "pdf-spool")))
        conf = os.path.join(self.root, "conf")
        with open(os.path.join(conf, "cupsd.conf"), "w") as f:
            f.write(CUPSD_CONF.format(root=self.root))
        with open(os.path.join(conf, "cups-files.conf"), "w") as f:
            f.write(CUPS_FILES_CONF.format(root=self.root))
        self.process = subprocess.Popen(
            ["cupsd", "-f", "-c", os.path.join(conf, "cupsd.conf"),
             "-s", os.path.join(conf, "cups-files.conf")],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if not wait_for(lambda: "is running" in self.run("lpstat", "-r").stdout, 20):
            return "cupsd did not start: " + self.log()
        added = self.run("lpadmin", "-p", QUEUE, "-E", "-v", "cups-pdf:/" + self.name,
                         "-P", CUPS_PDF_PPD)
        if added.returncode != 0:
            return "lpadmin could not add the queue: " + added.stderr.strip()
        self.run("lpadmin", "-d", QUEUE)
        if QUEUE not in self.run("lpstat", "-d").stdout:
            return "the queue is not the default destination"
        return None

    def log(self):
        try:
            with open(os.path.join(self.root, "log", "error_log")) as f:
                return f.read()[-2000:]
        except OSError:
            return "(no log)"

    def documents(self):
        """The documents of the jobs received so far, oldest first."""
        return sorted(glob.glob(os.path.join(self.root, "spool", "d*-001")))

    def pages_printed(self):
        """The PDF files cups-pdf has written so far, oldest first."""
        return sorted(glob.glob(os.path.join(self.pages, "*.pdf")), key=os.path.getmtime)

    def stop(self):
        if os.path.exists(self.cups_pdf_conf):
            os.unlink(self.cups_pdf_conf)
        if self.process:
            self.process.terminate()
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.root, ignore_errors=True)
