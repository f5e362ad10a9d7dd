// tarnel-cal with no arguments: one line about today.
#include "command.h"

#include "annotations/day_summary.h"
#include "annotations/official_days.h"
#include "calendar_engine/calendar_engine.h"
#include "data_folder.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace tarnel::cli
{
namespace
{

// TARNEL_TODAY=Y-M-D stands in for the clock, so that scripts and tests can
// ask for the line of any date.
bool ReadToday(int& y, int& m, int& d)
{
    if (const char* forced = std::getenv("TARNEL_TODAY"); forced && *forced) {
        char tail = 0;
        return std::sscanf(forced, "%d-%d-%d%c", &y, &m, &d, &tail) == 3;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || !localtime_r(&now, &local))
        return false;
    y = local.tm_year + 1900;
    m = local.tm_mon + 1;
    d = local.tm_mday;
    return true;
}

int RunToday(std::span<char* const>)
{
    int y = 0, m = 0, d = 0;
    if (!ReadToday(y, m, d) || DaysInMonth(y, m) == 0 || d < 1 || d > DaysInMonth(y, m)) {
        std::fprintf(stderr, "tarnel-cal: cannot tell today's date (TARNEL_TODAY is Y-M-D)\n");
        return 1;
    }
    // The schedule is the window's: the built-in rows with the local
    // holidays.csv merged in.
    const std::string line =
        DaySummary(y, m, d, OfficialSchedule::WithLocalFile(ScheduleFileIn(WindowDataFolder()))) +
        '\n';
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0)
        return 1;
    return 0;
}

const bool registered = RegisterCommand({
    "",
    "",
    "With no arguments: today's date, its weekday, its lunar date with the lunar\n"
    "year's name and animal (turning at 春节), its pillars 年柱 (turning at 立春),\n"
    "月柱 (at each 节) and 日柱, then its festivals, solar term, 休 or 班 with its holiday when\n"
    "it is an official rest day or make-up working day (see holidays) and, before\n"
    "1949, its era year, on one line. TARNEL_TODAY=Y-M-D in the environment stands\n"
    "in for today.",
    RunToday,
});

} // namespace
} // namespace tarnel::cli
