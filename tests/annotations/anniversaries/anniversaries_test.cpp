// Anniversaries: the recurrence rules on real lunar years, the count, ranges
// across 1 January and 春节, the file's whole-text validation and the
// reminders of a day.
#include "annotations/anniversaries.h"
#include "annotations/lunar_year.h"

#include "calendar_engine/calendar_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnel
{
namespace
{

// Builds a lunar anniversary. The Gregorian helper below reuses it, so both helpers fill the same
// fields. The rows below that leave firstYear at 0 still recur in every year they are asked for.
Anniversary Lunar(int month, int day, bool leap = false, int firstYear = 0,
                  AnniversaryKind kind = AnniversaryKind::Other, const char* name = "某日")
{
    Anniversary a;
    a.name = name;
    a.calendar = AnniversaryCalendar::Lunar;
    a.month = month;
    a.day = day;
    a.leap = leap;
    a.firstYear = firstYear;
    a.kind = kind;
    return a;
}

Anniversary Gregorian(int month, int day, int firstYear = 0,
                      AnniversaryKind kind = AnniversaryKind::Other, const char* name = "某日")
{
    // Leap is forced to false here, because the file format rejects a leap flag on a Gregorian
    // date.
    Anniversary a = Lunar(month, day, false, firstYear, kind, name);
    a.calendar = AnniversaryCalendar::Gregorian;
    return a;
}

// clang-format off
// One row per rule. The month lengths and leap months of these lunar years
// were worked out by hand from the new years (春节 2020-01-25, 2021-02-12,
// 2023-01-22, 2026-02-17, 2027-02-06) and checked against an independent
// lunar conversion implementation: 2020 has 闰四月 (29 days, from
// 2020-05-23), 2023 闰二月 (29 days, from 2023-03-22), 2033 闰冬月 (from
// 2033-12-22); 八月 2026 and 腊月 2025 and 2026 have 29 days.
struct RuleCase { Anniversary a; int ownYear; CivilDate expected; const char* rule; };
// For a lunar rule, ownYear is the lunar year, so the date can land in the next Gregorian year.
// Lunar(11, 15) of 2025 gives 2026-01-03, and 腊月三十 of 2026 gives 2027-02-05.
const RuleCase kRules[] = {
    {Lunar(8, 3),          2026, {2026,  9, 13}, "a lunar date recurs on its month and day"},
    {Lunar(8, 3),          2027, {2027,  9,  3}, "... on another Gregorian day each year"},
    {Lunar(8, 30),         2026, {2026, 10,  9}, "三十 of a 29-day 八月 falls on 廿九"},
    {Lunar(12, 30),        2026, {2027,  2,  5}, "腊月三十 of a 29-day 腊月: 除夕, the day before 春节 2027"},
    {Lunar(12, 30),        2025, {2026,  2, 16}, "... and before 春节 2026"},
    {Lunar(4, 8, true),    2020, {2020,  5, 30}, "闰四月初八 in a year with 闰四月"},
    {Lunar(4, 8, true),    2021, {2021,  5, 19}, "闰四月初八 in a year without: 四月初八"},
    {Lunar(4, 8),          2020, {2020,  4, 30}, "an ordinary 四月初八 keeps the ordinary month"},
    {Lunar(2, 30, true),   2023, {2023,  4, 19}, "闰二月三十 of a 29-day 闰二月 falls on 廿九"},
    {Lunar(11, 1, true),   2033, {2033, 12, 22}, "闰冬月 of 2033"},
    {Lunar(11, 15),        2025, {2026,  1,  3}, "冬月 of lunar 2025 lies in Gregorian 2026"},
    {Lunar(1, 1),          2027, {2027,  2,  6}, "正月初一 2027"},
    {Gregorian(2, 29),     2027, {2027,  2, 28}, "29 February in a common year: 28 February"},
    {Gregorian(2, 29),     2028, {2028,  2, 29}, "... and itself in a leap year"},
    {Gregorian(2, 29),     2100, {2100,  2, 28}, "2100 is a common year"},
    {Gregorian(12, 31),    2026, {2026, 12, 31}, "a Gregorian date keeps its year"},
};
// clang-format on

TEST(AnniversaryRules, EachRuleGivesTheWorkedOutDate)
{
    // SCOPED_TRACE labels any failure with the row's rule. ASSERT_TRUE ends the test before an
    // empty optional would be dereferenced.
    for (const RuleCase& c : kRules) {
        SCOPED_TRACE(c.rule);
        const std::optional<CivilDate> date = OccurrenceInYear(c.a, c.ownYear);
        ASSERT_TRUE(date.has_value());
        EXPECT_EQ(*date, c.expected);
    }
}

// Every day of 1901-2100 read as a lunar date and looked up again gives the
// same day: the month table and the engine's conversion agree everywhere.
TEST(AnniversaryRules, EveryLunarDateOfTwoCenturiesFindsItsOwnDay)
{
    // This walks every serial day of two centuries. CivilToLunar must succeed on each one, and
    // feeding its year, month, day and leap flag back into OccurrenceInYear must return the same
    // civil date.
    for (int day = SerialDay({1901, 1, 1}); day <= SerialDay({2100, 12, 31}); ++day) {
        const CivilDate civil = DateOfSerialDay(day);
        int lunarYear = 0, month = 0, lunarDay = 0;
        bool leap = false;
        ASSERT_TRUE(
            CivilToLunar(civil.year, civil.month, civil.day, lunarYear, month, lunarDay, leap));
        const std::optional<CivilDate> back =
            OccurrenceInYear(Lunar(month, lunarDay, leap), lunarYear);
        ASSERT_TRUE(back.has_value()) << civil.year << "-" << civil.month << "-" << civil.day;
        ASSERT_EQ(*back, civil) << "lunar " << lunarYear << "/" << month << "/" << lunarDay;
    }
    // Each lunar year from 1901 to 2099 must have 12 months, or 13 when LeapMonthOfLunarYear names
    // a leap month, and every month must have 29 or 30 days.
    for (int year = 1901; year <= 2099; ++year) {
        const std::vector<LunarMonthSpan>& months = LunarYearMonths(year);
        ASSERT_EQ(months.size(), LeapMonthOfLunarYear(year) == 0 ? 12u : 13u) << year;
        for (const LunarMonthSpan& m : months)
            ASSERT_TRUE(m.days == 29 || m.days == 30) << year << "/" << m.month;
    }
}

TEST(AnniversaryRules, NoOccurrenceBeforeTheFirstYearOrOutsideTheCalendar)
{
    // OccurrenceInYear gives no date in a year before firstYear and gives the date from firstYear
    // itself on. Gregorian years 1900 and 2101 lie outside the calendar.
    EXPECT_FALSE(OccurrenceInYear(Lunar(8, 3, false, 2030), 2029));
    EXPECT_TRUE(OccurrenceInYear(Lunar(8, 3, false, 2030), 2030));
    EXPECT_FALSE(OccurrenceInYear(Gregorian(5, 1), 1900));
    EXPECT_FALSE(OccurrenceInYear(Gregorian(5, 1), 2101));
    EXPECT_FALSE(OccurrenceInYear(Lunar(5, 1), 1900)) << "lunar 1900's 五月 is in 1900";
    // Lunar 1900 is not refused as a whole. Its 冬月十一 falls on 1901-01-01, which is inside the
    // covered range.
    EXPECT_EQ(OccurrenceInYear(Lunar(11, 11), 1900), (CivilDate{1901, 1, 1}));
}

// The count is taken in the anniversary's own calendar: a 腊月 birthday of
// lunar 1990 (born in January 1991) is 36 in January 2027, lunar 2026.
TEST(AnniversaryRules, CountIsInTheAnniversarysOwnYears)
{
    // The results come back in date order, not list order. So found[1] is list[2] and found[2] is
    // list[1]. Counts are taken in the anniversary's own years: lunar 2026 - 1990 = 36, 2027 -
    // 1967 = 60 and 2027 - 2017 = 10.
    const std::vector<Anniversary> list = {
        Lunar(12, 20, false, 1990, AnniversaryKind::Birthday, "小妹"),
        Lunar(8, 3, false, 1967, AnniversaryKind::Birthday, "妈妈"),
        Gregorian(5, 1, 2017, AnniversaryKind::Anniversary, "结婚纪念日"),
    };
    const std::vector<AnniversaryOccurrence> found =
        OccurrencesBetween(list, {2027, 1, 1}, {2027, 12, 31});
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].date, (CivilDate{2027, 1, 27}));
    EXPECT_EQ(found[0].count, 36);
    // The suffix follows the kind: a birthday gives 岁 and an anniversary gives 周年.
    EXPECT_EQ(CountText(list[0].kind, found[0].count), "36岁");
    EXPECT_EQ(found[1].date, (CivilDate{2027, 5, 1}));
    EXPECT_EQ(OccurrenceTitle(list[2], found[1].count), "结婚 10 周年纪念日");
    EXPECT_EQ(CountText(list[2].kind, found[1].count), "10周年");
    EXPECT_EQ(found[2].date, (CivilDate{2027, 9, 3}));
    EXPECT_EQ(OccurrenceTitle(list[1], found[2].count), "妈妈 60 岁生日");
    // A count of 0 leaves the number out of the title, and for a memorial it leaves the count text
    // empty.
    EXPECT_EQ(OccurrenceTitle(list[1], 0), "妈妈生日");
    EXPECT_EQ(CountText(AnniversaryKind::Memorial, 0), "");
}

