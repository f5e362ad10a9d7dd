// tarnel-cal annotate: the texts of the day record for each "Y M D" line.
#include "command.h"
#include "date_lines.h"

#include "annotations/day_annotation.h"
#include "annotations/day_serial.h"

#include <initializer_list>
#include <string>

namespace tarnel::cli
{
namespace
{

// y m d LunarYearText YearStemBranch MonthStemBranch DayStemBranch Animal
// LunarMonthName LunarDayName Constellation Holiday CnHoliday SolarTerm EraText
std::string AppendTexts(int y, int m, int d, std::string& out)
{
    // A day serial names real days only: 2023 2 30 would silently become 2
    // March, and 1582 10 10 (dropped by the reform) 20 October.
    if (d < 1 || d > CivilDaysInMonth(y, m) || IsDroppedDay(y, m, d))
        return std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) +
               " is not a date";
    DayAnnotation record;
    record.SetDate(CivilDate{y, m, d});
    out += std::to_string(y);
    out += '\t';
    out += std::to_string(m);
    out += '\t';
    out += std::to_string(d);
    for (const std::string* field :
         {&record.LunarYearText, &record.YearStemBranch, &record.MonthStemBranch,
          &record.DayStemBranch, &record.Animal, &record.LunarMonthName, &record.LunarDayName,
          &record.Constellation, &record.Festival, &record.LunarFestival, &record.SolarTerm,
          &record.EraText}) {
        out += '\t';
        out += *field;
    }
    out += '\n';
    return {};
}

int RunAnnotate(std::span<char* const> args)
{
    return RunDateLines("annotate", args, AppendTexts);
}

const bool registered = RegisterCommand(
    {"annotate", "annotate  < lines of Y M D",
     "For each line \"Y M D\" (a civil date: Julian up to 1582-10-04, Gregorian from\n"
     "1582-10-15; years astronomical, 1 BC = 0) prints the texts of the day record at\n"
     "midnight of that date, tab-separated (YearStemBranch turns at 立春, the lunar\n"
     "year and its Animal at 春节):\n"
     "y m d LunarYearText YearStemBranch MonthStemBranch DayStemBranch Animal\n"
     "LunarMonthName LunarDayName Constellation Holiday CnHoliday SolarTerm EraText\n"
     "(empty fields empty; all empty for years the lunar calendar does not cover).\n"
     "A line that is not three integers, or names no date (2023 2 30, 1582 10 10), is\n"
     "reported with its number on standard error and skipped; the exit status is then 2.",
     RunAnnotate});

} // namespace
} // namespace tarnel::cli
