// tarnel-cal holidays: the official rest days and make-up working days of a
// year, and installing a new year's schedule into the window's data folder.
#include "command.h"

#include "annotations/official_days.h"
#include "data_folder.h"
#include "platform/core/atomic_file.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tarnel::cli
{
namespace
{

// Printed after every usage error and, alone, for --help or -h.
constexpr std::string_view kUsage = "usage: tarnel-cal holidays YEAR | holidays --import FILE\n";

// Prints the message, then the usage line, on standard error, and returns the usage status 2.
int UsageError(std::string_view message)
{
    std::fprintf(stderr, "tarnel-cal holidays: %.*s\n%.*s", int(message.size()), message.data(),
                 int(kUsage.size()), kUsage.data());
    return 2;
}

// The installed schedule lives in the window's data folder, so List and Import read and write the
// same file.
std::string LocalScheduleFile()
{
    return ScheduleFileIn(WindowDataFolder());
}

// The source is read and fully parsed before anything is touched. A missing or faulty file returns
// 2 and leaves the installed schedule as it was.
int Import(const std::string& source)
{
    const ScheduleFile file = ReadScheduleFile(source);
    if (file.missing) {
        std::fprintf(stderr, "tarnel-cal holidays: %s: no such file\n", source.c_str());
        return 2;
    }
    if (!file.parse.ok()) {
        std::fprintf(stderr, "tarnel-cal holidays: %s: %s; nothing installed\n", source.c_str(),
                     file.parse.fault->Message().c_str());
        return 2;
    }
    // The target is resolved only after the source has passed validation.
    const std::string target = LocalScheduleFile();
    // One step for the window, which reads the old schedule or the new one,
    // never half a file.
    if (std::string error; !ReplaceFileAtomically(target, file.text, &error)) {
        std::fprintf(stderr, "tarnel-cal holidays: %s; nothing installed\n", error.c_str());
        return 1;
    }
    // A set sorts the years and removes duplicates. Rows for 2026, 2025 and 2026 list as "2025
    // 2026".
    std::set<int> years;
    for (const OfficialDayRow& row : file.parse.rows)
        years.insert(row.year);
    std::string list;
    for (const int year : years)
        list += (list.empty() ? "" : " ") + std::to_string(year);
    // The count is the number of rows, not of years. An empty file prints "no year".
    std::printf("installed %s: %zu days of %s\n", target.c_str(), file.parse.rows.size(),
                list.empty() ? "no year" : list.c_str());
    return 0;
}

// The whole argument must be an integer. from_chars takes no '+', so "+2025" is a usage error, and
// so is "2025x".
int List(std::string_view yearText)
{
    int year = 0;
    const auto [end, error] =
        std::from_chars(yearText.data(), yearText.data() + yearText.size(), year);
    if (error != std::errc() || end != yearText.data() + yearText.size())
        return UsageError("not a year: " + std::string(yearText));

    const std::string local = LocalScheduleFile();
    std::optional<ScheduleFault> fault;
    // A faulty local file is only warned about, and the schedule that WithLocalFile returns is
    // still used for listing.
    const OfficialSchedule schedule = OfficialSchedule::WithLocalFile(local, &fault);
    if (fault)
        std::fprintf(stderr, "tarnel-cal holidays: ignoring %s: %s\n", local.c_str(),
                     fault->Message().c_str());
    std::string out;
    for (const OfficialDayRow& row : schedule.DaysOfYear(year))
        out += FormatOfficialDayRow(row) + '\n';
    // A year with no rows is reported on standard error with status 1 rather than printing nothing
    // silently.
    if (out.empty()) {
        std::fprintf(stderr, "no official schedule for %d\n", year);
        return 1;
    }
    // A failed or short write gives status 1 with no message.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
        return 1;
    return 0;
}

// Checked in order: help, "--import FILE", "--import=FILE", then a single argument not starting
// with "--" as the year. Anything else, including a lone "--import", is a usage error.
int RunHolidays(std::span<char* const> args)
{
    if (args.size() == 1 &&
        (std::string_view(args[0]) == "--help" || std::string_view(args[0]) == "-h")) {
        std::fwrite(kUsage.data(), 1, kUsage.size(), stdout);
        return 0;
    }
    if (args.size() == 2 && std::string_view(args[0]) == "--import")
        return Import(args[1]);
    if (args.size() == 1 && std::string_view(args[0]).substr(0, 9) == "--import=")
        return Import(std::string(std::string_view(args[0]).substr(9)));
    if (args.size() == 1 && !std::string_view(args[0]).starts_with("--"))
        return List(args[0]);
    return UsageError(args.empty() ? "no year given" : "unexpected arguments");
}

const bool registered = RegisterCommand({
    "holidays",
    "holidays YEAR | holidays --import FILE",
    "YEAR: every official rest day (休) and make-up working day (班) of the year as\n"
    "\"yyyy-mm-dd<TAB>休|班<TAB>holiday\" in date order; a year without a schedule\n"
    "prints nothing, says so on standard error and exits with 1. Built in: 2001-2026.\n"
    "--import FILE: checks a schedule file (UTF-8, header date,kind,holiday, at most\n"
    "5000 rows of a date 1901-2100, 休 or 班 (班 only on a weekend day) and a name of\n"
    "1-20 characters, no date twice) and installs it as holidays.csv in the window's\n"
    "data folder, where every year it lists replaces that whole built-in year; a bad\n"
    "file names its first bad line on standard error, exits with 2 and changes nothing.\n"
    "Both use the folder of the window's notes ($TARNEL_DATA_DIR when set).",
    RunHolidays,
});

} // namespace
} // namespace tarnel::cli
