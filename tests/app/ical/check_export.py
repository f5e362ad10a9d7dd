#!/usr/bin/env python3
"""Reads `tarnel-cal ics` exports with Python's icalendar package, an
implementation independent of the libical that writes them, and checks what
a calendar program importing them would see.

usage: check_export.py TARNEL_CAL
"""
import datetime
import os
import subprocess
import sys
import tempfile

import icalendar

TOOL = sys.argv[1]
UTC = datetime.timezone.utc
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(*args, stdin=None, env=None):
    result = subprocess.run([TOOL, *args], input=stdin, capture_output=True, env=env)
    if result.returncode != 0:
        sys.exit(f"{' '.join(args)}: exit {result.returncode}: {result.stderr.decode()}")
    return result.stdout


def events_of(data):
    calendar = icalendar.Calendar.from_ical(data)
    return [c for c in calendar.walk("VEVENT")]


def by_uid_of(events, uid):
    return next((e for e in events if str(e["UID"]) == uid), None)


def kind(event):
    # yyyymmdd-KIND[-name]@tarnel
    return str(event["UID"]).split("@")[0].split("-")[1]


def beijing_terms_utc(year):
    """The terms of `tarnel-cal terms YEAR` (UTC+8) as UTC: for 1901-2100 the
    seventh column's HH:MM:SS (with ~ near midnight), else the hour and the
    minute, which is not carried."""
    moments = {}
    for line in run("terms", str(year)).decode().splitlines():
        _, month, day, hour, minute, name, *moment = line.split("\t")
        local = datetime.datetime(year, int(month), int(day), int(hour)) + datetime.timedelta(
            minutes=int(minute))
        if moment:
            h, m, s = (int(part) for part in moment[0].rstrip("~").split(":"))
            check((h, m) == (int(hour), int(minute)), f"{year} {name}: {line}")
            local = datetime.datetime(year, int(month), int(day), h, m, s)
        moments[name] = (local - datetime.timedelta(hours=8)).replace(tzinfo=UTC)
    return moments


