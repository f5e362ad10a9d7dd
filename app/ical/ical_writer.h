// Calendar events as an iCalendar (RFC 5545) file, written as the events
// come, so that a file of many events never needs them all in memory.
//
// Timed events (the solar terms) are written in UTC, and their description
// names the moment in Beijing time (UTC+8, as the terms are reckoned). UTC
// rather than the zone Asia/Shanghai: a zone component derived from the
// system's zone data gets the ends of China's summer time of 1987 and 1988
// wrong (its rule allows 14-17 September, the ends fell on the 13th and the
// 11th), which would put a winter term an hour off in every program that
// trusts the file's VTIMEZONE. An instant in UTC has no such reading; each
// program shows it on its own clock.
//
// All-day events carry VALUE=DATE dates, four digits of year as RFC 5545
// 3.3.4 has them, so every date of the years 1-9999 is written as it is; the
// exclusive end of 9999-12-31 would be a year 10000, so that one day gives
// its length as DURATION:P1D instead.
#pragma once

#include "app/ical/calendar_events.h"

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel
{

inline constexpr const char* kICalendarProductId = "-//Tarnel//Tarnel 万年历//ZH";

// The hour of the reminders of all-day events, on the reader's clock.
inline constexpr int kAlarmHour = 9;

// Length of a timed event (a solar term is a moment; calendars need a span).
inline constexpr int kTermMinutes = 30;

// Writes one VCALENDAR to `sink` piece by piece, CRLF line endings, long
// lines folded, texts escaped. `stamp` is the DTSTAMP of every event (the
// moment of export, in UTC).
class ICalendarWriter
{
  public:
    using Sink = std::function<void(std::string_view)>;
    // The calendar's header is written with the first event (or Finish), so
    // a failure before that writes nothing.
    ICalendarWriter(Sink sink, std::time_t stamp);
    void Add(const CalendarEvent& event);
    // Writes the calendar's end; nothing may be added after it.
    void Finish();

  private:
    void Begin();
    void Line(std::string_view name, std::string_view value);
    void TextLine(std::string_view name, std::string_view text);

    Sink sink_;
    std::string stamp_;
    std::string line_;
    bool begun_ = false;
};

// The whole VCALENDAR text of the events.
[[nodiscard]] std::string ToICalendar(const std::vector<CalendarEvent>& events, std::time_t stamp);

// Replaces (or creates) the file at `path` with `bytes` in one step: the
// bytes go to a temporary file beside it, are flushed to disk and renamed
// over the target, so a failure leaves no partial file and keeps an older
// file whole. A symbolic link is followed; an existing file keeps its mode.
// Throws std::runtime_error "Unable to write to <path>: <reason>".
void ReplaceFileContents(const std::string& path, std::string_view bytes);

// The same for contents written piece by piece: `write` (called once) hands
// them to the sink it is given. What `write` throws leaves the file as it
// was and is thrown on.
void ReplaceFileContents(const std::string& path,
                         const std::function<void(const ICalendarWriter::Sink&)>& write);

} // namespace tarnel
