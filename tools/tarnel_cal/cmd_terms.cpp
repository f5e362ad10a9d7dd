// tarnel-cal terms YEAR: the 24 solar terms of a civil year.
#include "command.h"

#include "calendar_engine/calendar_engine.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace tarnel::cli
{
namespace
{

int RunTerms(std::span<char* const> args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "tarnel-cal terms: expected one argument YEAR (try --help)\n");
        return 2;
    }
    const char* text = args[0];
    const char* end = text + std::strlen(text);
    // std::from_chars does not accept a leading '+', so it is stripped here; "+-5" keeps its '+'
    // and fails the parse, and a lone "+" is left as is and fails too.
    if (end - text > 1 && *text == '+' && text[1] != '-')
        ++text;
    int year = 0;
    const auto [stop, error] = std::from_chars(text, end, year);
    // The whole argument must be consumed, so "2024x" or an out-of-range value such as
    // "99999999999" is refused with status 2.
    if (error != std::errc() || stop != end) {
        std::fprintf(stderr, "tarnel-cal terms: YEAR must be an integer of 32 bits, not '%s'\n",
                     args[0]);
        return 2;
    }
    // All 24 lines are built first and written at the end, so a year the formula cannot handle
    // prints nothing on standard output, only the error and status 1.
    std::string out;
    for (int index = 0; index < 24; ++index) {
        SolarTermClock clock;
        if (!GetSolarTermClock(year, index, clock)) {
            std::fprintf(stderr, "tarnel-cal terms: the term formula gives no dates for year %d\n",
                         year);
            return 1;
        }
        // Six tab-separated columns: index, month, day, hour, minute and the name looked up
        // through TermNameIndex.
        out += std::to_string(index) + '\t' + std::to_string(clock.month) + '\t' +
               std::to_string(clock.day) + '\t' + std::to_string(clock.hour) + '\t' +
               std::to_string(clock.minute) + '\t' + GetSolarTermName(TermNameIndex(index));
        // Only terms timed to the second get the seventh column, for example "\t05:43:12", or
        // "\t23:59:10~" when nearMidnight is set.
        if (clock.toTheSecond) {
            char moment[16];
            std::snprintf(moment, sizeof moment, "\t%02d:%02d:%02d%s", clock.hour, clock.minute,
                          clock.second, clock.nearMidnight ? "~" : "");
            out += moment;
        }
        out += '\n';
    }
    // A short write or a failed flush both give status 1, so a closed pipe is reported rather than
    // ignored.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tarnel-cal terms: error writing standard output\n");
        return 1;
    }
    return 0;
}

// The call runs during static initialisation; the constant exists only so that the registration
// has somewhere to happen.
const bool registered = RegisterCommand({
    "terms",
    "terms YEAR",
    "Prints the 24 solar terms of the civil year YEAR, one tab-separated line each:\n"
    "  index month day hour minute name [moment]\n"
    "index 0 is 小寒, 2 立春, 23 冬至. Times are on UTC+8 (Beijing time). For 1901-2100\n"
    "the moment is the sun's (its apparent longitude reaching the term's 15°\n"
    "step), hour and minute are its clock reading and a seventh column gives it\n"
    "to the second, HH:MM:SS; a trailing ~ marks a moment within two minutes of\n"
    "midnight, whose day is the official table's because the forecast of the\n"
    "Earth's rotation cannot settle it. Other years come from the term formula:\n"
    "the minute is rounded and not carried, so 60 can appear. Before 1583 the\n"
    "dates are Julian; a term that the formula puts before 1 January shows\n"
    "month 1 with day 0 or less.",
    RunTerms,
});

} // namespace
} // namespace tarnel::cli
