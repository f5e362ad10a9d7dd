// tarnel-cal day Y M D: everything the calendar knows of one day, one fact a
// line -- the lines the window shows when the pointer rests on the day.
#include "command.h"

#include "annotations/day_facts.h"
#include "app/notes/day_notes.h"
#include "data_folder.h"

#include <charconv>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel::cli
{
namespace
{

// from_chars rejects a leading '+', so a single '+' is removed first, unless it is followed by
// '-'; that way "+-5" still fails. The whole text must be consumed: "+7" gives 7, while "7x" and
// out-of-range numbers return false.
bool ParseInt(std::string_view text, int& value)
{
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

int RunDay(std::span<char* const> args)
{
    // --file PATH and --file=PATH both set the file, and the last one given wins. A final "--file"
    // with nothing after it becomes a word, so the count of three words fails.
    std::optional<std::string> file;
    std::vector<std::string_view> words;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--file" && i + 1 < args.size())
            file = args[++i];
        else if (arg.starts_with("--file="))
            file = std::string(arg.substr(7));
        else
            words.push_back(arg);
    }
    int y = 0, m = 0, d = 0;
    // An empty path from "--file=" is treated as a usage error, just like a malformed date.
    if (words.size() != 3 || !ParseInt(words[0], y) || !ParseInt(words[1], m) ||
        !ParseInt(words[2], d) || (file && file->empty())) {
        std::fprintf(stderr, "tarnel-cal day: expected Y M D [--file PATH] (try --help)\n");
        return 2;
    }
    // Beyond calendar validity, only the years 1 to 2100 are accepted. For example, "2101 1 1" is
    // refused with status 2.
    if (y < 1 || y > 2100 || !IsValidCivilDate(y, m, d)) {
        std::fprintf(stderr, "tarnel-cal day: not a date of the years 1 to 2100: %d %d %d\n", y, m,
                     d);
        return 2;
    }
    // The window's data folder is looked up once. It supplies the default notes file and, in every
    // case, the holiday schedule.
    const std::string folder = WindowDataFolder();
    std::string noteLine;
    try {
        // Opening or loading the notes may throw. The error is reported, but noteLine stays empty
        // and the day's facts are still printed with status 0.
        const DayNotes notes(file ? *file : folder + std::string(kNotesFileName));
        noteLine = NoteFirstLine(notes.Load(y, m, d));
    } catch (const std::exception& error) {
        // The calendar facts stand without the note; say why it is missing.
        std::fprintf(stderr, "tarnel-cal day: %s\n", error.what());
    }
    // The schedule comes from the window's folder even when --file names a notes file elsewhere.
    const OfficialSchedule schedule = OfficialSchedule::WithLocalFile(ScheduleFileIn(folder));
    std::string out;
    // All lines are collected first and written in one call, so a write failure is detected once
    // for the whole output.
    for (const std::string& line : DayFactLines(y, m, d, schedule, noteLine))
        out += line + '\n';
    // A short write or a failed flush (for example a full disk) gives status 1, which is kept
    // distinct from the status 2 used for bad arguments.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tarnel-cal day: error writing standard output\n");
        return 1;
    }
    return 0;
}

const bool registered = RegisterCommand({
    "day",
    "day Y M D [--file PATH]",
    "Everything known of one day, one fact a line: the date and weekday, the lunar\n"
    "date and year name, the stem-branch names and animal, the western sign, the\n"
    "festivals, the solar term with its time (UTC+8, to the nearest minute; a\n"
    "trailing ~ marks one within two minutes of midnight, see terms), 休 or 班 with\n"
    "its holiday, the era text before 1949, the almanac's 宜 and 忌 and its 三伏 or\n"
    "数九 day, and the first line of the day's note (from the window's config.ini,\n"
    "or PATH). The window's tooltip over a day shows the same; tarnel-cal almanac\n"
    "the whole almanac.",
    RunDay,
});

} // namespace
} // namespace tarnel::cli