// 20 December 2025 .. 20 February 2026 holds lunar 2025's 冬月 and 腊月 and
// 春节 2026; the next one after a range looks past 1 January and 春节.
TEST(AnniversaryRules, RangesAndNextOccurrenceCrossNewYearAndSpringFestival)
{
    const std::vector<Anniversary> list = {Lunar(1, 1), Lunar(12, 30), Lunar(11, 15),
                                           Gregorian(1, 1)};
    // Sorted by date: 1 January first, then 冬月十五 of lunar 2025 on 2026-01-03, then 除夕 on
    // 2026-02-16, then 春节 on 2026-02-17.
    const std::vector<AnniversaryOccurrence> found =
        OccurrencesBetween(list, {2025, 12, 20}, {2026, 2, 20});
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].date, (CivilDate{2026, 1, 1}));
    EXPECT_EQ(found[1].date, (CivilDate{2026, 1, 3}));
    EXPECT_EQ(found[1].ownYear, 2025);
    EXPECT_EQ(found[2].date, (CivilDate{2026, 2, 16}));
    EXPECT_EQ(found[3].date, (CivilDate{2026, 2, 17}));

    // After 春节 2026 has passed, the next 正月初一 is 春节 2027.
    EXPECT_EQ(NextOccurrence(list[0], {2026, 2, 18})->date, (CivilDate{2027, 2, 6}));
    // From 2026-02-17, lunar 2025's 除夕 is behind, so the answer is lunar 2026's 腊月三十 on
    // 2027-02-05.
    EXPECT_EQ(NextOccurrence(list[1], {2026, 2, 17})->date, (CivilDate{2027, 2, 5}));
    // The from-date is inclusive: asking on the day itself returns that day.
    EXPECT_EQ(NextOccurrence(list[1], {2026, 2, 16})->date, (CivilDate{2026, 2, 16}));
    // On 31 December, lunar 2025's 冬月 is still ahead, in January 2026.
    EXPECT_EQ(NextOccurrence(list[2], {2025, 12, 31})->date, (CivilDate{2026, 1, 3}));
    // Beyond the calendar's end there is no next occurrence, so the optional is empty.
    EXPECT_FALSE(NextOccurrence(Gregorian(12, 31), {2101, 1, 1}));
}

