// The month grid's day-cell model: which day sits in which of the 42 cells,
// what its two lines say and in which colours, the week number of each day
// row, the three title cells and the date text under the grid. Plain data
// derived from one Day serial through a DayAnnotation record; the widget only reads
// it, so it can be tested and printed without a window.
#pragma once

#include "annotations/day_annotation.h"
#include "annotations/official_days.h"
#include "month_view/calendar_look.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tarnel
{

struct DayCell {
    int Day = 0;
    bool Valid = false;
    std::string DayText;        // day of month; the title text in cells 40-42
    std::string LunarMonthText; // lunar month name of the day
    std::string LunarDayText;   // lunar day name of the day
    std::string LunarText;      // what the lunar line shows
    TColor DayColor = 0;
    TColor LunarColor = 0;
    DayKind Official = DayKind::None; // official rest day (休) or make-up working day (班)
    bool HasNote = false;             // the owner keeps a note for the day
};

class MonthModel
{
  public:
    // Cells 1..42 (index 0 unused): row (i-1)/7 + 1, column (i-1)%7 + 1,
    // column 1 is Sunday. Cells 1..37 can hold days, 38 and 39 never do, and
    // 40..42 are the title cells (constellation, year stem-branch, animal year).
    static constexpr int kCellCount = 42;
    static constexpr int kLastDayCell = 37;
    static constexpr int kConstellationCell = 40;
    static constexpr int kYearCycleCell = 41;
    static constexpr int kAnimalCell = 42;
    static constexpr int kMinYear = 1;
    static constexpr int kMaxYear = 2100;
    static constexpr TColor kPureRed = 255;

    // Cell colours (initial values of the control).
    TColor ColorCnDate = kCalendarLook.ColorCnDate;
    TColor ColorDate = kCalendarLook.ColorDate;
    TColor ColorFestival = kCalendarLook.ColorFestival;
    TColor ColorSolarTerm = kCalendarLook.ColorSolarTerm;
    TColor ColorLunarFestival = kCalendarLook.ColorLunarFestival;

    // Filled by every date setting.
    std::array<DayCell, kCellCount + 1> Cells{};
    std::array<std::string, 7> WeekNumbers{}; // rows 1..6 (index 0 unused)
    std::string CnMonth;
    std::string CnDay;
    std::string CnDate;
    std::string YearCaption;  // the year in decimal
    std::string MonthCaption; // the month 1..12 in decimal
    std::string DateText;     // "YYYY-MM-DD 农历…" or, before 1949, the era text first
    int SelectedCell = 0;     // cell of the selected day, 0 before the first setting
    int ShownYear = 0;        // year and month of the filled days, 0 before the first setting
    int ShownMonth = 0;

    DayAnnotation Annotation;

    // The official rest and working days the cells are marked with: the
    // built-in rows unless a merged schedule is assigned. Never null.
    std::shared_ptr<const OfficialSchedule> Schedule = std::make_shared<const OfficialSchedule>();

    // Which days of a month have a note: bit d set for day d. The owner keeps
    // the notes; empty means no day has one.
    std::function<std::uint32_t(int year, int month)> NoteDays;

    // Whether a Day serial lies in the years the calendar covers.
    [[nodiscard]] static bool InRange(double serial);

    // The selected date's texts: CnMonth, CnDay, CnDate, the captions, the
    // title cells and the date text. Sets the annotation to the date.
    void FillSelection(double dateTime);

    // Empties every day cell and week number.
    void ClearCells();

    // Fills the days of the month of dateTime into their cells, in day order.
    // moveCurrent, when set, is called with the grid row and column of the
    // selected day as soon as that day's cell is filled (before it is marked
    // valid), so the grid can follow. Failures propagate to the caller.
    void FillDays(double dateTime, const std::function<void(int row, int col)>& moveCurrent = {});

    // Marks the day cells of the shown month anew from Schedule, changing
    // nothing else (for a schedule that arrives while a month is shown).
    void MarkOfficialDays();
    // Marks the day cells of the shown month anew from NoteDays, changing
    // nothing else (for notes saved or deleted while a month is shown).
    void MarkNoteDays();

    // The whole refill, for callers that need no grid: FillSelection,
    // ClearCells, FillDays. Returns false, changing nothing, for a date
    // outside the years 1..2100.
    bool SetDateTime(double dateTime);

    // The grid row and column of a cell index 1..42.
    [[nodiscard]] static int RowOfCell(int i) { return (i - 1) / 7 + 1; }
    [[nodiscard]] static int ColOfCell(int i) { return (i - 1) % 7 + 1; }
    [[nodiscard]] static int CellAt(int row, int col) { return (row - 1) * 7 + col; }
};

// ISO 8601 week number (1..53) of a civil date (Julian before 15 October
// 1582); the weeks are the standard's, counted in the Gregorian calendar.
[[nodiscard]] int IsoWeekNumber(int year, int month, int day);

} // namespace tarnel
