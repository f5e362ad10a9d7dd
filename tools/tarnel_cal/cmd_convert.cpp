// tarnel-cal convert: the engine's facts for each "Y M D" line of standard input.
#include "command.h"
#include "date_lines.h"

#include "calendar_engine/calendar_engine.h"

#include <charconv>
#include <string>

namespace tarnel::cli
{
namespace
{

// Writes value in decimal with no terminating NUL. A 64-bit long long needs at most 20 characters
// including its sign, so the 24-byte buffer is always large enough.
void AppendInt(std::string& out, long long value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// y m d ok lunar_year lunar_month lunar_day leap day_cycle year_cycle month_cycle animal
// constellation
void AppendFacts(std::string& out, int y, int m, int d)
{
    int lunarYear = 0, lunarMonth = 0, lunarDay = 0;
    bool leap = false;
    // When CivilToLunar fails, the four lunar outputs are left unused, and the row gets empty
    // fields in their place.
    const bool ok = CivilToLunar(y, m, d, lunarYear, lunarMonth, lunarDay, leap);
    AppendInt(out, y);
    out += '\t';
    AppendInt(out, m);
    out += '\t';
    AppendInt(out, d);
    // The ok flag is followed by the tab that opens the lunar_year field. Both branches below must
    // leave the string at the start of the day_cycle column.
    out += ok ? "\t1\t" : "\t0\t";
    if (ok) {
        AppendInt(out, lunarYear);
        out += '\t';
        AppendInt(out, lunarMonth);
        out += '\t';
        AppendInt(out, lunarDay);
        out += leap ? "\t1\t" : "\t0\t";
    } else {
        // Four tabs keep the column count the same: empty lunar_year, lunar_month, lunar_day and
        // leap, so day_cycle stays the ninth column.
        out += "\t\t\t\t";
    }
    // The three cycles come from the civil date alone, so they are printed whether or not the
    // lunar conversion succeeded.
    AppendInt(out, GetDayCycle(y, m, d));
    out += '\t';
    AppendInt(out, GetYearCycle(y, m, d));
    out += '\t';
    AppendInt(out, GetMonthCycle(y, m, d));
    out += '\t';
    // The animal depends on the lunar year, so it is empty when ok is 0. The tab after it is
    // written either way, which keeps constellation as the last column.
    if (ok)
        AppendInt(out, GetAnimal(lunarYear));
    out += '\t';
    AppendInt(out, GetConstellation(m, d));
    out += '\n';
}

int RunConvert(std::span<char* const> args)
{
    // Each parsed "Y M D" line becomes one output line appended to out. The lambda always returns
    // an empty string.
    return RunDateLines("convert", args, [](int y, int m, int d, std::string& out) {
        AppendFacts(out, y, m, d);
        return std::string();
    });
}

// Registration runs while this namespace-scope constant is initialized, before main is entered.
const bool registered = RegisterCommand({
    "convert",
    "convert  < lines of \"Y M D\"",
    "Reads civil dates, one \"Y M D\" per line (signed integers separated by blanks;\n"
    "a Julian date up to 1582-10-04, Gregorian from 1582-10-15), and prints one\n"
    "tab-separated line per date:\n"
    "  y m d ok lunar_year lunar_month lunar_day leap day_cycle year_cycle\n"
    "  month_cycle animal constellation\n"
    "ok and leap are 1 or 0. Cycles are stem-branch indices 0-59 (0 = 甲子); the year\n"
    "cycle turns at 立春, the month cycle at each 节 (-1 for a month outside 1-12).\n"
    "animal 0-11 (0 = 鼠) is that of the lunar year; constellation 0-11 (0 = 白羊).\n"
    "Lunar dates exist for the years -849..2100: outside them, or for a month\n"
    "outside 1-12, ok is 0 and the lunar fields and animal are empty. The dropped\n"
    "days 1582-10-05..14 have lunar day -1. A line that is not three integers is\n"
    "reported on standard error with its line number and skipped; the exit status\n"
    "is then 2.",
    RunConvert,
});

} // namespace
} // namespace tarnel::cli
