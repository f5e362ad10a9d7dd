// The calendar's facts as events, and the iCalendar file libical makes of
// them: counts and dates of a known year against the published almanac,
// identifiers that stay put, the solar-term moments through the zone's
// summer times, libical's own parser and restriction checks, and the
// one-step file replacement.
#include "app/ical/calendar_events.h"
#include "app/ical/ical_writer.h"

#include "calendar_engine/calendar_engine.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>
#include <libical/ical.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarnel;
using tarnel::testing::ReadFile;
using tarnel::testing::TempFolder;
using tarnel::testing::WriteFile;

namespace
{

constexpr std::time_t kStamp = 1798761600; // 2027-01-01 00:00:00 UTC

std::vector<CalendarEvent> EventsOf(int from, int to, EventKinds kinds,
                                    const std::vector<DayNote>& notes = {})
{
    return CollectEvents({from, to, kinds}, notes);
}

EventKinds Only(EventKind kind)
{
    return EventKinds().Add(kind);
}

const CalendarEvent* Find(const std::vector<CalendarEvent>& events, std::string_view summary)
{
    const auto it = std::find_if(events.begin(), events.end(),
                                 [&](const CalendarEvent& e) { return e.summary == summary; });
    return it == events.end() ? nullptr : &*it;
}

DayNote Note(int y, int m, int d, std::string text)
{
    return {{y, m, d}, NoteKey(y, m, d), std::move(text)};
}

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Parsed = std::unique_ptr<icalcomponent, ComponentFree>;

// Seconds since 1970 of a UTC clock time, by the C library (libical's own
// conversion stops at 1902).
std::time_t UtcSeconds(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return ::timegm(&t);
}
std::time_t UtcSeconds(const icaltimetype& t)
{
    return UtcSeconds(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

Parsed Parse(const std::string& text)
{
    return Parsed(icalparser_parse_string(text.c_str()));
}

} // namespace

// ---- the events ----------------------------------------------------------

// The festivals of 2026 as the published almanac gives them: the 18
// Gregorian festivals of every year (母亲节 10 May, 父亲节 21 June and 感恩节
// 26 November by their weekday rules) and the 8 lunar ones, 腊八 of 乙巳 in
// January and 除夕 the day before 春节.
TEST(CalendarEvents, FestivalsOf2026MatchTheAlmanac)
{
    const std::vector<CalendarEvent> events = EventsOf(2026, 2026, Only(EventKind::Festival));
    ASSERT_EQ(events.size(), 26u);
    // clang-format off
    const struct { const char* name; int month, day; const char* lunar; } rows[] = {
        {"元旦节",  1,  1, "农历乙巳年冬月十三"},
        {"腊八节",  1, 26, "农历乙巳年腊月初八"},
        {"除夕",    2, 16, "农历乙巳年腊月廿九"},   // 腊月 of 乙巳 has 29 days
        {"春节",    2, 17, "农历丙午年正月初一"},
        {"元宵节",  3,  3, "农历丙午年正月十五"},
        {"母亲节",  5, 10, "农历丙午年三月廿四"},
        {"端午节",  6, 19, "农历丙午年五月初五"},
        {"父亲节",  6, 21, "农历丙午年五月初七"},
        {"七夕节",  8, 19, "农历丙午年七月初七"},
        {"中秋节",  9, 25, "农历丙午年八月十五"},
        {"重阳节", 10, 18, "农历丙午年九月初九"},
        {"感恩节", 11, 26, "农历丙午年十月十八"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const CalendarEvent* e = Find(events, row.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->date, (CivilDate{2026, row.month, row.day}));
        EXPECT_FALSE(e->Timed());
        EXPECT_EQ(e->description, row.lunar);
        EXPECT_EQ(e->category, "节日");
        EXPECT_FALSE(e->busy);
    }
    EXPECT_EQ(Find(events, "春节")->uid, "20260217-festival-春节@tarnel");
    // In date order.
    EXPECT_TRUE(std::is_sorted(events.begin(), events.end(), [](const auto& a, const auto& b) {
        return std::tie(a.date.year, a.date.month, a.date.day) <
               std::tie(b.date.year, b.date.month, b.date.day);
    }));
}

// 1 October 2020 was both 国庆节 and 中秋节: two events on one day; the leap
// fourth month of 2020 still has its 闰 in the description.
TEST(CalendarEvents, SharedDayAndLeapMonth)
{
    const std::vector<CalendarEvent> events = EventsOf(2020, 2020, Only(EventKind::Festival));
    std::vector<std::string> onFirstOctober;
    for (const CalendarEvent& e : events)
        if (e.date == CivilDate{2020, 10, 1})
            onFirstOctober.push_back(e.summary);
    EXPECT_EQ(onFirstOctober, (std::vector<std::string>{"国庆节", "中秋节"}));
    // 儿童节 2020 fell on 闰四月初十.
    const CalendarEvent* children = Find(events, "儿童节");
    ASSERT_NE(children, nullptr);
    EXPECT_EQ(children->description, "农历庚子年闰四月初十");
}

TEST(CalendarEvents, TermsAreTimedAtTheSunsMoment)
{
    const std::vector<CalendarEvent> events = EventsOf(2026, 2026, Only(EventKind::Term));
    ASSERT_EQ(events.size(), 24u);
    std::set<std::string> names;
    for (const CalendarEvent& e : events) {
        names.insert(e.summary);
        EXPECT_TRUE(e.Timed());
        EXPECT_EQ(e.category, "节气");
    }
    EXPECT_EQ(names.size(), 24u);
    // The December solstice of 2026 is on 21 December, 20:50 UTC (published
    // almanac): 22 December 04:50 Beijing time, to the second 04:50:11.
    const CalendarEvent* solstice = Find(events, "冬至");
    ASSERT_NE(solstice, nullptr);
    EXPECT_EQ(solstice->date, (CivilDate{2026, 12, 22}));
    EXPECT_EQ(solstice->hour, 4);
    EXPECT_EQ(solstice->minute, 50);
    EXPECT_EQ(solstice->second, 11);
    EXPECT_EQ(solstice->uid, "20261222-term-冬至@tarnel");
    EXPECT_EQ(solstice->description, "北京时间 2026年12月22日 04:50:11");
    EXPECT_EQ(events.front().summary, "小寒");
    EXPECT_EQ(events.back().summary, "冬至");
    // 2084 春分, 23:58:57 with our forecast of ΔT: the description says its
    // day is the official table's.
    const std::vector<CalendarEvent> late = EventsOf(2084, 2084, Only(EventKind::Term));
    const CalendarEvent* equinox = Find(late, "春分");
    ASSERT_NE(equinox, nullptr);
    EXPECT_EQ(equinox->uid, "20840319-term-春分@tarnel");
    EXPECT_EQ(equinox->description,
              "北京时间 2084年3月19日 23:58:57（距午夜不足两分钟，日期依官方历表）");
}

// Every term of 1901-2100 is the engine's moment to the second, on the day the
// engine gives it (which the UIDs carry).
TEST(CalendarEvents, TermsAreTheEnginesMomentsToTheSecond)
{
    const std::vector<CalendarEvent> events =
        EventsOf(kFirstEventYear, kLastEventYear, Only(EventKind::Term));
    ASSERT_EQ(events.size(), 24u * (kLastEventYear - kFirstEventYear + 1));
    size_t i = 0;
    for (int year = kFirstEventYear; year <= kLastEventYear; ++year) {
        for (int index = 0; index < 24; ++index, ++i) {
            SolarTermClock clock;
            ASSERT_TRUE(GetSolarTermClock(year, index, clock));
            ASSERT_TRUE(clock.toTheSecond);
            const CalendarEvent& e = events[i];
            ASSERT_EQ(e.date, (CivilDate{year, clock.month, clock.day})) << e.uid;
            ASSERT_EQ(e.hour, clock.hour) << e.uid;
            ASSERT_EQ(e.minute, clock.minute) << e.uid;
            ASSERT_EQ(e.second, clock.second) << e.uid;
        }
    }
}

// 休 and 班 days as the schedule lists them: rest days free, make-up working
// days busy, one event per listed date.
TEST(CalendarEvents, OfficialDaysFollowTheSchedule)
{
    const OfficialSchedule builtIn;
    const auto events = EventsOf(2026, 2026, Only(EventKind::Holiday));
    const std::vector<OfficialDayRow> rows = builtIn.DaysOfYear(2026);
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(events.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const OfficialDayRow& row = rows[i];
        const CalendarEvent& e = events[i];
        SCOPED_TRACE(e.uid);
        EXPECT_EQ(e.date, (CivilDate{row.year, row.month, row.day}));
        EXPECT_EQ(e.uid, NoteKey(row.year, row.month, row.day) + "-holiday@tarnel");
        const bool rest = row.kind == DayKind::Rest;
        EXPECT_EQ(e.summary, (rest ? "休 · " : "班 · ") + row.holiday);
        EXPECT_EQ(e.busy, !rest);
        EXPECT_EQ(e.category, "休班");
        EXPECT_FALSE(e.Timed());
    }

    // A local schedule replaces its years; years without one give nothing.
    const OfficialSchedule local(
        {{2027, 10, 1, DayKind::Rest, "国庆节"}, {2027, 10, 9, DayKind::Work, "国庆节"}});
    const auto localEvents = CollectEvents({2027, 2028, Only(EventKind::Holiday)}, {}, &local);
    ASSERT_EQ(localEvents.size(), 2u);
    EXPECT_EQ(localEvents[0].summary, "休 · 国庆节");
    EXPECT_FALSE(localEvents[0].busy);
    EXPECT_EQ(localEvents[1].summary, "班 · 国庆节");
    EXPECT_TRUE(localEvents[1].busy);
}

TEST(CalendarEvents, UidsAreUniqueAndStable)
{
    const std::vector<DayNote> notes = {Note(2026, 3, 1, "一"), Note(2027, 1, 1, "二")};
    const auto first = EventsOf(kFirstEventYear, kLastEventYear, EventKinds::All(), notes);
    const auto second = EventsOf(kFirstEventYear, kLastEventYear, EventKinds::All(), notes);
    std::set<std::string> uids;
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].uid, second[i].uid);
        ASSERT_TRUE(uids.insert(first[i].uid).second) << "twice: " << first[i].uid;
        ASSERT_TRUE(first[i].uid.ends_with("@tarnel"));
    }
    // A range inside the larger one gives the same identifiers for its facts.
    for (const CalendarEvent& e : EventsOf(2026, 2026, EventKinds::All(), notes))
        EXPECT_TRUE(uids.contains(e.uid)) << e.uid;
}

