// tarnel-cal month Y M D: what the month view holds for midnight of a date.
#include "command.h"

#include "annotations/day_serial.h"
#include "month_view/month_model.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace tarnel::cli
{
namespace
{

// The whole C string must be an int. A leading '+' or any trailing character fails.
bool ParseInt(const char* text, int& out)
{
    const std::string_view s(text);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

int RunMonth(std::span<char* const> args)
{
    int y = 0, m = 0, d = 0;
    // Exactly three arguments, or status 2.
    if (args.size() != 3 || !ParseInt(args[0], y) || !ParseInt(args[1], m) ||
        !ParseInt(args[2], d)) {
        std::fprintf(stderr, "tarnel-cal month: expected three numbers: YEAR MONTH DAY\n");
        return 2;
    }
    // Out-of-range years and impossible dates exit with 1, not the usage status 2.
    if (y < tarnel::MonthModel::kMinYear || y > tarnel::MonthModel::kMaxYear ||
        !tarnel::IsValidCivilDate(y, m, d)) {
        std::fprintf(stderr, "tarnel-cal month: %d-%d-%d is not a date of the years 1 to 2100\n", y,
                     m, d);
        return 1;
    }
    tarnel::MonthModel model;
    // EncodeDate gives midnight of the date. The model may still refuse it, which also exits with
    // 1.
    if (!model.SetDateTime(tarnel::EncodeDate(y, m, d))) {
        std::fprintf(stderr, "tarnel-cal month: %d-%d-%d is outside the calendar\n", y, m, d);
        return 1;
    }
    std::printf("date\t%s\n", model.DateText.c_str());
    std::printf("cn\t%s\n", model.CnDate.c_str());
    // Cells are numbered from 1 to kCellCount. Index 0 is never printed, and invalid cells are
    // skipped, so the printed numbers may have gaps.
    for (int i = 1; i <= tarnel::MonthModel::kCellCount; ++i) {
        const tarnel::DayCell& c = model.Cells[std::size_t(i)];
        if (!c.Valid)
            continue;
        // The colours are printed as unsigned decimals of their raw value.
        std::printf("cell\t%d\t%s\t%s\t%s\t%s\t%u\t%u\n", i, c.DayText.c_str(),
                    c.LunarMonthText.c_str(), c.LunarDayText.c_str(), c.LunarText.c_str(),
                    unsigned(c.DayColor), unsigned(c.LunarColor));
    }
    // Rows 1 to 6. Index 0 of WeekNumbers is not printed.
    for (int r = 1; r <= 6; ++r)
        std::printf("week\t%d\t%s\n", r, model.WeekNumbers[std::size_t(r)].c_str());
    return 0;
}

const bool registered = RegisterCommand({
    "month",
    "month Y M D",
    "What the month view shows for midnight of that date (Julian up to 1582-10-04,\n"
    "Gregorian from 1582-10-15), with its initial colours:\n"
    "a line date<TAB>text under the grid, a line cn<TAB>lunar date, one line per\n"
    "valid cell: cell i day lunar-month lunar-day lunar-line day-colour lunar-colour\n"
    "(colours as decimal 0x00BBGGRR), then six lines week r number.",
    RunMonth,
});

} // namespace
} // namespace tarnel::cli
