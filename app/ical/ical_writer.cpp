/*
 * Turns calendar events into iCalendar text that is handed piece by piece to a sink, and writes
 * such text to a file in one replacement. ICalendarWriter builds each content line in one reused
 * buffer, escapes TEXT values and folds lines at 75 octets. It writes the VCALENDAR header lazily,
 * once, on the first Add or on Finish. Timed events are moved from Beijing time to UTC, and
 * all-day events get exclusive DATE ends and alarms counted back from the start of their day.
 * ToICalendar gathers the output into a string, and ReplaceFileContents routes a writer's pieces
 * through ReplaceFileAtomically.
 */
#include "app/ical/ical_writer.h"

#include "platform/core/atomic_file.h"

#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace tarnel
{
namespace
{

// RFC 5545 3.3.11: a TEXT value escapes backslash, semicolon, comma and
// line breaks.
void AppendText(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
        case ';':
        case ',':
            out += '\\';
            out += c;
            break;
        case '\n':
            out += "\\n";
            break;
        // A raw carriage return would break the content line, so it is dropped; line breaks
        // survive only as the escaped "\n" above.
        case '\r':
            break;
        default:
            out += c;
        }
    }
}

// RFC 5545 3.1: a content line longer than 75 octets is folded with CRLF and
// one blank, never inside a UTF-8 character.
void WriteFolded(const ICalendarWriter::Sink& sink, std::string_view line)
{
    constexpr size_t kLineOctets = 75;
    size_t room = kLineOctets;
    // Example: a line of 200 ASCII octets goes out as 75 octets, then 74 after the leading blank,
    // then the last 51, which fit the 74 left.
    while (line.size() > room) {
        size_t cut = room;
        // Backs the cut off any continuation byte (10xxxxxx) so that it lands on a character's
        // first byte. If a three-byte character starts at octet 74, the cut moves to 74 and the
        // whole character goes to the next line.
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        sink(line.substr(0, cut));
        sink("\r\n ");
        line.remove_prefix(cut);
        room = kLineOctets - 1; // the blank counts
    }
    sink(line);
    sink("\r\n");
}

std::string DateDigits(const CivilDate& date)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
    return text;
}

std::string UtcDigits(const CivilDate& date, int hour, int minute, int second)
{
    char text[96];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", date.year, date.month, date.day,
                  hour, minute, second);
    return text;
}

CivilDate DayBefore(CivilDate date)
{
    if (--date.day < 1) {
        if (--date.month < 1) {
            date.month = 12;
            --date.year;
        }
        date.day = GregorianDaysInMonth(date.year, date.month);
    }
    return date;
}

CivilDate DayAfter(CivilDate date)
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

// A moment given in Beijing time (UTC+8), moved by some minutes, in UTC.
std::string BeijingToUtc(CivilDate date, int hour, int minute, int second)
{
    // Minutes since midnight, UTC. Example: 05:30 Beijing gives 330 - 480 = -150, then +1440 =
    // 1290, which is 21:30 on the day before. With hour 0-23, the result wraps at most one day
    // either way.
    int total = hour * 60 + minute - 8 * 60;
    if (total < 0) {
        total += 24 * 60;
        date = DayBefore(date);
    } else if (total >= 24 * 60) {
        total -= 24 * 60;
        date = DayAfter(date);
    }
    // Seconds pass through unchanged, since the offset is whole minutes.
    return UtcDigits(date, total / 60, total % 60, second);
}

// RFC 5545 3.3.6: a signed duration of whole seconds, "-P6DT15H".
std::string Duration(long long seconds)
{
    // Example: a reminder 7 days before gives 9*3600 - 7*86400 = -572400 seconds. That is 6 days
    // (518400) plus 54000, so the result is "-P6DT15H"; on the day itself it is "PT9H".
    std::string out = seconds < 0 ? "-P" : "P";
    seconds = seconds < 0 ? -seconds : seconds;
    const long long days = seconds / 86400;
    const long long rest = seconds % 86400;
    if (days > 0)
        out += std::to_string(days) + "D";
    // The time part is also written when there are no days, so a zero duration still has a unit:
    // "PT0S".
    if (rest > 0 || days == 0) {
        out += "T";
        if (rest / 3600 > 0)
            out += std::to_string(rest / 3600) + "H";
        if (rest % 3600 / 60 > 0)
            out += std::to_string(rest % 3600 / 60) + "M";
        if (rest % 60 > 0 || rest == 0)
            out += std::to_string(rest % 60) + "S";
    }
    return out;
}

} // namespace

