// The day-cell model: where the days of a month land, what each lunar line
// says and in which colour, the week numbers, the title cells and the date
// text. Weekdays and ISO weeks below were taken from Python's datetime
// (isoweekday, isocalendar); lunar facts from the published Chinese calendar.
#include "month_view/month_model.h"

#include "annotations/day_serial.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace tarnel
{
namespace
{

MonthModel ModelFor(int y, int m, int d)
{
    MonthModel model;
    EXPECT_TRUE(model.SetDateTime(EncodeDate(y, m, d))) << y << "-" << m << "-" << d;
    return model;
}

struct MonthLayout {
    int year, month;
    int firstCell, lastCell; // first weekday (1 = Sunday) .. first + days - 1
    const char* note;
};

TEST(MonthModel, DaysFillTheCellsOfTheirWeekdaysAndNothingElse)
{
    // clang-format off
    const MonthLayout cases[] = {
        {2012,  4, 1, 30, "Sunday start, 30 days"},
        {2012, 10, 2, 32, "Monday start, 31 days"},
        {2012,  5, 3, 33, "Tuesday start"},
        {2012,  2, 4, 32, "Wednesday start, leap February"},
        {2012,  3, 5, 35, "Thursday start"},
        {2016,  1, 6, 36, "Friday start: row 6 holds only Sunday the 31st"},
        {2011, 10, 7, 37, "Saturday start, 31 days: the last cell any month reaches"},
        {2015,  2, 1, 28, "common February from a Sunday: four rows"},
        {2100,  2, 2, 29, "2100 is not a leap year"},
    };
    // clang-format on
    for (const MonthLayout& c : cases) {
        SCOPED_TRACE(c.note);
        const MonthModel m = ModelFor(c.year, c.month, 15);
        for (int i = 1; i <= MonthModel::kLastDayCell + 2; ++i) {
            const bool inMonth = i >= c.firstCell && i <= c.lastCell;
            ASSERT_EQ(m.Cells[i].Valid, inMonth) << "cell " << i;
            if (inMonth) {
                EXPECT_EQ(m.Cells[i].Day, i - c.firstCell + 1);
                EXPECT_EQ(m.Cells[i].DayText, std::to_string(i - c.firstCell + 1));
                EXPECT_FALSE(m.Cells[i].LunarText.empty()) << "cell " << i;
            }
        }
        for (int i = MonthModel::kConstellationCell; i <= MonthModel::kAnimalCell; ++i)
            EXPECT_TRUE(m.Cells[i].Valid) << "title cell " << i;
        EXPECT_EQ(m.SelectedCell, c.firstCell + 14);
    }
}

TEST(MonthModel, ShorterMonthAfterLongerLeavesNoStaleDays)
{
    MonthModel m;
    ASSERT_TRUE(m.SetDateTime(EncodeDate(2011, 10, 31))); // cells 7..37
    ASSERT_TRUE(m.SetDateTime(EncodeDate(2015, 2, 1)));   // cells 1..28
    for (int i = 29; i <= MonthModel::kLastDayCell; ++i)
        EXPECT_FALSE(m.Cells[i].Valid) << "cell " << i;
    EXPECT_TRUE(m.WeekNumbers[5].empty());
    EXPECT_TRUE(m.WeekNumbers[6].empty());
}

TEST(MonthModel, LunarLineFollowsItsPrecedence)
{
    // Lunar festival > solar term > Gregorian festival > month name on the
    // first lunar day > lunar day name.
    struct Case {
        int y, m, d;
        const char* text;
        TColor color;
        const char* note;
    };
    const MonthModel defaults;
    // clang-format off
    const Case cases[] = {
        {2012, 1, 23, "春节", defaults.ColorLunarFestival, "lunar new year is also the first of its month"},
        {1962, 2,  4, "除夕", defaults.ColorLunarFestival, "new year's eve on 立春"},
        {1950, 11, 8, "立冬", defaults.ColorSolarTerm, "solar term on a Gregorian festival (记者日)"},
        {2012, 4,  1, "愚人节", defaults.ColorFestival, "Gregorian festival"},
        {2012, 4,  4, "清明", defaults.ColorSolarTerm, "solar term"},
        {2012, 4, 21, "四月", MonthModel::kPureRed, "first day of an ordinary month"},
        {2012, 5, 21, "闰四", MonthModel::kPureRed, "first day of a leap month"},
        {2012, 4, 22, "初二", defaults.ColorCnDate, "ordinary day"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const MonthModel m = ModelFor(c.y, c.m, c.d);
        const DayCell& cell = m.Cells[m.SelectedCell];
        EXPECT_EQ(cell.Day, c.d);
        EXPECT_EQ(cell.LunarText, c.text);
        EXPECT_EQ(cell.LunarColor, c.color);
    }
}

TEST(MonthModel, CellColoursComeFromTheColourFieldsExceptPureRedOnes)
{
    MonthModel m;
    m.ColorDate = 0x123456;
    m.ColorCnDate = 0x0000AA;
    m.ColorFestival = 0x00BB00;
    m.ColorSolarTerm = 0xCC0000;
    m.ColorLunarFestival = 0x00DDDD;
    ASSERT_TRUE(m.SetDateTime(EncodeDate(2012, 1, 10)));
    // January 2012 starts on a Sunday: cell = day.
    EXPECT_EQ(m.Cells[1].DayColor, MonthModel::kPureRed); // Sunday
    EXPECT_EQ(m.Cells[7].DayColor, MonthModel::kPureRed); // Saturday
    EXPECT_EQ(m.Cells[2].DayColor, 0x123456u);            // Monday
    EXPECT_EQ(m.Cells[1].LunarText, "腊八节");            // wins over 元旦节
    EXPECT_EQ(m.Cells[1].LunarColor, 0x00DDDDu);
    EXPECT_EQ(m.Cells[6].LunarColor, 0xCC0000u);  // 小寒
    EXPECT_EQ(m.Cells[23].LunarColor, 0x00DDDDu); // 春节
    EXPECT_EQ(m.Cells[24].LunarColor, 0x0000AAu); // 正月初二
    EXPECT_EQ(m.Cells[23].LunarMonthText, "正月");
    EXPECT_EQ(m.Cells[23].LunarDayText, "初一");
    ASSERT_TRUE(m.SetDateTime(EncodeDate(2012, 2, 14))); // Wednesday start: cell = day + 3
    EXPECT_EQ(m.Cells[17].LunarText, "情人节");
    EXPECT_EQ(m.Cells[17].LunarColor, 0x00BB00u);
}

TEST(MonthModel, EachRowIsNumberedByTheIsoWeekOfItsMonday)
{
    struct Case {
        int y, m;
        std::vector<std::string> weeks; // rows 1..6
        const char* note;
    };
    const Case cases[] = {
        {2016,
         1,
         {"53", "1", "2", "3", "4", ""},
         "row 1 in the last week of 2015; lone Sunday row unnumbered"},
        {2012, 7, {"27", "28", "29", "30", "31", ""}, "Sunday start, 31 days: row 6 is empty"},
        {2012, 4, {"14", "15", "16", "17", "18", ""}, "Sunday start, 30 days"},
        {2011, 10, {"39", "40", "41", "42", "43", "44"}, "Saturday start uses all six rows"},
        {2015, 2, {"6", "7", "8", "9", "", ""}, "four rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        const MonthModel m = ModelFor(c.y, c.m, 1);
        for (int r = 1; r <= 6; ++r)
            EXPECT_EQ(m.WeekNumbers[r], c.weeks[std::size_t(r - 1)]) << "row " << r;
    }
}

TEST(MonthModel, IsoWeekNumbersAcrossYearEnds)
{
    struct Case {
        int y, m, d, week;
    };
    // clang-format off
    const Case cases[] = {
        {2015, 12, 28, 53}, {2016, 1, 3, 53}, {2016, 1, 4, 1},  // 2015 has 53 weeks
        {2012, 12, 31, 1},  {2008, 12, 29, 1}, {2010, 1, 3, 53}, // year of the Thursday
        {2100, 12, 31, 52},
        // Julian dates: the weeks run on across the reform, in the ISO years
        // of the Gregorian calendar (1 January 1 AD is Gregorian 30 December 1 BC).
        {1582, 10, 4, 41},  {1582, 10, 15, 41}, {1582, 10, 18, 42}, {1, 1, 1, 52},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(IsoWeekNumber(c.y, c.m, c.d), c.week) << c.y << "-" << c.m << "-" << c.d;
}

// Before 15 October 1582 the grid shows Julian months: October 1582 runs from
// Monday the 1st to Thursday the 4th and on from Friday the 15th, and
// February 1500 has a 29th day, a Saturday.
TEST(MonthModel, JulianMonthsAndTheReformOfOctober1582)
{
    const MonthModel october = ModelFor(1582, 10, 4);
    std::vector<int> days;
    for (int i = 1; i <= MonthModel::kLastDayCell; ++i)
        if (october.Cells[i].Valid)
            days.push_back(i * 100 + october.Cells[i].Day);
    std::vector<int> expected{201, 302, 403, 504};
    for (int d = 15; d <= 31; ++d)
        expected.push_back((d - 9) * 100 + d);
    EXPECT_EQ(days, expected);
    EXPECT_EQ(october.SelectedCell, 5);
    EXPECT_EQ(october.Cells[5].LunarDayText, "十八");
    EXPECT_EQ(october.Cells[6].LunarDayText, "十九"); // the next day, 15 October
    EXPECT_EQ(ModelFor(1582, 10, 15).SelectedCell, 6);
    EXPECT_EQ(october.WeekNumbers[1], "41");

    const MonthModel february = ModelFor(1500, 2, 29);
    EXPECT_EQ(february.SelectedCell, 7 + 29 - 1); // 1 February 1500 was a Saturday
    EXPECT_EQ(february.Cells[35].Day, 29);
    EXPECT_FALSE(february.Cells[36].Valid);
}

// Between 立春 and 春节 the title cells name the lunar year, "乙巳" "蛇年",
// not the year pillar that has already turned to 丙午.
TEST(MonthModel, TitleCellsNameTheLunarYearUntilItsNewYear)
{
    const MonthModel eve = ModelFor(2026, 2, 16);
    EXPECT_EQ(eve.Cells[MonthModel::kYearCycleCell].DayText, "乙巳");
    EXPECT_EQ(eve.Cells[MonthModel::kAnimalCell].DayText, "蛇年");
    const MonthModel newYear = ModelFor(2026, 2, 17);
    EXPECT_EQ(newYear.Cells[MonthModel::kYearCycleCell].DayText, "丙午");
    EXPECT_EQ(newYear.Cells[MonthModel::kAnimalCell].DayText, "马年");
}

TEST(MonthModel, TitleCellsAndTextsDescribeTheSelectedDay)
{
    const MonthModel m = ModelFor(2012, 4, 22);
    EXPECT_EQ(m.Cells[MonthModel::kConstellationCell].DayText, "金牛");
    EXPECT_EQ(m.Cells[MonthModel::kYearCycleCell].DayText, "壬辰");
    EXPECT_EQ(m.Cells[MonthModel::kAnimalCell].DayText, "龙年");
    EXPECT_EQ(m.CnMonth, "四月");
    EXPECT_EQ(m.CnDay, "初二");
    EXPECT_EQ(m.CnDate, "四月初二");
    EXPECT_EQ(m.YearCaption, "2012");
    EXPECT_EQ(m.MonthCaption, "4");
    EXPECT_EQ(m.DateText, "2012-04-22 农历四月初二");
}

TEST(MonthModel, DateTextNamesTheEraBefore1949)
{
    const MonthModel before = ModelFor(1948, 5, 1);
    EXPECT_FALSE(before.Annotation.EraText.empty());
    EXPECT_EQ(before.DateText, before.Annotation.EraText + " 农历" + before.CnDate);
    EXPECT_EQ(before.DateText.rfind("1948-", 0), std::string::npos);

    const MonthModel from1949 = ModelFor(1949, 1, 1);
    EXPECT_EQ(from1949.DateText.rfind("1949-01-01 农历", 0), 0u) << from1949.DateText;

    // Years below 1000 still print as four digits only from 1949 on; before,
    // the era text leads.
    const MonthModel year10 = ModelFor(10, 8, 15);
    EXPECT_FALSE(year10.Annotation.EraText.empty());
    EXPECT_EQ(year10.DateText.rfind(year10.Annotation.EraText, 0), 0u);
}

TEST(MonthModel, DatesOutsideTheYears1To2100AreRefusedWithoutChange)
{
    MonthModel m;
    ASSERT_TRUE(m.SetDateTime(EncodeDate(2100, 1, 1)));
    const std::string text = m.DateText;
    for (double bad : {EncodeDate(2101, 1, 1), EncodeDate(0, 12, 31), EncodeDate(-5, 6, 1), 1e300,
                       -1e300, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(m.SetDateTime(bad));
        EXPECT_EQ(m.DateText, text);
    }
    EXPECT_TRUE(MonthModel::InRange(EncodeDate(1, 1, 1)));
    EXPECT_TRUE(MonthModel::InRange(EncodeDate(2100, 12, 31) + 0.999));
}

} // namespace
} // namespace tarnel