TEST(CalendarEvents, NotesInRangeWithTheirFirstLine)
{
    const std::vector<DayNote> notes = {
        Note(2025, 12, 31, "before"),
        Note(2026, 3, 1, "\n  开会, 三楼; 带资料  \n第二行 🎉"),
        Note(2026, 7, 4, "   "),
        Note(2027, 1, 1, "after"),
    };
    const auto events = EventsOf(2026, 2026, Only(EventKind::Note), notes);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].uid, "20260301-note@tarnel");
    EXPECT_EQ(events[0].summary, "开会, 三楼; 带资料");
    EXPECT_EQ(events[0].description, "\n  开会, 三楼; 带资料  \n第二行 🎉");
    EXPECT_EQ(events[0].category, "记事");
    EXPECT_EQ(events[1].summary, "记事"); // nothing but blanks
    // Notes exist outside the years of festivals and terms.
    EXPECT_EQ(EventsOf(1, 1, EventKinds::All(), {Note(1, 1, 1, "year one")}).size(), 1u);
}

TEST(CalendarEvents, TextsLoseOnlyWhatACalendarFileCannotHold)
{
    // clang-format off
    const struct { std::string_view in; std::string out; } rows[] = {
        {"a\tb\nc",                 "a\tb\nc"},
        {"a\r\nb\rc",               "a\nb\nc"},     // any line break becomes LF
        {std::string_view("a\0b\x1b[1m\x7f", 9), "ab[1m"},
        {"逗号, 分号; 反斜杠 \\ 🎉",  "逗号, 分号; 反斜杠 \\ 🎉"},
    };
    // clang-format on
    for (const auto& row : rows)
        EXPECT_EQ(CleanEventText(row.in), row.out) << row.out;
}

