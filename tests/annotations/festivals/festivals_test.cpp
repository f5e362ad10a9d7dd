// Gregorian festivals, lunar festivals with New Year's Eve, and solar-term days.
#include "annotations/festivals.h"

#include "annotations/day_serial.h"
#include "calendar_engine/calendar_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace tarnel
{
namespace
{

std::string Holiday(int y, int m, int d)
{
    return HolidayText(d, EncodeDate(y, m, d));
}

struct LunarDate {
    bool ok = false;
    int year = 0, month = 0, day = 0;
    bool leap = false;
};

LunarDate Lunar(double date)
{
    LunarDate l;
    l.ok = GetLunarDate(date, l.year, l.month, l.day, l.leap);
    return l;
}

struct HolidayCase {
    int y, m, d;
    int weekday; // checked first, so that a wrong fixture cannot pass
    const char* text;
    const char* note;
};

// clang-format off
const HolidayCase kHolidayCases[] = {
    {2016,  5,  8, 1, "母亲节", "second Sunday of May on its first possible day"},
    {2021,  5,  9, 1, "母亲节", ""},
    {2022,  5,  8, 1, "母亲节", ""},
    {2016,  5,  1, 1, "劳动节", "a Sunday on 1 May is the first Sunday"},
    {2016,  5, 15, 1, "",       "third Sunday"},
    {2016,  5,  9, 2, "",       "Monday of the second week"},
    {2014,  6, 15, 1, "父亲节", "third Sunday of June on its first possible day"},
    {2015,  6, 21, 1, "父亲节", "... and on its last"},
    {2014,  6, 22, 1, "",       "fourth Sunday"},
    {2014,  6,  8, 1, "",       "second Sunday"},
    {2012, 11, 22, 5, "感恩节", "fourth Thursday of November on its first possible day"},
    {2018, 11, 22, 5, "感恩节", ""},
    {2012, 11, 29, 5, "",       "fifth Thursday"},
    {2018, 11, 15, 5, "",       "third Thursday"},
    {2018, 11,  8, 5, "记者日", "a Thursday on 8 November is still 记者日"},
    {2017, 11,  8, 4, "记者日", ""},
    {2023, 10,  6, 6, "老人节", ""},
    {2024,  1,  1, 2, "元旦节", ""},
    {2024,  2, 14, 4, "情人节", ""},
    {2024,  3,  8, 6, "妇女节", ""},
    {2024,  4,  1, 2, "愚人节", ""},
    {2024,  5,  4, 7, "青年节", ""},
    {2024,  6,  1, 7, "儿童节", ""},
    {2024,  7,  1, 2, "建党节", ""},
    {2024,  8,  1, 5, "建军节", ""},
    {2024,  9, 10, 3, "教师节", ""},
    {2024, 10,  1, 3, "国庆节", ""},
    {2024, 10, 31, 5, "万圣节", ""},
    {2024, 12, 25, 4, "圣诞节", ""},
    {2024, 12, 26, 5, "",       ""},
    {2024,  2, 29, 5, "",       ""},
};
// clang-format on

TEST(HolidayText, FixedDaysAndWeekdayRules)
{
    for (const HolidayCase& c : kHolidayCases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d << " " << c.note);
        ASSERT_EQ(DayOfWeek(EncodeDate(c.y, c.m, c.d)), c.weekday);
        EXPECT_EQ(Holiday(c.y, c.m, c.d), c.text);
    }
}

TEST(HolidayText, ADayOutsideTheMonthHasNoFestival)
{
    const double jan = EncodeDate(2024, 1, 15);
    EXPECT_EQ(HolidayText(0, jan), "");
    EXPECT_EQ(HolidayText(32, jan), "");
    EXPECT_EQ(HolidayText(-6, jan), "");
    EXPECT_EQ(HolidayText(1, jan), "元旦节"); // the day, not the date, picks the row
}

// Over two centuries every festival falls once a year, and each weekday rule
// lands on the n-th such weekday of its month (counted here by walking the
// month, not by the week-index formula).
TEST(HolidayText, EveryYearHasEachFestivalOnceOnTheRightWeekday)
{
    for (int y = 1900; y <= 2100; ++y) {
        std::map<std::string, int> seen;
        for (int m = 1; m <= 12; ++m) {
            int sundays = 0;
            int thursdays = 0;
            for (int d = 1; d <= GregorianDaysInMonth(y, m); ++d) {
                const int weekday = DayOfWeek(EncodeDate(y, m, d));
                sundays += weekday == 1;
                thursdays += weekday == 5;
                const std::string text = Holiday(y, m, d);
                if (text.empty())
                    continue;
                ++seen[text];
                if (text == "母亲节") {
                    EXPECT_TRUE(m == 5 && weekday == 1 && sundays == 2) << y;
                }
                if (text == "父亲节") {
                    EXPECT_TRUE(m == 6 && weekday == 1 && sundays == 3) << y;
                }
                if (text == "感恩节") {
                    EXPECT_TRUE(m == 11 && weekday == 5 && thursdays == 4) << y;
                }
            }
        }
        ASSERT_EQ(seen.size(), 18u) << y;
        for (const auto& [text, count] : seen)
            EXPECT_EQ(count, 1) << y << " " << text;
    }
}

TEST(CnHolidayText, FestivalsOfTheLunarMonthAndDay)
{
    struct Case {
        int month, day;
        const char* text;
    };
    // A date far from any new year, so that no 除夕 look-ahead can answer.
    const double midsummer = EncodeDate(2024, 7, 1);
    // clang-format off
    for (const Case c : {Case{1, 1, "春节"}, Case{1, 15, "元宵节"}, Case{5, 5, "端午节"},
                         Case{7, 7, "七夕节"}, Case{8, 15, "中秋节"}, Case{9, 9, "重阳节"},
                         Case{12, 8, "腊八节"}, Case{1, 5, ""}, Case{8, 8, ""}, Case{12, 15, ""},
                         Case{14, 7, ""}, Case{0, 0, ""}, Case{12, 29, ""}, Case{12, 30, ""}}) {
        // clang-format on
        SCOPED_TRACE(testing::Message() << c.month << "-" << c.day);
        EXPECT_EQ(CnHolidayText(c.month, c.day, midsummer), c.text);
    }
}

// The eve is the day before 正月初一, whatever the 12th month's length.
TEST(CnHolidayText, NewYearsEveAfterTwentyNineAndThirtyDayTwelfthMonths)
{
    std::vector<int> lengths;
    for (int y = 1901; y <= 2100; ++y) {
        // Find 正月初一 of lunar year y: late January to late February.
        double newYear = 0;
        for (double date = EncodeDate(y, 1, 15); date <= EncodeDate(y, 2, 25); date += 1) {
            const LunarDate l = Lunar(date);
            if (l.ok && l.month == 1 && l.day == 1 && !l.leap) {
                newYear = date;
                break;
            }
        }
        ASSERT_NE(newYear, 0) << y;
        const LunarDate eve = Lunar(newYear - 1);
        const LunarDate before = Lunar(newYear - 2);
        ASSERT_EQ(eve.month, 12) << y;
        SCOPED_TRACE(testing::Message() << y << ": 12th month of " << eve.day << " days");
        EXPECT_EQ(CnHolidayText(eve.month, eve.day, newYear - 1), "除夕");
        EXPECT_EQ(CnHolidayText(before.month, before.day, newYear - 2), "");
        EXPECT_EQ(CnHolidayText(1, 1, newYear), "春节");
        lengths.push_back(eve.day);
    }
    // Both month lengths occur, so both paths were taken.
    EXPECT_NE(std::count(lengths.begin(), lengths.end(), 29), 0);
    EXPECT_NE(std::count(lengths.begin(), lengths.end(), 30), 0);
}

// In a year with a leap 12th month, the eve is the last day of the leap
// month, and the last day of the ordinary 12th month is no eve.
TEST(CnHolidayText, NewYearsEveAfterALeapTwelfthMonth)
{
    int eves = 0;
    for (int y = -849; y <= 2100; ++y) {
        if (GetLeapMonth(y) != 12)
            continue;
        for (double date = EncodeDate(y, 12, 1); date <= EncodeDate(y + 1, 3, 31); date += 1) {
            const LunarDate today = Lunar(date);
            const LunarDate tomorrow = Lunar(date + 1);
            if (!today.ok || today.month != 12 || today.day == 8) // 8: 腊八节
                continue;
            SCOPED_TRACE(testing::Message() << "Y" << y << " serial " << date << " lunar 12-"
                                            << today.day << (today.leap ? " leap" : ""));
            const bool eve = tomorrow.ok && tomorrow.month == 1 && tomorrow.day == 1;
            EXPECT_EQ(CnHolidayText(today.month, today.day, date), eve ? "除夕" : "");
            if (eve && today.leap)
                ++eves;
        }
    }
    EXPECT_GT(eves, 0) << "no leap 12th month followed by 正月初一 was found";
}

// A lunar festival belongs to the ordinary month of its number: the same day
// of the leap month after it has none (端午节 2009, 七夕节 2006, 重阳节 2014),
// while the eve at the end of a leap 12th month stays 除夕 (tested above).
TEST(CnHolidayText, FestivalsBelongToTheOrdinaryMonthNotItsLeapMonth)
{
    struct Case {
        int y, m, d;
        int lunarMonth, lunarDay;
        bool leap;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {2009, 5, 28, 5, 5, false, "端午节"}, {2009, 6, 27, 5, 5, true, ""},
        {2006, 7, 31, 7, 7, false, "七夕节"}, {2006, 8, 30, 7, 7, true, ""},
        {2014, 10, 2, 9, 9, false, "重阳节"}, {2014, 11, 1, 9, 9, true, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        const double date = EncodeDate(c.y, c.m, c.d);
        const LunarDate l = Lunar(date);
        ASSERT_TRUE(l.ok);
        ASSERT_EQ(l.month, c.lunarMonth); // the fixture is the calendar's
        ASSERT_EQ(l.day, c.lunarDay);
        ASSERT_EQ(l.leap, c.leap);
        EXPECT_EQ(CnHolidayText(l.month, l.day, date, l.leap), c.text);
    }
}

TEST(SolarTermText, TermDaysOfKnownYears)
{
    struct Case {
        int y, m, d;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {2000,  1,  6, "小寒"}, {2000,  1,  5, ""}, {2000,  1,  7, ""},
        {2000,  2,  4, "立春"}, {2000,  7,  7, "小暑"}, {2000, 12, 21, "冬至"},
        {2000, 12, 22, ""},     {2024,  8,  7, "立秋"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        EXPECT_EQ(SolarTermText(EncodeDate(c.y, c.m, c.d)), c.text);
    }
}

// The terms of 1901-2100 whose official day (Beijing time, as the
// observatories' tables print it) differs from the formula's: each is named on
// its official day and on neither day beside it, and reports a time within a
// minute of the official clock reading (the sun's moment, rounded).
TEST(SolarTermText, OfficialDaysWhereTheFormulaMissesMidnight)
{
    struct Case {
        int year, index, month, day, hour, minute;
        const char* name;
    };
    // clang-format off
    const Case cases[] = {
        {1911,  8,  5,  7,  0,  0, "立夏"},
        {1912, 18, 10,  9,  0,  6, "寒露"},
        {1923,  3,  2, 19, 23, 59, "雨水"},
        {1927, 16,  9,  9,  0,  5, "白露"},
        {1928, 11,  6, 22,  0,  6, "夏至"},
        {1979,  1,  1, 20, 23, 59, "大寒"},
        {2016, 12,  7,  7,  0,  3, "小暑"},
        {2020, 22, 12,  7,  0,  9, "大雪"},
        {2037, 17,  9, 23,  0, 13, "秋分"},
        {2040, 18, 10,  8,  0,  5, "寒露"},
        {2042, 13,  7, 23,  0,  6, "大暑"},
        {2051,  5,  3, 20, 23, 59, "春分"},
        {2059,  3,  2, 19,  0,  5, "雨水"},
        {2083,  2,  2,  3, 23, 58, "立春"},
        {2084,  5,  3, 19, 23, 59, "春分"},
        {2085,  0,  1,  4, 23, 56, "小寒"},
        {2097,  8,  5,  5,  0,  8, "立夏"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " " << c.name);
        int month = 0, day = 0, hour = 0, minute = 0;
        ASSERT_TRUE(GetSolarTermDate(c.year, c.index, month, day, hour, minute));
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
        EXPECT_LE(std::abs(60 * hour + minute - (60 * c.hour + c.minute)), 1);
        const double date = EncodeDate(c.year, c.month, c.day);
        EXPECT_EQ(SolarTermText(date - 1), "");
        EXPECT_EQ(SolarTermText(date), c.name);
        EXPECT_EQ(SolarTermText(date + 1), "");
    }
}

// Every year has its 24 term days in order, from 小寒 to 冬至, two per month.
TEST(SolarTermText, EveryYearNamesTwentyFourTermsInOrder)
{
    const std::vector<std::string> order = {"小寒", "大寒", "立春", "雨水", "惊蛰", "春分",
                                            "清明", "谷雨", "立夏", "小满", "芒种", "夏至",
                                            "小暑", "大暑", "立秋", "处暑", "白露", "秋分",
                                            "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};
    for (int y = 1900; y <= 2100; ++y) {
        std::vector<std::string> seen;
        for (double date = EncodeDate(y, 1, 1); date < EncodeDate(y + 1, 1, 1); date += 1) {
            std::string text = SolarTermText(date);
            if (!text.empty())
                seen.push_back(std::move(text));
        }
        ASSERT_EQ(seen, order) << y;
    }
}

// A term that the engine places outside its own month is not named: in the
// year 1000 小寒 falls on 31 December 999.
TEST(SolarTermText, ATermOutsideItsMonthIsNotNamed)
{
    for (int d = 1; d <= 31; ++d)
        EXPECT_NE(SolarTermText(EncodeDate(1000, 1, d)), "小寒") << d;
    for (int d = 1; d <= 31; ++d)
        EXPECT_NE(SolarTermText(EncodeDate(999, 12, d)), "小寒") << d;
}

TEST(GetLunarDate, PassesTheConversionThroughAndRefusesWhatItRefuses)
{
    const LunarDate eve = Lunar(EncodeDate(2000, 2, 4));
    EXPECT_TRUE(eve.ok);
    EXPECT_EQ(eve.year, 1999);
    EXPECT_EQ(eve.month, 12);
    EXPECT_EQ(eve.day, 29);
    EXPECT_FALSE(eve.leap);
    const LunarDate leap = Lunar(EncodeDate(2020, 5, 23) + 0.75);
    EXPECT_TRUE(leap.ok);
    EXPECT_EQ(leap.month, 4);
    EXPECT_EQ(leap.day, 1);
    EXPECT_TRUE(leap.leap);

    int y = 7, m = 7, d = 7;
    bool l = true;
    EXPECT_FALSE(GetLunarDate(EncodeDate(2101, 1, 1), y, m, d, l));
    EXPECT_FALSE(GetLunarDate(EncodeDate(-850, 12, 31), y, m, d, l));
    EXPECT_FALSE(GetLunarDate(std::numeric_limits<double>::quiet_NaN(), y, m, d, l));
    EXPECT_EQ(y + m + d, 21);
    EXPECT_TRUE(l);
}

} // namespace
} // namespace tarnel