with tempfile.TemporaryDirectory() as folder:
    notes = os.path.join(folder, "config.ini")
    note = "开会, 三楼; 带上资料\n第二行 🎉 \\ 完"
    run("notes", "set", "2026-03-01", "--file", notes, stdin=note.encode())
    run("notes", "set", "2025-12-31", "--file", notes, stdin=b"outside the range")

    out = os.path.join(folder, "2026.ics")
    run("ics", "--from", "2026", "--to", "2026", "--file", notes, "-o", out)
    with open(out, "rb") as f:
        first = f.read()
    second = run("ics", "--from=2026", "--to=2026", "--file", notes)
    events = events_of(first)

    # Counts per kind: the 24 terms; 18 Gregorian festivals and 8 lunar ones
    # (one 腊八, in January); the one note inside the year; the 休 and 班 days
    # of the State Council's arrangement for 2026 (33 rest days around 元旦,
    # 春节, 清明节, 劳动节, 端午节, 中秋节 and 国庆节; 6 weekend working days),
    # as `tarnel-cal holidays 2026` lists them too.
    counts = {}
    for e in events:
        counts[kind(e)] = counts.get(kind(e), 0) + 1
    check(counts.get("term") == 24, f"terms: {counts.get('term')}")
    check(counts.get("festival") == 26, f"festivals: {counts.get('festival')}")
    check(counts.get("note") == 1, f"notes: {counts.get('note')}")
    official = [e for e in events if kind(e) == "holiday"]
    rest = [e for e in official if str(e["SUMMARY"]).startswith("休 · ")]
    work = [e for e in official if str(e["SUMMARY"]).startswith("班 · ")]
    check((len(rest), len(work), len(official)) == (33, 6, 39),
          f"休 {len(rest)}, 班 {len(work)} of {len(official)}")
    listed = run("holidays", "2026", env=dict(os.environ, TARNEL_DATA_DIR=folder)).decode()
    listed_days = {}
    for line in listed.splitlines():
        date, day_kind, holiday = line.split("\t")
        listed_days[date.replace("-", "")] = f"{day_kind} · {holiday}"
    exported_days = {str(e["UID"])[:8]: str(e["SUMMARY"]) for e in official}
    check(exported_days == listed_days, "the export's 休/班 differ from `holidays 2026`")
    check(all(str(e["TRANSP"]) == "TRANSPARENT" for e in rest), "a rest day shown busy")
    check(all(str(e["TRANSP"]) == "OPAQUE" for e in work), "a working day shown free")
    national = by_uid_of(events, "20261001-holiday@tarnel")
    check(national is not None and str(national["SUMMARY"]) == "休 · 国庆节",
          "1 October 2026 is no 休 · 国庆节")

    by_uid = {str(e["UID"]): e for e in events}
    check(len(by_uid) == len(events), "a UID appears twice")

    spring = by_uid.get("20260217-festival-春节@tarnel")
    check(spring is not None, "no 春节 on 17 February 2026")
    if spring is not None:
        check(spring["DTSTART"].dt == datetime.date(2026, 2, 17), f"春节 {spring['DTSTART'].dt}")
        check(spring["DTEND"].dt == datetime.date(2026, 2, 18), f"春节 ends {spring['DTEND'].dt}")
        check(str(spring["SUMMARY"]) == "春节", "春节 summary")
        check(str(spring["DESCRIPTION"]) == "农历丙午年正月初一", str(spring["DESCRIPTION"]))
        check(str(spring["TRANSP"]) == "TRANSPARENT", "春节 shown as busy")

    # 冬至 2026: the December solstice, 21 December 20:50 UTC (04:50 on the
    # 22nd in Beijing) by the published almanac; the sun's moment meets it
    # within a minute. Written as an instant in UTC to the second, described
    # in Beijing time.
    solstice = by_uid.get("20261222-term-冬至@tarnel")
    check(solstice is not None, "no 冬至 on 22 December 2026")
    if solstice is not None:
        moment = solstice["DTSTART"].dt
        check(moment.tzinfo is not None and moment.utcoffset() == datetime.timedelta(0),
              f"冬至 not in UTC: {moment!r}")
        beijing = moment.astimezone(datetime.timezone(datetime.timedelta(hours=8)))
        check(abs(beijing.replace(tzinfo=None) - datetime.datetime(2026, 12, 22, 4, 50)) <=
              datetime.timedelta(minutes=1), f"冬至 at {beijing} Beijing time")
        check(str(solstice["DESCRIPTION"]) == beijing.strftime("北京时间 %Y年12月22日 %H:%M:%S"),
              f"冬至 described as {str(solstice['DESCRIPTION'])}")
        almanac = datetime.datetime(2026, 12, 21, 20, 50, tzinfo=UTC)
        check(abs(moment.astimezone(UTC) - almanac) <= datetime.timedelta(minutes=1),
              f"冬至 at {moment.astimezone(UTC)} UTC")

    note_event = by_uid.get("20260301-note@tarnel")
    check(note_event is not None, "no note on 1 March 2026")
    if note_event is not None:
        check(str(note_event["DESCRIPTION"]) == note,
              f"note came back as {str(note_event['DESCRIPTION'])!r}")
        check(str(note_event["SUMMARY"]) == "开会, 三楼; 带上资料", "note summary")
        check(note_event["DTSTART"].dt == datetime.date(2026, 3, 1), "note date")

    # A second export names the same events the same way.
    check(sorted(by_uid) == sorted(str(e["UID"]) for e in events_of(second)),
          "two exports differ in their UIDs")

    # Every term of 2026 and of a year of China's summer time (1988) is the
    # instant `tarnel-cal terms` gives, to the second.
    for year in (1988, 2026):
        expected = beijing_terms_utc(year)
        terms = events_of(run("ics", "--from", str(year), "--to", str(year), "--only", "terms"))
        check(len(terms) == 24, f"{year}: {len(terms)} terms")
        for e in terms:
            name = str(e["SUMMARY"])
            got = e["DTSTART"].dt.astimezone(UTC)
            check(got == expected[name], f"{year} {name}: {got} instead of {expected[name]}")
            check(e["DTEND"].dt - e["DTSTART"].dt == datetime.timedelta(minutes=30),
                  f"{year} {name}: not 30 minutes")

    # The schedule file beside the notes replaces the years it holds.
    with open(os.path.join(folder, "holidays.csv"), "w", encoding="utf-8") as f:
        f.write("date,kind,holiday\n2027-10-01,休,国庆节\n2027-10-09,班,国庆节\n")
    later = events_of(run("ics", "--from", "2027", "--to", "2027", "--only", "holidays",
                          "--file", notes))
    check(sorted((str(e["UID"]), str(e["SUMMARY"])) for e in later) ==
          [("20271001-holiday@tarnel", "休 · 国庆节"), ("20271009-holiday@tarnel", "班 · 国庆节")],
          f"local schedule: {[str(e['SUMMARY']) for e in later]}")
    os.remove(os.path.join(folder, "holidays.csv"))

    # Arguments: years outside 1901-2100 only for notes; a default --to past
    # 2100 is trimmed; nonsense is a usage error (exit 2) with no output.
    for args, status, years in [
        (["--from", "1900"], 2, None),
        (["--to", "2101", "--from", "2100"], 2, None),
        (["--from", "2027", "--to", "2026"], 2, None),
        (["--only", "festivals,bogus"], 2, None),
        (["--from", "twenty"], 2, None),
        (["--from", "2100"], 0, {"2100"}),
        (["--from", "1800", "--to", "2030", "--only", "notes"], 0, {"2025", "2026"}),
    ]:
        result = subprocess.run([TOOL, "ics", "--file", notes, *args], capture_output=True)
        check(result.returncode == status, f"ics {args}: exit {result.returncode}")
        if status != 0:
            check(result.stdout == b"" and result.stderr.startswith(b"tarnel-cal ics: "),
                  f"ics {args}: {result.stderr!r}")
        else:
            got = {str(e["UID"])[:4] for e in events_of(result.stdout)}
            check(got == years, f"ics {args}: years {sorted(got)}")

    # An unwritable target is an error that leaves no file behind.
    bad = os.path.join(out, "inside-a-file.ics")
    result = subprocess.run([TOOL, "ics", "--file", notes, "-o", bad], capture_output=True)
    check(result.returncode == 1 and b"Unable to write to" in result.stderr,
          f"unwritable target: exit {result.returncode} {result.stderr!r}")
    check(sorted(os.listdir(folder)) == [".config.ini.lock", "2026.ics", "config.ini"],
          f"left behind: {sorted(os.listdir(folder))}")

