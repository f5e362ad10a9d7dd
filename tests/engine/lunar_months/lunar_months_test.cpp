// Civil to lunar conversion: the new-moon series, the month count with its
// leap-month table, the corrections where the series puts a new moon on the
// wrong side of midnight, and the official dates of 1901-2100.
#include "calendar_engine/calendar_engine.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

namespace tarnel
{
namespace
{

// Tests the conversion from civil dates to lunar year, month, day and leap flag against tables of
// dates whose lunar dates are fixed: edge cases, historical records, ranges where a new moon falls
// near midnight, and official 1901-2100 dates. Each table row is a LunarCase passed to
// ExpectLunar, which calls CivilToLunar and then checks that GetLunarDay and GetLunarMonth give
// the same facts. Further tests cover the dropped days of October 1582, the leap-month table and
// its running totals, refused years and months, unvalidated days, and FracPart.
struct LunarCase {
    int y, m, d;    // civil date
    int ly, lm, ld; // lunar year, month, day
    bool leap;
    // Used only in the failure trace; it may be empty.
    const char* note;
};

// Builds the trace label as "y-m-d (note)"; for example {2000, 2, 5, ..., "春节 2000"} gives
// "2000-2-5 (春节 2000)", and an empty note leaves "()".
std::string Describe(const LunarCase& c)
{
    std::ostringstream out;
    out << c.y << '-' << c.m << '-' << c.d << " (" << c.note << ')';
    return out.str();
}

// Checks one case through the full conversion and through both single-fact functions, so that all
// three are held to the same answer.
void ExpectLunar(const LunarCase& c)
{
    SCOPED_TRACE(Describe(c));
    int ly = 0, lm = 0, ld = 0;
    // Starts with the opposite of the expected flag, so a call that never writes the flag fails
    // the leap check.
    bool leap = !c.leap;
    // ASSERT returns from this helper when the call is refused, so the comparisons below never
    // read the untouched zeros; the caller's loop goes on to the next case.
    ASSERT_TRUE(CivilToLunar(c.y, c.m, c.d, ly, lm, ld, leap));
    EXPECT_EQ(ly, c.ly);
    EXPECT_EQ(lm, c.lm);
    EXPECT_EQ(ld, c.ld);
    EXPECT_EQ(leap, c.leap);
    // The single-fact operations agree with the conversion.
    EXPECT_EQ(GetLunarDay(c.y, c.m, c.d), c.ld);
    // The single-fact month is negative for a leap month: leap month 4 reads -4, and ordinary
    // month 4 reads 4.
    EXPECT_EQ(GetLunarMonth(c.y, c.m, c.d), c.leap ? -c.lm : c.lm);
}

// Covers lunar years that begin in the civil year before, 29-day month ends, leap months, the
// first and last supported days, lunar year 0, 1 BC, and the 1582 switch.
TEST(LunarMonths, ConversionEdgeCases)
{
    const LunarCase cases[] = {
        {2000, 1, 1, 1999, 11, 25, false, "lunar year before in months 7-12"},
        {2000, 2, 4, 1999, 12, 29, false, "last day of a 29-day 腊月"},
        {2000, 2, 5, 2000, 1, 1, false, "春节 2000"},
        {1900, 1, 31, 1900, 1, 1, false, "春节 1900"},
        {1949, 10, 1, 1949, 8, 10, false, ""},
        {2020, 4, 23, 2020, 4, 1, false, "month 4"},
        {2020, 5, 23, 2020, 4, 1, true, "leap month 4"},
        {2023, 3, 22, 2023, 2, 1, true, "leap month 2"},
        {2033, 12, 22, 2033, 11, 1, true, "leap month 11 (digit b)"},
        {2034, 1, 20, 2033, 12, 1, false, "腊月 after the leap 冬月"},
        {2100, 12, 31, 2100, 12, 1, false, "last supported day"},
        {-849, 1, 1, -849, 1, 11, false, "first supported day"},
        {-849, 1, 20, -849, 2, 1, false, ""},
        {1, 1, 1, 0, 11, 19, false, "lunar year 0"},
        {-1, 12, 31, -1, 11, 8, true, "1 BC"},
        {1582, 10, 4, 1582, 9, 18, false, "last Julian day"},
        {1582, 10, 15, 1582, 9, 19, false, "first Gregorian day, the next day"},
        {1525, 1, 22, 1524, 12, 29, false, "leap month 12 (digit c) follows"},
        {1525, 1, 23, 1524, 12, 1, true, "leap 腊月 begins in January"},
        {1525, 2, 22, 1525, 2, 1, false, ""},
        {1199, 12, 31, 1199, 12, 13, false, "the count runs on into 1200"},
        {1200, 1, 1, 1199, 12, 14, false, ""},
    };
    // Cases run independently, each under its own trace, so one failure does not hide the rest.
    for (const LunarCase& c : cases)
        ExpectLunar(c);
}

// Dates whose lunar date the historical record fixes: the reconstructed
// calendars of the Yuan and Ming (张培瑜《三千五百年历日天象》, 1990) and
// of the early Qing (郑鹤声《近世中西史日对照表》, 1936). Civil dates
// before 1582 are Julian.
TEST(LunarMonths, HistoricalDatesOfTheYuanMingAndQing)
{
    // Civil dates before 1582 are Julian; the 1640 rows pass through 29 February, where day 8 must
    // be followed by day 9 on 1 March.
    const LunarCase cases[] = {
        {1279, 3, 19, 1279, 2, 6, false, "崖山之战, 祥兴二年二月初六"},
        {1368, 1, 23, 1368, 1, 4, false, "太祖即位, 洪武元年正月初四"},
        {1449, 9, 1, 1449, 8, 15, false, "土木之变, 正统十四年八月十五"},
        // 崇祯十三年 has a leap 1st month, 22 February to 21 March 1640: the
        // same month before and after 1 March.
        {1640, 2, 21, 1640, 1, 30, false, ""},
        {1640, 2, 22, 1640, 1, 1, true, "闰正月 begins"},
        {1640, 2, 29, 1640, 1, 8, true, ""},
        {1640, 3, 1, 1640, 1, 9, true, ""},
        {1640, 3, 21, 1640, 1, 29, true, ""},
        {1640, 3, 22, 1640, 2, 1, false, "二月 begins"},
        // 顺治十六年 repeats the 3rd month.
        {1659, 2, 21, 1659, 2, 1, false, "二月 begins"},
        {1659, 3, 1, 1659, 2, 9, false, ""},
        {1659, 3, 23, 1659, 3, 1, false, "三月 begins"},
        {1659, 4, 21, 1659, 3, 1, true, "闰三月 begins"},
        {1659, 5, 21, 1659, 4, 1, false, "四月 begins"},
    };
    for (const LunarCase& c : cases)
        ExpectLunar(c);
}

// The ten days dropped in October 1582 still convert successfully but give lunar day -1, month 2
// and no leap flag.
TEST(LunarMonths, DroppedDaysOf1582HaveNoLunarDay)
{
    for (int d = 5; d <= 14; ++d) {
        SCOPED_TRACE(d);
        int ly = 0, lm = 0, ld = 0;
        // Starts true so the check below proves the call writes false.
        bool leap = true;
        ASSERT_TRUE(CivilToLunar(1582, 10, d, ly, lm, ld, leap));
        EXPECT_EQ(ly, 1582);
        EXPECT_EQ(lm, 2);
        EXPECT_EQ(ld, -1);
        EXPECT_FALSE(leap);
        EXPECT_EQ(GetLunarDayName(ld), "");
    }
}

// Each correction range is checked at the day before, its first day, its last day and the day
// after, so an off-by-one at either end shows.
TEST(LunarMonths, CorrectionsWhereTheSeriesMissesMidnight)
{
    const LunarCase cases[] = {
        // The series' own miss in 2018 (new moon just after midnight UTC+8).
        {2018, 11, 7, 2018, 9, 30, false, "2018 correction starts"},
        {2018, 11, 8, 2018, 10, 1, false, ""},
        {2018, 12, 6, 2018, 10, 29, false, "2018 correction ends"},
        {2018, 12, 7, 2018, 11, 1, false, ""},
        {1924, 3, 4, 1924, 1, 29, false, ""},
        {1924, 3, 5, 1924, 2, 1, false, "1924 correction starts"},
        {1924, 4, 3, 1924, 2, 30, false, "1924 correction ends"},
        {1924, 4, 4, 1924, 3, 1, false, ""},
        // No correction in 2025: the series alone gives the official months.
        {2025, 4, 6, 2025, 3, 9, false, ""},
        {2025, 4, 7, 2025, 3, 10, false, "三月初十 exists"},
        {2025, 4, 27, 2025, 3, 30, false, ""},
        {2025, 4, 28, 2025, 4, 1, false, "official 四月初一"},
        {2025, 5, 26, 2025, 4, 29, false, ""},
        {2025, 5, 27, 2025, 5, 1, false, ""},
        // Beijing local mean time before 1929: the calendar of the time is a day earlier.
        {1914, 11, 16, 1914, 9, 29, false, "day before the 1914 range"},
        {1914, 11, 17, 1914, 10, 1, false, "1914 range starts"},
        {1914, 12, 16, 1914, 10, 30, false, "1914 range ends"},
        {1914, 12, 17, 1914, 11, 1, false, "day after"},
        {1916, 2, 2, 1915, 12, 29, false, "day before the 1916 range"},
        {1916, 2, 3, 1916, 1, 1, false, "春节 1916"},
        {1916, 3, 3, 1916, 1, 30, false, "1916 range ends"},
        {1916, 3, 4, 1916, 2, 1, false, "day after"},
        {1920, 11, 9, 1920, 9, 29, false, "day before the 1920 range"},
        {1920, 11, 10, 1920, 10, 1, false, "1920 range starts"},
        {1920, 12, 9, 1920, 10, 30, false, "1920 range ends"},
        {1920, 12, 10, 1920, 11, 1, false, "day after"},
        // Precise ephemerides put the 2057 new moon just after midnight UTC+8.
        {2057, 9, 27, 2057, 8, 29, false, "day before the 2057 range"},
        {2057, 9, 28, 2057, 8, 30, false, "2057 range starts"},
        {2057, 9, 29, 2057, 9, 1, false, ""},
        {2057, 10, 27, 2057, 9, 29, false, "2057 range ends"},
        {2057, 10, 28, 2057, 10, 1, false, "day after"},
    };
    for (const LunarCase& c : cases)
        ExpectLunar(c);
}

// Dates are those of the official Chinese calendar; only the listed years are checked.
TEST(LunarMonths, OfficialDatesOf1901To2100)
{
    // 春节 (lunar 1-1) of the official Chinese calendar.
    const struct {
        int y, m, d;
    } springFestivals[] = {
        {1901, 2, 19}, {1912, 2, 18}, {1949, 1, 29}, {1950, 2, 17}, {1960, 1, 28}, {1970, 2, 6},
        {1976, 1, 31}, {1977, 2, 18}, {1978, 2, 7},  {1979, 1, 28}, {1980, 2, 16}, {1981, 2, 5},
        {1982, 1, 25}, {1983, 2, 13}, {1984, 2, 2},  {1985, 2, 20}, {1986, 2, 9},  {1987, 1, 29},
        {1988, 2, 17}, {1989, 2, 6},  {1990, 1, 27}, {1991, 2, 15}, {1992, 2, 4},  {1993, 1, 23},
        {1994, 2, 10}, {1995, 1, 31}, {1996, 2, 19}, {1997, 2, 7},  {1998, 1, 28}, {1999, 2, 16},
        {2000, 2, 5},  {2001, 1, 24}, {2002, 2, 12}, {2003, 2, 1},  {2004, 1, 22}, {2005, 2, 9},
        {2006, 1, 29}, {2007, 2, 18}, {2008, 2, 7},  {2009, 1, 26}, {2010, 2, 14}, {2011, 2, 3},
        {2012, 1, 23}, {2013, 2, 10}, {2014, 1, 31}, {2015, 2, 19}, {2016, 2, 8},  {2017, 1, 28},
        {2018, 2, 16}, {2019, 2, 5},  {2020, 1, 25}, {2021, 2, 12}, {2022, 2, 1},  {2023, 1, 22},
        {2024, 2, 10}, {2025, 1, 29}, {2026, 2, 17}, {2027, 2, 6},  {2028, 1, 26}, {2029, 2, 13},
        {2030, 2, 3},
    };
    // Every listed date must be lunar 1-1 of the same numbered year and not in a leap month.
    for (const auto& f : springFestivals) {
        SCOPED_TRACE(std::to_string(f.y) + " 春节");
        int ly = 0, lm = 0, ld = 0;
        // Preset to true for the same reason as in the dropped-days test.
        bool leap = true;
        ASSERT_TRUE(CivilToLunar(f.y, f.m, f.d, ly, lm, ld, leap));
        EXPECT_EQ(ly, f.y);
        EXPECT_EQ(lm, 1);
        EXPECT_EQ(ld, 1);
        EXPECT_FALSE(leap);
    }
    // 中秋 (lunar 8-15).
    const struct {
        int y, m, d;
    } midAutumns[] = {
        {2015, 9, 27}, {2016, 9, 15}, {2017, 10, 4}, {2018, 9, 24}, {2019, 9, 13},
        {2020, 10, 1}, {2021, 9, 21}, {2022, 9, 10}, {2023, 9, 29}, {2024, 9, 17},
    };
    // These go through the single-fact functions only; since a leap month 8 would read -8, an
    // equality with 8 also rules out a leap month.
    for (const auto& f : midAutumns) {
        SCOPED_TRACE(std::to_string(f.y) + " 中秋");
        EXPECT_EQ(GetLunarMonth(f.y, f.m, f.d), 8);
        EXPECT_EQ(GetLunarDay(f.y, f.m, f.d), 15);
    }
}

// GetLeapMonth gives the repeated month, 0 for a year without one, and -1 outside -849..2100;
// GetLeapMonthTotal gives -1 outside that span as well.
TEST(LunarMonths, LeapMonthDigitsAndRunningTotals)
{
    const struct {
        int year, leapMonth;
    } leaps[] = {
        {1998, 5}, {2001, 4},  {2004, 2},  {2006, 7},     {2009, 5},     {2012, 4}, {2014, 9},
        {2017, 6}, {2020, 4},  {2023, 2},  {2025, 6},     {2028, 5},     {2031, 3}, {2033, 11},
        {0, 0},    {2000, 0},  {1525, 12}, {1524, 0},     {1640, 1},     {1659, 3}, {-849, 0},
        {2100, 0}, {-850, -1}, {2101, -1}, {INT_MIN, -1}, {INT_MAX, -1},
    };
    for (const auto& c : leaps)
        EXPECT_EQ(GetLeapMonth(c.year), c.leapMonth) << c.year;

    const struct {
        int year, total;
    } totals[] = {
        {-849, 0},    {1199, 752}, {1200, 753}, {1499, 863},   {1500, 863},
        {2100, 1084}, {-850, -1},  {2101, -1},  {INT_MIN, -1}, {INT_MAX, -1},
    };
    for (const auto& c : totals)
        EXPECT_EQ(GetLeapMonthTotal(c.year), c.total) << c.year;
    // Year 0 has no leap month, so its total equals that of year -1.
    EXPECT_EQ(GetLeapMonthTotal(0), GetLeapMonthTotal(-1));

    // The running count grows by one in each year with a leap month.
    for (int y = -848; y <= 2100; ++y) {
        // The loop starts at -848 so that y - 1 stays inside the table; for example 2033 repeats
        // month 11, so its total is one more than that of 2032.
        ASSERT_EQ(GetLeapMonthTotal(y) - GetLeapMonthTotal(y - 1), GetLeapMonth(y) > 0 ? 1 : 0)
            << y;
    }
}

// Refusal covers years outside -849..2100 and months outside 1..12, including the int extremes.
TEST(LunarMonths, YearsOutsideTheTableAndBadMonthsAreRefused)
{
    const struct {
        int y, m, d;
    } refused[] = {
        {2101, 1, 1}, {-850, 12, 31}, {INT_MIN, 1, 1},    {INT_MAX, 12, 31},
        {2000, 0, 1}, {2000, 13, 1},  {2000, INT_MIN, 1}, {2000, INT_MAX, 1},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(std::to_string(r.y) + "-" + std::to_string(r.m));
        // Outputs are preset to 7 and true so the checks show that a refused call writes none of
        // them.
        int ly = 7, lm = 7, ld = 7;
        bool leap = true;
        EXPECT_FALSE(CivilToLunar(r.y, r.m, r.d, ly, lm, ld, leap));
        EXPECT_EQ(ly, 7); // outputs untouched
        EXPECT_EQ(lm, 7);
        EXPECT_EQ(ld, 7);
        EXPECT_TRUE(leap);
        // The single-fact forms report refusal as lunar day -1 and month 0.
        EXPECT_EQ(GetLunarDay(r.y, r.m, r.d), -1);
        EXPECT_EQ(GetLunarMonth(r.y, r.m, r.d), 0);
    }
}

// Only the year and month are range-checked before conversion, so any day value must still give a
// month in 1..12 and a day of -1 or 1..30.
TEST(LunarMonths, UnvalidatedDaysStayDefined)
{
    // The day is not validated; far-off days find no new moon (lunar day -1,
    // left uncorrected even inside a correction's months) and a month number
    // still in 1..12.
    for (int y : {-849, 1582, 1924, 2018, 2100}) {
        for (int m : {1, 3, 4, 11, 12}) {
            for (int d : {INT_MIN, -1000, 0, 32, 1000, INT_MAX}) {
                SCOPED_TRACE(std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d));
                int ly = 0, lm = 0, ld = 0;
                bool leap = false;
                ASSERT_TRUE(CivilToLunar(y, m, d, ly, lm, ld, leap));
                EXPECT_TRUE(lm >= 1 && lm <= 12);
                EXPECT_TRUE(ld == -1 || (ld >= 1 && ld <= 30));
                // Days 0 and 32 can land on a real lunar day in the next or previous month, so
                // only the four far-off values must give -1.
                if (d == INT_MIN || d == INT_MAX || d == 1000 || d == -1000) {
                    EXPECT_EQ(ld, -1);
                }
            }
        }
    }
}

// Truncation keeps the sign of the input: -2.75 gives -0.75, where taking the floor would give
// 0.25.
TEST(LunarMonths, FracPartTruncatesTowardZero)
{
    EXPECT_EQ(FracPart(2.75L), 0.75L);
    EXPECT_EQ(FracPart(-2.75L), -0.75L);
    EXPECT_EQ(FracPart(3.0L), 0.0L);
}

} // namespace
} // namespace tarnel
