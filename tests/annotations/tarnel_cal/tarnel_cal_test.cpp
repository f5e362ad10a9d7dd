// tarnel-cal annotate and era, run as a process with files for its streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs tarnel-cal with `arguments` (already shell-quoted) and `input` on
// standard input; `prefix` goes before the program (e.g. "env NAME=value").
ToolRun RunTool(const std::string& arguments, const std::string& input,
                const std::string& prefix = "")
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tarnel_cal_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "in", std::ios::binary) << input;
    }
    const std::string command = prefix + " '" + TARNEL_CAL_PATH + "' " + arguments + " <'" +
                                (dir / "in").string() + "' >'" + (dir / "out").string() + "' 2>'" +
                                (dir / "err").string() + "'";
    ToolRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(dir / "out");
    run.err = ReadFile(dir / "err");
    std::filesystem::remove_all(dir);
    return run;
}

TEST(TarnelCalAnnotate, PrintsOneTabSeparatedLinePerDate)
{
    const ToolRun run = RunTool("annotate", "2000 2 4\n  2020\t5 23 \r\n1948 12 31\n2101 1 1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "2000\t2\t4\t1999\t庚辰\t丁丑\t壬辰\t兔\t腊月\t廿九\t宝瓶\t\t除夕\t立春\t\n"
              "2020\t5\t23\t2020\t庚子\t辛巳\t丙寅\t鼠\t闰四\t初一\t双子\t\t\t\t\n"
              "1948\t12\t31\t1948\t戊子\t甲子\t庚寅\t鼠\t腊月\t初二\t摩羯\t\t\t\t"
              "[近、现代]中华民国  民国38年\n"
              "2101\t1\t1\t\t\t\t\t\t\t\t\t\t\t\t\n");
}

TEST(TarnelCalAnnotate, ReportsBadLinesByNumberSkipsThemAndExitsWithTwo)
{
    const ToolRun run = RunTool("annotate", "x\n2000 1\n\n2023 2 30\n2000 1 1 1\n99999999999 1 1\n2000 1 1\n");
    EXPECT_EQ(run.status, 2);
    for (const char* line : {"line 1:", "line 2:", "line 3:", "line 4:", "line 5:", "line 6:"})
        EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
    EXPECT_EQ(run.err.find("line 7:"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.rfind("2000\t1\t1\t1999\t", 0), 0u) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

// With no arguments the one-line summary ends with the day's festivals, solar
// term and era year, where it has them.
TEST(TarnelCalSummary, NamesFestivalsSolarTermAndEraOfTheDay)
{
    struct Case {
        const char* today;
        const char* ending;
    };
    // clang-format off
    for (const Case c : {Case{"2000-02-04", "属兔  除夕 立春\n"},
                         Case{"2020-10-01", "属鼠  中秋节 国庆节\n"},
                         Case{"1948-12-31", "属鼠  [近、现代]中华民国  民国38年\n"},
                         Case{"1911-01-01", "属狗  元旦节  [近、现代]中华民国  民国元年\n"},
                         Case{"2024-03-15", "甲辰年 丁卯月 戊寅日  属龙\n"}}) {
        // clang-format on
        SCOPED_TRACE(c.today);
        const ToolRun run = RunTool("", "", std::string("env TARNEL_TODAY=") + c.today);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(run.out.ends_with(c.ending)) << run.out;
    }
}

TEST(TarnelCalEra, PrintsEveryYearOfTheRange)
{
    const ToolRun run = RunTool("era -2070 -2068", "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "-2070\t\n-2069\t[夏]禹  禹元年\n-2068\t[夏]禹  禹2年\n");
    EXPECT_EQ(RunTool("era 1948 1949", "").out, "1948\t[近、现代]中华民国  民国38年\n1949\t\n");
    EXPECT_EQ(RunTool("era 2147483647 2147483647", "").out, "2147483647\t\n");
}

TEST(TarnelCalEra, RefusesArgumentsThatAreNotTwoYears)
{
    for (const char* arguments : {"era", "era 1900", "era 1900 x", "era 1900 1901 1902", "era 1.5 2"}) {
        SCOPED_TRACE(arguments);
        const ToolRun run = RunTool(arguments, "");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

} // namespace
