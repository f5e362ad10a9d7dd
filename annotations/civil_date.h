// Civil dates of the proleptic Gregorian calendar: the Gregorian rules applied
// to every year, with astronomical year numbering (1 BC is year 0). The
// program's one vocabulary for them: Day serials, the month view and the day
// notes all speak it. The engine's own civil dates differ (Julian before
// 15 October 1582), and so do its IsLeapYear and DaysInMonth.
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

// Month length, 28..31; 0 for a month outside 1..12.
[[nodiscard]] constexpr int GregorianDaysInMonth(int year, int month)
{
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsGregorianLeapYear(year) ? 29 : kDays[month - 1];
}

// A real date of the years 1..9999, the span the calendar's owners name dates
// in (a four-digit year): no month 13, no 30 February, no year 0.
[[nodiscard]] constexpr bool IsValidCivilDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && day >= 1 && day <= GregorianDaysInMonth(year, month);
}

} // namespace tarnel
