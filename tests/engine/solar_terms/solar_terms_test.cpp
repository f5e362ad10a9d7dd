// Solar-term moments and dates, the year cycle (from 立春) and the month
// cycle (from each 节).
#include "calendar_engine/calendar_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace tarnel
{
namespace
{

struct TermCase {
    int year, index, month, day, hour, minute;
    const char* note;
};

TEST(SolarTerms, TermDates)
{
    const TermCase cases[] = {
        {2101, 2, 2, 4, 8, 52, "立春 2101, the first year after the sun's moments"},
        {1900, 0, 1, 6, 2, 13, "小寒 1900, the last year before them"},
        {1900, 23, 12, 22, 14, 51, "冬至 1900"},
        {2104, 6, 4, 4, 23, 60, "清明 2104: 59.5 minutes or more is minute 60, no carry"},
        {2104, 14, 8, 7, 15, 60, "立秋 2104, minute 60 again"},
        {1000, 4, 2, 29, 3, 22, "Julian leap year: 惊蛰 on the last day of February"},
        {1000, 8, 4, 30, 15, 37, "立夏 on the last day of April"},
        {1582, 19, 10, 14, 3, 4, "霜降 1582: ordinary month lengths, a dropped day"},
        {1581, 0, 1, -5, 15, 31, "moment -4.3536: before 1 January, matches no date"},
    };
    for (const TermCase& c : cases) {
        SCOPED_TRACE(c.note);
        int month = -9, day = -9, hour = -9, minute = -9;
        ASSERT_TRUE(GetSolarTermDate(c.year, c.index, month, day, hour, minute));
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
        EXPECT_EQ(hour, c.hour);
        EXPECT_EQ(minute, c.minute);
    }
    // 小寒 of 1000 lies on 31 December 999: month 1, day 0.
    int month = -9, day = -9, hour = -9, minute = -9;
    ASSERT_TRUE(GetSolarTermDate(1000, 0, month, day, hour, minute));
    EXPECT_EQ(month, 1);
    EXPECT_EQ(day, 0);
}

TEST(SolarTerms, MomentsInExtendedPrecision)
{
    EXPECT_NEAR(static_cast<double>(GetSolarTermMoment(2101, 3)), 35.3697, 5e-5);
    EXPECT_NEAR(static_cast<double>(GetSolarTermMoment(1900, 1)), 6.0927, 5e-5);
    EXPECT_NEAR(static_cast<double>(GetSolarTermMoment(1581, 1)), -4.3536, 5e-5);
    // Term 25 of 2100 is the 小寒 of 2101, still the formula's.
    EXPECT_NEAR(static_cast<double>(GetSolarTermMoment(2100, 25)), 370.8887, 5e-5);
    // Consecutive terms are about 15.2 days apart.
    for (int n = 1; n < 25; ++n) {
        const long double step = GetSolarTermMoment(2000, n + 1) - GetSolarTermMoment(2000, n);
        EXPECT_GT(step, 14.7L) << n;
        EXPECT_LT(step, 15.8L) << n;
    }
}

TEST(SolarTerms, EveryTermOfTheGregorianYearsFallsInItsMonthInOrder)
{
    // In the Gregorian years term index i lies in month i / 2 + 1 (two terms
    // a month, 小寒 and 大寒 in January), on a real day of that month, with a
    // well-formed time, the two terms of a month in order.
    for (int year = 1583; year <= 2100; ++year) {
        int previousMonth = 0, previousDay = 0;
        for (int index = 0; index < 24; ++index) {
            int month = 0, day = 0, hour = 0, minute = 0;
            ASSERT_TRUE(GetSolarTermDate(year, index, month, day, hour, minute));
            ASSERT_EQ(month, index / 2 + 1) << year << ' ' << index;
            ASSERT_GE(day, 1) << year << ' ' << index;
            ASSERT_LE(day, DaysInMonth(year, month)) << year << ' ' << index;
            ASSERT_TRUE(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 60);
            if (month == previousMonth) {
                ASSERT_GT(day, previousDay) << year << ' ' << index;
            }
            previousMonth = month;
            previousDay = day;
        }
    }
}

TEST(SolarTerms, BadTermIndexIsRefusedWithZeroOutputs)
{
    for (int bad : {24, -1, INT_MIN, INT_MAX}) {
        int month = 7, day = 7, hour = 7, minute = 7;
        EXPECT_FALSE(GetSolarTermDate(2000, bad, month, day, hour, minute)) << bad;
        EXPECT_EQ(month, 0);
        EXPECT_EQ(day, 0);
        EXPECT_EQ(hour, 0);
        EXPECT_EQ(minute, 0);
    }
}

TEST(SolarTerms, EarlyYearsWhereTheWinterSolsticeLeavesTheYearMatchNoDate)
{
    // Before about -1203 the moment of 冬至 lies past 31 December: the term
    // stays in December with a day past 31, which no date matches.
    int month = 0, day = 0, hour = 0, minute = 0;
    ASSERT_TRUE(GetSolarTermDate(-1500, 23, month, day, hour, minute));
    EXPECT_EQ(month, 12);
    EXPECT_GT(day, 31);
    ASSERT_TRUE(GetSolarTermDate(-1000, 23, month, day, hour, minute));
    EXPECT_EQ(month, 12);
    EXPECT_LE(day, 31);
}

TEST(SolarTerms, ExtremeYearsNeitherOverflowNorInventDates)
{
    for (int year : {INT_MIN, INT_MIN + 1, -100000000, 100000000, INT_MAX - 1, INT_MAX}) {
        for (int index : {0, 2, 23}) {
            int month = 0, day = 0, hour = 0, minute = 0;
            if (GetSolarTermDate(year, index, month, day, hour, minute)) {
                EXPECT_TRUE(month >= 1 && month <= 12);
                EXPECT_TRUE(hour >= 0 && hour <= 23 && minute >= 0 && minute <= 60);
            } else {
                EXPECT_EQ(month, 0);
                EXPECT_EQ(day, 0);
            }
        }
        for (int m : {1, 2, 12}) {
            const int yc = GetYearCycle(year, m, 1);
            EXPECT_TRUE(yc >= 0 && yc < 60) << year;
            const int mc = GetMonthCycle(year, m, 1);
            EXPECT_TRUE(mc >= -1 && mc < 60) << year;
        }
        EXPECT_TRUE(std::isfinite(static_cast<double>(GetSolarTermMoment(year, 3))));
    }
    // A 立春 that INT_MIN would move to the year before has no 32-bit year.
    int solarYear = 5, solarMonth = 5;
    GetSolarMonth(INT_MIN, 1, 1, 0, solarYear, solarMonth);
    EXPECT_TRUE(solarMonth == 0 || solarYear == INT_MIN);
}

TEST(SolarTerms, YearCycleChangesOnTheDayOfStartOfSpring)
{
    EXPECT_EQ(GetYearCycle(2000, 2, 3), 15); // 己卯
    EXPECT_EQ(GetYearCycle(2000, 2, 4), 16); // 庚辰: 立春 at 20:40, the whole day counts
    EXPECT_EQ(GetYearCycle(2000, 1, 1), 15);
    EXPECT_EQ(GetYearCycle(2000, 12, 31), 16);
    EXPECT_EQ(GetYearCycle(2000, 13, 1), -1);
    EXPECT_EQ(GetYearCycle(2000, 0, 1), -1);
}

TEST(SolarTerms, MonthCycleChangesAtTheMomentOfEachMajorTerm)
{
    const struct {
        int y, m, d, cycle;
        const char* note;
    } cases[] = {
        {2000, 2, 4, 13, "丁丑: 00:00 precedes the 立春 moment"},
        {2000, 2, 5, 14, "戊寅, month 1 of 庚辰"},
        {2000, 1, 6, 12, "丙子: 00:00 precedes the 小寒 moment (09:01)"},
        {2000, 1, 7, 13, "丁丑"},
        {2000, 12, 7, 23, "丁亥"},
        {2000, 12, 8, 24, "戊子, after 大雪"},
        {2000, 13, 1, -1, "no month 13"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMonthCycle(c.y, c.m, c.d), c.cycle) << c.note;

    int solarYear = 0, solarMonth = 0;
    GetSolarMonth(2000, 2, 4, 20, solarYear, solarMonth); // 20:00, before 20:40
    EXPECT_EQ(solarYear, 1999);
    EXPECT_EQ(solarMonth, 12);
    GetSolarMonth(2000, 2, 4, 21, solarYear, solarMonth); // after the moment
    EXPECT_EQ(solarYear, 2000);
    EXPECT_EQ(solarMonth, 1);
    GetSolarMonth(2000, 12, 31, 0, solarYear, solarMonth);
    EXPECT_EQ(solarYear, 2000);
    EXPECT_EQ(solarMonth, 11);
}

// Before 立春 a date lies in the 11th solar month (子) until the 小寒 of its
// own January and in the 12th (丑) from it. The 小寒 of the January before
// falls up to a day earlier in the civil year, so measuring against it moved
// the turn a day early in 63 of the years 1901-2100.
TEST(SolarTerms, JanuaryMonthCycleTurnsAtTheMinorColdOfItsOwnJanuary)
{
    const struct {
        int y, m, d, cycle;
        const char* note;
    } cases[] = {
        // clang-format off
        {2024, 1, 5, 0, "甲子"},
        {2024, 1, 6, 0, "甲子: 小寒 at 04:49 that day, after 00:00"},
        {2024, 1, 7, 1, "乙丑"},
        {2025, 1, 5, 12, "丙子: 小寒 at 22:33"},
        {2025, 1, 6, 13, "丁丑"},
        {2000, 1, 6, 12, "丙子: the same under either year's 小寒"},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetMonthCycle(c.y, c.m, c.d), c.cycle)
            << c.y << '-' << c.m << '-' << c.d << ' ' << c.note;
}

// Where the official moment of a term lies on the other side of midnight from
// the formula's, the cycles follow the official day.
TEST(SolarTerms, OfficialDaysDecideTheCycles)
{
    // 立春 2083 minutes before midnight on 3 February: the whole day begins 癸卯, and
    // 00:00 of 4 February already lies in the 1st month (甲寅).
    EXPECT_EQ(GetYearCycle(2083, 2, 2), YearToCycle(2082));
    EXPECT_EQ(GetYearCycle(2083, 2, 3), YearToCycle(2083));
    EXPECT_EQ(GetMonthCycle(2083, 2, 4), 50);
    // 小暑 2016 minutes after midnight on 7 July: that 00:00 is still 甲午.
    EXPECT_EQ(GetMonthCycle(2016, 7, 7), 30);
    EXPECT_EQ(GetMonthCycle(2016, 7, 8), 31);
    // 小寒 2085 minutes before midnight on 4 January: 5 January is 丁丑. The same moment
    // closes 2084 as its term 25, counted from 0 January 2084 (a leap year).
    EXPECT_EQ(GetMonthCycle(2085, 1, 4), 12);
    EXPECT_EQ(GetMonthCycle(2085, 1, 5), 13);
    EXPECT_NEAR(static_cast<double>(GetSolarTermMoment(2084, 25) - 366),
                static_cast<double>(GetSolarTermMoment(2085, 1)), 1e-9);
    EXPECT_GT(GetSolarTermMoment(2085, 1), 5 - 10.0L / 1440);
    EXPECT_LT(GetSolarTermMoment(2085, 1), 5.0L);
    int solarYear = 0, solarMonth = 0;
    GetSolarMonth(2084, 12, 31, 23, solarYear, solarMonth);
    EXPECT_EQ(solarYear, 2084);
    EXPECT_EQ(solarMonth, 11);
}

// The day a term shows and the day its cycle turns agree in every year the
// official days cover: the year cycle changes on the day of 立春, and the
// month cycle (taken at 00:00) on the day after each 节, which falls after
// midnight of its own day.
TEST(SolarTerms, CyclesTurnOnTheDaysTheTermsShow)
{
    const auto shift = [](int y, int m, int d, int by) {
        d += by;
        if (d < 1) {
            m = m == 1 ? 12 : m - 1;
            y -= m == 12 ? 1 : 0;
            d = DaysInMonth(y, m);
        } else if (d > DaysInMonth(y, m)) {
            d = 1;
            m = m == 12 ? 1 : m + 1;
            y += m == 1 ? 1 : 0;
        }
        return std::array<int, 3>{y, m, d};
    };
    for (int year = 1901; year <= 2100; ++year) {
        for (int index = 0; index < 24; index += 2) { // 小寒, 立春, 惊蛰, ..., 大雪
            int month = 0, day = 0, hour = 0, minute = 0;
            ASSERT_TRUE(GetSolarTermDate(year, index, month, day, hour, minute));
            SCOPED_TRACE(testing::Message() << year << '-' << month << '-' << day);
            const auto [py, pm, pd] = shift(year, month, day, -1);
            const auto [ny, nm, nd] = shift(year, month, day, +1);
            const int cycle = GetMonthCycle(year, month, day);
            ASSERT_EQ(GetMonthCycle(py, pm, pd), cycle);
            ASSERT_EQ(GetMonthCycle(ny, nm, nd), (cycle + 1) % 60);
            if (index == 2) {
                ASSERT_EQ(GetYearCycle(py, pm, pd), YearToCycle(year - 1));
                ASSERT_EQ(GetYearCycle(year, month, day), YearToCycle(year));
            }
        }
    }
}

TEST(SolarTerms, CyclesDoNotDependOnTheOrderOfCalls)
{
    // The cycles remember a few years' term moments per thread. Asked in date
    // order on one thread and, on a fresh thread, in an order that keeps
    // evicting years (years eight apart share a slot), every answer is the same.
    std::vector<std::array<int, 3>> dates;
    for (int y = 1990; y <= 2030; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d : {1, 4, 5, 6, 7, 8, 20, 21, 22, 23})
                dates.push_back({y, m, d});
    std::vector<std::pair<int, int>> inOrder;
    for (const auto& [y, m, d] : dates)
        inOrder.emplace_back(GetYearCycle(y, m, d), GetMonthCycle(y, m, d));

    std::vector<std::size_t> order(dates.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(1914));
    std::vector<std::pair<int, int>> shuffled(dates.size());
    std::thread([&] {
        for (std::size_t i : order) {
            const auto& [y, m, d] = dates[i];
            const auto& [oy, om, od] = dates[(i + 97) % dates.size()];
            (void)GetMonthCycle(oy - 8, om, od); // a colliding year in between
            shuffled[i] = {GetYearCycle(y, m, d), GetMonthCycle(y, m, d)};
        }
    }).join();
    EXPECT_EQ(shuffled, inOrder);
}

TEST(SolarTerms, MonthCyclesRunThroughTheSixtyInOrder)
{
    // Sixty solar months make five years: from one month to the next the
    // cycle index steps by one, whatever the year.
    int previous = GetMonthCycle(1899, 12, 31);
    int changes = 0;
    for (int y = 1900; y <= 2100; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= DaysInMonth(y, m); ++d) {
                const int cycle = GetMonthCycle(y, m, d);
                if (cycle != previous) {
                    ASSERT_EQ(cycle, (previous + 1) % 60) << y << '-' << m << '-' << d;
                    ++changes;
                }
                previous = cycle;
            }
        }
    }
    EXPECT_EQ(changes, 201 * 12);
}

} // namespace
} // namespace tarnel
