// The months of a lunar year laid out on the civil calendar: where each month
// begins, how many days it has, which one is the leap month. The engine
// answers "which lunar date is this civil day"; this answers the reverse,
// "which civil day is 八月初三 of lunar year 2027", which recurring lunar
// dates need.
//
// A lunar year runs from its 正月初一 (between 21 January and 20 February) to
// the day before the next one: 12 months, or 13 when it has a leap month,
// each of 29 or 30 days as the new moons fall. Its 冬月 and 腊月 therefore
// usually end, and sometimes begin, in the next civil year.
//
// Tables are made from the engine's own conversion, so both always agree;
// they cover the lunar years 1900-2100 (the last one only up to 31 December
// 2100, where the conversion ends). Standard library only; safe to use from
// any thread.
#pragma once

#include "annotations/civil_date.h"

#include <vector>

namespace tarnel
{

inline constexpr int kFirstTabledLunarYear = 1900;
inline constexpr int kLastTabledLunarYear = 2100;

struct LunarMonthSpan {
    int month = 0;     // 1..12
    bool leap = false; // the leap month (闰) following the ordinary month of its number
    int firstDay = 0;  // serial day of 初一 (see SerialDay)
    int days = 0;      // 29 or 30
    friend bool operator==(const LunarMonthSpan&, const LunarMonthSpan&) = default;
};

// The months of lunar year `lunarYear` in order, 12 or 13 of them; empty
// outside kFirstTabledLunarYear..kLastTabledLunarYear. The last month of 2100
// runs past the end of the conversion and is given 30 days.
[[nodiscard]] const std::vector<LunarMonthSpan>& LunarYearMonths(int lunarYear);

// The leap month of lunar year `lunarYear` (1..12), or 0 when it has none or
// lies outside the table.
[[nodiscard]] int LeapMonthOfLunarYear(int lunarYear);

// Days of a month of a lunar year (29 or 30), or 0 where the year has no such
// month.
[[nodiscard]] int LunarMonthDays(int lunarYear, int month, bool leap);

// A whole day as one number, its serial day (days since 30 December 1899, the
// whole part of a Day serial), for cheap day arithmetic on proleptic
// Gregorian dates.
[[nodiscard]] int SerialDay(const CivilDate& date);
[[nodiscard]] CivilDate DateOfSerialDay(int serialDay);

} // namespace tarnel
