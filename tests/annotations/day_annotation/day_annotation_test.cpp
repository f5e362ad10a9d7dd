// The day record: every text of one date, whatever dates it was given before.
#include "annotations/day_annotation.h"

#include "annotations/day_serial.h"
#include "calendar_engine/calendar_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace tarnel
{
namespace
{

// Every field of a record, named, so that a mismatch says which one.
std::vector<std::pair<std::string, std::string>> Fields(const DayAnnotation& c)
{
    return {
        {"LunarYear", std::to_string(c.LunarYear)},
        {"LunarMonth", std::to_string(c.LunarMonth)},
        {"LunarYearText", c.LunarYearText},
        {"YearStemBranch", c.YearStemBranch},
        {"LunarYearStemBranch", c.LunarYearStemBranch},
        {"MonthStemBranch", c.MonthStemBranch},
        {"DayStemBranch", c.DayStemBranch},
        {"Animal", c.Animal},
        {"LunarMonthName", c.LunarMonthName},
        {"LunarDayName", c.LunarDayName},
        {"Constellation", c.Constellation},
        {"Holiday", c.Festival},
        {"CnHoliday", c.LunarFestival},
        {"SolarTerm", c.SolarTerm},
        {"EraText", c.EraText},
    };
}

DayAnnotation Fresh(double date)
{
    DayAnnotation c;
    c.SetDate(date);
    return c;
}

TEST(DayAnnotation, ANewRecordIsEmpty)
{
    const DayAnnotation c;
    EXPECT_EQ(c.Date, CivilDate{});
    for (const auto& [name, value] : Fields(c))
        EXPECT_EQ(value, name == "LunarYear" || name == "LunarMonth" ? "0" : "") << name;
}

struct RecordCase {
    int y, m, d;
    const char* lunarYearText;
    int lunarMonth;
    const char* yearStemBranch;
    const char* monthStemBranch;
    const char* dayStemBranch;
    const char* animal;
    const char* lunarMonthName;
    const char* lunarDayName;
    const char* constellation;
    const char* holiday;
    const char* cnHoliday;
    const char* solarTerm;
    const char* eraText;
    const char* note;
};

// Lunar dates: 2000-01-01 is 1999-11-25, 2000-02-04 is 1999-12-29 and
// 2000-02-05 is 2000-01-01; 立春 2000 falls on 4 February (20:35), so the
// sexagenary year 庚辰 starts there while the solar month 戊寅 starts the next
// day at 00:00. Day cycle of 2000-01-01: 54 (戊午), counted on from there.
// clang-format off
const RecordCase kRecordCases[] = {
    {2000, 1, 1, "1999", 11, "己卯", "丙子", "戊午", "兔", "冬月", "廿五", "摩羯", "元旦节", "",     "",     "", "lunar 11th month"},
    {2000, 2, 4, "1999", 12, "庚辰", "丁丑", "壬辰", "兔", "腊月", "廿九", "宝瓶", "",       "除夕", "立春", "", "立春 and the eve on one day"},
    {2000, 2, 5, "2000",  1, "庚辰", "戊寅", "癸巳", "龙", "正月", "初一", "宝瓶", "",       "春节", "",     "", ""},
    {2020, 5, 23, "2020", 4, "庚子", "辛巳", "丙寅", "鼠", "闰四", "初一", "双子", "",       "",     "",     "", "leap 4th month"},
    {2020, 4, 23, "2020", 4, "庚子", "庚辰", "丙申", "鼠", "四月", "初一", "金牛", "",       "",     "",     "", "ordinary 4th month"},
};
// clang-format on

TEST(DayAnnotation, TextsOfKnownDates)
{
    for (const RecordCase& c : kRecordCases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d << " " << c.note);
        const double date = EncodeDate(c.y, c.m, c.d) + 0.5;
        const DayAnnotation r = Fresh(date);
        EXPECT_EQ(r.Date, DecodeDate(date));
        EXPECT_EQ(std::to_string(r.LunarYear), c.lunarYearText);
        EXPECT_EQ(r.LunarMonth, c.lunarMonth);
        EXPECT_EQ(r.LunarYearText, c.lunarYearText);
        EXPECT_EQ(r.YearStemBranch, c.yearStemBranch);
        EXPECT_EQ(r.MonthStemBranch, c.monthStemBranch);
        EXPECT_EQ(r.DayStemBranch, c.dayStemBranch);
        EXPECT_EQ(r.Animal, c.animal);
        EXPECT_EQ(r.LunarMonthName, c.lunarMonthName);
        EXPECT_EQ(r.LunarDayName, c.lunarDayName);
        EXPECT_EQ(r.Constellation, c.constellation);
        EXPECT_EQ(r.Festival, c.holiday);
        EXPECT_EQ(r.LunarFestival, c.cnHoliday);
        EXPECT_EQ(r.SolarTerm, c.solarTerm);
        EXPECT_EQ(r.EraText, c.eraText);
    }
}

TEST(DayAnnotation, LeapMonthTextsOfEveryMonthNumber)
{
    struct Case {
        int y, m, d;
        const char* name;
    };
    // 2033 has a leap 11th month from 22 December; 1524 a leap 12th month
    // from 23 January 1525 (engine dates before 1582 are Julian).
    for (const Case c :
         {Case{2033, 12, 22, "闰冬"}, Case{2034, 1, 20, "腊月"}, Case{1525, 1, 23, "闰腊"},
          Case{1525, 1, 22, "腊月"}, Case{2023, 3, 22, "闰二"}, Case{2000, 2, 5, "正月"}}) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        EXPECT_EQ(Fresh(EncodeDate(c.y, c.m, c.d)).LunarMonthName, c.name);
    }
}