TEST(AnniversaryFile, RoundTripsAndToleratesHandEditing)
{
    // The text is hand-edited on purpose. It has a UTF-8 BOM, CRLF and LF endings, a blank line,
    // spaces around "lunar", empty leap and first_year fields, and the reminder list "7 0 7" with
    // a duplicate and out of order.
    const std::string text = "\xEF\xBB\xBF"
                             "name,calendar,month,day,leap,first_year,kind,remind\r\n"
                             "妈妈, lunar ,8,3,,1967,生日,7 0 7\r\n"
                             "\r\n"
                             "爷爷,lunar,4,8,leap,,忌日,\n"
                             "结婚,gregorian,2,29,,2016,纪念日,1\n";
    const AnniversaryParse parse = ParseAnniversaries(text);
    // The message after << is built only when the assertion fails, so fault is present whenever it
    // is read.
    ASSERT_TRUE(parse.ok()) << parse.fault->Message();
    ASSERT_EQ(parse.anniversaries.size(), 3u);
    const Anniversary& mother = parse.anniversaries[0];
    EXPECT_EQ(mother.name, "妈妈");
    EXPECT_EQ(mother.calendar, AnniversaryCalendar::Lunar);
    EXPECT_EQ(mother.firstYear, 1967);
    // The parsed reminder days come back sorted and without duplicates: "7 0 7" becomes {0, 7}.
    EXPECT_EQ(mother.remindDays, (std::vector<int>{0, 7}));
    EXPECT_TRUE(parse.anniversaries[1].leap);
    EXPECT_EQ(parse.anniversaries[1].kind, AnniversaryKind::Memorial);
    EXPECT_EQ(parse.anniversaries[2].calendar, AnniversaryCalendar::Gregorian);

    // Writing drops the BOM and the blank line, uses LF endings, trims fields, and keeps empty
    // fields empty.
    const std::string written = FormatAnniversaries(parse.anniversaries);
    EXPECT_EQ(written, "name,calendar,month,day,leap,first_year,kind,remind\n"
                       "妈妈,lunar,8,3,,1967,生日,0 7\n"
                       "爷爷,lunar,4,8,leap,,忌日,\n"
                       "结婚,gregorian,2,29,,2016,纪念日,1\n");
    // Parsing the written text again yields an equal list, so formatting loses nothing the parser
    // keeps.
    EXPECT_EQ(ParseAnniversaries(written).anniversaries, parse.anniversaries);
    // A header with no rows and no final newline is a valid, empty file.
    EXPECT_TRUE(ParseAnniversaries("name,calendar,month,day,leap,first_year,kind,remind").ok());
}

