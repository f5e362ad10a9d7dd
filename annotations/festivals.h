// Festival and solar-term texts of one date, and the lunar date of a Day
// serial. Each text is UTF-8 and empty when the date has nothing of its kind.
// The civil-date forms are the ones the day record uses (it decodes its date
// once); the serial forms decode the serial and call them.
#pragma once

#include "annotations/civil_date.h"

#include <string>

namespace tarnel
{

// Gregorian festival of the date: fixed days (元旦节 on 1 January, …) and three
// weekday rules (母亲节 the second Sunday of May, 父亲节 the third Sunday of June,
// 感恩节 the fourth Thursday of November). `day` is the day of month of `date`;
// the month and year come from `date`.
[[nodiscard]] std::string HolidayText(int day, double date);
[[nodiscard]] std::string HolidayText(const CivilDate& date);

// Lunar festival of a date given its lunar month and day, or "除夕" for the
// last day of the 12th lunar month (a leap 12th month included), found by
// looking whether the next day is 正月初一. The festivals belong to the
// ordinary month: the fifth day of a leap 5th month is no 端午节.
[[nodiscard]] std::string CnHolidayText(int lunarMonth, int lunarDay, double date,
                                        bool leapMonth = false);
[[nodiscard]] std::string CnHolidayText(int lunarMonth, int lunarDay, const CivilDate& date,
                                        bool leapMonth = false);

// Name of the solar term whose day `date` is, else empty. Each Gregorian month
// looks at its own two terms only (January: 小寒 and 大寒, …, December: 大雪
// and 冬至).
[[nodiscard]] std::string SolarTermText(double date);
[[nodiscard]] std::string SolarTermText(const CivilDate& date);

// The lunar date of a Day serial: the serial's civil date converted with
// CivilToLunar. False, with the outputs untouched, where that conversion fails
// or the serial names no date.
bool GetLunarDate(double date, int& lunarYear, int& lunarMonth, int& lunarDay, bool& leap);

} // namespace tarnel
