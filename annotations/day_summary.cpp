#include "annotations/day_summary.h"

#include "annotations/day_annotation.h"
#include "annotations/day_serial.h"
#include "calendar_engine/calendar_engine.h"

#include <array>
#include <initializer_list>
#include <string_view>

namespace tarnel
{
namespace
{

// clang-format off
constexpr std::array<std::string_view, 7> kWeekdayNames = {
    "星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
// clang-format on

// The festivals, solar term, official rest or working day and era text of the
// day, each group after two blanks: "  除夕 立春", "  休（春节）",
// "  [近、现代]中华民国  民国37年". The day record reads the same civil date
// (Julian before 15 October 1582); a dropped day of October 1582 has none.
std::string DayTexts(int y, int m, int d, const OfficialSchedule& schedule)
{
    if (d < 1 || d > CivilDaysInMonth(y, m) || IsDroppedDay(y, m, d))
        return {};
    DayAnnotation record;
    record.SetDate(CivilDate{y, m, d});
    std::string days;
    for (const std::string* text : {&record.LunarFestival, &record.Festival, &record.SolarTerm}) {
        if (text->empty())
            continue;
        days += days.empty() ? "  " : " ";
        days += *text;
    }
    const OfficialDay official = schedule.Lookup(y, m, d);
    if (official.kind != DayKind::None)
        days += "  " + std::string(DayKindText(official.kind)) + "（" + official.holiday + "）";
    if (!record.EraText.empty())
        days += "  " + record.EraText;
    return days;
}

} // namespace

std::string DaySummary(int y, int m, int d, const OfficialSchedule& schedule)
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
    // The lunar year (turning at 春节) with its animal, then the pillars
    // (the year's turning at 立春): between the two they name different years.
    if (lunar)
        line += "  农历" + LunarMonthInWords(lunarMonth, leap) + GetLunarDayName(lunarDay) + " " +
                GetStemBranchName(YearToCycle(lunarYear)) + GetAnimalName(GetAnimal(lunarYear)) +
                "年";
    const std::string monthName = GetStemBranchName(GetMonthCycle(y, m, d));
    line += "  年柱" + GetStemBranchName(GetYearCycle(y, m, d));
    if (!monthName.empty())
        line += " 月柱" + monthName;
    line += " 日柱" + GetStemBranchName(GetDayCycle(y, m, d));
    line += DayTexts(y, m, d, schedule);
    return line;
}

} // namespace tarnel
