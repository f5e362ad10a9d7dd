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
    if (end - text > 1 && *text == '+' && text[1] != '-')
        ++text;
    int year = 0;
    const auto [stop, error] = std::from_chars(text, end, year);
    if (error != std::errc() || stop != end) {
        std::fprintf(stderr, "tarnel-cal terms: YEAR must be an integer of 32 bits, not '%s'\n",
                     args[0]);
        return 2;
    }
    std::string out;
    for (int index = 0; index < 24; ++index) {
        int month = 0, day = 0, hour = 0, minute = 0;
        if (!GetSolarTermDate(year, index, month, day, hour, minute)) {
            std::fprintf(stderr, "tarnel-cal terms: the term formula gives no dates for year %d\n",
                         year);
            return 1;
        }
        out += std::to_string(index) + '\t' + std::to_string(month) + '\t' + std::to_string(day) +
               '\t' + std::to_string(hour) + '\t' + std::to_string(minute) + '\t' +
               GetSolarTermName(TermNameIndex(index)) + '\n';
    }
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tarnel-cal terms: error writing standard output\n");
        return 1;
    }
    return 0;
}

const bool registered = RegisterCommand({
    "terms",
    "terms YEAR",
    "Prints the 24 solar terms of the civil year YEAR, one tab-separated line each:\n"
    "  index month day hour minute name\n"
    "index 0 is 小寒, 2 立春, 23 冬至. Times are on UTC+8 (Beijing time). The 17\n"
    "terms of 1901-2100 that the formula puts on the wrong day show the official\n"
    "day, hour and minute; elsewhere the minute is rounded and not carried, so 60\n"
    "can appear. Before 1583 the dates are Julian; a term that the formula puts\n"
    "before 1 January shows month 1 with day 0 or less.",
    RunTerms,
});

} // namespace
} // namespace tarnel::cli
