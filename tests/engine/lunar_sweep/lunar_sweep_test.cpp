// Lunar dates as a whole rather than one by one: from 1583 to 2100 every day
// continues the day before, months have 29 or 30 days and lunar years 12 or
// 13 months, and threads that fill the engine's per-year cache of new moons
// together get the same answers as one thread alone.
#include "calendar_engine/calendar_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <thread>
#include <vector>

namespace tarnel
{
namespace
{

struct Lunar {
    int year = 0, month = 0, day = 0;
    bool leap = false;
    friend bool operator==(const Lunar&, const Lunar&) = default;
};

std::ostream& operator<<(std::ostream& out, const Lunar& l)
{
    return out << l.year << '/' << (l.leap ? "leap " : "") << l.month << '/' << l.day;
}

Lunar ToLunar(int y, int m, int d)
{
    Lunar l;
    EXPECT_TRUE(CivilToLunar(y, m, d, l.year, l.month, l.day, l.leap)) << y << '-' << m << '-' << d;
    return l;
}

// True when `next` is the lunar date of the day after `previous`: the next day
// of the same month, or day 1 of the next month after a 29th or 30th day. The
// next month is the leap month of the same number (as the leap-month table
// gives it for that lunar year), or the following number, turning the lunar
// year at month 1.
bool Follows(const Lunar& previous, const Lunar& next)
{
    if (next.day < 1 || next.day > 30)
        return false;
    if (next.day == previous.day + 1)
        return next.year == previous.year && next.month == previous.month &&
               next.leap == previous.leap;
    if (next.day != 1 || (previous.day != 29 && previous.day != 30))
        return false;
    if (next.leap)
        return !previous.leap && next.month == previous.month && next.year == previous.year &&
               GetLeapMonth(next.year) == next.month;
    return next.month == previous.month % 12 + 1 &&
           next.year == (next.month == 1 ? previous.year + 1 : previous.year);
}

using Date = std::array<int, 3>;

Date NextDay(const Date& date)
{
    auto [y, m, d] = date;
    if (++d > DaysInMonth(y, m)) {
        d = 1;
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return {y, m, d};
}

Date PreviousDay(const Date& date)
{
    auto [y, m, d] = date;
    if (--d < 1) {
        if (--m < 1) {
            m = 12;
            --y;
        }
        d = DaysInMonth(y, m);
    }
    return {y, m, d};
}

// Runs first, while the engine has not yet worked out any year's new moons:
// four threads race to fill the same years in different orders, and every one
// of them gets the answers that one thread gets afterwards from the full cache.
TEST(LunarSweep, ThreadsFillingTheColdYearCacheTogetherAgree)
{
    std::vector<Date> dates;
    std::mt19937 random(2057);
    for (int i = 0; i < 4000; ++i) {
        const int y = std::uniform_int_distribution<int>(-849, 2100)(random);
        const int m = std::uniform_int_distribution<int>(1, 12)(random);
        const int d = std::uniform_int_distribution<int>(1, DaysInMonth(y, m))(random);
        dates.push_back({y, m, d});
    }
    std::vector<std::vector<Lunar>> results(4, std::vector<Lunar>(dates.size()));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t k = 0; k < dates.size(); ++k) {
                // Thread t walks the list from its own starting point.
                const std::size_t i = (k + t * dates.size() / 4) % dates.size();
                Lunar& r = results[t][i];
                (void)CivilToLunar(dates[i][0], dates[i][1], dates[i][2], r.year, r.month, r.day,
                                   r.leap);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < dates.size(); ++i) {
        const auto [y, m, d] = dates[i];
        const Lunar expected = ToLunar(y, m, d);
        for (const auto& result : results)
            ASSERT_EQ(result[i], expected) << y << '-' << m << '-' << d;
    }
}

// From the Gregorian reform to the end of the range each day continues the day
// before: no lunar month changes its number or leap flag between its first and
// last day, leap 1st months (1640) included.
TEST(LunarSweep, EveryDayFrom1583To2100FollowsTheDayBefore)
{
    // Walked backwards, so that the engine's year cache fills in the opposite
    // order to the forward walks of the other tests.
    std::vector<Date> breaks;
    Date date{2100, 12, 31};
    Lunar later = ToLunar(2100, 12, 31);
    long days = 0;
    while (date != Date{1583, 1, 1}) {
        const Date before = PreviousDay(date);
        const Lunar earlier = ToLunar(before[0], before[1], before[2]);
        if (!Follows(earlier, later)) {
            breaks.push_back(date);
            ASSERT_LE(breaks.size(), 10u) << "too many breaks; last " << earlier << " -> " << later;
        }
        date = before;
        later = earlier;
        ++days;
    }
    EXPECT_EQ(days, 189'195); // steps from 1 January 1583 to 31 December 2100
    EXPECT_EQ(breaks, std::vector<Date>{});
}

// The month count keeps the winter solstice in the 11th month, the rule every
// calendar of these centuries was built on (Yuan 授时历, Ming 大统历, Qing
// 时宪历 and after).
TEST(LunarSweep, TheWinterSolsticeFallsInThe11thMonthFrom1200To2100)
{
    std::vector<int> outside;
    for (int year = 1200; year <= 2100; ++year) {
        int month = 0, day = 0, hour = 0, minute = 0;
        ASSERT_TRUE(GetSolarTermDate(year, 23, month, day, hour, minute)) << year;
        const Lunar l = ToLunar(year, month, day);
        if (l.month != 11)
            outside.push_back(year);
    }
    EXPECT_EQ(outside, std::vector<int>{});
}

// Over 1901-2100, where the lunar dates agree with the official calendar:
// between two new moons lie 29 or 30 days, and between two lunar new years 12
// months, or 13 in a lunar year with a leap month.
TEST(LunarSweep, From1901To2100MonthsHave29Or30DaysAndYears12Or13Months)
{
    int monthStarts = 0;
    int yearStarts = 0;
    int daysInMonth = -1;  // unknown until the first day 1
    int monthsInYear = -1; // unknown until the first 正月初一
    int leapMonthsInYear = 0;
    int lunarYear = 0;
    for (Date date{1901, 1, 1}; date != Date{2101, 1, 1}; date = NextDay(date)) {
        const Lunar l = ToLunar(date[0], date[1], date[2]);
        SCOPED_TRACE(testing::Message() << date[0] << '-' << date[1] << '-' << date[2] << ' ' << l);
        if (l.day == 1) {
            if (daysInMonth >= 0) {
                ASSERT_TRUE(daysInMonth == 29 || daysInMonth == 30) << daysInMonth;
            }
            daysInMonth = 0;
            ++monthStarts;
            if (l.month == 1 && !l.leap) {
                if (monthsInYear >= 0) {
                    ASSERT_EQ(monthsInYear, 12 + leapMonthsInYear);
                    ASSERT_EQ(leapMonthsInYear, GetLeapMonth(lunarYear) > 0 ? 1 : 0) << lunarYear;
                }
                monthsInYear = 0;
                leapMonthsInYear = 0;
                lunarYear = l.year;
                ++yearStarts;
            }
            if (monthsInYear >= 0) {
                ++monthsInYear;
                leapMonthsInYear += l.leap ? 1 : 0;
            }
        }
        if (daysInMonth >= 0)
            ++daysInMonth;
    }
    // 200 years hold about 2,473.6 lunations and 200 lunar new years.
    EXPECT_GE(monthStarts, 2473);
    EXPECT_LE(monthStarts, 2474);
    EXPECT_EQ(yearStarts, 200);
}

} // namespace
} // namespace tarnel
