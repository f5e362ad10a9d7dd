// tarnel-cal convert, terms, the no-argument summary and --help on fixed
// inputs. Expected values: the converted dates are worked out by hand in
// convert_expected.notes; the term times are the known 2000 values.
#include "tests/support/run_tool.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{

using tarnel::testing::ReadFile;
using tarnel::testing::RunTarnelCal;
using tarnel::testing::ToolRun;

const std::string kData = TARNEL_TEST_DATA;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(TarnelCalConvert, ConvertsGoodLinesInOrderAndReportsBadLinesByNumber)
{
    const ToolRun run = RunTarnelCal({"convert"}, ReadFile(kData + "/convert_input.txt"));
    EXPECT_EQ(run.out, ReadFile(kData + "/convert_expected.tsv"));
    EXPECT_EQ(run.status, 2);
    for (const int line : {5, 6, 7, 8, 11})
        EXPECT_NE(run.err.find("line " + std::to_string(line) + ": expected three integers"),
                  std::string::npos)
            << line << '\n'
            << run.err;
    for (const int line : {1, 2, 3, 4, 9, 10, 12})
        EXPECT_EQ(run.err.find("line " + std::to_string(line) + ":"), std::string::npos)
            << "good line " << line << " reported:\n"
            << run.err;
}

TEST(TarnelCalConvert, CleanRunExitsZeroAndConvertsALastLineWithoutNewline)
{
    const ToolRun run = RunTarnelCal({"convert"}, "2000 2 5");
    EXPECT_EQ(run.out, "2000\t2\t5\t1\t2000\t1\t1\t0\t29\t16\t14\t4\t10\n");
    EXPECT_EQ(run.status, 0) << run.err;
}

// 1901-2100: the sun's moments, hour and minute as the clock reads them and the
// moment to the second after the name, marked ~ within two minutes of midnight.
TEST(TarnelCalTerms, ListsTheSunsMomentsToTheSecondFor1901To2100)
{
    const ToolRun run = RunTarnelCal({"terms", "2000"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 24u) << run.out;
    EXPECT_EQ(lines[0], "0\t1\t6\t9\t0\t小寒\t09:00:41");
    EXPECT_EQ(lines[2], "2\t2\t4\t20\t40\t立春\t20:40:23");
    EXPECT_EQ(lines[23], "23\t12\t21\t21\t37\t冬至\t21:37:26");
    // 2084 春分: 23:59:30 in the official table, 23:58:57 with our ΔT forecast.
    const ToolRun late = RunTarnelCal({"terms", "2084"});
    ASSERT_EQ(Lines(late.out).size(), 24u) << late.out;
    EXPECT_EQ(Lines(late.out)[5], "5\t3\t19\t23\t58\t春分\t23:58:57~");
}

// Other years keep the formula's six columns, its minute rounded and not
// carried.
TEST(TarnelCalTerms, ListsTheFormulasMomentsOutside1901To2100KeepingMinuteSixty)
{
    const ToolRun run = RunTarnelCal({"terms", "2104"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 24u) << run.out;
    EXPECT_EQ(lines[0], "0\t1\t6\t14\t48\t小寒");
    EXPECT_EQ(lines[6], "6\t4\t4\t23\t60\t清明");
    EXPECT_EQ(Lines(RunTarnelCal({"terms", "1900"}).out)[23], "23\t12\t22\t14\t51\t冬至");
}

TEST(TarnelCalTerms, RefusesAMissingOrBadYear)
{
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"terms"}, {"terms", "20x0"}, {"terms", "99999999999"}}) {
        SCOPED_TRACE(args.size() > 1 ? args[1] : "(none)");
        EXPECT_EQ(RunTarnelCal(args).status, 2);
    }
}

TEST(TarnelCalSummary, WithoutArgumentsPrintsOneLineAboutTheDay)
{
    const ToolRun run = RunTarnelCal({}, "", {{"TARNEL_TODAY", "2000-02-05"}});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "2000年2月5日 星期六  农历正月初一 庚辰龙年  年柱庚辰 月柱戊寅 日柱癸巳  春节\n");
}

TEST(TarnelCalHelp, ExplainsTheCommandsAndTheDayOverride)
{
    const ToolRun run = RunTarnelCal({"--help"});
    EXPECT_EQ(run.status, 0);
    for (const char* word : {"convert", "terms", "TARNEL_TODAY"})
        EXPECT_NE(run.out.find(word), std::string::npos) << "--help does not explain " << word;
}

} // namespace
