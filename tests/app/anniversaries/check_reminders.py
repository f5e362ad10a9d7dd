#!/usr/bin/env python3
"""Reminders against a real notification daemon: dunst on a virtual X
server, on the private session bus of dbus-run-session, read back through
`dunstctl history`. Each reminder is shown once, and not again when the
program starts anew the same day.

usage: dbus-run-session -- check_reminders.py REMINDER_PROBE
"""
import json
import os
import subprocess
import sys
import tempfile
import time

PROBE = sys.argv[1]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def bus_has(name):
    result = subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
        capture_output=True, text=True)
    return "boolean true" in result.stdout


def history():
    """Every notification dunst received: those still on screen move to the
    history when closed."""
    subprocess.run(["dunstctl", "close-all"], check=True)
    time.sleep(0.2)
    data = json.loads(subprocess.run(["dunstctl", "history"], capture_output=True,
                                     check=True).stdout)
    return [(n["appname"]["data"], n["summary"]["data"], n["body"]["data"])
            for n in data["data"][0]]


read_fd, write_fd = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "800x600x24",
                         "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
os.close(write_fd)
# Xvfb writes the number of the display it took once it is ready, then the
# line end, maybe apart: read up to the line end.
number = b""
while not number.endswith(b"\n"):
    chunk = os.read(read_fd, 16)
    if not chunk:
        sys.exit("Xvfb did not start")
    number += chunk
env = dict(os.environ, DISPLAY=":" + number.decode().strip())
with tempfile.TemporaryDirectory() as folder:
    # An empty configuration: dunst's built-in defaults, whatever the machine has.
    rc = os.path.join(folder, "dunstrc")
    open(rc, "w").close()
    dunst = subprocess.Popen(["dunst", "-config", rc], env=env, stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if bus_has("org.freedesktop.Notifications"):
                break
            time.sleep(0.05)
        else:
            sys.exit("dunst did not take org.freedesktop.Notifications")

        data = os.path.join(folder, "data")
        os.mkdir(data)
        with open(os.path.join(data, "anniversaries.csv"), "w", encoding="utf-8") as f:
            f.write("name,calendar,month,day,leap,first_year,kind,remind\n"
                    "妈妈,lunar,8,3,,1967,生日,0 7\n"
                    "结婚,gregorian,8,27,,2017,纪念日,0\n"
                    "不提醒,gregorian,8,27,,,其他,\n")
        probe_env = dict(env, QT_QPA_PLATFORM="offscreen")

        def probe(moment):
            result = subprocess.run([PROBE, data, moment], env=probe_env, capture_output=True,
                                    text=True, timeout=60)
            check(result.returncode == 0, f"probe {moment}: exit {result.returncode} {result.stderr}")
            return result.stdout.splitlines()

        # Before 09:00 nothing; at 10:00 on 27 August 2027 the wedding's day
        # and mother's birthday seven days ahead (八月初三 is 3 September).
        check(probe("2027-08-27T08:30") == [], "a reminder before 09:00")
        first = probe("2027-08-27T10:00")
        expected = [("结婚 10 周年纪念日", "今天是结婚 10 周年纪念日（农历七月廿六）"),
                    ("妈妈 60 岁生日", "7 天后（9月3日，农历八月初三）是妈妈 60 岁生日")]
        check(sorted(first) == sorted("\t".join(e) for e in expected), f"first run: {first}")
        # Started again the same day: nothing twice.
        check(probe("2027-08-27T15:00") == [], "a reminder shown twice after a restart")
        seen = history()
        check(sorted(seen) == sorted(("Tarnel 万年历", s, b) for s, b in expected),
              f"dunst history: {seen}")
        with open(os.path.join(data, "reminders-shown.txt"), encoding="utf-8") as f:
            check(sorted(f.read().splitlines()) ==
                  ["2027-08-27\t0\t结婚", "2027-09-03\t7\t妈妈"], "the record of what was shown")
    finally:
        dunst.terminate()
        dunst.wait()
        xvfb.terminate()
        xvfb.wait()
        os.close(read_fd)

for message in failures:
    print("FAIL:", message)
if failures:
    sys.exit(1)
print("ok")