// ---- the file, read back by libical --------------------------------------

// Parses the export with libical's own parser and runs its RFC 5545
// restriction checks, which catch properties given more often than allowed;
// the properties every event must have (UID, DTSTAMP, DTSTART) are counted
// here, as those checks leave them alone. Returns the parsed calendar.
Parsed ParseAndCheck(const std::string& text)
{
    Parsed calendar = Parse(text);
    if (!calendar)
        throw std::runtime_error("libical did not parse the file");
    if (icalcomponent_count_errors(calendar.get()) != 0)
        throw std::runtime_error("parse errors:\n" +
                                 std::string(icalcomponent_as_ical_string(calendar.get())));
    if (icalrestriction_check(calendar.get()) == 0 ||
        icalcomponent_count_errors(calendar.get()) != 0)
        throw std::runtime_error("restriction errors");
    for (icalcomponent* e =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         e != nullptr;
         e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        for (const icalproperty_kind required :
             {ICAL_UID_PROPERTY, ICAL_DTSTAMP_PROPERTY, ICAL_DTSTART_PROPERTY})
            if (icalcomponent_count_properties(e, required) != 1)
                throw std::runtime_error("an event without its " +
                                         std::string(icalproperty_kind_to_string(required)));
    }
    return calendar;
}

TEST(ICalendarFile, PassesLibicalsParserAndRestrictionChecks)
{
    const std::vector<DayNote> notes = {Note(2026, 3, 1, "会议, 三楼; 带资料\n第二行 🎉 \\ end")};
    const std::string text = ToICalendar(EventsOf(2026, 2027, EventKinds::All(), notes), kStamp);
    EXPECT_NO_THROW(ParseAndCheck(text));
    EXPECT_NO_THROW(ParseAndCheck(ToICalendar({}, kStamp))); // an empty range
    EXPECT_TRUE(text.starts_with("BEGIN:VCALENDAR\r\n"));
    // Terms are instants in UTC: no zone component to get wrong.
    EXPECT_EQ(text.find("VTIMEZONE"), std::string::npos);
    EXPECT_NE(text.find("DTSTART:20261221T205011Z\r\n"), std::string::npos);
    // libical folds lines at 75 octets.
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        ASSERT_LE(end - start, 75u) << text.substr(start, end - start);

    // The checks are real: an event with both an end and a duration, or
    // without its DTSTAMP, fails them.
    std::string broken = text;
    const size_t end = broken.find("DTEND;");
    broken.insert(end, "DURATION:P1D\r\n");
    EXPECT_THROW(ParseAndCheck(broken), std::runtime_error);
    broken = text;
    const size_t stamp = broken.find("DTSTAMP:");
    broken.erase(stamp, broken.find("\r\n", stamp) + 2 - stamp);
    EXPECT_THROW(ParseAndCheck(broken), std::runtime_error);
}

