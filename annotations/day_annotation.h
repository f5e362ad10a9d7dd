// DayAnnotation: every text shown for one date, recomputed per lunar year, per
// lunar month and per day. Texts are UTF-8.
//
// After SetDate every text describes the date given, whatever dates came
// before: the held year and month groups are reused only when the new date
// lies in the same lunar year, and in the same lunar month including its leap
// flag. YearStemBranch, MonthStemBranch and EraText follow the date itself
// (its 立春-based year, its solar month, its Gregorian year), so that between
// 立春 and 春节 YearStemBranch names the new year and LunarYearStemBranch
// still the old one (2026-02-16: 丙午 and 乙巳). A date that names
// no day or that the lunar conversion refuses (after 2100, before -849)
// changes Date only.
#pragma once

#include "annotations/civil_date.h"

#include <string>

namespace tarnel
{

// A lunar month as a sentence names it: "正月", "冬月", "闰六月", "闰腊月".
// (The grid's LunarMonthName drops the 月 of a leap month to keep two
// characters: "闰六".) Empty for a month outside 1..12.
[[nodiscard]] std::string LunarMonthInWords(int lunarMonth, bool leap);

class DayAnnotation
{
  public:
    int LunarYear = 0;  // key of the year-level texts
    int LunarMonth = 0; // key of the month-level texts (1..12)
    CivilDate Date;     // the date given to the last SetDate ({} for a serial naming none)
    std::string SolarTerm;
    std::string Festival; // a festival of the Gregorian calendar (元旦, 国庆节)
    std::string LunarMonthName;
    std::string DayStemBranch;
    std::string YearStemBranch;      // the year pillar, turning at 立春
    std::string LunarYearStemBranch; // the lunar year's name, turning at 春节 (with Animal)
    std::string MonthStemBranch;
    std::string LunarFestival; // a festival of the lunar calendar (春节, 中秋节, 除夕)
    std::string LunarYearText;
    std::string LunarDayName;
    std::string Animal;
    std::string Constellation;
    std::string EraText;

    // The date is decoded once here and passed on as a civil date.
    void SetDate(const CivilDate& date);
    // A Day serial's date (its time of day ignored).
    void SetDate(double date);

  private:
    bool FHasYearGroup = false; // LunarYear and its texts are set (lunar year 0 is a real year)
    bool FLeapMonth = false;    // leap flag of the held month group
    bool FHasEraYear = false;
    int FEraYear = 0; // Gregorian year of EraText
};

} // namespace tarnel
