// Everything known of one day, one fact a line, as the month view's tooltip
// and tarnel-cal day show it.
#include "annotations/day_facts.h"
#include "app/notes/day_notes.h"
#include "tests/support/run_tool.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using tarnel::DayFactLines;
using tarnel::OfficialSchedule;
using Lines = std::vector<std::string>;

TEST(DayFacts, EveryFactOfTheDayOnItsOwnLine)
{
    const OfficialSchedule builtIn;
    struct Case {
        int y, m, d;
        Lines lines;
    };
    // clang-format off
    // The almanac's 宜 and 忌 close the facts, read by the almanac month (from
    // the day of its 节) and the day's stem-branch.
    const Case cases[] = {
        // A Gregorian and a lunar festival on one day, an official rest day.
        {2010, 2, 14, {"2010年2月14日 星期日", "农历正月初一 庚寅虎年", "年柱庚寅 月柱戊寅 日柱乙未",
                       "星座：宝瓶座", "公历节日：情人节", "农历节日：春节", "数九：七九第1天",
                       "休（放假）：春节",
                       "宜：祭祀 祈福 酬神 订盟 纳采 冠笄 裁衣 合帐 嫁娶 安床 移徙 入宅 安香 入殓 移柩 启钻 安葬 解除 取渔 捕捉 伐木 安门 出火",
                       "忌：栽种 动土 开市 作灶"}},
        // A leap month's first day, its month named in full.
        {2020, 5, 23, {"2020年5月23日 星期六", "农历闰四月初一 庚子鼠年", "年柱庚子 月柱辛巳 日柱丙寅",
                       "星座：双子座", "宜：嫁娶 纳采 出行 移徙 入宅", "忌：动土 破土 安葬"}},
        // 立春 in the lunar year before: the year pillar turns, the lunar
        // year and its animal do not; the term's clock time on UTC+8. The month
        // stem-branch turns only at 04:02, but the almanac's 寅 month holds the
        // whole day; 45 days after 冬至 (2025-12-21) it is 六九's first day.
        {2026, 2, 4, {"2026年2月4日 星期三", "农历腊月十七 乙巳蛇年", "年柱丙午 月柱己丑 日柱己酉",
                      "星座：宝瓶座", "节气：立春 04:02", "数九：六九第1天",
                      "宜：祭祀 祈福 求嗣 开光 出火 出行 拆卸 修造 动土 入宅 移徙 上梁 挂匾 开池 入殓 安葬 破土 启钻",
                      "忌：嫁娶 作灶 安床"}},
        // A make-up working day.
        {2026, 2, 14, {"2026年2月14日 星期六", "农历腊月廿七 乙巳蛇年", "年柱丙午 月柱庚寅 日柱己未",
                       "星座：宝瓶座", "公历节日：情人节", "数九：七九第2天", "班（上班）：春节",
                       "宜：动土 入殓 嫁娶 移柩 安葬 破土", "忌：开市 作灶 安床 入宅 上梁 裁衣"}},
        // Before 1949 the era text; 小暑 at 21:46 already makes the day one of
        // the 未 month.
        {1937, 7, 7, {"1937年7月7日 星期三", "农历五月廿九 丁丑牛年", "年柱丁丑 月柱丙午 日柱乙未",
                      "星座：巨蟹座", "节气：小暑 21:46", "[近、现代]中华民国  民国26年",
                      "宜：嫁娶 祭祀 出行 裁衣 冠笄 交易 雕刻 纳财 造畜稠 造车器 教牛马",
                      "忌：移徙 入宅 栽种 动土 破土 作灶 安葬 行丧 伐木 上梁"}},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(DayFactLines(c.y, c.m, c.d, builtIn), c.lines) << c.y << "-" << c.m << "-" << c.d;

    // A 三伏 day says which; the note's line comes last; dates the calendar does not cover give
    // nothing.
    const Lines dogDay = DayFactLines(2023, 7, 11, builtIn);
    EXPECT_NE(std::find(dogDay.begin(), dogDay.end(), "三伏：初伏第1天"), dogDay.end());
    EXPECT_EQ(DayFactLines(2020, 5, 23, builtIn, "看牙医").back(), "记事：看牙医");
    // The sun's moment to the nearest minute, never rounded into the next day,
    // and ~ within two minutes of midnight (2084 春分 at 23:58:57); the formula's
    // minute before 1901.
    for (const auto& [y, m, d, line] : {std::tuple{2084, 3, 19, "节气：春分 23:59~"},
                                        {2000, 1, 6, "节气：小寒 09:01"},
                                        {1900, 12, 22, "节气：冬至 14:51"}}) {
        const Lines lines = DayFactLines(y, m, d, builtIn);
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end())
            << y << "-" << m << "-" << d << ": " << line;
    }
    for (const auto& [y, m, d] : {std::tuple{2023, 2, 29},
                                  {2101, 1, 1},
                                  {0, 1, 1},
                                  {2000, 13, 1},
                                  {1582, 10, 5},
                                  {1582, 10, 14},
                                  {1700, 2, 29}})
        EXPECT_TRUE(DayFactLines(y, m, d, builtIn).empty()) << y << "-" << m << "-" << d;
}

