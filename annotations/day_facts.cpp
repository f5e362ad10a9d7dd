#include "annotations/day_facts.h"

#include "annotations/almanac.h"
#include "annotations/day_annotation.h"
#include "annotations/day_serial.h"
#include "annotations/utf8.h"
#include "calendar_engine/calendar_engine.h"

#include <array>
#include <cstdio>
#include <optional>

namespace tarnel
{
namespace
{

// clang-format off
constexpr std::array<const char*, 7> kWeekdayNames = {
    "星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
// clang-format on

// The clock time (UTC+8) of the solar term that falls on the date, to the
// nearest minute, "" when none does; "~" follows a moment within two minutes
// of midnight, whose day only the official table settles. Each Gregorian month
// holds the two terms of its indices.
std::string SolarTermTime(int year, int month, int day)
{
    for (int index = FirstTermIndexOfMonth(month); index <= FirstTermIndexOfMonth(month) + 1;
         ++index) {
        int m = 0, d = 0, hour = 0, minute = 0;
        if (!GetSolarTermDate(year, index, m, d, hour, minute) || m != month || d != day)
            continue;
        // The formula's rounded minute may read 60: it belongs to the next hour.
        if (minute >= 60 && hour < 23) {
            ++hour;
            minute -= 60;
        } else if (minute >= 60) {
            minute = 59;
        }
        SolarTermClock clock;
        const bool nearMidnight = GetSolarTermClock(year, index, clock) && clock.nearMidnight;
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d%s", hour % 24, minute % 60,
                      nearMidnight ? "~" : "");
        return text;
    }
    return {};
}

} // namespace

std::vector<std::string> DayFactLines(int year, int month, int day,
                                      const OfficialSchedule& schedule, std::string_view noteLine)
{
    std::vector<std::string> lines;
    if (year < 1 || year > 2100 || !IsValidCivilDate(year, month, day))
        return lines;
    const CivilDate date{year, month, day};
    DayAnnotation record;
    record.SetDate(date);

    lines.push_back(std::to_string(year) + "年" + std::to_string(month) + "月" +
                    std::to_string(day) + "日 " + kWeekdayNames[DayOfWeek(date) - 1]);

    int lunarYear = 0, lunarMonth = 0, lunarDay = 0;
    bool leap = false;
    const bool lunar = CivilToLunar(year, month, day, lunarYear, lunarMonth, lunarDay, leap);
    // The lunar year and the year pillar are different years between 立春
    // and 春节, so each is named on its own line: the lunar year with its
    // animal, the pillar as the pillar.
    if (lunar)
        lines.push_back("农历" + LunarMonthInWords(lunarMonth, leap) + record.LunarDayName + " " +
                        GetStemBranchName(YearToCycle(lunarYear)) + record.Animal + "年");

    std::string pillars = "年柱" + record.YearStemBranch;
    if (!record.MonthStemBranch.empty())
        pillars += " 月柱" + record.MonthStemBranch;
    pillars += " 日柱" + record.DayStemBranch;
    lines.push_back(pillars);

    if (!record.Constellation.empty())
        lines.push_back("星座：" + record.Constellation + "座");
    if (!record.Festival.empty())
        lines.push_back("公历节日：" + record.Festival);
    if (!record.LunarFestival.empty())
        lines.push_back("农历节日：" + record.LunarFestival);
    if (!record.SolarTerm.empty()) {
        const std::string time = SolarTermTime(year, month, day);
        lines.push_back("节气：" + record.SolarTerm + (time.empty() ? "" : " " + time));
    }
    const std::optional<DayAlmanac> almanac = GetDayAlmanac(year, month, day);
    if (almanac && almanac->season.kind != AlmanacSeason::Kind::None)
        lines.push_back((almanac->season.kind == AlmanacSeason::Kind::Dog ? "三伏：" : "数九：") +
                        SeasonDayText(almanac->season));
    const OfficialDay official = schedule.Lookup(year, month, day);
    if (official.kind != DayKind::None) {
        std::string text(DayKindText(official.kind));
        text += official.kind == DayKind::Rest ? "（放假）" : "（上班）";
        if (!official.holiday.empty())
            text += "：" + official.holiday;
        lines.push_back(text);
    }
    if (year < 1949 && !record.EraText.empty())
        lines.push_back(record.EraText);
    if (almanac) {
        lines.push_back("宜：" + ActivitiesText(almanac->yi));
        lines.push_back("忌：" + ActivitiesText(almanac->ji));
    }
    if (!noteLine.empty())
        lines.push_back("记事：" + std::string(noteLine));
    return lines;
}

std::string NoteFirstLine(std::string_view note, std::size_t maxCharacters)
{
    // Blank lines before the text say nothing; the first line with text counts.
    const std::size_t start = note.find_first_not_of("\r\n");
    note.remove_prefix(start == std::string_view::npos ? note.size() : start);
    std::string_view line = note.substr(0, note.find_first_of("\r\n"));
    std::size_t characters = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (IsUtf8Continuation(line[i]))
            continue; // a continuation byte: part of the character before
        if (characters++ == maxCharacters)
            return std::string(line.substr(0, i)) + "…";
    }
    return std::string(line);
}

} // namespace tarnel
