#include "app/ical/ical_writer.h"

#include "platform/core/atomic_file.h"

#include <libical/ical.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace tarnel
{
namespace
{

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct BufferFree {
    void operator()(char* s) const { icalmemory_free_buffer(s); }
};

icaltimetype AllDay(const CivilDate& date)
{
    icaltimetype t = icaltime_null_date();
    t.year = date.year;
    t.month = date.month;
    t.day = date.day;
    return t;
}

// The moment of a timed event as UTC: Beijing time is UTC+8 all year.
icaltimetype MomentUtc(const CalendarEvent& e)
{
    icaltimetype t = icaltime_null_time();
    t.year = e.date.year;
    t.month = e.date.month;
    t.day = e.date.day;
    t.hour = e.hour;
    t.minute = e.minute;
    t.second = e.second;
    t.zone = icaltimezone_get_utc_timezone();
    icaltime_adjust(&t, 0, -8, 0, 0);
    return t;
}

// A reminder at 09:00, `daysBefore` days before an all-day event. The
// trigger counts from the start of the event's day (a date, so 00:00 where
// the reader lives): 9 hours after it, less whole days.
icalcomponent* MorningAlarm(const CalendarEvent& e, int daysBefore)
{
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(alarm, icalproperty_new_trigger(icaltriggertype_from_int(
                                          kAlarmHour * 3600 - daysBefore * 24 * 3600)));
    icalcomponent_add_property(alarm, icalproperty_new_description(e.summary.c_str()));
    return alarm;
}

icalcomponent* ToVEvent(const CalendarEvent& e, icaltimetype stamp)
{
    icalcomponent* event = icalcomponent_new_vevent();
    icalcomponent_add_property(event, icalproperty_new_uid(e.uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(stamp));
    if (e.Timed()) {
        const icaltimetype start = MomentUtc(e);
        icaltimetype end = start;
        icaltime_adjust(&end, 0, 0, kTermMinutes, 0);
        icalcomponent_add_property(event, icalproperty_new_dtstart(start));
        icalcomponent_add_property(event, icalproperty_new_dtend(end));
    } else {
        const icaltimetype day = AllDay(e.date);
        icaltimetype next = day;
        icaltime_adjust(&next, 1, 0, 0, 0);
        icalcomponent_add_property(event, icalproperty_new_dtstart(day));
        icalcomponent_add_property(event, icalproperty_new_dtend(next)); // exclusive
    }
    icalcomponent_add_property(event, icalproperty_new_summary(e.summary.c_str()));
    if (!e.description.empty())
        icalcomponent_add_property(event, icalproperty_new_description(e.description.c_str()));
    if (!e.category.empty())
        icalcomponent_add_property(event, icalproperty_new_categories(e.category.c_str()));
    icalcomponent_add_property(
        event, icalproperty_new_transp(e.busy ? ICAL_TRANSP_OPAQUE : ICAL_TRANSP_TRANSPARENT));
    if (!e.Timed())
        for (const int daysBefore : e.alarmDaysBefore)
            icalcomponent_add_component(event, MorningAlarm(e, daysBefore));
    return event;
}

} // namespace

std::string ToICalendar(const std::vector<CalendarEvent>& events, std::time_t stamp)
{
    Component calendar(icalcomponent_new_vcalendar());
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(kICalendarProductId));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    // The name importers give the calendar (a common extension).
    icalproperty* name = icalproperty_new_x("Tarnel 万年历");
    icalproperty_set_x_name(name, "X-WR-CALNAME");
    icalcomponent_add_property(calendar.get(), name);

    const icaltimetype dtstamp =
        icaltime_from_timet_with_zone(stamp, 0, icaltimezone_get_utc_timezone());
    for (const CalendarEvent& e : events)
        icalcomponent_add_component(calendar.get(), ToVEvent(e, dtstamp));

    std::unique_ptr<char, BufferFree> text(icalcomponent_as_ical_string_r(calendar.get()));
    if (!text)
        throw std::runtime_error(std::string("cannot print the calendar: ") +
                                 icalerror_strerror(icalerrno));
    return std::string(text.get());
}

void ReplaceFileContents(const std::string& path, std::string_view bytes)
{
    std::error_code error;
    if (path.empty())
        error = std::make_error_code(std::errc::invalid_argument);
    else if (ReplaceFileAtomically(path, bytes, &error))
        return;
    throw std::runtime_error("Unable to write to " + path + ": " + error.message());
}

} // namespace tarnel