// The stamp is formatted once, in UTC through POSIX gmtime_r, and every event's DTSTAMP reuses it.
ICalendarWriter::ICalendarWriter(Sink sink, std::time_t stamp) : sink_(std::move(sink))
{
    std::tm utc{};
    ::gmtime_r(&stamp, &utc);
    stamp_ = UtcDigits({utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday}, utc.tm_hour, utc.tm_min,
                       utc.tm_sec);
}

void ICalendarWriter::Begin()
{
    // The guard lets Add and Finish both call Begin and still write the header only once.
    if (begun_)
        return;
    begun_ = true;
    Line("BEGIN", "VCALENDAR");
    Line("PRODID", kICalendarProductId);
    Line("VERSION", "2.0");
    Line("CALSCALE", "GREGORIAN");
    // The name importers give the calendar (a common extension).
    TextLine("X-WR-CALNAME", "Tarnel 万年历");
}

void ICalendarWriter::Line(std::string_view name, std::string_view value)
{
    // line_ is kept between calls, so building a line seldom needs to allocate.
    line_.assign(name);
    line_ += ':';
    line_ += value;
    WriteFolded(sink_, line_);
}

void ICalendarWriter::TextLine(std::string_view name, std::string_view text)
{
    line_.assign(name);
    line_ += ':';
    AppendText(line_, text);
    WriteFolded(sink_, line_);
}

void ICalendarWriter::Add(const CalendarEvent& e)
{
    Begin();
    Line("BEGIN", "VEVENT");
    TextLine("UID", e.uid);
    Line("DTSTAMP", stamp_);
    if (e.Timed()) {
        Line("DTSTART", BeijingToUtc(e.date, e.hour, e.minute, e.second));
        // The end's minute may pass 59; BeijingToUtc counts in total minutes, so 23:50 plus 30
        // lands at 16:20 UTC.
        Line("DTEND", BeijingToUtc(e.date, e.hour, e.minute + kTermMinutes, e.second));
    } else {
        Line("DTSTART;VALUE=DATE", DateDigits(e.date));
        // The end is exclusive: the next day, which 9999-12-31 lacks.
        if (e.date.year < 9999 || e.date.month < 12 || e.date.day < 31)
            Line("DTEND;VALUE=DATE", DateDigits(DayAfter(e.date)));
        else
            Line("DURATION", "P1D");
    }
    TextLine("SUMMARY", e.summary);
    if (!e.description.empty())
        TextLine("DESCRIPTION", e.description);
    if (!e.category.empty())
        TextLine("CATEGORIES", e.category);
    // Working days block time (OPAQUE); every other event leaves it free.
    Line("TRANSP", e.busy ? "OPAQUE" : "TRANSPARENT");
    // A reminder at 09:00, some days before an all-day event: the trigger
    // counts from the start of the event's day (00:00 where the reader lives).
    if (!e.Timed()) {
        for (const int daysBefore : e.alarmDaysBefore) {
            Line("BEGIN", "VALARM");
            Line("ACTION", "DISPLAY");
            // The trigger counts from 00:00 of the event's day: 9 hours on, less the given whole
            // days.
            Line("TRIGGER", Duration(kAlarmHour * 3600LL - daysBefore * 86400LL));
            TextLine("DESCRIPTION", e.summary);
            Line("END", "VALARM");
        }
    }
    Line("END", "VEVENT");
}

// Calling Begin here gives a complete, empty VCALENDAR when no event was added.
void ICalendarWriter::Finish()
{
    Begin();
    Line("END", "VCALENDAR");
}

std::string ToICalendar(const std::vector<CalendarEvent>& events, std::time_t stamp)
{
    std::string text;
    ICalendarWriter writer([&text](std::string_view piece) { text += piece; }, stamp);
    for (const CalendarEvent& e : events)
        writer.Add(e);
    writer.Finish();
    return text;
}

void ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    // Wraps the bytes as a writer that makes a single sink call.
    ReplaceFileContents(path, [bytes](const ICalendarWriter::Sink& sink) { sink(bytes); });
}

void ReplaceFileContents(const std::string& path,
                         const std::function<void(const ICalendarWriter::Sink&)>& write)
{
    std::error_code error;
    // An empty path is reported as invalid_argument without touching any file.
    if (path.empty())
        error = std::make_error_code(std::errc::invalid_argument);
    else if (ReplaceFileAtomically(
                 path,
                 [&write](const ContentWriter& piece) {
                     // Adapts ReplaceFileAtomically's ContentWriter to the Sink type that writers
                     // expect.
                     write([&](std::string_view p) { piece(p); });
                 },
                 &error))
        return;
    // Reached for an empty path or when the atomic replacement fails; the reason comes from the
    // error code.
    throw std::runtime_error("Unable to write to " + path + ": " + error.message());
}

} // namespace tarnel
