// The day almanac: hand-checked days for each rule, the 宜/忌 lists against
// the data file read independently, and tarnel-cal almanac run as a process.
#include "annotations/almanac.h"
#include "calendar_engine/calendar_engine.h"
#include "tests/support/run_tool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace
{

using tarnel::AlmanacSeason;
using tarnel::GetDayAlmanac;
using tarnel::testing::RunTarnelCal;
using tarnel::testing::ToolRun;
using tarnel::testing::Words;

std::string Name(int cycle)
{
    return tarnel::GetStemBranchName(cycle);
}

// Worked by hand from the day's stem-branch, the 节 days and the tables.
TEST(Almanac, HandCheckedDays)
{
    struct Case {
        int y, m, d;
        const char* day; // the day's stem-branch
        int monthBranch; // of the almanac month
        const char* duty;
        const char* spirit;
        bool yellow;
        const char* clash; // ClashText
        const char* sha;
        const char* nayin;
        const char* mansion;
        bool mansionLucky;
    };
    // clang-format off
    const Case cases[] = {
        // 辛酉 in the 子 month: 酉 is the 10th branch from 子 (收); the 子 month's
        // 子 day is 金匮, so 酉 is 明堂; 辛 clashes 乙, 酉 clashes 卯.
        {2026, 12, 13, "辛酉", 0, "收", "明堂", true,  "冲兔(乙卯)", "东", "石榴木", "房", true},
        // 立春 at 04:04 on 2026-02-04: the 寅 month holds the whole day, so 危
        // repeats and the spirit counts from 青龙; the day before is still 丑.
        {2026, 2, 3,   "戊申", 1, "危", "司命", true,  "冲虎(壬寅)", "南", "大驿土", "翼", false},
        {2026, 2, 4,   "己酉", 2, "危", "玄武", false, "冲兔(癸卯)", "东", "大驿土", "轸", true},
        {2026, 2, 5,   "庚戌", 2, "成", "司命", true,  "冲龙(甲辰)", "北", "钗钏金", "角", true},
        // 大雪 at 10:55 on 2026-12-07: 平 twice.
        {2026, 12, 6,  "甲寅", 11, "平", "天牢", false, "冲猴(戊申)", "北", "大溪水", "星", false},
        {2026, 12, 7,  "乙卯", 0, "平", "玉堂", true,  "冲鸡(己酉)", "西", "大溪水", "张", true},
        // 小寒 at 16:25 on 2026-01-05 turns the 子 month into 丑: 满 twice.
        {2026, 1, 4,   "戊寅", 0, "满", "白虎", false, "冲猴(壬申)", "北", "城头土", "星", false},
        {2026, 1, 5,   "己卯", 1, "满", "天德", true,  "冲鸡(癸酉)", "西", "城头土", "张", true},
        // The mansions run on across the new year, and across the ten days
        // that October 1582 dropped (Thursday 4th, Friday 15th: 木 then 金).
        {2025, 12, 31, "甲戌", 0, "开", "天刑", false, "冲龙(戊辰)", "北", "山头火", "参", true},
        {2026, 1, 1,   "乙亥", 0, "闭", "朱雀", false, "冲蛇(己巳)", "西", "山头火", "井", true},
        {1582, 10, 4,  "癸酉", 10, "闭", "天德", true,  "冲兔(丁卯)", "东", "剑锋金", "斗", true},
        {1582, 10, 15, "甲戌", 10, "建", "白虎", false, "冲龙(戊辰)", "北", "山头火", "牛", false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        const auto a = GetDayAlmanac(c.y, c.m, c.d);
        ASSERT_TRUE(a);
        EXPECT_EQ(Name(a->stemBranch), c.day);
        EXPECT_EQ(a->monthBranch, c.monthBranch);
        EXPECT_EQ(a->duty, c.duty);
        EXPECT_EQ(a->spirit, c.spirit);
        EXPECT_EQ(a->yellowRoad, c.yellow);
        EXPECT_EQ(tarnel::ClashText(a->clash), c.clash);
        EXPECT_EQ(a->sha, c.sha);
        EXPECT_EQ(a->nayin, c.nayin);
        EXPECT_EQ(a->mansion, c.mansion);
        EXPECT_EQ(a->mansionLucky, c.mansionLucky);
    }
    const auto a = GetDayAlmanac(2026, 12, 13);
    EXPECT_EQ(a->pengzuStem, "辛不合酱主人不尝");
    EXPECT_EQ(a->pengzuBranch, "酉不会客醉坐颠狂");
    EXPECT_EQ(a->mansionCreature, "日兔");
    EXPECT_EQ(a->joy, "西南");
    EXPECT_EQ(a->wealth, "正东");
    EXPECT_EQ(a->fortune, "西北");
}

// The month stem-branch of the calendar turns at the 节's moment, the
// almanac month at the start of its day.
TEST(Almanac, MonthTurnsOnTheDayOfItsMajorTerm)
{
    int stem = 0, branch = 0;
    tarnel::CycleToStemBranch(tarnel::GetMonthCycle(2026, 2, 4), stem, branch);
    EXPECT_EQ(branch, 1); // 己丑 at 00:00
    EXPECT_EQ(tarnel::AlmanacMonthBranch(2026, 2, 4), 2);
    EXPECT_EQ(tarnel::AlmanacMonthBranch(2026, 2, 3), 1);
}

// Every day of 1901-2100 takes its lists from the row of (almanac month
// branch, day stem-branch) of the data file, the month found here from the
// 节 days the engine reports: 节 index 2M - 2 falls in civil month M.
TEST(Almanac, DayListsFollowTheMajorTermDays)
{
    std::ifstream file(TARNEL_ALMANAC_DATA "/almanac-day-yi-ji.csv");
    ASSERT_TRUE(file) << TARNEL_ALMANAC_DATA;
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> rows;
    std::string line;
    std::getline(file, line);
    while (std::getline(file, line)) {
        std::istringstream fields(line);
        std::string month, day, yi, ji;
        std::getline(fields, month, ',');
        std::getline(fields, day, ',');
        std::getline(fields, yi, ',');
        std::getline(fields, ji);
        rows[{month, day}] = {yi == "无" ? "" : yi, ji == "无" ? "" : ji};
    }
    ASSERT_EQ(rows.size(), 720u);
    static const char* const kBranches[] = {"子", "丑", "寅", "卯", "辰", "巳",
                                            "午", "未", "申", "酉", "戌", "亥"};
    int checked = 0;
    for (int y = 1901; y <= 2100; ++y) {
        for (int m = 1; m <= 12; ++m) {
            int tm = 0, td = 0, hour = 0, minute = 0;
            ASSERT_TRUE(tarnel::GetSolarTermDate(y, 2 * m - 2, tm, td, hour, minute));
            ASSERT_EQ(tm, m);
            for (int d = 1; d <= tarnel::DaysInMonth(y, m); ++d) {
                const int branch = d >= td ? m % 12 : (m + 11) % 12;
                const auto a = GetDayAlmanac(y, m, d);
                const auto& row = rows.at({kBranches[branch], Name(a->stemBranch)});
                if (a->yi != row.first || a->ji != row.second)
                    ADD_FAILURE() << y << "-" << m << "-" << d;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 73049);
}

TEST(Almanac, DogDaysAndNines)
{
    using Kind = AlmanacSeason::Kind;
    struct Case {
        int y, m, d;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        // 夏至 2023-06-21 is itself a 庚 day (庚戌): it counts, so 初伏 starts on
        // the third, 07-11. 立秋 08-08 is 戊申, so 末伏 starts on 08-10 and 中伏
        // lasts 20 days.
        {2023, 7, 10, ""},          {2023, 7, 11, "初伏第1天"}, {2023, 7, 20, "初伏第10天"},
        {2023, 7, 21, "中伏第1天"}, {2023, 8, 9, "中伏第20天"}, {2023, 8, 10, "末伏第1天"},
        {2023, 8, 19, "末伏第10天"}, {2023, 8, 20, ""},
        // 2025: 立秋 08-07 is 戊戌, 末伏 on 08-09 (庚子): 中伏 of 10 days.
        {2025, 7, 20, "初伏第1天"}, {2025, 7, 30, "中伏第1天"}, {2025, 8, 8, "中伏第10天"},
        {2025, 8, 9, "末伏第1天"},
        // 冬至 2026-12-22 is 一九's first day; the nines run into 2027.
        {2026, 12, 21, ""},         {2026, 12, 22, "一九第1天"}, {2026, 12, 30, "一九第9天"},
        {2026, 12, 31, "二九第1天"}, {2027, 3, 4, "九九第1天"}, {2027, 3, 12, "九九第9天"},
        {2027, 3, 13, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.m) + "-" + std::to_string(c.d));
        const AlmanacSeason season = tarnel::GetAlmanacSeason(c.y, c.m, c.d);
        EXPECT_EQ(tarnel::SeasonDayText(season), c.text);
        EXPECT_EQ(GetDayAlmanac(c.y, c.m, c.d)->season, season);
    }
    EXPECT_EQ(tarnel::GetAlmanacSeason(2023, 7, 21).kind, Kind::Dog);
    EXPECT_EQ(tarnel::SeasonPeriodName(tarnel::GetAlmanacSeason(2027, 1, 9)), "三九");
    EXPECT_EQ(tarnel::GetAlmanacSeason(2026, 12, 22).kind, Kind::Nine);
}

// Over every day the engine converts, Julian centuries included, the nines
// run 81 days in order and the dog days 30 or 40 (初伏 10, 中伏 10 or 20,
// 末伏 10), once a year each.
TEST(Almanac, EveryYearHasItsNinesAndDogDays)
{
    using Kind = AlmanacSeason::Kind;
    // -849-01-01 lies within the nines of the year before: that run is cut.
    AlmanacSeason last = tarnel::GetAlmanacSeason(-849, 1, 1);
    ASSERT_EQ(last.kind, Kind::Nine);
    int runLength = -1000;
    int y = -849, m = 1, d = 2;
    const auto endRun = [&] {
        if (runLength < 0)
            return;
        const bool whole = last.kind == Kind::Nine  ? runLength == 81
                           : last.kind == Kind::Dog ? runLength == 30 || runLength == 40
                                                    : true;
        EXPECT_TRUE(whole) << runLength << " days up to " << y << "-" << m << "-" << d;
    };
    while (y <= 2100) {
        const AlmanacSeason season = tarnel::GetAlmanacSeason(y, m, d);
        if (season.kind != last.kind) {
            endRun();
            runLength = 0;
            // Each run opens on its first day.
            EXPECT_TRUE(season.kind == Kind::None || (season.period == 1 && season.day == 1))
                << y << "-" << m << "-" << d;
        } else if (season.kind != Kind::None) {
            // Within a run: the next day of the period, or the next period's first.
            const bool nextDay = season.period == last.period && season.day == last.day + 1;
            const bool nextPeriod = season.period == last.period + 1 && season.day == 1;
            if (!nextDay && !nextPeriod)
                ADD_FAILURE() << y << "-" << m << "-" << d;
        }
        ++runLength;
        last = season;
        if (++d > tarnel::DaysInMonth(y, m) || (y == 1582 && m == 10 && d == 5)) {
            d = y == 1582 && m == 10 && d == 5 ? 15 : 1;
            if (d == 1 && ++m > 12) {
                m = 1;
                y = y == -1 ? 1 : y + 1;
            }
        }
    }
}

TEST(Almanac, ThirteenDoubleHours)
{
    // A 辛酉 day: 早子 戊子 and 晚子 庚子 (the next day's 子 hour).
    const auto a = GetDayAlmanac(2026, 12, 13);
    const auto& h = a->hours;
    EXPECT_EQ(Name(h[0].stemBranch), "戊子");
    EXPECT_EQ(Name(h[1].stemBranch), "己丑");
    EXPECT_EQ(Name(h[11].stemBranch), "己亥");
    EXPECT_EQ(Name(h[12].stemBranch), "庚子");
    EXPECT_EQ(std::tuple(h[0].startHour, h[0].endHour), std::tuple(0, 0));
    EXPECT_EQ(std::tuple(h[1].startHour, h[1].endHour), std::tuple(1, 2));
    EXPECT_EQ(std::tuple(h[11].startHour, h[11].endHour), std::tuple(21, 22));
    EXPECT_EQ(std::tuple(h[12].startHour, h[12].endHour), std::tuple(23, 23));
    // On 卯 and 酉 days the 子 hour is 司命 (黄道), 寅 青龙; the 晚子 hour is
    // counted from the 戌 day that it opens, where 子 is 天牢 (黑道).
    EXPECT_EQ(std::tuple(h[0].spirit, h[0].lucky), std::tuple("司命", true));
    EXPECT_EQ(std::tuple(h[2].spirit, h[2].lucky), std::tuple("青龙", true));
    EXPECT_EQ(std::tuple(h[1].spirit, h[1].lucky), std::tuple("勾陈", false));
    EXPECT_EQ(std::tuple(h[12].spirit, h[12].lucky), std::tuple("天牢", false));
    EXPECT_EQ(tarnel::ClashText(h[0].clash), "冲马(壬午)");
    EXPECT_EQ(h[0].sha, "南");
    // The data file's rows for a 辛酉 day.
    EXPECT_EQ(h[3].yi, "");
    EXPECT_EQ(h[3].ji, "诸事不宜");
    EXPECT_EQ(h[12].ji, "赴任 出行 求财 修造 动土");
    // The 晚子 hour is the next day's 早子 in every respect.
    const auto next = GetDayAlmanac(2026, 12, 14);
    EXPECT_EQ(h[12].stemBranch, next->hours[0].stemBranch);
    EXPECT_EQ(h[12].spirit, next->hours[0].spirit);
    EXPECT_EQ(h[12].yi, next->hours[0].yi);
    // A 甲 day starts at 甲子, a 戊 day at 壬子.
    EXPECT_EQ(Name(GetDayAlmanac(2026, 12, 6)->hours[0].stemBranch), "甲子");
    EXPECT_EQ(Name(GetDayAlmanac(2026, 12, 10)->hours[0].stemBranch), "壬子");
}

TEST(Almanac, RefusesDatesTheEngineDoesNotConvert)
{
    for (const auto& [y, m, d] : {std::tuple{2023, 2, 29},
                                  {0, 1, 1},
                                  {2101, 1, 1},
                                  {-850, 12, 31},
                                  {1582, 10, 10},
                                  {2000, 13, 1},
                                  {2000, 1, 0}}) {
        EXPECT_FALSE(GetDayAlmanac(y, m, d)) << y << "-" << m << "-" << d;
        EXPECT_EQ(tarnel::GetAlmanacSeason(y, m, d), AlmanacSeason{});
    }
    // Julian dates before the reform, leap days of the Julian rule included.
    for (const auto& [y, m, d] : {std::tuple{-849, 1, 1}, {1500, 2, 29}, {-1, 12, 31}, {1, 1, 1}})
        EXPECT_TRUE(GetDayAlmanac(y, m, d)) << y << "-" << m << "-" << d;
}

TEST(TarnelCalAlmanac, DayLinesRangeRowsAndHours)
{
    const ToolRun day = RunTarnelCal(Words("almanac 2026 12 13"));
    EXPECT_EQ(day.status, 0) << day.err;
    EXPECT_TRUE(day.out.starts_with("2026年12月13日 辛酉日\n宜：祭祀 开光")) << day.out;
    for (const char* part :
         {"\n建除：收日\n", "\n值神：明堂（黄道）\n", "\n冲煞：冲兔(乙卯) 煞东\n",
          "\n纳音：石榴木\n", "\n星宿：房日兔（吉）\n", "\n晚子 23:00-23:59 庚子 天牢 凶"})
        EXPECT_NE(day.out.find(part), std::string::npos) << part;

    const ToolRun range = RunTarnelCal(Words("almanac --from 2026-12-21 --to 2026-12-22"));
    EXPECT_EQ(range.status, 0) << range.err;
    std::vector<std::string> lines;
    std::istringstream out(range.out);
    for (std::string line; std::getline(out, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << range.out;
    EXPECT_EQ(lines[0],
              "date\tduty\tspirit\troad\tclash\tclash_animal\tsha\tpengzu\tnayin\tmansion\t"
              "mansion_luck\tfetus\tjoy\twealth\tfortune\tyi\tji\tseason");
    const auto a = GetDayAlmanac(2026, 12, 22);
    const std::string expected =
        "2026-12-22\t" + std::string(a->duty) + "\t" + std::string(a->spirit) + "\t" +
        (a->yellowRoad ? "黄道" : "黑道") + "\t" + Name(a->clash) + "\t" +
        tarnel::GetAnimalName(a->clash % 12) + "\t" + std::string(a->sha) + "\t" +
        std::string(a->pengzuStem) + " " + std::string(a->pengzuBranch) + "\t" +
        std::string(a->nayin) + "\t" + std::string(a->mansion) + "\t" +
        (a->mansionLucky ? "吉" : "凶") + "\t" + std::string(a->fetus) + "\t" +
        std::string(a->joy) + "\t" + std::string(a->wealth) + "\t" + std::string(a->fortune) +
        "\t" + std::string(a->yi) + "\t" + std::string(a->ji) + "\t一九第1天";
    EXPECT_EQ(lines[2], expected);
    EXPECT_TRUE(lines[1].ends_with("\t")) << lines[1]; // no season the day before

    // The range steps over the days October 1582 dropped.
    const ToolRun reform = RunTarnelCal(Words("almanac --to 1582-10-15 --from 1582-10-03"));
    EXPECT_EQ(reform.status, 0) << reform.err;
    EXPECT_NE(reform.out.find("\n1582-10-04\t闭\t"), std::string::npos) << reform.out;
    EXPECT_NE(reform.out.find("\n1582-10-15\t建\t"), std::string::npos) << reform.out;
    EXPECT_EQ(std::count(reform.out.begin(), reform.out.end(), '\n'), 4);

    const ToolRun hours = RunTarnelCal(Words("almanac --hours 2026-12-13"));
    EXPECT_EQ(hours.status, 0) << hours.err;
    EXPECT_TRUE(hours.out.starts_with(
        "start\tend\tstem_branch\tspirit\tluck\tclash\tclash_animal\tsha\tyi\tji\n"
        "00:00\t00:59\t戊子\t司命\t吉\t壬午\t马\t南\t"))
        << hours.out;
    EXPECT_NE(hours.out.find("\n05:00\t06:59\t辛卯\t明堂\t吉\t乙酉\t鸡\t西\t\t诸事不宜\n"),
              std::string::npos);
    EXPECT_TRUE(
        hours.out.ends_with("\n23:00\t23:59\t庚子\t天牢\t凶\t甲午\t马\t南\t"
                            "求嗣 嫁娶 移徙 入宅 开市 交易 安葬\t赴任 出行 求财 修造 动土\n"))
        << hours.out;
}

TEST(TarnelCalAlmanac, BadArgumentsGetAClearErrorAndStatusTwo)
{
    for (const char* args :
         {"almanac 2023 2 29", "almanac 2101 1 1", "almanac 1582 10 10", "almanac 2026 12",
          "almanac --hours 2026-13-01", "almanac --hours 2026/12/13", "almanac --hours",
          "almanac --from 2026-12-14 --to 2026-12-13", "almanac --from 2026-12-14",
          "almanac --from 2026-12-14 --from 2026-12-15", "almanac --from x --to 2026-12-13",
          "almanac --from 2026-12-13 --to 2026-02-30", "almanac"}) {
        SCOPED_TRACE(args);
        const ToolRun run = RunTarnelCal(Words(args));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("tarnel-cal almanac: ")) << run.err;
    }
}

} // namespace
