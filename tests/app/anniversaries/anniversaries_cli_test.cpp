// tarnel-cal anniversaries from the outside: what a script sees and what
// lands in the file the window reads.
#include "tests/support/run_tool.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

namespace tarnel
{
namespace
{

using testing::EnvChange;
using testing::ReadFile;
using testing::RunTarnelCal;
using testing::TempFolder;
using testing::ToolRun;
using testing::Words;
using testing::WriteFile;

// Each test gets its own scratch data folder, which is where anniversaries.csv is written.
class AnniversariesCommand : public ::testing::Test
{
  protected:
    // The text is split on spaces, so a value that holds a space must go through the vector
    // overload.
    ToolRun Run(const std::string& words) const
    {
        std::vector<std::string> args = Words("anniversaries " + words);
        // Stdin is empty, and only the data folder is set, so commands that depend on today take
        // the real date.
        return RunTarnelCal(args, {}, {{"TARNEL_DATA_DIR", folder_.Folder()}});
    }
    // The arguments are taken by value, so putting "anniversaries" in front leaves the caller's
    // list untouched.
    ToolRun Run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), "anniversaries");
        return RunTarnelCal(args, {}, {{"TARNEL_DATA_DIR", folder_.Folder()}});
    }
    [[nodiscard]] std::string File() const { return folder_.File("anniversaries.csv"); }

    TempFolder folder_;
};

TEST_F(AnniversariesCommand, AddListNextDelete)
{
    // A --remind list of 0,7 is stored as "0 7", since the comma separates fields in the file.
    // Without --remind the file holds 0, without --kind it holds 其他, without --year first_year is
    // empty, and --leap writes "leap".
    ASSERT_EQ(Run("add 妈妈 --lunar 8 3 --year 1967 --kind 生日 --remind 0,7").status, 0);
    ASSERT_EQ(Run("add 结婚 --gregorian 2 29 --year 2016 --kind 纪念日").status, 0);
    ASSERT_EQ(Run("add 爷爷 --lunar 4 8 --leap --kind 忌日").status, 0);
    ASSERT_EQ(Run("add 除夕 --lunar 12 30").status, 0);
    EXPECT_EQ(ReadFile(File()), "name,calendar,month,day,leap,first_year,kind,remind\n"
                                "妈妈,lunar,8,3,,1967,生日,0 7\n"
                                "结婚,gregorian,2,29,,2016,纪念日,0\n"
                                "爷爷,lunar,4,8,leap,,忌日,0\n"
                                "除夕,lunar,12,30,,,其他,0\n");

    // The list is numbered from 1 in file order, and the remind days are shown with commas again.
    const ToolRun list = Run("list");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "no\tname\tdate\tkind\tfirst_year\tremind\n"
                        "1\t妈妈\t农历八月初三\t生日\t1967\t0,7\n"
                        "2\t结婚\t公历2月29日\t纪念日\t2016\t0\n"
                        "3\t爷爷\t农历闰四月初八\t忌日\t\t0\n"
                        "4\t除夕\t农历腊月三十\t其他\t\t0\n");

    // From 2026-09-01, 400 days: 妈妈 in lunar 2026 and 2027, 腊月三十 of
    // the 29-day 腊月 2026 on 廿九, 29 February on the 28th in 2027, the
    // leap-month date in 四月 of 2027, which has no 闰四月.
    const ToolRun next = Run("next --from 2026-09-01 --days 400");
    EXPECT_EQ(next.status, 0) << next.err;
    // The count is the target year minus first_year: 2026 − 1967 gives 59岁, and 2027 − 2016 gives
    // 11周年. It stays empty where there is no first year. The lunar column shows the lunar date on
    // which each one falls that year.
    EXPECT_EQ(next.out, "date\tname\tkind\tcount\tlunar\n"
                        "2026-09-13\t妈妈\t生日\t59岁\t八月初三\n"
                        "2027-02-05\t除夕\t其他\t\t腊月廿九\n"
                        "2027-02-28\t结婚\t纪念日\t11周年\t正月廿三\n"
                        "2027-05-13\t爷爷\t忌日\t\t四月初八\n"
                        "2027-09-03\t妈妈\t生日\t60岁\t八月初三\n");
    // The default start is today.
    const ToolRun today =
        RunTarnelCal(Words("anniversaries next --days 1"), {},
                     {{"TARNEL_DATA_DIR", folder_.Folder()}, {"TARNEL_TODAY", "2027-9-3"}});
    // TARNEL_TODAY is accepted without zero padding. With --days 1 the window holds only that day.
    EXPECT_EQ(today.out,
              "date\tname\tkind\tcount\tlunar\n2027-09-03\t妈妈\t生日\t60岁\t八月初三\n");

    // Delete by number: 2 is 结婚. Deleting by name follows, and the list is renumbered afterwards.
    EXPECT_EQ(Run("delete 2").status, 0);
    EXPECT_EQ(Run("delete 爷爷").status, 0);
    EXPECT_EQ(Run("list").out, "no\tname\tdate\tkind\tfirst_year\tremind\n"
                               "1\t妈妈\t农历八月初三\t生日\t1967\t0,7\n"
                               "2\t除夕\t农历腊月三十\t其他\t\t0\n");
}

