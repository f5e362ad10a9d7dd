#include "app/ical/calendar_events.h"

#include "annotations/day_annotation.h"
#include "annotations/day_serial.h"
#include "calendar_engine/calendar_engine.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <tuple>

namespace tarnel
{
namespace
{

// "yyyymmdd", the date part of every identifier.
std::string DateStamp(const CivilDate& date)
{
    return NoteKey(date.year, date.month, date.day);
}

std::string Uid(const CivilDate& date, std::string_view kind, std::string_view name)
{
    std::string uid = DateStamp(date);
    uid += '-';
    uid += kind;
    if (!name.empty()) {
        uid += '-';
        uid += name;
    }
    uid += "@tarnel";
    return uid;
}

// "农历丙午年正月初一": the lunar year by its stem and branch (the lunar year
// turns at 春节, not at 立春), the month as the month view names it ("闰"
// before a leap month's number) and the day.
std::string LunarDateText(const DayAnnotation& record)
{
    return "农历" + record.LunarYearStemBranch + "年" + record.LunarMonthName +
           (record.LunarMonthName.starts_with("闰") ? "月" : "") + record.LunarDayName;
}

void AddFestivals(int fromYear, int toYear, std::vector<CalendarEvent>& out)
{
    DayAnnotation record;
    for (int year = fromYear; year <= toYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int days = GregorianDaysInMonth(year, month);
            for (int day = 1; day <= days; ++day) {
                record.SetDate(CivilDate{year, month, day});
                if (record.Festival.empty() && record.LunarFestival.empty())
                    continue;
                const CivilDate date{year, month, day};
                // A Gregorian and a lunar festival can share a day (国庆节
                // and 中秋节): one event each.
                for (const std::string* name : {&record.Festival, &record.LunarFestival}) {
                    if (name->empty())
                        continue;
                    CalendarEvent e;
                    e.kind = EventKind::Festival;
                    e.uid = Uid(date, "festival", *name);
                    e.summary = *name;
                    e.description = LunarDateText(record);
                    e.category = "节日";
                    e.date = date;
                    out.push_back(std::move(e));
                }
            }
        }
    }
}

// The day after a date, proleptic Gregorian.
CivilDate NextDay(CivilDate date)
{
    if (++date.day > GregorianDaysInMonth(date.year, date.month)) {
        date.day = 1;
        if (++date.month > 12) {
            date.month = 1;
            ++date.year;
        }
    }
    return date;
}

void AddTerms(int fromYear, int toYear, std::vector<CalendarEvent>& out)
{
    for (int year = fromYear; year <= toYear; ++year) {
        for (int index = 0; index < 24; ++index) {
            SolarTermClock clock;
            if (!GetSolarTermClock(year, index, clock))
                continue; // not within these years
            CivilDate date{year, clock.month, clock.day};
            int hour = clock.hour;
            int minute = clock.minute;
            // The formula (outside 1901-2100) rounds the minute without
            // carrying it, so 59.5 minutes or more arrive as minute 60 of the
            // hour; a clock time needs the carry, which may run into the next
            // day. The sun's moments come to the second and never need it.
            if (minute >= 60) {
                minute -= 60;
                if (++hour >= 24) {
                    hour -= 24;
                    date = NextDay(date);
                }
            }
            // Term index 0 is 小寒; the name table starts at 立春.
            const std::string name = GetSolarTermName(TermNameIndex(index));
            CalendarEvent e;
            e.kind = EventKind::Term;
            e.uid = Uid(date, "term", name);
            e.summary = name;
            char beijing[160];
            std::snprintf(beijing, sizeof beijing, "北京时间 %d年%d月%d日 %02d:%02d:%02d%s",
                          date.year, date.month, date.day, hour, minute, clock.second,
                          clock.nearMidnight ? "（距午夜不足两分钟，日期依官方历表）" : "");
            e.description = beijing;
            e.category = "节气";
            e.date = date;
            e.hour = hour;
            e.minute = minute;
            e.second = clock.second;
            out.push_back(std::move(e));
        }
    }
}

// 休 · 春节 (a rest day, free time) and 班 · 国庆节 (a weekend day made a
// working day, busy time).
void AddOfficialDays(int fromYear, int toYear, const OfficialSchedule& schedule,
                     std::vector<CalendarEvent>& out)
{
    for (int year = fromYear; year <= toYear; ++year) {
        for (const OfficialDayRow& row : schedule.DaysOfYear(year)) {
            if (row.kind == DayKind::None)
                continue;
            const bool rest = row.kind == DayKind::Rest;
            const CivilDate date{row.year, row.month, row.day};
            CalendarEvent e;
            e.kind = EventKind::Holiday;
            e.uid = Uid(date, "holiday", {});
            e.summary = std::string(DayKindText(row.kind)) + " · " + row.holiday;
            e.description = row.holiday + (rest ? " 放假" : " 调休上班");
            e.category = "休班";
            e.date = date;
            e.busy = !rest;
            out.push_back(std::move(e));
        }
    }
}

// The first line of a note that has more than blanks on it, without the
// blanks around it: a note may begin with an empty line.
std::string NoteSummary(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r";
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        const size_t first = line.find_first_not_of(blanks);
        if (first != std::string_view::npos) {
            line.remove_prefix(first);
            line.remove_suffix(line.size() - line.find_last_not_of(blanks) - 1);
            return std::string(line);
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return "记事";
}

CalendarEvent NoteEvent(const DayNote& note)
{
    CalendarEvent e;
    e.kind = EventKind::Note;
    const CivilDate date{note.date.year, note.date.month, note.date.day};
    // The identifier keeps the note's own date; the event's day is
    // written in the Gregorian calendar, as calendar files are, so a
    // note of 1 September 1449 (Julian) falls on 10 September 1449.
    e.uid = Uid(date, "note", {});
    e.description = CleanEventText(note.text);
    e.summary = NoteSummary(e.description);
    e.category = "记事";
    e.date = GregorianEquivalent(date);
    e.busy = false;
    return e;
}

void AddNotes(int fromYear, int toYear, const std::vector<DayNote>& notes,
              std::vector<CalendarEvent>& out)
{
    for (const DayNote& note : notes)
        if (note.date.year >= fromYear && note.date.year <= toYear)
            out.push_back(NoteEvent(note));
}

// Each occurrence of each anniversary, with its count in the summary and a
// reminder on each of its reminder days.
void AddAnniversaries(int fromYear, int toYear, const std::vector<Anniversary>& anniversaries,
                      std::vector<CalendarEvent>& out)
{
    for (const AnniversaryOccurrence& o :
         OccurrencesBetween(anniversaries, {fromYear, 1, 1}, {toYear, 12, 31})) {
        const Anniversary& a = anniversaries[o.index];
        CalendarEvent e;
        e.kind = EventKind::Anniversary;
        e.uid = std::to_string(o.ownYear) + "-anniversary-" + a.name + "@tarnel";
        e.summary = OccurrenceTitle(a, o.count);
        e.description = AnniversaryDateText(a);
        if (a.firstYear != 0)
            e.description += "，始于" + std::to_string(a.firstYear) + "年";
        e.category = std::string(AnniversaryKindText(a.kind));
        e.date = o.date;
        e.alarmDaysBefore = a.remindDays;
        out.push_back(std::move(e));
    }
}

// The lunar date of every day; 初一 by the month's name (冬月, 闰四月), as a
// calendar grid writes it.
void AddLunarDates(int fromYear, int toYear, std::vector<CalendarEvent>& out)
{
    for (int year = fromYear; year <= toYear; ++year) {
        for (int month = 1; month <= 12; ++month) {
            const int days = GregorianDaysInMonth(year, month);
            for (int day = 1; day <= days; ++day) {
                int lunarYear = 0, lunarMonth = 0, lunarDay = 0;
                bool leap = false;
                if (!CivilToLunar(year, month, day, lunarYear, lunarMonth, lunarDay, leap))
                    continue;
                const CivilDate date{year, month, day};
                CalendarEvent e;
                e.kind = EventKind::Lunar;
                e.uid = Uid(date, "lunar", {});
                e.summary =
                    lunarDay == 1 ? LunarMonthName(lunarMonth, leap) : GetLunarDayName(lunarDay);
                // As the festivals describe their day: 农历丙午年冬月初一.
                e.description = "农历" + GetStemBranchName(YearToCycle(lunarYear)) + "年" +
                                LunarDateName(lunarMonth, lunarDay, leap);
                e.category = "农历";
                e.date = date;
                out.push_back(std::move(e));
            }
        }
    }
}

std::tuple<int, int, int> DayKey(const CivilDate& d)
{
    return {d.year, d.month, d.day};
}

} // namespace

std::string CleanEventText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c >= 0x20 && c != 0x7F) {
            out += static_cast<char>(c);
        } else if (c == '\n' || c == '\t') {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::vector<CalendarEvent> CollectEvents(const EventRequest& request,
                                         const std::vector<DayNote>& notes,
                                         const OfficialSchedule* schedule,
                                         const std::vector<Anniversary>& anniversaries)
{
    std::vector<CalendarEvent> events;
    const int from = request.fromYear;
    const int to = request.toYear;
    const int calendarFrom = std::max(from, kFirstEventYear);
    const int calendarTo = std::min(to, kLastEventYear);
    if (request.kinds.Has(EventKind::Festival))
        AddFestivals(calendarFrom, calendarTo, events);
    if (request.kinds.Has(EventKind::Term))
        AddTerms(calendarFrom, calendarTo, events);
    if (request.kinds.Has(EventKind::Holiday)) {
        if (schedule != nullptr) {
            AddOfficialDays(calendarFrom, calendarTo, *schedule, events);
        } else {
            const OfficialSchedule builtIn;
            AddOfficialDays(calendarFrom, calendarTo, builtIn, events);
        }
    }
    if (request.kinds.Has(EventKind::Note))
        AddNotes(from, to, notes, events);
    if (request.kinds.Has(EventKind::Anniversary))
        AddAnniversaries(calendarFrom, calendarTo, anniversaries, events);
    if (request.kinds.Has(EventKind::Lunar))
        AddLunarDates(calendarFrom, calendarTo, events);
    // Date order, and within a day the order of EventKind; the stable sort
    // keeps a day's festivals in the order they were found (Gregorian first).
    std::stable_sort(events.begin(), events.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) {
                         if (DayKey(a.date) != DayKey(b.date))
                             return DayKey(a.date) < DayKey(b.date);
                         return static_cast<int>(a.kind) < static_cast<int>(b.kind);
                     });
    return events;
}