# Anniversaries: one all-day event per occurrence, a UID per anniversary and
# year of its own calendar, a reminder at 09:00 on each reminder day. 冬月十五
# falls twice in 2026 (lunar 2025's on 3 January, lunar 2026's on 23
# December); 腊月三十 of the 29-day 腊月s of lunar 2025 and 2026 falls on 廿九,
# 16 February 2026 and 5 February 2027 (dates checked against an independent
# lunar conversion implementation).
with tempfile.TemporaryDirectory() as folder:
    env = dict(os.environ, TARNEL_DATA_DIR=folder)
    notes = os.path.join(folder, "config.ini")
    for args in (["妈妈", "--lunar", "8", "3", "--year", "1967", "--kind", "生日", "--remind", "0,7"],
                 ["冬月十五", "--lunar", "11", "15", "--remind", ""],
                 ["除夕", "--lunar", "12", "30", "--kind", "其他", "--remind", "1"]):
        run("anniversaries", "add", *args, env=env)
    own = events_of(run("ics", "--from", "2026", "--to", "2027", "--only", "anniversaries",
                        "--file", notes))
    # A trigger counts from the start of the event's day (midnight of a date).
    def alarms(e):
        midnight = datetime.datetime.combine(e["DTSTART"].dt, datetime.time())
        return sorted(midnight + a["TRIGGER"].dt for a in e.walk("VALARM"))

    got = sorted((str(e["UID"]), e["DTSTART"].dt, str(e["SUMMARY"]), alarms(e)) for e in own)
    d = datetime.date

    def at9(date, days_before):
        return datetime.datetime(date.year, date.month, date.day, 9) - datetime.timedelta(
            days=days_before)

    expected = sorted([
        ("2025-anniversary-冬月十五@tarnel", d(2026, 1, 3), "冬月十五", []),
        ("2026-anniversary-冬月十五@tarnel", d(2026, 12, 23), "冬月十五", []),
        ("2027-anniversary-冬月十五@tarnel", d(2027, 12, 12), "冬月十五", []),
        ("2025-anniversary-除夕@tarnel", d(2026, 2, 16), "除夕", [at9(d(2026, 2, 16), 1)]),
        ("2026-anniversary-除夕@tarnel", d(2027, 2, 5), "除夕", [at9(d(2027, 2, 5), 1)]),
        ("2026-anniversary-妈妈@tarnel", d(2026, 9, 13), "妈妈 59 岁生日",
         [at9(d(2026, 9, 13), 7), at9(d(2026, 9, 13), 0)]),
        ("2027-anniversary-妈妈@tarnel", d(2027, 9, 3), "妈妈 60 岁生日",
         [at9(d(2027, 9, 3), 7), at9(d(2027, 9, 3), 0)]),
    ])
    check(got == expected, f"anniversaries: {got}")
    check(all(a["ACTION"] == "DISPLAY" for e in own for a in e.walk("VALARM")), "alarm action")
    check(all(not isinstance(e["DTSTART"].dt, datetime.datetime) for e in own),
          "an anniversary is not an all-day event")

    # The default export holds them too; the daily lunar dates only on request.
    everything = events_of(run("ics", "--from", "2026", "--to", "2026", "--file", notes))
    check(sum(kind(e) == "anniversary" for e in everything) == 4,
          "the default export lacks the anniversaries")
    check(not any(kind(e) == "lunar" for e in everything), "lunar dates exported unasked")

    # --only lunar: every day once; 初一 named by its month (闰六月 of 2025).
    lunar = events_of(run("ics", "--from", "2025", "--to", "2026", "--only", "lunar",
                          "--file", notes))
    check(len(lunar) == 365 * 2, f"{len(lunar)} lunar days")
    names = {str(e["UID"])[:8]: str(e["SUMMARY"]) for e in lunar}
    for date, name in (("20250725", "闰六月"), ("20260217", "正月"), ("20261209", "冬月"),
                       ("20260218", "初二"), ("20260103", "十五"), ("20270205", None)):
        check(names.get(date) == name, f"lunar {date}: {names.get(date)}")

    # A faulty file: named in --only it is an error; in the whole export it
    # is left out with a word on standard error.
    with open(os.path.join(folder, "anniversaries.csv"), "a", encoding="utf-8") as f:
        f.write("坏,lunar,13,1,,,其他,\n")
    result = subprocess.run([TOOL, "ics", "--only", "anniversaries", "--file", notes],
                            capture_output=True)
    check(result.returncode == 1 and b"line 5" in result.stderr and result.stdout == b"",
          f"faulty anniversaries: exit {result.returncode} {result.stderr!r}")
    result = subprocess.run([TOOL, "ics", "--file", notes], capture_output=True)
    check(result.returncode == 0 and b"ignoring" in result.stderr
          and not any(kind(e) == "anniversary" for e in events_of(result.stdout)),
          f"faulty anniversaries in the whole export: exit {result.returncode}")