// Before 15 October 1582 the date is Julian, its weekday too; a leap 5th
// month's fifth day is no 端午节. Each case lists the day's first lines; the
// almanac's lines follow them.
TEST(DayFacts, JulianDatesAndLeapMonths)
{
    const OfficialSchedule builtIn;
    struct Case {
        int y, m, d;
        Lines lines;
    };
    // clang-format off
    const Case cases[] = {
        // The battle of 土木堡, 正统十四年八月十五: a Monday.
        {1449, 9, 1, {"1449年9月1日 星期一", "农历八月十五 己巳蛇年", "年柱己巳 月柱癸酉 日柱壬戌",
                      "星座：处女座", "农历节日：中秋节", "[明]英宗 朱祁镇 正统14年"}},
        // Thursday 4 October 1582 was followed by Friday 15 October.
        {1582, 10, 4, {"1582年10月4日 星期四", "农历九月十八 壬午马年", "年柱壬午 月柱庚戌 日柱癸酉",
                       "星座：天秤座", "[明]神宗 朱翊钧 万历10年"}},
        {1582, 10, 15, {"1582年10月15日 星期五", "农历九月十九 壬午马年", "年柱壬午 月柱庚戌 日柱甲戌",
                        "星座：天秤座", "[明]神宗 朱翊钧 万历10年"}},
        // A Julian leap day.
        {1500, 2, 29, {"1500年2月29日 星期六", "农历二月初一 庚申猴年", "年柱庚申 月柱己卯 日柱乙酉",
                       "星座：双鱼座"}},
        {2009, 6, 27, {"2009年6月27日 星期六", "农历闰五月初五 己丑牛年", "年柱己丑 月柱庚午 日柱癸卯",
                       "星座：巨蟹座"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const Lines lines = DayFactLines(c.y, c.m, c.d, builtIn);
        ASSERT_GE(lines.size(), c.lines.size()) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + std::ptrdiff_t(c.lines.size())), c.lines)
            << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(std::find(lines.begin(), lines.end(), "农历节日：端午节"), lines.end());
    }
}

TEST(DayFacts, NoteFirstLineIsTheFirstLineWithTextCutByCharacters)
{
    using tarnel::NoteFirstLine;
    EXPECT_EQ(NoteFirstLine("会议\n带上报告"), "会议");
    EXPECT_EQ(NoteFirstLine("\r\n\n第二行\r\n"), "第二行");
    EXPECT_EQ(NoteFirstLine(""), "");
    EXPECT_EQ(NoteFirstLine("一二三四五", 3), "一二三…"); // whole characters, not bytes
    EXPECT_EQ(NoteFirstLine("一二三", 3), "一二三");
}

TEST(DayFacts, TarnelCalDayPrintsTheSameLinesWithTheNote)
{
    const tarnel::testing::TempFolder folder; // no local holiday schedule
    const std::string notesFile = folder.File("config.ini");
    tarnel::DayNotes(notesFile).Save(2010, 2, 14, "\n回家过年\n带礼物");
    const tarnel::testing::ToolRun run =
        tarnel::testing::RunTarnelCal({"day", "2010", "2", "14", "--file", notesFile}, "",
                                      {{"TARNEL_DATA_DIR", folder.Folder()}});
    EXPECT_EQ(run.status, 0) << run.err;
    std::string expected;
    for (const std::string& line : DayFactLines(2010, 2, 14, OfficialSchedule(), "回家过年"))
        expected += line + "\n";
    EXPECT_EQ(run.out, expected);

    const tarnel::testing::ToolRun bad = tarnel::testing::RunTarnelCal({"day", "2023", "2", "29"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("not a date"), std::string::npos) << bad.err;
}

TEST(DayNoteIndex, MarksTheDaysOfAMonthAndFollowsSaves)
{
    const tarnel::testing::TempFolder folder;
    const tarnel::DayNotes notes(folder.File("config.ini"));
    notes.Save(2024, 2, 1, "一");
    notes.Save(2024, 2, 29, "二\n第二行");
    notes.Save(2024, 3, 1, "三");
    notes.Save(2024, 2, 10, "删掉");
    notes.Delete(2024, 2, 10);
    tarnel::DayNoteIndex index;
    index.Reload(notes);
    EXPECT_EQ(index.Size(), 3u);
    EXPECT_EQ(index.DaysOfMonth(2024, 2), (1u << 1) | (1u << 29));
    EXPECT_EQ(index.DaysOfMonth(2024, 3), 1u << 1);
    EXPECT_EQ(index.DaysOfMonth(2024, 4), 0u);
    EXPECT_EQ(index.FirstLine(2024, 2, 29), "二");
    index.Set(2024, 2, 29, "");
    index.Set(2024, 4, 30, "新的");
    EXPECT_EQ(index.DaysOfMonth(2024, 2), 1u << 1);
    EXPECT_EQ(index.DaysOfMonth(2024, 4), 1u << 30);
    EXPECT_EQ(index.FirstLine(2024, 2, 29), "");
}

} // namespace
