// The holiday schedule parser reads holidays.csv from the data folder and,
// before it may replace that file, every copy the web site sends. Beyond not
// crashing: a text it accepts keeps its limits, and its rows written out
// again read back the same, so what is merged into the month view is exactly
// what the file says.
#include "annotations/official_days.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace
{

std::string AsCsv(const std::vector<tarnel::OfficialDayRow>& rows)
{
    std::string text = "date,kind,holiday\n";
    for (const tarnel::OfficialDayRow& row : rows) {
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d,", row.year, row.month, row.day);
        text += date;
        text += tarnel::DayKindText(row.kind);
        text += ',';
        text += row.holiday;
        text += '\n';
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tarnel::ScheduleParse parse = tarnel::ParseSchedule(text);
    if (!parse.ok()) {
        if (!parse.rows.empty() || parse.fault->fault.empty())
            std::abort(); // a fault gives no rows and says what is wrong
        return 0;
    }
    if (parse.rows.size() > tarnel::kMaxScheduleRows)
        std::abort();
    for (const tarnel::OfficialDayRow& row : parse.rows)
        if (row.year < tarnel::kFirstScheduleYear || row.year > tarnel::kLastScheduleYear ||
            row.kind == tarnel::DayKind::None || row.holiday.empty())
            std::abort();
    const tarnel::ScheduleParse again = tarnel::ParseSchedule(AsCsv(parse.rows));
    if (!again.ok() || again.rows.size() != parse.rows.size())
        std::abort();
    for (std::size_t i = 0; i < parse.rows.size(); ++i) {
        const tarnel::OfficialDayRow& a = parse.rows[i];
        const tarnel::OfficialDayRow& b = again.rows[i];
        if (a.year != b.year || a.month != b.month || a.day != b.day || a.kind != b.kind ||
            a.holiday != b.holiday)
            std::abort();
    }
    // Merged into the built-in rows, every row is found where it says.
    const tarnel::OfficialSchedule schedule(parse.rows);
    for (const tarnel::OfficialDayRow& row : parse.rows)
        if (schedule.Lookup(row.year, row.month, row.day).kind != row.kind)
            std::abort();
    return 0;
}