# Notes at the ends of the years the tool accepts, and past 3000: every one
# an all-day event on its own day.
with tempfile.TemporaryDirectory() as folder:
    notes = os.path.join(folder, "config.ini")
    # Julian 3 January 1 is Gregorian 1 January 1, the first day a file holds.
    far = {"0001-01-03": datetime.date(1, 1, 1),
           "3001-06-15": datetime.date(3001, 6, 15),
           "9999-12-31": datetime.date(9999, 12, 31)}
    for day in far:
        run("notes", "set", day, "--file", notes, stdin=f"note of {day}".encode())
    # The two days before it cannot be written: left out, with a word.
    run("notes", "set", "0001-01-02", "--file", notes, stdin=b"year 0")
    result = subprocess.run([TOOL, "ics", "--from", "1", "--to", "9999", "--only", "notes",
                             "--file", notes], capture_output=True)
    check(result.returncode == 0 and b"1 note(s)" in result.stderr, f"{result.stderr!r}")
    data = result.stdout
    got = {str(e["SUMMARY"]).split()[-1]: e for e in events_of(data)}
    check(sorted(got) == sorted(far), f"far notes: {sorted(got)}")
    for day, gregorian in far.items():
        e = got.get(day)
        check(e is not None and e["DTSTART"].dt == gregorian
              and not isinstance(e["DTSTART"].dt, datetime.datetime),
              f"far note {day}: {e and e['DTSTART'].dt!r}")

for message in failures:
    print("FAIL:", message)
if failures:
    sys.exit(1)
print("ok")
