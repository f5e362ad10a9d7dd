#include "month_view/month_model.h"

#include "annotations/day_serial.h"

#include <cmath>
#include <cstdio>

namespace tarnel
{
namespace
{

constexpr const char* kFirstLunarDay = "初一";
constexpr const char* kLunarWord = " 农历";

std::string Decimal(int n)
{
    return std::to_string(n);
}

// Serial of the Monday of the same ISO week (Monday..Sunday) as a serial.
double MondayOf(double serial)
{
    const int weekdaySunday1 = DayOfWeek(serial);         // 1 = Sunday .. 7 = Saturday
    const int daysSinceMonday = (weekdaySunday1 + 5) % 7; // Monday 0 .. Sunday 6
    return std::floor(serial) - daysSinceMonday;
}

} // namespace

int IsoWeekNumber(int year, int month, int day)
{
    // ISO 8601: weeks run Monday to Sunday and week 1 holds the year's first
    // Thursday, so a week belongs to the year of its Thursday and its number
    // counts the Thursdays of that year up to it. The standard counts its
    // years in the Gregorian calendar, before 1582 too, so the weeks run on
    // across the reform without a break.
    const double thursday = MondayOf(EncodeDate(year, month, day)) + 3;
    const int isoYear = DecodeGregorianDate(thursday).year;
    const double jan1 = EncodeGregorianDate(isoYear, 1, 1);
    return int(thursday - jan1) / 7 + 1;
}

bool MonthModel::InRange(double serial)
{
    if (!std::isfinite(serial))
        return false;
    const CivilDate c = DecodeDate(serial);
    return c.month != 0 && c.year >= kMinYear && c.year <= kMaxYear;
}

void MonthModel::FillSelection(double dateTime)
{
    const CivilDate sel = DecodeDate(dateTime);
    Annotation.SetDate(sel);

    CnMonth = Annotation.LunarMonthName;
    CnDay = Annotation.LunarDayName;
    CnDate = CnMonth + CnDay;

    YearCaption = Decimal(sel.year);
    MonthCaption = Decimal(sel.month);

    for (int i : {kConstellationCell, kYearCycleCell, kAnimalCell})
        Cells[i].Valid = true;
    // The two cells read as one name, "乙巳蛇年": the lunar year's stem-branch
    // beside its animal, both turning at 春节 (the year pillar turns at 立春).
    Cells[kYearCycleCell].DayText = Annotation.LunarYearStemBranch;
    Cells[kAnimalCell].DayText = Annotation.Animal + "年";

    if (sel.year >= 1949) {
        char iso[32];
        std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", sel.year, sel.month, sel.day);
        DateText = std::string(iso) + kLunarWord + CnDate;
    } else {
        DateText = Annotation.EraText + kLunarWord + CnDate;
    }
}

void MonthModel::ClearCells()
{
    for (std::string& w : WeekNumbers)
        w.clear();
    for (int i = 1; i <= kLastDayCell; ++i) {
        DayCell& c = Cells[i];
        c.Valid = false;
        c.LunarMonthText.clear();
        c.LunarDayText.clear();
        c.LunarText.clear();
        c.Official = DayKind::None;
        c.HasNote = false;
        c.HasAnniversary = false;
        // Columns 1 (Sunday) and 7 (Saturday) keep pure red day numbers.
        c.DayColor = (i % 7 == 0 || i % 7 == 1) ? kPureRed : ColorDate;
    }
}

void MonthModel::FillDays(double dateTime, const std::function<void(int row, int col)>& moveCurrent)
{
    const CivilDate sel = DecodeDate(dateTime);
    const double first = EncodeDate(sel.year, sel.month, 1);
    const int w = DayOfWeek(first); // 1 = Sunday: column of day 1 in row 1
    const int lastDay = CivilDaysInMonth(sel.year, sel.month);
    ShownYear = sel.year;
    ShownMonth = sel.month;
    const std::uint32_t noteDays = NoteDays ? NoteDays(sel.year, sel.month) : 0;
    const std::uint32_t anniversaryDays =
        AnniversaryDays ? AnniversaryDays(sel.year, sel.month) : 0;

    // Cell i holds the day first + (i - w): October 1582 goes from the 4th
    // (a Thursday) straight to the 15th (the Friday after).
    int i = w - 1;
    for (int d = 1; d <= lastDay; ++d) {
        if (IsDroppedDay(sel.year, sel.month, d))
            continue;
        ++i;
        Annotation.SetDate(CivilDate{sel.year, sel.month, d});

        DayCell& c = Cells[i];
        c.DayText = Decimal(d);
        c.Day = d;
        c.LunarMonthText = Annotation.LunarMonthName;
        c.LunarDayText = Annotation.LunarDayName;
        c.Official = Schedule->Lookup(sel.year, sel.month, d).kind;
        c.HasNote = (noteDays >> d) & 1U;
        c.HasAnniversary = (anniversaryDays >> d) & 1U;

        // The lunar line, lowest precedence first; each later rule overrides:
        //   lunar day name (or the month name, in red, on the first day)
        //   < Gregorian festival < solar term < lunar festival (incl. 除夕).
        if (c.LunarDayText == kFirstLunarDay) {
            c.LunarText = c.LunarMonthText;
            c.LunarColor = kPureRed;
        } else {
            c.LunarText = c.LunarDayText;
            c.LunarColor = ColorCnDate;
        }
        if (!Annotation.Festival.empty()) {
            c.LunarText = Annotation.Festival;
            c.LunarColor = ColorFestival;
        }
        if (!Annotation.SolarTerm.empty()) {
            c.LunarText = Annotation.SolarTerm;
            c.LunarColor = ColorSolarTerm;
        }
        if (!Annotation.LunarFestival.empty()) {
            c.LunarText = Annotation.LunarFestival;
            c.LunarColor = ColorLunarFestival;
        }

        if (d == sel.day) {
            // The annotation describes the selected day right now.
            Cells[kConstellationCell].DayText = Annotation.Constellation;
            SelectedCell = i;
            if (moveCurrent)
                moveCurrent(RowOfCell(i), ColOfCell(i));
        }
        c.Valid = true;
    }

    // Week numbers: each day row is labelled with the ISO week of its Monday,
    // which is the week of the row's Monday-to-Saturday days (the row's Sunday
    // belongs to the week before). A row without a day of the month on Monday
    // to Saturday gets no number: a lone Sunday at the end of a month belongs
    // to the row above's week, and labelling its row with the next week would
    // mislabel that day.
    for (int row = 1; row <= 6; ++row) {
        bool hasWeekday = false;
        for (int col = 2; col <= 7; ++col) {
            const int i = CellAt(row, col); // title cells 40..42 hold no day
            hasWeekday = hasWeekday || (i <= kLastDayCell && Cells[i].Valid);
        }
        if (!hasWeekday)
            continue;
        const double monday = first + (CellAt(row, 2) - w);
        const CivilDate m = DecodeDate(monday);
        WeekNumbers[row] = Decimal(IsoWeekNumber(m.year, m.month, m.day));
    }
}

void MonthModel::MarkOfficialDays()
{
    for (int i = 1; i <= kLastDayCell; ++i) {
        DayCell& c = Cells[i];
        c.Official = c.Valid ? Schedule->Lookup(ShownYear, ShownMonth, c.Day).kind : DayKind::None;
    }
}

void MonthModel::MarkNoteDays()
{
    const std::uint32_t noteDays = NoteDays && ShownYear != 0 ? NoteDays(ShownYear, ShownMonth) : 0;
    for (int i = 1; i <= kLastDayCell; ++i) {
        DayCell& c = Cells[i];
        c.HasNote = c.Valid && ((noteDays >> c.Day) & 1U);
    }
}

void MonthModel::MarkAnniversaryDays()
{
    const std::uint32_t days =
        AnniversaryDays && ShownYear != 0 ? AnniversaryDays(ShownYear, ShownMonth) : 0;
    for (int i = 1; i <= kLastDayCell; ++i) {
        DayCell& c = Cells[i];
        c.HasAnniversary = c.Valid && ((days >> c.Day) & 1U);
    }
}

bool MonthModel::SetDateTime(double dateTime)
{
    if (!InRange(dateTime))
        return false;
    FillSelection(dateTime);
    ClearCells();
    FillDays(dateTime);
    return true;
}

} // namespace tarnel