// clang-format off
struct BadFile { const char* rows; int line; const char* fault; };
const BadFile kBadFiles[] = {
    {"a,lunar,13,1,,,其他,",             2, "农历没有 13 月"},
    {"a,lunar,1,31,,,其他,",             2, "没有 31 日"},
    {"a,gregorian,2,30,,,其他,",         2, "公历 2 月没有 30 日"},
    {"a,gregorian,4,31,,,其他,",         2, "公历 4 月没有 31 日"},
    {"a,gregorian,2,29,,2023,其他,",     2, "2023 年不是闰年"},
    {"a,gregorian,5,1,leap,,其他,",      2, "公历没有闰月"},
    {"a,lunar,4,8,leap,2021,其他,",      2, "农历 2021 年没有闰四月（那年没有闰月）"},
    {"a,lunar,4,8,leap,2023,其他,",      2, "那年闰二月"},
    {"a,lunar,8,30,,2026,其他,",         2, "农历 2026 年八月只有 29 天"},
    {"a,lunar,8,3,,,生辰,",              2, "类别"},
    {"a,moon,8,3,,,其他,",               2, "lunar"},
    {"a,lunar,8,3,yes,,其他,",           2, "leap"},
    {"a,lunar,八,3,,,其他,",             2, "月份"},
    {"a,lunar,8,3,,,其他,0 400",         2, "0-365"},
    {"a,lunar,8,3,,,其他",               2, "8 项"},
    {"张三,李四,lunar,8,3,,,其他,",      2, "9 项"},
    {",lunar,8,3,,,其他,",               2, "名称是空的"},
    {"a\"b,lunar,8,3,,,其他,",           2, "引号"},
    {"a,lunar,8,3,,,其他,\nb,lunar,1,1,,,其他,\na,gregorian,1,1,,,其他,", 4, "已在第 2 行用过"},
    {"a,lunar,8,3,,,其他,\n\xff,lunar,1,1,,,其他,", 3, "UTF-8"},
};
// clang-format on

