// Civil day arithmetic: the Julian calendar up to 4 October 1582, the
// Gregorian calendar from 15 October 1582, two continuous day counts, the day
// and year cycles, the animal and the western sign.
//
// Division truncates toward zero and remainders keep the dividend's sign, as
// C++ does; a result is brought into its range explicitly where it must be.
#include "calendar_engine/calendar_engine.h"
#include "calendar_engine/civil_days_p.h"

#include <array>
#include <climits>
#include <cstdint>

namespace tarnel
{
namespace detail
{
namespace
{

// Days before the first of each month, common year and leap year.
// clang-format off
constexpr std::array<std::array<std::int16_t, 12>, 2> kMonthStartDays = {{
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}}};
// First day of each western sign as 100 * month + day, from 宝瓶 (20 January).
constexpr std::array<std::int64_t, 12> kConstellationBounds = {
    120, 219, 321, 421, 521, 622, 723, 823, 923, 1023, 1123, 1222};
// clang-format on

} // namespace

int CalendarKind(std::int64_t year, std::int64_t month, std::int64_t day)
{
    if (year > 1582)
        return 2;
    if (year < 1582)
        return 1;
    if (month < 10)
        return 1;
    if (month == 10 && day <= 4)
        return 1;
    if (month == 10 && day >= 5 && day <= 14)
        return 0; // dropped when the Gregorian reform took effect
    return 2;
}

bool IsLeap(std::int64_t year)
{
    if (CalendarKind(year, 1, 1) == 2)
        return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (year >= 0)
        return year % 4 == 0;
    // No year 0 in this numbering: 1 BC (-1), 5 BC (-5), ... are the Julian leap years.
    return (year - 3) % 4 == 0;
}

int MonthLength(std::int64_t year, std::int64_t month)
{
    if (!IsValidMonth(month))
        return 0;
    switch (month) {
    case 2:
        return IsLeap(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31; // October 1582 too: its dropped days are still counted as days
    }
}

std::int64_t OrdinalDay(std::int64_t year, int month, std::int64_t day)
{
    return kMonthStartDays[IsLeap(year) ? 1 : 0][static_cast<std::size_t>(month - 1)] + day;
}

std::int64_t DayNumber(std::int64_t year, std::int64_t month, std::int64_t day)
{
    // Days of the whole years before, as if every year had 365 days: 1 January
    // of years 1 and 0 both start at 1, and 31 December -1 is day 0.
    std::int64_t count = (year > 0 ? year - 1 : year) * 365;
    // Months past December have no length, so at most twelve are summed.
    for (std::int64_t i = 1; i < month && i <= 12; ++i)
        count += MonthLength(year, i);
    count += day;
    // Leap days of the years before, less the days the Gregorian rule leaves out.
    if (year < 0)
        return count - (3 - year) / 4;
    int shift = 0;
    if (CalendarKind(year, month, day) == 2) {
        shift = 10;      // the ten days dropped in October 1582
        if (year > 1700) // 1700, 1800, 1900 are not leap; 2000 is
            shift = 10 + static_cast<int>((year - 1701) / 100 + 1 - (year - 1601) / 400);
    }
    return count + (year - 1) / 4 - shift;
}

std::int64_t AbsoluteDay(std::int64_t year, int month, std::int64_t day)
{
    const std::int64_t e = year - 1;
    switch (CalendarKind(year, month, day)) {
    case 2:
        return OrdinalDay(year, month, day) + 365 * e + e / 4 - e / 100 + e / 400;
    case 1:
        // Two days behind the Gregorian count at 1 AD: 1 January 1 (Julian) is -1.
        return OrdinalDay(year, month, day) + 365 * e + e / 4 - 2;
    default:
        return 0;
    }
}

int CycleOfYear(std::int64_t year)
{
    // 4 AD was 甲子; without a year 0, 1 BC (-1) follows directly on 1 AD.
    return FloorMod(year > 0 ? year - 4 : year - 3, 60);
}

int AnimalOfYear(std::int64_t year)
{
    return FloorMod(year > 0 ? year - 4 : year - 3, 12);
}

} // namespace detail

namespace
{
// A day count that does not fit the 32-bit result is reported as 0.
int ToIntOrZero(std::int64_t value)
{
    return value < INT_MIN || value > INT_MAX ? 0 : static_cast<int>(value);
}
} // namespace

int GetCalendarKind(int year, int month, int day)
{
    return detail::CalendarKind(year, month, day);
}

bool IsLeapYear(int year)
{
    return detail::IsLeap(year);
}

int DaysInMonth(int year, int month)
{
    return detail::MonthLength(year, month);
}

int DayOfYear(int year, int month, int day)
{
    if (!detail::IsValidMonth(month))
        return 0;
    return ToIntOrZero(detail::OrdinalDay(year, month, day));
}

int GetDayNumber(int year, int month, int day)
{
    return ToIntOrZero(detail::DayNumber(year, month, day));
}

int GetAbsoluteDay(int year, int month, int day)
{
    if (!detail::IsValidMonth(month))
        return 0;
    return ToIntOrZero(detail::AbsoluteDay(year, month, day));
}

int GetDayCycle(int year, int month, int day)
{
    // Day number 0 (31 December 1 BC) was 丙子 (12). Taken from the 64-bit
    // count, so the cycle stays right where the count itself does not fit 32 bits.
    return detail::FloorMod(detail::DayNumber(year, month, day) + 12, 60);
}

int YearToCycle(int year)
{
    return detail::CycleOfYear(year);
}

int YearToAnimal(int year)
{
    return detail::AnimalOfYear(year);
}

int GetAnimal(int year)
{
    return detail::AnimalOfYear(year);
}

int GetConstellation(int month, int day)
{
    const std::int64_t v = 100 * static_cast<std::int64_t>(month) + day;
    for (std::size_t i = 0; i < detail::kConstellationBounds.size(); ++i) {
        if (v < detail::kConstellationBounds[i])
            return static_cast<int>((i + 9) % 12); // before 20 January: 摩羯
        if (i < 11 && v < detail::kConstellationBounds[i + 1])
            return static_cast<int>((i + 10) % 12);
    }
    return 9; // from 22 December: 摩羯 again
}

} // namespace tarnel
