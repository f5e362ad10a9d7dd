// The Chinese calendar engine: pure calculation on the standard library, and
// ERFA (the IAU's astronomy routines) for the sun's place.
//
// Synopsis (all in namespace tarnel):
//   names      GetStemBranchName, GetAnimalName, GetSolarTermName,
//              GetConstellationName, GetLunarDayName, StemBranchToCycle,
//              CycleToStemBranch
//   civil days GetCalendarKind, IsLeapYear, DaysInMonth, DayOfYear,
//              GetDayNumber, GetAbsoluteDay, GetDayCycle, YearToCycle,
//              YearToAnimal, GetAnimal, GetConstellation
//   solar      GetSolarTermMoment, GetSolarTermDate, GetSolarTermClock,
//              GetYearCycle, GetSolarMonth, GetMonthCycle
//   lunar      CivilToLunar, GetLunarDay, GetLunarMonth, GetLeapMonth,
//              GetLeapMonthTotal, FracPart
//
// Civil dates are (year, month, day) as signed 32-bit integers, read as a
// Julian date up to 4 October 1582 and as a Gregorian date from 15 October
// 1582; 5-14 October 1582 are dropped days. Years before 1 AD are numbered
// -1 (1 BC), -2, ... Texts are UTF-8. Nothing here throws: out-of-range input
// gives the empty text, -1 or false. Any 32-bit argument is safe: a day count
// that does not fit 32 bits, or asked for a month outside 1-12 (DayOfYear,
// GetAbsoluteDay), comes back as 0; the cycles answer -1 for such a month;
// GetLunarMonth answers 0 (no month) where CivilToLunar would refuse.
#pragma once

#include <string>

namespace tarnel
{

// ---- names and the sexagenary cycle ----------------------------------------
// Cycle index 0..59: 0 = 甲子, 59 = 癸亥.
[[nodiscard]] std::string GetStemBranchName(int cycle);
[[nodiscard]] std::string GetAnimalName(int animal);       // 0..11, 0 = 鼠
[[nodiscard]] std::string GetSolarTermName(int nameIndex); // 0..23, 0 = 立春
[[nodiscard]] std::string GetConstellationName(int sign);  // 0..11, 0 = 白羊
[[nodiscard]] std::string GetLunarDayName(int lunarDay);   // 1..30, 初一..三十
[[nodiscard]] int StemBranchToCycle(int stem, int branch); // 0..59 or -1
bool CycleToStemBranch(int cycle, int& stem, int& branch); // false: both -1

// ---- civil day arithmetic ---------------------------------------------------
[[nodiscard]] int GetCalendarKind(int year, int month, int day); // 0 dropped, 1 Julian, 2 Gregorian
[[nodiscard]] bool IsLeapYear(int year);
[[nodiscard]] int DaysInMonth(int year, int month); // 28..31, or 0
[[nodiscard]] int DayOfYear(int year, int month, int day);
[[nodiscard]] int GetDayNumber(int year, int month, int day);   // day count for the day cycle
[[nodiscard]] int GetAbsoluteDay(int year, int month, int day); // day count for terms and moons
[[nodiscard]] int GetDayCycle(int year, int month, int day);    // 0..59
[[nodiscard]] int YearToCycle(int year);                        // 0..59
[[nodiscard]] int YearToAnimal(int year);                       // 0..11
[[nodiscard]] int GetAnimal(int year);                          // = YearToAnimal
[[nodiscard]] int GetConstellation(int month, int day);         // 0..11

// ---- solar terms, year and month cycles --------------------------------------
// The 24 terms are numbered three ways:
//   term number n  1..25  the moment formula, GetSolarTermMoment: 1 = 小寒,
//                         3 = 立春, 24 = 冬至 of the civil year, 25 = the next
//                         year's 小寒;
//   term index     0..23  GetSolarTermDate and `tarnel-cal terms`: n - 1, so
//                         0 = 小寒, 2 = 立春, 23 = 冬至; civil month M holds
//                         indices 2M - 2 and 2M - 1 (FirstTermIndexOfMonth);
//   name index     0..23  GetSolarTermName, from the start of the solar year:
//                         0 = 立春, 21 = 冬至, 22 = 小寒, 23 = 大寒
//                         (TermNameIndex turns a term index into it).
// A moment counts days after 00:00 of 0 January of the civil year on UTC+8.
// For 1901-2100 it is the moment the sun's apparent longitude reaches the
// term's multiple of 15° (to about a second until 2025, then as good as the
// forecast of ΔT), kept on the official day of the term; for other years it
// comes from the term formula, for every use below.
[[nodiscard]] constexpr int TermNameIndex(int termIndex)
{
    return (termIndex + 22) % 24;
}
[[nodiscard]] constexpr int FirstTermIndexOfMonth(int month)
{
    return 2 * (month - 1);
}
// By term number n; the result is in extended precision.
[[nodiscard]] long double GetSolarTermMoment(int year, int n);
// By term index 0..23. For 1901-2100 the minute is rounded (a term in the
// last half minute of its day reads 23:59); the formula's minute is rounded,
// not carried, and may read 60.
bool GetSolarTermDate(int year, int index, int& month, int& day, int& hour, int& minute);
// The same term to the second where it is known to the second.
struct SolarTermClock {
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // 1901-2100: hour, minute and second are the clock reading of the sun's
    // moment rounded to the second (never carried past midnight). Otherwise
    // second is 0 and hour and minute are as GetSolarTermDate gives them.
    bool toTheSecond = false;
    // Within two minutes of midnight: the forecast of ΔT cannot settle which
    // day the term falls on, and the day shown is the official table's.
    bool nearMidnight = false;
};
bool GetSolarTermClock(int year, int index, SolarTermClock& clock);
[[nodiscard]] int GetYearCycle(int year, int month, int day); // changes on the day of 立春
void GetSolarMonth(int year, int month, int day, int hour, int& solarYear, int& solarMonth);
[[nodiscard]] int GetMonthCycle(int year, int month, int day); // solar month at 00:00

// ---- lunar months -------------------------------------------------------------
// True when year lies within -849..2100; then the outputs hold the lunar date
// (lunarDay is -1 on the dropped days of October 1582).
bool CivilToLunar(int year, int month, int day, int& lunarYear, int& lunarMonth, int& lunarDay,
                  bool& leap);
[[nodiscard]] int GetLunarDay(int year, int month, int day);   // 1..30, or -1
[[nodiscard]] int GetLunarMonth(int year, int month, int day); // negative for a leap month
[[nodiscard]] int GetLeapMonth(int year);                      // 0..12, or -1
[[nodiscard]] int GetLeapMonthTotal(int year);
[[nodiscard]] long double FracPart(long double x); // x - trunc(x)

} // namespace tarnel