TEST(AnniversaryFile, ValidationNamesTheFirstBadLine)
{
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.rows);
        // Validation covers the whole text. A single bad row fails the parse and leaves the
        // anniversary list empty.
        const AnniversaryParse parse = ParseAnniversaries(
            std::string("name,calendar,month,day,leap,first_year,kind,remind\n") + bad.rows);
        ASSERT_FALSE(parse.ok());
        EXPECT_TRUE(parse.anniversaries.empty());
        EXPECT_EQ(parse.fault->line, bad.line);
        EXPECT_NE(parse.fault->fault.find(bad.fault), std::string::npos) << parse.fault->fault;
        // rfind(..., 0) returns 0 only if the message starts with "line N: ". This checks that the
        // message leads with the line number.
        EXPECT_EQ(parse.fault->Message().rfind("line " + std::to_string(bad.line) + ": ", 0), 0u);
    }
    const AnniversaryParse noHeader = ParseAnniversaries("妈妈,lunar,8,3,,,生日,\n");
    ASSERT_FALSE(noHeader.ok());
    EXPECT_EQ(noHeader.fault->line, 1);
}

TEST(AnniversaryReminders, RemindOnTheDayAndDaysBefore)
{
    // The mother's 八月初三 of 2027 is 2027-09-03, the same day as the wedding date. Her reminders
    // fire on the day and 7 days before; the wedding reminder fires 1 day before.
    Anniversary mother = Lunar(8, 3, false, 1967, AnniversaryKind::Birthday, "妈妈");
    mother.remindDays = {0, 7};
    Anniversary wedding = Gregorian(9, 3, 2017, AnniversaryKind::Anniversary, "结婚");
    wedding.remindDays = {1};
    const std::vector<Anniversary> list = {mother, wedding};

    // On 2027-08-27 only the 7-day reminder is due. The wedding's 1-day reminder is not due until
    // 9-02.
    const std::vector<DueReminder> before = RemindersOn(list, {2027, 8, 27});
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].daysBefore, 7);
    EXPECT_EQ(before[0].occurrence.date, (CivilDate{2027, 9, 3}));
    EXPECT_EQ(ReminderText(mother, before[0]), "7 天后（9月3日，农历八月初三）是妈妈 60 岁生日");
    // The key joins the occurrence date, the days-before count and the name with tabs, so the same
    // reminder gives the same key each time.
    EXPECT_EQ(ReminderKey(mother, before[0]), "2027-09-03\t7\t妈妈");

    const std::vector<DueReminder> eve = RemindersOn(list, {2027, 9, 2});
    ASSERT_EQ(eve.size(), 1u);
    EXPECT_EQ(ReminderText(wedding, eve[0]), "明天（9月3日，农历八月初三）是结婚 10 周年纪念日");

    const std::vector<DueReminder> day = RemindersOn(list, {2027, 9, 3});
    ASSERT_EQ(day.size(), 1u);
    // On the day itself only the mother's reminder is due, because the wedding has no 0-day
    // reminder. Index 0 is her position in the list.
    EXPECT_EQ(day[0].occurrence.index, 0u);
    EXPECT_EQ(ReminderText(mother, day[0]), "今天是妈妈 60 岁生日（农历八月初三）");
    // The day after, neither anniversary has a reminder due.
    EXPECT_TRUE(RemindersOn(list, {2027, 9, 4}).empty());
}

} // namespace
} // namespace tarnel
