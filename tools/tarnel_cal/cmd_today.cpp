// tarnel-cal with no arguments: one line about today.
#include "command.h"

#include "annotations/chn_cal.h"
#include "annotations/day_serial.h"
#include "annotations/official_days.h"
#include "calendar_engine/calendar_engine.h"
#include "data_folder.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarnel::cli
{
namespace
{

// clang-format off
constexpr std::array<std::string_view, 12> kLunarMonthNames = {
    "正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "冬", "腊"};
constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
// clang-format on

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

// The festivals, solar term, official rest or working day and era text of the
// day, each group after two blanks: "  除夕 立春", "  休（春节）",
// "  [近、现代]中华民国  民国37年". The schedule is the window's: the built-in
// rows with the local holidays.csv merged in. The day record reads a
// proleptic Gregorian day serial, so a Julian-only date (29 February 1500)
// gets none rather than the texts of another day.
std::string DayTexts(int y, int m, int d)
{
    if (d < 1 || d > GregorianDaysInMonth(y, m))
        return {};
    TChnCal record;
    record.SetDate(EncodeDate(y, m, d));
    std::string days;
    for (const std::string* text : {&record.CnHoliday, &record.Holiday, &record.SolarTerm}) {
        if (text->empty())
            continue;
        days += days.empty() ? "  " : " ";
        days += *text;
    }
    const OfficialDay official =
        OfficialSchedule::WithLocalFile(WindowDataFolder() + std::string(kScheduleFileName))
            .Lookup(y, m, d);
    if (official.kind != DayKind::None)
        days += "  " + std::string(DayKindText(official.kind)) + "（" + official.holiday + "）";
    if (!record.EraText.empty())
        days += "  " + record.EraText;
    return days;
}

// 2000年2月5日 星期六  农历正月初一  庚辰年 戊寅月 癸巳日  属龙  春节
std::string DaySummary(int y, int m, int d)
{
    std::string line =
        std::to_string(y) + "年" + std::to_string(m) + "月" + std::to_string(d) + "日";
    // Day number 730122 (1 January 2000) was a Saturday.
    const int weekday = ((GetDayNumber(y, m, d) + 5) % 7 + 7) % 7;
    line += ' ';
    line += kWeekdayNames[static_cast<std::size_t>(weekday)];
    int lunarYear = 0, lunarMonth = 0, lunarDay = 0;
    bool leap = false;
    const bool lunar = CivilToLunar(y, m, d, lunarYear, lunarMonth, lunarDay, leap);
    if (lunar) {
        line += "  农历";
        const std::string_view name = kLunarMonthNames[static_cast<std::size_t>(lunarMonth - 1)];
        if (leap) {
            line += "闰";
            line += name;
        } else {
            line += name;
            line += "月";
        }
        line += GetLunarDayName(lunarDay);
    }
    const std::string yearName = GetStemBranchName(GetYearCycle(y, m, d));
    const std::string monthName = GetStemBranchName(GetMonthCycle(y, m, d));
    line += "  " + yearName + "年";
    if (!monthName.empty())
        line += " " + monthName + "月";
    line += " " + GetStemBranchName(GetDayCycle(y, m, d)) + "日";
    if (lunar)
        line += "  属" + GetAnimalName(GetAnimal(lunarYear));
    line += DayTexts(y, m, d);
    return line + '\n';
}

int RunToday(std::span<char* const>)
{
    int y = 0, m = 0, d = 0;
    if (!ReadToday(y, m, d) || DaysInMonth(y, m) == 0 || d < 1 || d > DaysInMonth(y, m)) {
        std::fprintf(stderr, "tarnel-cal: cannot tell today's date (TARNEL_TODAY is Y-M-D)\n");
        return 1;
    }
    const std::string line = DaySummary(y, m, d);
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0)
        return 1;
    return 0;
}

const bool registered = RegisterCommand({
    "",
    "",
    "With no arguments: today's date, its weekday and lunar date, the stem-branch\n"
    "names of its year (from 立春), month (from each 节) and day, and the animal of\n"
    "the lunar year, then its festivals, solar term, 休 or 班 with its holiday when\n"
    "it is an official rest day or make-up working day (see holidays) and, before\n"
    "1949, its era year, on one line. TARNEL_TODAY=Y-M-D in the environment stands\n"
    "in for today.",
    RunToday,
});

} // namespace
} // namespace tarnel::cli
