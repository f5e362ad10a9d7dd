// Civil dates as the calendar shows and reads them: the Julian calendar up to
// 4 October 1582 and the Gregorian calendar from 15 October 1582, the day
// after it, as the lunar calendar of the time was reckoned against (and as
// the engine reads its civil dates). Years are numbered astronomically: 1 BC
// is year 0, 2 BC is year -1. The program's one vocabulary for dates: Day
// serials, the month view and the day notes all speak it. The proleptic
// Gregorian helpers remain for what must be written in the Gregorian
// calendar throughout (iCalendar files).
#pragma once

namespace tarnel
{

struct CivilDate {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Every fourth year, but not the century years except every fourth.
[[nodiscard]] constexpr bool IsGregorianLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Proleptic Gregorian month length, 28..31; 0 for a month outside 1..12.
[[nodiscard]] constexpr int GregorianDaysInMonth(int year, int month)
{
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsGregorianLeapYear(year) ? 29 : kDays[month - 1];
}

// The first Gregorian year; 1582 itself keeps the Julian leap rule (it has no
// 29 February either way).
inline constexpr int kFirstGregorianYear = 1583;

// Julian before 1583 (every fourth year, 1 BC = year 0 included), Gregorian after.
[[nodiscard]] constexpr bool IsCivilLeapYear(int year)
{
    return year < kFirstGregorianYear ? year % 4 == 0 : IsGregorianLeapYear(year);
}

// The number of the month's last day, 28..31; 0 for a month outside 1..12.
// October 1582 ends on the 31st but has only 21 days: see IsDroppedDay.
[[nodiscard]] constexpr int CivilDaysInMonth(int year, int month)
{
    if (month == 2)
        return IsCivilLeapYear(year) ? 29 : 28;
    return GregorianDaysInMonth(year, month);
}

// 5-14 October 1582: the days the Gregorian reform left out. 4 October 1582
// (Julian) was followed by 15 October 1582 (Gregorian).
[[nodiscard]] constexpr bool IsDroppedDay(int year, int month, int day)
{
    return year == 1582 && month == 10 && day >= 5 && day <= 14;
}

// A real date of the years 1..9999, the span the calendar's owners name dates
// in (a four-digit year): no month 13, no 30 February, no year 0, none of the
// dropped days of October 1582; 29 February 1500 (Julian) is a date.
[[nodiscard]] constexpr bool IsValidCivilDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && day >= 1 && day <= CivilDaysInMonth(year, month) &&
           !IsDroppedDay(year, month, day);
}

} // namespace tarnel
