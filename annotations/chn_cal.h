// TChnCal: every text shown for one date, recomputed per lunar year, per
// lunar month and per day. Texts are UTF-8.
#pragma once

#include <string>

namespace tarnel {

class TChnCal {
public:
    int LunarYear = 0;       // key of the year-level texts
    int LunarMonth = 0;      // key of the month-level texts (1..12)
    double CurrentDate = 0;  // day serial given to the last SetDate
    std::string SolarTerm;
    std::string Holiday;
    std::string LunarMonthName;
    std::string DayStemBranch;
    std::string YearStemBranch;
    std::string MonthStemBranch;
    std::string CnHoliday;
    std::string LunarYearText;
    std::string LunarDayName;
    std::string Animal;
    std::string Constellation;
    std::string EraText;

    void SetDate(double date);
};

} // namespace tarnel
