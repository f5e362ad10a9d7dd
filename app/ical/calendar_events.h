// The facts of the Chinese calendar as events for other calendar programs:
// festivals, official rest and working days (休/班) and day notes as all-day
// events, the 24 solar terms as short timed events at their moment
// (described in Beijing time). Plain data, ready for any writer (see
// ical_writer.h); nothing here knows a file format.
//
// Every event carries an identifier derived from the fact alone (date, kind
// and name), never from the moment of export, so that importing a later
// export updates the events of an earlier one instead of duplicating them:
//   20260217-festival-春节@tarnel   20261222-term-冬至@tarnel
//   20261001-holiday@tarnel         20260301-note@tarnel
//   20261109-lunar@tarnel           2027-anniversary-妈妈@tarnel
// A date has at most one official day and one note, so their identifiers
// name the date alone: a schedule that turns a 休 into a 班, or a note whose
// first line changes, updates the event it had. An anniversary's identifier
// names the year of the occurrence in the anniversary's own calendar (its
// lunar year for a lunar date, which may end in the next Gregorian year) and
// the anniversary, not the date: an anniversary whose date is corrected
// updates each year's event.
#pragma once

#include "annotations/anniversaries.h"
#include "annotations/day_serial.h"
#include "annotations/official_days.h"
#include "app/notes/day_notes.h"

#include <functional>
#include <string>
#include <vector>

namespace tarnel
{

// Anniversary: one all-day event per occurrence of each of one's own
// anniversaries (their recurrence is expanded here, not left to a recurrence
// rule, which no importer reads by the lunar calendar). Lunar: one all-day
// event per day with its lunar date, for calendars that have none; only on
// request, never part of All().
enum class EventKind { Festival, Term, Holiday, Note, Anniversary, Lunar };

// A set of kinds, one bit per EventKind.
class EventKinds
{
  public:
    constexpr EventKinds() = default;
    [[nodiscard]] static constexpr EventKinds All()
    {
        EventKinds k;
        k.bits_ = 0x1F; // every kind but the daily lunar dates
        return k;
    }
    constexpr EventKinds& Add(EventKind kind)
    {
        bits_ |= Bit(kind);
        return *this;
    }
    [[nodiscard]] constexpr bool Has(EventKind kind) const { return (bits_ & Bit(kind)) != 0; }
    [[nodiscard]] constexpr bool Empty() const { return bits_ == 0; }
    friend constexpr bool operator==(EventKinds, EventKinds) = default;

  private:
    static constexpr unsigned Bit(EventKind kind) { return 1u << static_cast<unsigned>(kind); }
    unsigned bits_ = 0;
};

// The years for which festivals and solar terms are exported: the lunar
// conversion serves them with the Gregorian calendar throughout, the terms
// are the sun's moments to the second, and every year of them has all 24
// terms on its own dates.
inline constexpr int kFirstEventYear = 1901;
inline constexpr int kLastEventYear = 2100;

struct CalendarEvent {
    EventKind kind = EventKind::Festival;
    std::string uid;
    std::string summary;
    std::string description; // may be empty
    std::string category;    // 节日, 节气, 休班, 记事, 农历 or the anniversary's kind
    CivilDate date;          // the day of an all-day event, the day of the moment otherwise:
                             // Gregorian, as calendar files write it
    // Timed events only (hour >= 0): the moment in Beijing time, UTC+8 all
    // year, to the second (the sun's moment of the term).
    int hour = -1;
    int minute = 0;
    int second = 0;
    bool busy = false; // shown as busy time (a working day), else free
    // All-day events only: a reminder at 09:00 on each of these days before
    // the event's day (0: the day itself).
    std::vector<int> alarmDaysBefore;

    [[nodiscard]] bool Timed() const { return hour >= 0; }
};

struct EventRequest {
    int fromYear = 0; // Gregorian years, both included
    int toYear = 0;
    EventKinds kinds = EventKinds::All();
};

// The events of the years fromYear..toYear, in date order (and within a day
// festivals, terms, rest and working days, notes). Festivals, terms and
// official days are given for the part of the range within
// kFirstEventYear..kLastEventYear (official days where `schedule` has a
// schedule for the year; the built-in schedule when null); notes for every
// note dated inside the range; anniversaries and lunar dates within
// kFirstEventYear..kLastEventYear. `notes`, `schedule` and `anniversaries`
// are only read when the request asks for their kind.
[[nodiscard]] std::vector<CalendarEvent>
CollectEvents(const EventRequest& request, const std::vector<DayNote>& notes = {},
              const OfficialSchedule* schedule = nullptr,
              const std::vector<Anniversary>& anniversaries = {});

// The events of CollectEvents in the same order, handed to `each` one at a
// time; the notes are read from `notes` (when the request asks for them) as
// they are needed, so memory does not grow with their number. Throws
// IniReadError before the first event when the notes cannot be read. The
// notes of 1 and 2 January of the year 1 (Julian) fall on Gregorian days of
// the year 0, which no calendar file holds: they are left out, and counted
// in *notesLeftOut when given.
void ForEachEvent(const EventRequest& request, const DayNotes* notes,
                  const OfficialSchedule* schedule, const std::vector<Anniversary>& anniversaries,
                  const std::function<void(const CalendarEvent&)>& each,
                  int* notesLeftOut = nullptr);

// A text as an event's summary or description may carry it: control
// characters other than the tab and the line break are dropped (a calendar
// file cannot hold them), line breaks become "\n".
[[nodiscard]] std::string CleanEventText(std::string_view text);

} // namespace tarnel