TEST_F(AnniversariesCommand, RefusesWhatCannotBeADateWithStatus2)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each refusal must exit with 2 and name its reason. Some messages are matched by a fragment
    // only.
    const Case cases[] = {
        {{"add", "x", "--lunar", "13", "1"}, "农历没有 13 月"},
        {{"add", "x", "--lunar", "1", "31"}, "没有 31 日"},
        {{"add", "x", "--gregorian", "2", "30"}, "公历 2 月没有 30 日"},
        {{"add", "x", "--gregorian", "2", "29", "--year", "2023"}, "2023 年不是闰年"},
        {{"add", "x", "--lunar", "4", "8", "--leap", "--year", "2021"}, "没有闰四月"},
        {{"add", "x", "--gregorian", "5", "1", "--leap"}, "--leap belongs to a lunar date"},
        {{"add", "x", "--lunar", "8"}, "needs a month and a day"},
        {{"add", "x"}, "needs --lunar M D or --gregorian M D"},
        {{"add", "x", "--lunar", "8", "3", "--kind", "生辰"}, "--kind takes"},
        {{"add", "x", "--lunar", "8", "3", "--remind", "7,-1"}, "--remind takes"},
        {{"add", "a,b", "--lunar", "8", "3"}, "逗号"},
        {{"next", "--from", "2026-02-30"}, "YYYY-MM-DD"},
        {{"next", "--days", "0"}, "--days"},
        {{"delete", "nobody"}, "no anniversary named or numbered 'nobody'"},
        {{"rename"}, "unknown action"},
    };
    for (const Case& c : cases) {
        // The trace names the action and its first argument, if any.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        const ToolRun run = Run(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // The file was never created, so no refused command wrote anything.
    EXPECT_FALSE(std::filesystem::exists(File())) << "nothing refused is written";

    ASSERT_EQ(Run("add 妈妈 --lunar 8 3").status, 0);
    // A name may occur only once, whatever its calendar.
    const ToolRun twice = Run("add 妈妈 --gregorian 1 1");
    EXPECT_EQ(twice.status, 2);
    EXPECT_NE(twice.err.find("exists already"), std::string::npos);
}

TEST_F(AnniversariesCommand, FaultyFileNamesItsLineAndStaysAsItIs)
{
    const std::string faulty = "name,calendar,month,day,leap,first_year,kind,remind\n"
                               "妈妈,lunar,8,3,,1967,生日,0 7\n"
                               "爸爸,lunar,8,31,,1965,生日,0\n";
    WriteFile(File(), faulty);
    // Every action, writing or not, exits with 1 for a faulty file, unlike the 2 for bad
    // arguments.
    for (const char* words : {"list", "next --from 2027-01-01", "add 新 --lunar 1 1", "delete 1"}) {
        SCOPED_TRACE(words);
        const ToolRun run = Run(words);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("line 3: 农历一个月最多 30 天"), std::string::npos) << run.err;
    }
    // Neither add nor delete touched the faulty file.
    EXPECT_EQ(ReadFile(File()), faulty);
}

} // namespace
} // namespace tarnel