TEST(ICalendarFile, EventsReadBackAsWritten)
{
    const std::string noteText = "会议, 三楼; 带资料\n第二行 🎉 \\ end";
    const auto events = EventsOf(2026, 2026, EventKinds::All(), {Note(2026, 3, 1, noteText)});
    Parsed calendar = ParseAndCheck(ToICalendar(events, kStamp));
    std::map<std::string, icalcomponent*> byUid;
    for (icalcomponent* e =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         e != nullptr; e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
        byUid[icalcomponent_get_uid(e)] = e;
    ASSERT_EQ(byUid.size(), events.size());

    icalcomponent* spring = byUid.at("20260217-festival-春节@tarnel");
    const icaltimetype day = icalcomponent_get_dtstart(spring);
    EXPECT_TRUE(icaltime_is_date(day));
    EXPECT_EQ(std::tie(day.year, day.month, day.day), std::make_tuple(2026, 2, 17));
    const icaltimetype next = icalcomponent_get_dtend(spring);
    EXPECT_EQ(std::tie(next.year, next.month, next.day), std::make_tuple(2026, 2, 18));
    EXPECT_STREQ(icalcomponent_get_summary(spring), "春节");
    EXPECT_STREQ(icalcomponent_get_description(spring), "农历丙午年正月初一");
    EXPECT_EQ(
        icalproperty_get_transp(icalcomponent_get_first_property(spring, ICAL_TRANSP_PROPERTY)),
        ICAL_TRANSP_TRANSPARENT);

    icalcomponent* note = byUid.at("20260301-note@tarnel");
    EXPECT_EQ(icalcomponent_get_description(note), noteText);
    EXPECT_STREQ(icalcomponent_get_summary(note), "会议, 三楼; 带资料");

    const icaltimetype stamp = icalcomponent_get_dtstamp(note);
    EXPECT_EQ(icaltime_as_timet(stamp), kStamp);
}

// A note of a date before 15 October 1582 is kept under its Julian date (its
// UID), and a calendar file gets the same day in the Gregorian calendar.
TEST(ICalendarFile, NotesBeforeTheReformFallOnTheirGregorianDay)
{
    const auto events = EventsOf(
        1400, 1600, Only(EventKind::Note),
        {Note(1449, 9, 1, "土木堡"), Note(1500, 2, 29, "闰日"), Note(1582, 10, 15, "改历")});
    Parsed calendar = ParseAndCheck(ToICalendar(events, kStamp));
    std::map<std::string, std::tuple<int, int, int>> days;
    for (icalcomponent* e =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         e != nullptr;
         e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        const icaltimetype start = icalcomponent_get_dtstart(e);
        days[icalcomponent_get_uid(e)] = std::make_tuple(start.year, start.month, start.day);
    }
    EXPECT_EQ(days, (std::map<std::string, std::tuple<int, int, int>>{
                        {"14490901-note@tarnel", {1449, 9, 10}},
                        {"15000229-note@tarnel", {1500, 3, 10}},
                        {"15821015-note@tarnel", {1582, 10, 15}},
                    }));
}

// Every term read back is the engine's instant to the second: Beijing time
// less 8 hours, across the days, months and years that the subtraction crosses.
TEST(ICalendarFile, TermsAreTheSunsInstantsInUtc)
{
    const auto events = EventsOf(1901, 2100, Only(EventKind::Term));
    Parsed calendar = ParseAndCheck(ToICalendar(events, kStamp));
    size_t i = 0;
    for (icalcomponent* e =
             icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
         e != nullptr;
         e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT), ++i) {
        ASSERT_LT(i, events.size());
        const CalendarEvent& want = events[i];
        const icaltimetype start = icalcomponent_get_dtstart(e);
        ASSERT_TRUE(icaltime_is_utc(start)) << want.uid;
        const std::time_t expected = UtcSeconds(want.date.year, want.date.month, want.date.day,
                                                want.hour, want.minute, want.second) -
                                     8 * 3600;
        ASSERT_EQ(UtcSeconds(start), expected) << want.uid;
        ASSERT_EQ(UtcSeconds(icalcomponent_get_dtend(e)), expected + kTermMinutes * 60);
        ASSERT_EQ(icalcomponent_get_uid(e), want.uid);
    }
    EXPECT_EQ(i, events.size());
}

