#include "annotations/festivals.h"

#include "annotations/day_serial.h"
#include "calendar_engine/calendar_engine.h"

#include <array>

namespace tarnel
{
namespace
{

// A Gregorian festival falls either on a fixed day of its month or on the
// n-th given weekday of it. The n-th weekday is told by the week index
// w = (day - 1) / 7 of its day (days 1-7: w = 0, 8-14: w = 1, ...), which for
// the n-th occurrence of any weekday is n - 1.
struct GregorianFestival {
    int month;
    int day;       // fixed day of month, or 0 for a weekday rule
    int weekday;   // 1 = Sunday .. 7 = Saturday (weekday rules)
    int weekIndex; // w of the day (weekday rules)
    const char* text;
};

// clang-format off
constexpr std::array<GregorianFestival, 18> kGregorianFestivals{{
    { 1,  1, 0, 0, "元旦节"},
    { 2, 14, 0, 0, "情人节"},
    { 3,  8, 0, 0, "妇女节"},
    { 4,  1, 0, 0, "愚人节"},
    { 5,  1, 0, 0, "劳动节"},
    { 5,  4, 0, 0, "青年节"},
    { 5,  0, 1, 1, "母亲节"},   // second Sunday: day 8..14
    { 6,  1, 0, 0, "儿童节"},
    { 6,  0, 1, 2, "父亲节"},   // third Sunday: day 15..21
    { 7,  1, 0, 0, "建党节"},
    { 8,  1, 0, 0, "建军节"},
    { 9, 10, 0, 0, "教师节"},
    {10,  1, 0, 0, "国庆节"},
    {10,  6, 0, 0, "老人节"},
    {10, 31, 0, 0, "万圣节"},
    {11,  8, 0, 0, "记者日"},
    {11,  0, 5, 3, "感恩节"},   // fourth Thursday: day 22..28
    {12, 25, 0, 0, "圣诞节"},
}};

struct LunarFestival {
    int month;
    int day;
    const char* text;
};

constexpr std::array<LunarFestival, 7> kLunarFestivals{{
    { 1,  1, "春节"},
    { 1, 15, "元宵节"},
    { 5,  5, "端午节"},
    { 7,  7, "七夕节"},
    { 8, 15, "中秋节"},
    { 9,  9, "重阳节"},
    {12,  8, "腊八节"},
}};
// clang-format on

constexpr const char* kNewYearsEve = "除夕";

// The lunar days that carry a festival in some month. A 12th month ends on
// its 29th or 30th day, so none of them can be New Year's Eve.
constexpr bool IsFestivalLunarDay(int lunarDay)
{
    for (const LunarFestival& f : kLunarFestivals)
        if (f.day == lunarDay)
            return true;
    return false;
}
static_assert(!IsFestivalLunarDay(29) && !IsFestivalLunarDay(30));

} // namespace

std::string HolidayText(int day, double date)
{
    const CivilDate civil = DecodeDate(date);
    if (civil.month == 0)
        return {};
    return HolidayText(CivilDate{civil.year, civil.month, day});
}

std::string HolidayText(const CivilDate& date)
{
    // A day that does not exist in the month has no festival (and no weekday).
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > CivilDaysInMonth(date.year, date.month))
        return {};
    std::string result;
    for (const GregorianFestival& f : kGregorianFestivals) {
        if (f.month != date.month)
            continue;
        const bool matches =
            f.day != 0 ? date.day == f.day
                       : (date.day - 1) / 7 == f.weekIndex && DayOfWeek(date) == f.weekday;
        if (matches)
            result = f.text;
    }
    return result;
}

std::string CnHolidayText(int lunarMonth, int lunarDay, double date, bool leapMonth)
{
    return CnHolidayText(lunarMonth, lunarDay, DecodeDate(date), leapMonth);
}

std::string CnHolidayText(int lunarMonth, int lunarDay, const CivilDate& date, bool leapMonth)
{
    if (IsFestivalLunarDay(lunarDay)) {
        if (leapMonth)
            return {};
        for (const LunarFestival& f : kLunarFestivals)
            if (f.month == lunarMonth && f.day == lunarDay)
                return f.text;
        return {};
    }
    // The eve of the lunar new year is the last day of the 12th month, whether
    // that month has 29 or 30 days or is a leap 12th month: the day whose next
    // day is 正月初一.
    if (lunarMonth == 12 && date.month != 0) {
        const CivilDate next = NextCivilDate(date);
        int nextYear = 0;
        int nextMonth = 0;
        int nextDay = 0;
        bool nextLeap = false;
        if (CivilToLunar(next.year, next.month, next.day, nextYear, nextMonth, nextDay, nextLeap) &&
            nextMonth == 1 && nextDay == 1)
            return kNewYearsEve;
    }
    return {};
}

std::string SolarTermText(double date)
{
    return SolarTermText(DecodeDate(date));
}

std::string SolarTermText(const CivilDate& civil)
{
    if (civil.month < 1 || civil.month > 12)
        return {};
    // A civil month holds two terms (term indices, see calendar_engine.h).
    const int first = FirstTermIndexOfMonth(civil.month);
    for (const int k : {first, first + 1}) {
        int month = 0;
        int day = 0;
        int hour = 0;
        int minute = 0;
        if (GetSolarTermDate(civil.year, k, month, day, hour, minute) && month == civil.month &&
            day == civil.day)
            return GetSolarTermName(TermNameIndex(k));
    }
    return {};
}

bool GetLunarDate(double date, int& lunarYear, int& lunarMonth, int& lunarDay, bool& leap)
{
    const CivilDate civil = DecodeDate(date);
    if (civil.month == 0)
        return false;
    return CivilToLunar(civil.year, civil.month, civil.day, lunarYear, lunarMonth, lunarDay, leap);
}

} // namespace tarnel