void ForEachEvent(const EventRequest& request, const DayNotes* notes,
                  const OfficialSchedule* schedule, const std::vector<Anniversary>& anniversaries,
                  const std::function<void(const CalendarEvent&)>& each, int* notesLeftOut)
{
    // Every kind but the notes exists for at most the 200 years 1901-2100, a
    // bounded list; the notes, of any number, are merged into it in date
    // order as they are read (within a day in the order of EventKind).
    EventRequest facts{request.fromYear, request.toYear, {}};
    for (const EventKind kind : {EventKind::Festival, EventKind::Term, EventKind::Holiday,
                                 EventKind::Anniversary, EventKind::Lunar})
        if (request.kinds.Has(kind))
            facts.kinds.Add(kind);
    const std::vector<CalendarEvent> calendar = CollectEvents(facts, {}, schedule, anniversaries);
    const auto before = [](const CalendarEvent& e, const CivilDate& noteDate) {
        return DayKey(e.date) < DayKey(noteDate) ||
               (DayKey(e.date) == DayKey(noteDate) &&
                static_cast<int>(e.kind) < static_cast<int>(EventKind::Note));
    };
    size_t next = 0;
    if (request.kinds.Has(EventKind::Note) && notes != nullptr) {
        // Notes come in the order of their dates, which is that of their
        // Gregorian days too.
        notes->ForEach(request.fromYear, request.toYear, [&](const DayNote& note) {
            const CalendarEvent event = NoteEvent(note);
            if (event.date.year < 1) {
                if (notesLeftOut != nullptr)
                    ++*notesLeftOut;
                return;
            }
            while (next < calendar.size() && before(calendar[next], event.date))
                each(calendar[next++]);
            each(event);
        });
    }
    while (next < calendar.size())
        each(calendar[next++]);
}

} // namespace tarnel
