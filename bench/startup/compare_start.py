#!/usr/bin/env python3
"""Start-up time and peak memory of tarnel-calendar against two floors.

Runs, interleaved and ROUNDS times each:
  empty        an empty Qt Widgets window of the calendar's size
  chinese      the same window with one label of Chinese text
  no-site      tarnel-calendar with a site address nobody listens on
  silent-site  tarnel-calendar with a site that accepts and never answers

and prints, per program, the median time from launch to a mapped window (polled
every 10 ms) and the median peak resident memory (VmHWM) read 3 s after launch,
with the calendar's ratios to the floors. Every calendar run gets a fresh, empty
data folder, so the runs start as a first start on a new machine.

Needs Xvfb and xdotool (scripts/setup installs both); starts its own Xvfb unless
--display is given. Usage:
  bench/startup/compare_start.py [--build build] [--rounds 5] [--display :N]
"""

import argparse
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def mapped_window(pid, env):
    """True once the process has a visible (mapped) top-level window."""
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         env=env, capture_output=True, text=True)
    return out.returncode == 0 and out.stdout.strip() != ""


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def run_once(argv, env, settle=3.0, timeout=20.0):
    start = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    visible = None
    try:
        while time.monotonic() - start < timeout:
            if proc.poll() is not None:
                raise RuntimeError(f"{argv[0]} exited with {proc.returncode}")
            if mapped_window(proc.pid, env):
                visible = time.monotonic() - start
                break
            time.sleep(0.010)
        if visible is None:
            raise RuntimeError(f"{argv[0]} showed no window in {timeout} s")
        time.sleep(max(0.0, settle - (time.monotonic() - start)))
        peak = peak_memory_kib(proc.pid)
    finally:
        proc.terminate()
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
    return visible * 1000.0, peak / 1024.0


class SilentServer:
    """Accepts connections and never answers: a site that hangs."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(64)
        self.port = self.sock.getsockname()[1]
        self.held = []
        threading.Thread(target=self._serve, daemon=True).start()

    def _serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.held.append(conn)


def unused_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--display")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    calendar = os.path.join(build, "app", "tarnel-calendar")
    floors = {
        "empty": os.path.join(build, "bench", "startup", "empty_window"),
        "chinese": os.path.join(build, "bench", "startup", "chinese_label_window"),
    }
    for path in [calendar, *floors.values()]:
        if not os.access(path, os.X_OK):
            sys.exit(f"missing {path}: build the project first")

    xvfb = None
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    env["TZ"] = env.get("TZ", "Asia/Shanghai")
    if args.display:
        env["DISPLAY"] = args.display
    else:
        display = ":%d" % (90 + os.getpid() % 100)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env["DISPLAY"] = display
        for _ in range(500):  # wait until the server answers, up to 10 s
            if subprocess.run(["xdotool", "getdisplaygeometry"], env=env,
                              capture_output=True).returncode == 0:
                break
            time.sleep(0.02)

    silent = SilentServer()
    sites = {
        "no-site": f"http://127.0.0.1:{unused_port()}/",
        "silent-site": f"http://127.0.0.1:{silent.port}/",
    }
    results = {name: [] for name in [*floors, *sites]}
    data_dirs = []
    try:
        for _ in range(args.rounds):
            for name, path in floors.items():
                results[name].append(run_once([path], env))
            for name, base in sites.items():
                data = tempfile.mkdtemp(prefix="tarnel-start-")
                data_dirs.append(data)
                run_env = dict(env, TARNEL_SITE_BASE=base, TARNEL_DATA_DIR=data)
                results[name].append(run_once([calendar], run_env))
    finally:
        for d in data_dirs:
            shutil.rmtree(d, ignore_errors=True)
        if xvfb:
            xvfb.terminate()
            xvfb.wait()

    med = {name: (statistics.median(t for t, _ in runs), statistics.median(m for _, m in runs))
           for name, runs in results.items()}
    empty_ms, _ = med["empty"]
    _, chinese_mb = med["chinese"]
    print(f"{'program':<12} {'visible ms':>10} {'peak MB':>8} {'time/empty':>10} {'mem/chinese':>11}")
    for name, (ms, mb) in med.items():
        print(f"{name:<12} {ms:>10.0f} {mb:>8.1f} {ms / empty_ms:>10.2f} {mb / chinese_mb:>11.2f}")
    print(f"(medians of {args.rounds}; goal for the calendar: time/empty <= 1.5, mem/chinese <= 1.2)")


if __name__ == "__main__":
    main()
