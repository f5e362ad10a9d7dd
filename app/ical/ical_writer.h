// Calendar events as an iCalendar (RFC 5545) file, built and printed by
// libical, which folds long lines and escapes commas, semicolons and line
// breaks.
//
// Timed events (the solar terms) are written in UTC, and their description
// names the moment in Beijing time (UTC+8, as the terms are reckoned). UTC
// rather than the zone Asia/Shanghai: the zone component libical derives
// from the system's zone data gets the ends of China's summer time of 1987
// and 1988 wrong (its rule allows 14-17 September, the ends fell on the
// 13th and the 11th), which would put a winter term an hour off in every
// program that trusts the file's VTIMEZONE. An instant in UTC has no such
// reading; each program shows it on its own clock.
#pragma once

#include "app/ical/calendar_events.h"

#include <ctime>
#include <string>
#include <vector>

namespace tarnel
{

inline constexpr const char* kICalendarProductId = "-//Tarnel//Tarnel 万年历//ZH";

// The hour of the reminders of all-day events, on the reader's clock.
inline constexpr int kAlarmHour = 9;

// Length of a timed event (a solar term is a moment; calendars need a span).
inline constexpr int kTermMinutes = 30;

// The whole VCALENDAR text, CRLF line endings. `stamp` is the DTSTAMP of
// every event (the moment of export, in UTC). Throws std::runtime_error when
// libical cannot print the calendar.
[[nodiscard]] std::string ToICalendar(const std::vector<CalendarEvent>& events, std::time_t stamp);

// Replaces (or creates) the file at `path` with `bytes` in one step: the
// bytes go to a temporary file beside it, are flushed to disk and renamed
// over the target, so a failure leaves no partial file and keeps an older
// file whole. A symbolic link is followed; an existing file keeps its mode.
// Throws std::runtime_error "Unable to write to <path>: <reason>".
void ReplaceFileContents(const std::string& path, std::string_view bytes);

} // namespace tarnel