// One date can carry a Gregorian festival, a lunar festival and a solar term
// at once; the record holds each of them (which one a day cell shows is the
// month view's choice).
TEST(DayAnnotation, HoldsEveryKindOfFestivalOfOneDate)
{
    const DayAnnotation midAutumn = Fresh(EncodeDate(2020, 10, 1));
    EXPECT_EQ(midAutumn.LunarMonthName, "八月");
    EXPECT_EQ(midAutumn.LunarDayName, "十五");
    EXPECT_EQ(midAutumn.Festival, "国庆节");
    EXPECT_EQ(midAutumn.LunarFestival, "中秋节");

    const DayAnnotation eve = Fresh(EncodeDate(2000, 2, 4));
    EXPECT_EQ(eve.LunarFestival, "除夕");
    EXPECT_EQ(eve.SolarTerm, "立春");
}

// 端午节 belongs to 5-5 of the ordinary 5th month of 2009, not to 5-5 of the
// leap 5th month after it.
TEST(DayAnnotation, ALeapMonthDoesNotRepeatTheFestivalsOfItsNumber)
{
    std::vector<std::string> fifthDays;
    for (double date = EncodeDate(2009, 5, 1); date <= EncodeDate(2009, 7, 31); date += 1) {
        const DayAnnotation r = Fresh(date);
        if (r.LunarMonth == 5 && r.LunarDayName == "初五")
            fifthDays.push_back(r.LunarMonthName + ":" + r.LunarFestival);
    }
    EXPECT_EQ(fifthDays, (std::vector<std::string>{"五月:端午节", "闰五:"}));
}

// A month named in a sentence keeps its 月 when it is a leap month.
TEST(DayAnnotation, LunarMonthInWords)
{
    EXPECT_EQ(LunarMonthInWords(1, false), "正月");
    EXPECT_EQ(LunarMonthInWords(6, true), "闰六月");
    EXPECT_EQ(LunarMonthInWords(11, false), "冬月");
    EXPECT_EQ(LunarMonthInWords(12, true), "闰腊月");
    EXPECT_EQ(LunarMonthInWords(0, false), "");
    EXPECT_EQ(LunarMonthInWords(13, true), "");
}

// The era text names the Gregorian year of the date, so it ends on 1 January
// 1949 even though the lunar year goes on.
TEST(DayAnnotation, EraTextFollowsTheGregorianYear)
{
    DayAnnotation r;
    r.SetDate(EncodeDate(1948, 12, 31));
    EXPECT_EQ(r.EraText, "[近、现代]中华民国  民国37年");
    const int lunarYear = r.LunarYear;
    r.SetDate(EncodeDate(1949, 1, 1));
    EXPECT_EQ(r.LunarYear, lunarYear);
    EXPECT_EQ(r.EraText, "");
    r.SetDate(EncodeDate(1948, 1, 1));
    EXPECT_EQ(r.EraText, "[近、现代]中华民国  民国37年");
    r.SetDate(EncodeDate(1947, 12, 31)); // same lunar month as 1 January 1948
    EXPECT_EQ(r.EraText, "[近、现代]中华民国  民国36年");
    EXPECT_EQ(Fresh(EncodeDate(1644, 6, 1)).EraText, "[清]世祖 爱新觉罗福临 顺治元年");
}

// Within one lunar month only the day's texts change, except where the date
// itself crosses a solar boundary: 4 February 2000 is 立春 inside 腊月.
TEST(DayAnnotation, DaysOfOneLunarMonthShareTheGroupTexts)
{
    DayAnnotation r;
    r.SetDate(EncodeDate(2000, 1, 10));
    const auto first = Fields(r);
    r.SetDate(EncodeDate(2000, 1, 12));
    const auto second = Fields(r);
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::string& name = first[i].first;
        const bool dayText = name == "DayStemBranch" || name == "LunarDayName";
        if (dayText)
            EXPECT_NE(first[i].second, second[i].second) << name;
        else
            EXPECT_EQ(first[i].second, second[i].second) << name;
    }
    r.SetDate(EncodeDate(2000, 2, 3));
    EXPECT_EQ(r.YearStemBranch, "己卯");
    r.SetDate(EncodeDate(2000, 2, 4));
    EXPECT_EQ(r.YearStemBranch, "庚辰");
    // The lunar year keeps its name and animal until 春节.
    EXPECT_EQ(r.LunarYearText, "1999");
    EXPECT_EQ(r.LunarYearStemBranch, "己卯");
    EXPECT_EQ(r.Animal, "兔");
    r.SetDate(EncodeDate(2000, 2, 5));
    EXPECT_EQ(r.LunarYearStemBranch, "庚辰");
    EXPECT_EQ(r.Animal, "龙");
}

