#include "annotations/day_annotation.h"

#include "annotations/day_serial.h"
#include "annotations/era_table.h"
#include "annotations/festivals.h"
#include "calendar_engine/calendar_engine.h"

#include <array>

namespace tarnel
{
namespace
{

// Names of the lunar months 1..12 (at index month - 1); 冬 and 腊 are the
// customary names of the 11th and 12th months.
constexpr std::array<const char*, 12> LunarMonthNames{"正", "二", "三", "四", "五", "六",
                                                      "七", "八", "九", "十", "冬", "腊"};

// An ordinary month reads "<name>月" (正月, 冬月), a leap month "闰<name>"
// (闰四, 闰腊): two characters either way, like every lunar day name.
std::string LunarMonthText(int lunarMonth, bool leap)
{
    if (lunarMonth < 1 || lunarMonth > 12)
        return {};
    const std::string name = LunarMonthNames[static_cast<std::size_t>(lunarMonth - 1)];
    return leap ? "闰" + name : name + "月";
}

} // namespace

std::string LunarMonthInWords(int lunarMonth, bool leap)
{
    if (lunarMonth < 1 || lunarMonth > 12)
        return {};
    const std::string name = LunarMonthNames[static_cast<std::size_t>(lunarMonth - 1)];
    return (leap ? "闰" : "") + name + "月";
}

void DayAnnotation::SetDate(double date)
{
    SetDate(DecodeDate(date));
}

void DayAnnotation::SetDate(const CivilDate& civil)
{
    Date = civil;
    if (civil.month < 1 || civil.month > 12 || civil.day < 1 ||
        civil.day > CivilDaysInMonth(civil.year, civil.month))
        return;
    const int y = civil.year;
    const int m = civil.month;
    const int d = civil.day;
    int lunarYear = 0;
    int lunarMonth = 0;
    int lunarDay = 0;
    bool leap = false;
    if (!CivilToLunar(y, m, d, lunarYear, lunarMonth, lunarDay, leap))
        return; // every text and key stays as the last successful call left it

    // Texts of the lunar year alone.
    const bool newYear = !FHasYearGroup || lunarYear != LunarYear;
    if (newYear) {
        FHasYearGroup = true;
        LunarYear = lunarYear;
        LunarYearText = std::to_string(lunarYear);
        LunarYearStemBranch = GetStemBranchName(YearToCycle(lunarYear));
        Animal = GetAnimalName(GetAnimal(lunarYear));
    }
    // The sexagenary year turns at 立春, not at the lunar new year, so it is
    // taken from the date itself.
    YearStemBranch = GetStemBranchName(GetYearCycle(y, m, d));
    // The era text names the Gregorian year, which turns on 1 January inside a
    // lunar year. Its lookup scans the era table, so it is kept per year.
    if (!FHasEraYear || FEraYear != y) {
        FHasEraYear = true;
        FEraYear = y;
        EraText = EraYearText(y);
    }

    // Texts of the lunar month: a leap month is a month of its own, so its
    // first day gets its "闰" text even right after the ordinary month.
    if (newYear || lunarMonth != LunarMonth || leap != FLeapMonth) {
        LunarMonth = lunarMonth;
        FLeapMonth = leap;
        LunarMonthName = LunarMonthText(lunarMonth, leap);
    }
    // The sexagenary month follows the solar terms (节), not the lunar month.
    MonthStemBranch = GetStemBranchName(GetMonthCycle(y, m, d));

    // Texts of the day.
    LunarDayName = GetLunarDayName(lunarDay);
    DayStemBranch = GetStemBranchName(GetDayCycle(y, m, d));
    Constellation = GetConstellationName(GetConstellation(m, d));
    Festival = HolidayText(civil);
    LunarFestival = CnHolidayText(lunarMonth, lunarDay, civil, leap);
    SolarTerm = SolarTermText(civil);
}

} // namespace tarnel
