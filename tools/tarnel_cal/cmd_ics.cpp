// tarnel-cal ics: the festivals, solar terms and day notes of a range of
// years as an iCalendar file, for calendar programs that know nothing of the
// Chinese calendar. Importing a newer export again updates the events
// instead of doubling them: every event's UID follows from its fact alone.
#include "command.h"
#include "data_folder.h"

#include "app/anniversaries/anniversary_store.h"
#include "app/ical/calendar_events.h"
#include "app/ical/ical_writer.h"
#include "app/notes/day_notes.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnel::cli
{
namespace
{

// Shown after every usage error and for --help.
constexpr std::string_view kUsage =
    "usage: tarnel-cal ics [--from YEAR] [--to YEAR] [--only KINDS] [-o FILE] [--file NOTES]\n";

// Reports the message followed by the usage line, and returns status 2.
int UsageError(std::string_view message)
{
    std::fprintf(stderr, "tarnel-cal ics: %.*s\n%.*s", int(message.size()), message.data(),
                 int(kUsage.size()), kUsage.data());
    return 2;
}

// Accepts only text that is entirely an int. Range checks are left to the caller.
std::optional<int> ParseYear(std::string_view text)
{
    int year = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return year;
}

// "festivals,terms,holidays,notes,anniversaries,lunar": a comma-separated list of kinds.
std::optional<EventKinds> ParseKinds(std::string_view list, std::string& bad)
{
    // Splits at each comma, and every piece must name a kind. "terms,notes" yields Term and Note.
    // An empty piece, as in "terms," or an empty list, is refused with bad set to "".
    EventKinds kinds;
    while (true) {
        const size_t comma = list.find(',');
        const std::string_view word = list.substr(0, comma);
        if (word == "festivals")
            kinds.Add(EventKind::Festival);
        else if (word == "terms")
            kinds.Add(EventKind::Term);
        else if (word == "holidays")
            kinds.Add(EventKind::Holiday);
        else if (word == "notes")
            kinds.Add(EventKind::Note);
        else if (word == "anniversaries")
            kinds.Add(EventKind::Anniversary);
        else if (word == "lunar")
            kinds.Add(EventKind::Lunar);
        else {
            bad = std::string(word);
            return std::nullopt;
        }
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
    return kinds;
}

// The year of the current local time. localtime_r is the POSIX reentrant form.
int ThisYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return local.tm_year + 1900;
}

int RunIcs(std::span<char* const> args)
{
    std::optional<int> from, to;
    std::optional<std::string> output, notesFile;
    EventKinds kinds = EventKinds::All();
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view value;
        bool hasValue = false;
        // Matches "name VALUE", taking the next argument, or "name=VALUE". A bare name as the last
        // argument matches with hasValue false, so each option reports its own missing value.
        const auto option = [&](std::string_view name) {
            if (arg == name) {
                hasValue = i + 1 < args.size();
                if (hasValue)
                    value = args[++i];
                return true;
            }
            if (arg.size() > name.size() && arg.substr(0, name.size()) == name &&
                arg[name.size()] == '=') {
                value = arg.substr(name.size() + 1);
                hasValue = true;
                return true;
            }
            return false;
        };
        // --help ends parsing at once and exits 0, even after other options.
        if (arg == "--help" || arg == "-h") {
            std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
            return 0;
        }
        if (option("--from") || option("--to")) {
            // arg still holds the option as typed, so its prefix tells which of the two matched,
            // for both "--from 2025" and "--to=2026".
            const bool isFrom = arg.starts_with("--from");
            if (!hasValue)
                return UsageError(std::string(isFrom ? "--from" : "--to") + " needs a year");
            const std::optional<int> year = ParseYear(value);
            // Years outside 1..9999 are refused here, before any range logic.
            if (!year || *year < 1 || *year > 9999)
                return UsageError("not a year (1-9999): '" + std::string(value) + "'");
            (isFrom ? from : to) = *year;
        } else if (option("--only")) {
            std::string bad;
            // A bare --only at the end yields no kinds with bad empty, so the message quotes ''.
            const std::optional<EventKinds> parsed =
                hasValue ? ParseKinds(value, bad) : std::nullopt;
            if (!parsed)
                return UsageError(
                    "--only takes festivals,terms,holidays,notes,anniversaries,lunar; not '" + bad +
                    "'");
            // --only replaces the default set rather than adding to it. A later --only overrides
            // an earlier one.
            kinds = *parsed;
        } else if (option("-o") || option("--output")) {
            if (!hasValue || value.empty())
                return UsageError("-o needs a file name");
            output = std::string(value);
        } else if (option("--file")) {
            if (!hasValue || value.empty())
                return UsageError("--file needs a path");
            notesFile = std::string(value);
        } else {
            return UsageError("unexpected argument '" + std::string(arg) + "'");
        }
    }

    // This year and the next, unless told otherwise; a lone --to ends the
    // range that starts this year (or at --to itself when that is earlier).
    if (!from)
        from = to ? std::min(ThisYear(), *to) : ThisYear();
    // Remembered before the default is filled in, because only a defaulted TO may be trimmed
    // below.
    const bool toGiven = to.has_value();
    if (!to)
        to = *from + 1;
    // Anniversaries named in --only (alone or with others), not merely
    // part of the default export.
    const bool onlyAnniversaries = kinds != EventKinds::All() && kinds.Has(EventKind::Anniversary);
    // Checked after the defaults. "--from 2030 --to 2020" is an error, while "--to 2020" alone in
    // a later year starts the range at 2020.
    if (*from > *to)
        return UsageError("--from " + std::to_string(*from) + " comes after --to " +
                          std::to_string(*to));
    // Notes are the only kind not bound to the event years. An export of notes alone may use any
    // years 1..9999.
    const bool calendarFacts = kinds.Has(EventKind::Festival) || kinds.Has(EventKind::Term) ||
                               kinds.Has(EventKind::Holiday) || kinds.Has(EventKind::Anniversary) ||
                               kinds.Has(EventKind::Lunar);
    // If this year is kLastEventYear, the default range runs one year past the end and is cut back
    // to kLastEventYear. An explicit TO past the end, or a FROM outside the range, is an error
    // instead.
    if (calendarFacts && (*from < kFirstEventYear || *to > kLastEventYear)) {
        // A default --to one year past the end is only trimmed.
        if (!toGiven && *to == kLastEventYear + 1 && *from >= kFirstEventYear &&
            *from <= kLastEventYear)
            to = kLastEventYear;
        else
            return UsageError("festivals, solar terms and official days cover the years " +
                              std::to_string(kFirstEventYear) + "-" +
                              std::to_string(kLastEventYear) +
                              ", and so do anniversaries and lunar dates (use --only notes for "
                              "others)");
    }

    try {
        // The notes and the local holiday schedule of the window's data
        // folder, or of the folder of the notes file given.
        const std::string notesPath =
            notesFile ? *notesFile : WindowDataFolder() + std::string(kNotesFileName);
        // Built inside the try block, so a notes file that cannot be opened ends in status 1 with
        // its message.
        const DayNotes notes(notesPath);
        // The folder is the notes path up to and including its last '/': "x/notes.ini" gives "x/".
        // A bare file name gives "", which anniversaries turn into ".".
        const size_t slash = notesPath.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string() : notesPath.substr(0, slash + 1);
        std::optional<OfficialSchedule> schedule;
        // The schedule is loaded only when holidays are exported. Otherwise ForEachEvent receives
        // a null schedule.
        if (kinds.Has(EventKind::Holiday)) {
            const std::string local = ScheduleFileIn(folder);
            std::optional<ScheduleFault> fault;
            schedule = OfficialSchedule::WithLocalFile(local, &fault);
            if (fault)
                std::fprintf(stderr, "tarnel-cal ics: ignoring %s: %s\n", local.c_str(),
                             fault->Message().c_str());
        }
        std::vector<Anniversary> anniversaries;
        if (kinds.Has(EventKind::Anniversary)) {
            const std::string path = AnniversaryFilePath(folder.empty() ? "." : folder);
            AnniversaryFile file = ReadAnniversaryFile(path);
            if (!file.parse.ok()) {
                // Asked for by name, a faulty file is an error; as part of
                // the whole export it is left out with a word.
                std::fprintf(stderr, "tarnel-cal ics: %s %s: %s\n",
                             onlyAnniversaries ? "cannot read" : "ignoring", path.c_str(),
                             file.parse.fault->Message().c_str());
                if (onlyAnniversaries)
                    return 1;
            }
            // The parsed list is taken even after a fault that was only warned about. Each fault
            // case is decided just above.
            anniversaries = std::move(file.parse.anniversaries);
        }
        // Events are written as they are made: the notes of thousands of
        // years need no more memory than those of one.
        int leftOut = 0;
        // A fresh writer per sink, stamped with the current time. Finish must come after the last
        // Add to close the calendar.
        const auto write = [&](const ICalendarWriter::Sink& sink) {
            ICalendarWriter writer(sink, std::time(nullptr));
            ForEachEvent(
                {*from, *to, kinds}, &notes, schedule ? &*schedule : nullptr, anniversaries,
                [&writer](const CalendarEvent& e) { writer.Add(e); }, &leftOut);
            writer.Finish();
        };
        if (!output || *output == "-") {
            // A short write throws, and the catch below turns it into status 1.
            write([](std::string_view piece) {
                if (std::fwrite(piece.data(), 1, piece.size(), stdout) != piece.size())
                    throw std::runtime_error("error writing standard output");
            });
            if (std::fflush(stdout) != 0)
                throw std::runtime_error("error writing standard output");
        } else {
            // The same event stream goes to the named file through ReplaceFileContents. Its
            // exceptions and the writer's end in status 1.
            ReplaceFileContents(*output, write);
        }
        // Printed only after a successful write, so it never precedes an error message.
        if (leftOut > 0)
            std::fprintf(stderr,
                         "tarnel-cal ics: %d note(s) of 1-2 January of the year 1 left out: "
                         "their Gregorian day lies in the year 0, which a calendar file "
                         "cannot hold\n",
                         leftOut);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tarnel-cal ics: %s\n", error.what());
        return 1;
    }
    return 0;
}

const bool registered = RegisterCommand({
    "ics",
    "ics [--from YEAR] [--to YEAR] [--only KINDS] [-o FILE] [--file NOTES]",
    "Writes an iCalendar (RFC 5545) file for calendar programs to import or\n"
    "subscribe to: festivals (all-day, the lunar date as description), the 24\n"
    "solar terms (30-minute events at their moment, in UTC, described in Beijing\n"
    "time), official rest and working days (all-day \"休 · 春节\" free, \"班 · 国庆节\"\n"
    "busy, as `holidays` lists them), the day notes (all-day; summary the first\n"
    "line) and the anniversaries (all-day, one per occurrence, \"妈妈 60 岁生日\", with\n"
    "a reminder at 09:00 on each reminder day). Years: --from and --to, both\n"
    "included (default this year and the next); all but notes exist for 1901-2100.\n"
    "KINDS: a comma-separated list of festivals,terms,holidays,notes,anniversaries\n"
    "(default all of them) and lunar: the lunar date of every day as an all-day\n"
    "event (初一 as the month's name, 冬月), only when asked for.\n"
    "-o FILE replaces FILE in one step (default standard output). Notes, the\n"
    "local holidays.csv and anniversaries.csv come from the folder `notes` uses (--file or\n"
    "TARNEL_DATA_DIR as there). UIDs follow the date and the fact, so a new\n"
    "export updates an old import instead of doubling it.",
    RunIcs,
});

} // namespace
} // namespace tarnel::cli