// ---- replacing the file --------------------------------------------------

TEST(ReplaceFile, WritesCreatesAndReplaces)
{
    TempFolder dir;
    const std::string path = dir.File("out.ics");
    ReplaceFileContents(path, "first");
    EXPECT_EQ(ReadFile(path), "first");
    ::chmod(path.c_str(), 0640);
    ReplaceFileContents(path, "second");
    EXPECT_EQ(ReadFile(path), "second");
    struct stat st {
    };
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // A link is followed: the file it names gets the bytes, the link stays.
    const std::string link = dir.File("link.ics");
    std::filesystem::create_symlink(path, link);
    ReplaceFileContents(link, "third");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(path), "third");
    // Nothing but the two names is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(ReplaceFile, FailuresLeaveNothingBehind)
{
    TempFolder dir;
    const std::string kept = dir.File("kept.ics");
    WriteFile(kept, "old");
    // clang-format off
    const struct { std::string path; const char* why; } rows[] = {
        {dir.File("missing/out.ics"), "folder does not exist"},
        {dir.Folder(),                "a folder, not a file"},
        {"",                          "no name"},
        {kept + "/inner.ics",         "inside a file"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        try {
            ReplaceFileContents(row.path, "new");
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(std::string(error.what()).starts_with("Unable to write to"))
                << error.what();
        }
    }
    if (::geteuid() != 0) { // root writes anywhere
        ::chmod(kept.c_str(), 0444);
        EXPECT_THROW(ReplaceFileContents(kept, "new"), std::runtime_error);
        ::chmod(dir.Path().c_str(), 0555);
        EXPECT_THROW(ReplaceFileContents(dir.File("new.ics"), "new"), std::runtime_error);
        ::chmod(dir.Path().c_str(), 0755);
    }
    EXPECT_EQ(ReadFile(kept), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}