// The first day of a leap month right after a day of the ordinary month of
// the same number.
TEST(DayAnnotation, TheFirstDayOfALeapMonthIsNamedAfterTheOrdinaryMonth)
{
    DayAnnotation r;
    r.SetDate(EncodeDate(2020, 5, 22));
    EXPECT_EQ(r.LunarMonthName, "四月");
    EXPECT_EQ(r.LunarDayName, "三十");
    r.SetDate(EncodeDate(2020, 5, 23));
    EXPECT_EQ(r.LunarMonthName, "闰四");
    EXPECT_EQ(r.LunarDayName, "初一");
    r.SetDate(EncodeDate(2020, 5, 22));
    EXPECT_EQ(r.LunarMonthName, "四月");
}

// Early dates of the year 1 belong to lunar year 0, which a new record's key
// also holds: the texts are computed all the same.
TEST(DayAnnotation, LunarYearZeroIsAYearLikeAnyOther)
{
    const DayAnnotation r = Fresh(EncodeDate(1, 1, 1));
    EXPECT_EQ(r.LunarYear, 0);
    EXPECT_EQ(r.LunarYearText, "0");
    EXPECT_EQ(r.Animal, GetAnimalName(GetAnimal(0)));
    EXPECT_EQ(r.LunarMonthName, "冬月");
    EXPECT_EQ(r.LunarDayName, "十九");
    EXPECT_FALSE(r.YearStemBranch.empty());
    EXPECT_EQ(r.EraText, "[西汉]平帝 刘衍 元始元年");
}

// A date that cannot be converted changes Date and nothing else.
TEST(DayAnnotation, ADateThatCannotBeConvertedKeepsEveryText)
{
    const double kRefused[] = {EncodeDate(2101, 1, 1), EncodeDate(-850, 12, 31),
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(), 1e300};
    DayAnnotation r;
    r.SetDate(EncodeDate(2100, 12, 31));
    const auto before = Fields(r);
    ASSERT_EQ(r.LunarYearText, "2100");
    for (const double date : kRefused) {
        SCOPED_TRACE(date);
        r.SetDate(date);
        EXPECT_EQ(r.Date, DecodeDate(date));
        EXPECT_EQ(Fields(r), before);

        DayAnnotation empty;
        empty.SetDate(date);
        EXPECT_EQ(Fields(empty), Fields(DayAnnotation()));
    }
    // ... and the next good date is described in full.
    r.SetDate(EncodeDate(2000, 2, 5));
    EXPECT_EQ(Fields(r), Fields(Fresh(EncodeDate(2000, 2, 5))));
}

// Caching never changes a result: a record that has seen other dates first
// (a random date, or a date near the target, so that groups are both reused
// and replaced) agrees field for field with a new record.
TEST(DayAnnotation, AUsedRecordAgreesWithAFreshOneInAnyCallOrder)
{
    std::mt19937 random(20240210);
    const double lo = EncodeDate(-849, 2, 1);
    const double hi = EncodeDate(2100, 12, 31);
    std::uniform_real_distribution<double> anyDate(lo, hi);
    std::uniform_int_distribution<int> nearby(-70, 70);
    std::bernoulli_distribution nearTarget(0.5);
    DayAnnotation used;
    for (int i = 0; i < 4000; ++i) {
        const double target = std::floor(anyDate(random));
        const double before =
            nearTarget(random) ? target + nearby(random) : std::floor(anyDate(random));
        used.SetDate(before);
        used.SetDate(target);
        SCOPED_TRACE(testing::Message() << "serial " << before << " then " << target);
        ASSERT_EQ(Fields(used), Fields(Fresh(target)));
    }
}

// A month in the month view's order: the selected day, then days 1..n, each
// compared with a new record (this walks over lunar month and year starts).
TEST(DayAnnotation, AMonthInDisplayOrderMatchesFreshRecords)
{
    struct Month {
        int y, m, selected;
    };
    DayAnnotation used;
    for (const Month mo : {Month{2000, 2, 15}, Month{2020, 5, 1}, Month{2033, 12, 31},
                           Month{1949, 1, 1}, Month{1525, 1, 20}, Month{2100, 12, 31}}) {
        used.SetDate(EncodeDate(mo.y, mo.m, mo.selected));
        ASSERT_EQ(Fields(used), Fields(Fresh(EncodeDate(mo.y, mo.m, mo.selected))));
        for (int d = 1; d <= GregorianDaysInMonth(mo.y, mo.m); ++d) {
            used.SetDate(EncodeDate(mo.y, mo.m, d));
            SCOPED_TRACE(testing::Message() << mo.y << "-" << mo.m << "-" << d);
            ASSERT_EQ(Fields(used), Fields(Fresh(EncodeDate(mo.y, mo.m, d))));
        }
    }
}

} // namespace
} // namespace tarnel
