#!/usr/bin/python3
# SPDX-License-Identifier: LGPL-2.1-or-later
"""gst-launch-1.0 playing into sorvasink with screenshot-location and
trace-location, ended by SIGTERM at several points of its run: while a
screenshot is being written, after a number of screenshots, and while the
trace is being written at stop.  Each run must end by the signal and leave
no hidden temporary file (".NAME.tmp-PID-N") in the target folder, and
every screenshot left must be a whole PNG.

Run by CTest with the plugin of this build in GST_PLUGIN_PATH:
    sigterm_test.py GST_LAUNCH OUTPUT_DIR"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

LAUNCH = sys.argv.pop(1)
os.makedirs(sys.argv[1], exist_ok=True)
# This process's own folder (several build trees test at once), removed
# when every test passed.
OUT = tempfile.mkdtemp(prefix="sigterm-", dir=sys.argv.pop(1))
RUN_LIMIT = 60.0  # seconds for one run, whatever the machine's load
POLL = 0.0005
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_END = b"IEND\xaeB`\x82"


def hidden_temporaries(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith(".") and ".tmp-" in n)


def whole_png(path):
    with open(path, "rb") as f:
        data = f.read()
    return data.startswith(PNG_SIGNATURE) and data.endswith(PNG_END)


class Run:
    """One gst-launch-1.0 run in a folder of its own (unique to this
    process: several build trees run their tests at once)."""

    def __init__(self, buffers, screenshots=True):
        self.folder = tempfile.mkdtemp(prefix="run-", dir=OUT)
        pipeline = (f"videotestsrc num-buffers={buffers} pattern=ball ! "
                    "video/x-raw,format=YUY2,width=320,height=240 ! "
                    f"sorvasink machine=sim:radeon sync=false trace-location={self.folder}/trace.txt")
        if screenshots:
            pipeline += f" screenshot-location={self.folder}/shot-%05d.png"
        self.process = subprocess.Popen([LAUNCH, "-q"] + pipeline.split(),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE)
        self.started = time.monotonic()

    def names(self):
        return os.listdir(self.folder)

    def wait_until(self, condition):
        """Polls the folder until condition(names) holds; False when the
        process ended first or the limit passed."""
        while time.monotonic() - self.started < RUN_LIMIT:
            if condition(self.names()):
                return True
            if self.process.poll() is not None:
                return False
            time.sleep(POLL)
        return False

    def terminate(self):
        """SIGTERM now; the exit status and what was on standard error."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            _, err = self.process.communicate(timeout=RUN_LIMIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, err = self.process.communicate()
            raise AssertionError("gst-launch-1.0 did not end within the limit after SIGTERM")
        return self.process.returncode, err.decode(errors="replace")


def shots(names):
    return [n for n in names if n.startswith("shot-") and n.endswith(".png")]


def writing(prefix):
    return lambda names: any(n.startswith(prefix) and ".tmp-" in n for n in names)


class KilledBySigterm(unittest.TestCase):
    def check_clean(self, run, status, err):
        self.assertEqual(status, -signal.SIGTERM, err)
        self.assertEqual(hidden_temporaries(run.folder), [])
        for name in shots(run.names()):
            self.assertTrue(whole_png(os.path.join(run.folder, name)), name)

    def test_while_a_screenshot_is_written(self):
        # Killed as soon as the first temporary file shows: the moment it
        # is made, which a signal to another thread must not leave behind.
        for _ in range(8):
            run = Run(100000)
            self.assertTrue(run.wait_until(writing(".shot-")), "no screenshot begun within the limit")
            self.check_clean(run, *run.terminate())

    def test_after_some_screenshots(self):
        for count in (1, 5, 12):
            run = Run(100000)
            self.assertTrue(run.wait_until(lambda names, c=count: len(shots(names)) >= c),
                            f"fewer than {count} screenshots within the limit")
            self.check_clean(run, *run.terminate())

    def test_while_the_trace_is_written(self):
        # The trace is written at stop, after the last frame: a short run
        # without screenshots, and the kill lands while its temporary file
        # exists, or the run has already ended (then it is tried again).
        caught = 0
        for _ in range(10):
            run = Run(2000, screenshots=False)
            seen = run.wait_until(writing(".trace.txt"))
            status, err = run.terminate()
            if not seen:
                self.assertEqual(status, 0, err)
                self.assertEqual(hidden_temporaries(run.folder), [])
                continue
            self.check_clean(run, status, err)
            caught += 1
            if caught == 2:
                break
        self.assertGreater(caught, 0, "the trace's writing was never caught in ten runs")


if __name__ == "__main__":
    passed = unittest.main(verbosity=2, exit=False).result.wasSuccessful()
    if passed:
        shutil.rmtree(OUT)
    sys.exit(0 if passed else 1)
