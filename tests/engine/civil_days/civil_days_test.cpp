// Civil day arithmetic across the 1582 switch and through the years before 1 AD,
// the day and year cycles, the animal and the western sign.
#include "calendar_engine/calendar_engine.h"

#include <gtest/gtest.h>

#include <climits>

namespace tarnel
{
namespace
{

TEST(CivilDays, CalendarKindAroundTheGregorianReform)
{
    const struct {
        int y, m, d, kind;
    } cases[] = {
        {1582, 10, 4, 1}, {1582, 10, 5, 0}, {1582, 10, 14, 0}, {1582, 10, 15, 2}, {1582, 11, 1, 2},
        {1583, 1, 1, 2},  {1582, 9, 30, 1}, {1581, 12, 31, 1}, {-849, 1, 1, 1},   {2100, 12, 31, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCalendarKind(c.y, c.m, c.d), c.kind) << c.y << '-' << c.m << '-' << c.d;
}

TEST(CivilDays, LeapYearsJulianBeforeGregorianAfter)
{
    const struct {
        int year;
        bool leap;
    } cases[] = {
        {1900, false}, {2000, true}, {2100, false}, {1500, true}, {1582, false},
        {1580, true},  {0, true},    {-1, true},    {-4, false},  {-5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
}

TEST(CivilDays, MonthLengthsAndBadMonths)
{
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(1900, 2), 28);
    EXPECT_EQ(DaysInMonth(1500, 2), 29);
    EXPECT_EQ(DaysInMonth(2001, 4), 30);
    EXPECT_EQ(DaysInMonth(1582, 10), 31);
    for (int bad : {13, -1, 0, INT_MIN, INT_MAX})
        EXPECT_EQ(DaysInMonth(2001, bad), 0) << bad;
}

TEST(CivilDays, DayOfYear)
{
    EXPECT_EQ(DayOfYear(2001, 3, 1), 60);
    EXPECT_EQ(DayOfYear(2000, 3, 1), 61);
    EXPECT_EQ(DayOfYear(2000, 12, 31), 366);
    EXPECT_EQ(DayOfYear(2000, 1, 0), 0); // day 0: the last day of the month before
    EXPECT_EQ(DayOfYear(2000, 13, 1), 0);
    EXPECT_EQ(DayOfYear(2000, 12, INT_MAX), 0); // does not fit 32 bits
}

TEST(CivilDays, DayCountsAreContinuousAcrossTheSwitchAndYearZero)
{
    // Day number for the day cycle, absolute day for terms and moons.
    EXPECT_EQ(GetDayNumber(1582, 10, 4), 577737);
    EXPECT_EQ(GetDayNumber(1582, 10, 15), 577738);
    EXPECT_EQ(GetDayNumber(2000, 1, 1), 730122);
    EXPECT_EQ(GetDayNumber(-1, 12, 31), 0);
    EXPECT_EQ(GetDayNumber(1, 1, 1), 1);
    EXPECT_EQ(GetDayNumber(0, 1, 1), 1); // year 0 accepted, as if it were year 1
    // A dropped day counts as the Julian day after 4 October.
    EXPECT_EQ(GetDayNumber(1582, 10, 5), 577738);

    EXPECT_EQ(GetAbsoluteDay(1582, 10, 4), 577735);
    EXPECT_EQ(GetAbsoluteDay(1582, 10, 15), 577736);
    EXPECT_EQ(GetAbsoluteDay(2000, 1, 1), 730120);
    EXPECT_EQ(GetAbsoluteDay(-849, 1, 21), -310443);
    EXPECT_EQ(GetAbsoluteDay(1, 1, 1), -1); // the Julian 1 January 1
    EXPECT_EQ(GetAbsoluteDay(1, 1, 1) - GetAbsoluteDay(-1, 12, 31), 365);
    EXPECT_EQ(GetAbsoluteDay(1582, 10, 5), 0);
    EXPECT_EQ(GetAbsoluteDay(1582, 10, 14), 0);
    EXPECT_EQ(GetAbsoluteDay(2000, 0, 1), 0);

    // Day by day from 1 January -849 (1 January 1 for the absolute count) to
    // 31 December 2100, dropped days skipped, each count is one more than the
    // one before. Year 0 repeats year 1 in the day number. Before 1 AD the
    // absolute count takes the year number arithmetically (truncating
    // division, no year-0 gap) and repeats or skips a day around each leap
    // year, so its run is checked from 1 AD.
    int previousNumber = GetDayNumber(-850, 12, 31);
    int previousAbsolute = GetAbsoluteDay(1, 1, 0);
    for (int y = -849; y <= 2100; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= DaysInMonth(y, m); ++d) {
                if (GetCalendarKind(y, m, d) == 0)
                    continue;
                if (y != 0 && !(y == 1 && m == 1 && d == 1)) {
                    ASSERT_EQ(GetDayNumber(y, m, d), previousNumber + 1)
                        << y << '-' << m << '-' << d;
                }
                previousNumber = GetDayNumber(y, m, d);
                if (y >= 1) {
                    ASSERT_EQ(GetAbsoluteDay(y, m, d), previousAbsolute + 1)
                        << y << '-' << m << '-' << d;
                    previousAbsolute = GetAbsoluteDay(y, m, d);
                }
            }
        }
    }
}

TEST(CivilDays, DayCycle)
{
    EXPECT_EQ(GetDayCycle(2000, 1, 1), 54);   // 戊午
    EXPECT_EQ(GetDayCycle(1582, 10, 4), 9);   // 癸酉
    EXPECT_EQ(GetDayCycle(1582, 10, 15), 10); // 甲戌, the day after 4 October
    EXPECT_EQ(GetDayCycle(1582, 10, 5), 10);
    EXPECT_EQ(GetDayCycle(1949, 10, 1), 0); // 甲子
    EXPECT_EQ(GetDayCycle(-1, 12, 31), 12);
}

TEST(CivilDays, YearCycleAndAnimalOfTheYearNumber)
{
    // 4 AD was 甲子 (鼠); 1 BC (-1) follows 1 AD directly, and year 0 reads as 1 AD.
    const struct {
        int year, cycle, animal;
    } cases[] = {
        {1984, 0, 0}, {2000, 16, 4}, {4, 0, 0},     {1, 57, 9},
        {0, 57, 9},   {-1, 56, 8},   {-849, 48, 0}, // -852 brought into 0..59 and 0..11
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YearToCycle(c.year), c.cycle) << c.year;
        EXPECT_EQ(YearToAnimal(c.year), c.animal) << c.year;
        EXPECT_EQ(GetAnimal(c.year), c.animal) << c.year;
    }
}

TEST(CivilDays, WesternSignBoundaries)
{
    const struct {
        int m, d, sign;
    } cases[] = {
        {1, 1, 9},
        {1, 19, 9},
        {1, 20, 10},
        {2, 18, 10},
        {2, 19, 11},
        {3, 20, 11},
        {3, 21, 0},
        {4, 20, 0},
        {4, 21, 1},
        {5, 21, 2},
        {6, 22, 3},
        {7, 23, 4},
        {8, 23, 5},
        {9, 23, 6},
        {10, 23, 7},
        {11, 23, 8},
        {12, 21, 8},
        {12, 22, 9},
        {12, 31, 9},
        {13, 1, 9}, // month and day are taken as they come
        {INT_MAX, INT_MAX, 9},
        {INT_MIN, INT_MIN, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetConstellation(c.m, c.d), c.sign) << c.m << '-' << c.d;
}

TEST(CivilDays, ExtremeArgumentsGiveDefinedResults)
{
    // None of these may overflow (the sanitizer build checks); the counts that
    // do not fit 32 bits come back as 0, the cycles stay in range.
    for (int y : {INT_MIN, INT_MIN + 1, -1000000, 1000000, INT_MAX - 1, INT_MAX}) {
        for (int m : {INT_MIN, 1, 12, INT_MAX}) {
            for (int d : {INT_MIN, 1, INT_MAX}) {
                const int cycle = GetDayCycle(y, m, d);
                EXPECT_TRUE(cycle >= 0 && cycle < 60) << y << ' ' << m << ' ' << d;
                (void)GetDayNumber(y, m, d);
                (void)GetAbsoluteDay(y, m, d);
                (void)DayOfYear(y, m, d);
                (void)GetCalendarKind(y, m, d);
            }
        }
        const int yc = YearToCycle(y);
        EXPECT_TRUE(yc >= 0 && yc < 60) << y;
        const int animal = YearToAnimal(y);
        EXPECT_TRUE(animal >= 0 && animal < 12) << y;
        (void)IsLeapYear(y);
    }
    EXPECT_EQ(GetDayNumber(INT_MAX, 12, 31), 0);
    EXPECT_EQ(GetAbsoluteDay(INT_MIN, 1, 1), 0);
    // 2^31 - 1 = 60 * 35791394 + 7, so the cycle of the last year is 7 - 4 = 3.
    EXPECT_EQ(YearToCycle(INT_MAX), 3);
}

} // namespace
} // namespace tarnel
