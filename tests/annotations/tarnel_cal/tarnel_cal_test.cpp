// tarnel-cal annotate, era, holidays and the summary, run as a process.
#include "tests/support/run_tool.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using tarnel::testing::RunTarnelCal;
using tarnel::testing::ToolRun;
using tarnel::testing::Words;

// Each input line is read as year, month and day separated by any whitespace. Leading spaces,
// tabs, trailing spaces, CRLF and a last line without a line end are all accepted.
TEST(TarnelCalAnnotate, PrintsOneTabSeparatedLinePerDate)
{
    const ToolRun run =
        RunTarnelCal({"annotate"}, "2000 2 4\n  2020\t5 23 \r\n1948 12 31\n2101 1 1");
    // The error text is printed if the status is not 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Every output line has 15 tab-separated fields, the three input numbers first. Empty fields
    // keep their tabs, so the columns line up. For example, 2000-02-04 falls in 腊月, and its fourth
    // field is 1999. For 2101-01-01 every field after the date is empty, yet the status stays 0.
    EXPECT_EQ(run.out, "2000\t2\t4\t1999\t庚辰\t丁丑\t壬辰\t兔\t腊月\t廿九\t宝瓶\t\t除夕\t立春\t\n"
                       "2020\t5\t23\t2020\t庚子\t辛巳\t丙寅\t鼠\t闰四\t初一\t双子\t\t\t\t\n"
                       "1948\t12\t31\t1948\t戊子\t甲子\t庚寅\t鼠\t腊月\t初二\t摩羯\t\t\t\t"
                       "[近、现代]中华民国  民国37年\n"
                       "2101\t1\t1\t\t\t\t\t\t\t\t\t\t\t\t\n");
}

// A bad line is reported on stderr with its number and produces no output. The valid lines are
// still printed, and the exit status is 2.
TEST(TarnelCalAnnotate, ReportsBadLinesByNumberSkipsThemAndExitsWithTwo)
{
    // The first six lines fail in turn: not a number, too few fields, blank, no such date, too
    // many fields and a number too large. Only the seventh line is valid.
    const ToolRun run = RunTarnelCal(
        {"annotate"}, "x\n2000 1\n\n2023 2 30\n2000 1 1 1\n99999999999 1 1\n2000 1 1\n");
    // The status is 2 because some lines were bad, although one line was printed.
    EXPECT_EQ(run.status, 2);
    for (const char* line : {"line 1:", "line 2:", "line 3:", "line 4:", "line 5:", "line 6:"})
        EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err;
    // The valid line must not be reported.
    EXPECT_EQ(run.err.find("line 7:"), std::string::npos) << run.err;
    // An rfind from position 0 is a starts-with test, so the only output is for 2000-01-01.
    EXPECT_EQ(run.out.rfind("2000\t1\t1\t1999\t", 0), 0u) << run.out;
    // Exactly one output line, so the bad lines printed nothing.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1);
}

// With no arguments the one-line summary ends with the day's festivals, solar
// term, official rest or working day and era year, where it has them.
TEST(TarnelCalSummary, NamesFestivalsSolarTermAndEraOfTheDay)
{
    // An empty data folder, so no local schedule changes the built-in days.
    const tarnel::testing::TempFolder empty; // no local holiday schedule
    struct Case {
        const char* today;
        const char* ending;
    };
    // clang-format off
    for (const Case c : {Case{"2000-02-04", "日柱壬辰  除夕 立春\n"},
                         Case{"2020-10-01", "日柱丁丑  中秋节 国庆节  休（国庆节、中秋节）\n"},
                         Case{"2026-02-14", "日柱己未  情人节  班（春节）\n"},
                         Case{"2020-01-31", "日柱癸酉  休（春节）\n"},
                         Case{"1948-12-31", "日柱庚寅  [近、现代]中华民国  民国37年\n"},
                         Case{"1911-01-01", "日柱辛未  元旦节  [清] 爱新觉罗溥仪 宣统3年\n"},
                         Case{"1912-01-01", "日柱丙子  元旦节  [近、现代]中华民国  民国元年\n"},
                         Case{"2024-03-15", "农历二月初六 甲辰龙年  年柱甲辰 月柱丁卯 日柱戊寅\n"}}) {
        // clang-format on
        SCOPED_TRACE(c.today);
        // TARNEL_TODAY sets the day that the summary describes.
        const ToolRun run =
            RunTarnelCal({}, "", {{"TARNEL_DATA_DIR", empty.Folder()}, {"TARNEL_TODAY", c.today}});
        EXPECT_EQ(run.status, 0) << run.err;
        // Only the tail is checked. Two spaces separate the groups, and festivals and solar terms
        // are separated by one space. An official day is shown as 休 or 班 followed by the holiday
        // in full-width brackets. For the ordinary 2024-03-15, nothing follows the day pillar.
        EXPECT_TRUE(run.out.ends_with(c.ending)) << run.out;
    }
}

// Between 立春 and 春节 the lunar year and the year pillar are different
// years; before the reform the date is Julian, with its own weekday.
TEST(TarnelCalSummary, NamesTheLunarYearAndThePillarsApart)
{
    // An empty data folder, so the built-in schedule decides the 休 of 2026-02-16.
    const tarnel::testing::TempFolder empty;
    struct Case {
        const char* today;
        const char* line;
    };
    // clang-format off
    for (const Case c : {
             // Each whole line is compared, including the weekday, the single trailing line end
             // and the absence of anything after the pillars on 2020-05-23.
             Case{"2026-02-16", "2026年2月16日 星期一  农历腊月廿九 乙巳蛇年  年柱丙午 月柱庚寅 日柱辛酉  "
                                "除夕  休（春节）\n"},
             Case{"1449-09-01", "1449年9月1日 星期一  农历八月十五 己巳蛇年  年柱己巳 月柱癸酉 日柱壬戌  "
                                "中秋节  [明]英宗 朱祁镇 正统14年\n"},
             Case{"2020-05-23", "2020年5月23日 星期六  农历闰四月初一 庚子鼠年  年柱庚子 月柱辛巳 日柱丙寅\n"}}) {
        // clang-format on
        SCOPED_TRACE(c.today);
        const ToolRun run =
            RunTarnelCal({}, "", {{"TARNEL_DATA_DIR", empty.Folder()}, {"TARNEL_TODAY", c.today}});
        EXPECT_EQ(run.status, 0) << run.err;
        // Equality rather than ends_with, so the date and weekday at the start are checked too.
        EXPECT_EQ(run.out, c.line);
    }
}

// Each year in the range gets one line, ending in a tab even when the year has no era.
TEST(TarnelCalEra, PrintsEveryYearOfTheRange)
{
    // Words splits the text into arguments, so negative years reach the tool as years, not as
    // options. -2070 has no era.
    const ToolRun run = RunTarnelCal(Words("era -2070 -2068"));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "-2070\t\n-2069\t[夏]禹  禹元年\n-2068\t[夏]禹  禹2年\n");
    // 1949 gets an empty era.
    EXPECT_EQ(RunTarnelCal(Words("era 1948 1949")).out,
              "1948\t[近、现代]中华民国  民国37年\n1949\t\n");
    // A range that starts and ends at the largest int prints exactly one line.
    EXPECT_EQ(RunTarnelCal(Words("era 2147483647 2147483647")).out, "2147483647\t\n");
}

// Wrong arguments exit with 2 and print nothing on stdout.
TEST(TarnelCalEra, RefusesArgumentsThatAreNotTwoYears)
{
    // In turn: no year, one year, a non-number, three years and a non-integer.
    for (const char* arguments :
         {"era", "era 1900", "era 1900 x", "era 1900 1901 1902", "era 1.5 2"}) {
        SCOPED_TRACE(arguments);
        const ToolRun run = RunTarnelCal(Words(arguments));
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

// tarnel-cal holidays, with the window's data folder named by
// TARNEL_DATA_DIR as the window would take it.
class TarnelCalHolidays : public ::testing::Test
{
  protected:
    // The fixture is built anew for each test, so each test starts with an empty data folder.
    tarnel::testing::TempFolder data;
    // Every run sees this data folder. Today defaults to 2020-01-01 unless a test passes another
    // date.
    ToolRun Run(const std::vector<std::string>& arguments, const std::string& today = "2020-01-01")
    {
        return RunTarnelCal(arguments, "",
                            {{"TARNEL_DATA_DIR", data.Folder()}, {"TARNEL_TODAY", today}});
    }
    // A string is split into words. Arguments that must stay whole, such as paths, go through the
    // vector overload.
    ToolRun Run(const std::string& words) { return Run(Words(words)); }
    // The contents of the holidays.csv installed in the data folder.
    std::string Installed() const { return tarnel::testing::ReadFile(data.File("holidays.csv")); }
};

TEST_F(TarnelCalHolidays, ListsTheBuiltInDaysOfAYearInDateOrder)
{
    // The data folder is empty, so the built-in 2015 rows are listed.
    const ToolRun run = Run("holidays 2015");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("2015-01-01\t休\t元旦\n2015-01-02\t休\t元旦\n")) << run.out;
    // The four rows of the 2015 one-off holiday must appear together and in order.
    EXPECT_NE(run.out.find("\n2015-09-03\t休\t抗战胜利纪念日\n2015-09-04\t休\t抗战胜利纪念日\n"
                           "2015-09-05\t休\t抗战胜利纪念日\n2015-09-06\t班\t抗战胜利纪念日\n"),
              std::string::npos)
        << run.out;
    EXPECT_TRUE(run.out.ends_with("2015-10-07\t休\t国庆节\n2015-10-10\t班\t国庆节\n")) << run.out;
    // The output is split into lines for the order and uniqueness checks below.
    std::vector<std::string> lines;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Each line starts with a zero-padded date, so string order is date order.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    // With no predicate, adjacent_find finds two equal neighbours. end() means no line repeats.
    EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end());
}

// A well-formed year with no schedule is not a usage error. It exits with 1, and the error echoes
// the year as given.
TEST_F(TarnelCalHolidays, AYearWithoutScheduleSaysSoAndExitsWithOne)
{
    for (const char* year : {"2027", "2000", "-5", "99999"}) {
        SCOPED_TRACE(year);
        const ToolRun run = Run(std::string("holidays ") + year);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, std::string("no official schedule for ") + year + "\n");
    }
}

// Usage faults exit with 2, and stderr carries the usage line.
TEST_F(TarnelCalHolidays, RefusesBadArguments)
{
    // In turn: no year, a non-number, two years, --import without a path, a misspelled option and
    // a non-integer.
    for (const char* arguments : {"holidays", "holidays x", "holidays 2020 2021",
                                  "holidays --import", "holidays --imports x", "holidays 20.5"}) {
        SCOPED_TRACE(arguments);
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: tarnel-cal holidays"), std::string::npos) << run.err;
    }
}

// An imported year replaces the built-in one for the listing and for the
// summary line; a bad file names its line, exits with 2 and leaves the
// installed file alone.
TEST_F(TarnelCalHolidays, ImportValidatesAndInstallsIntoTheDataFolder)
{
    // The source files sit outside the data folder. At the end, holidays.csv must be the only file
    // in the data folder.
    tarnel::testing::TempFolder elsewhere;
    const std::string good = "date,kind,holiday\n"
                             "2026-02-16,休,春节\n"
                             "2027-02-06,休,春节\n"
                             "2027-02-07,班,春节\n";
    tarnel::testing::WriteFile(elsewhere.File("good.csv"), good);
    // Here --import takes its path as the next argument. The bad import below uses the
    // --import=path form.
    const ToolRun installed = Run({"holidays", "--import", elsewhere.File("good.csv")});
    EXPECT_EQ(installed.status, 0) << installed.err;
    // The message gives the installed path, the number of days and the years they cover.
    EXPECT_EQ(installed.out, "installed " + data.File("holidays.csv") + ": 3 days of 2026 2027\n");
    // The source is installed byte for byte.
    EXPECT_EQ(Installed(), good);

    // 2027 comes only from the imported file.
    EXPECT_EQ(Run("holidays 2027").out, "2027-02-06\t休\t春节\n2027-02-07\t班\t春节\n");
    // The built-in 2026 rows are replaced by the single imported row.
    EXPECT_EQ(Run("holidays 2026").out, "2026-02-16\t休\t春节\n");
    // The data folder of the second run holds no holidays.csv, so its 2025 output is the built-in
    // one. The import must leave 2025 the same.
    EXPECT_EQ(
        Run("holidays 2025").out,
        RunTarnelCal(Words("holidays 2025"), "", {{"TARNEL_DATA_DIR", elsewhere.Folder()}}).out);
    // The empty vector runs the summary with no arguments on a chosen day, and it shows the
    // imported 班.
    EXPECT_TRUE(Run(std::vector<std::string>{}, "2027-02-07").out.ends_with("  班（春节）\n"));
    // The summary for 2026-02-14 no longer ends in a bracketed official day.
    EXPECT_FALSE(Run(std::vector<std::string>{}, "2026-02-14")
                     .out.ends_with("）\n")); // the built-in 班 is replaced

    // The second row is the fault. The first row is valid, but the file is refused as a whole.
    const std::string bad = "date,kind,holiday\n2028-01-01,休,元旦\n2028-01-03,班,元旦\n";
    tarnel::testing::WriteFile(elsewhere.File("bad.csv"), bad);
    const ToolRun refused = Run({"holidays", "--import=" + elsewhere.File("bad.csv")});
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
    // The error gives the source path, the validation message and the outcome.
    EXPECT_EQ(refused.err, "tarnel-cal holidays: " + elsewhere.File("bad.csv") +
                               ": line 3: 班 on 2028-01-03, which is not a Saturday or Sunday (a "
                               "make-up working day replaces a weekend day); nothing installed\n");
    // A refused import leaves the installed file as it was.
    EXPECT_EQ(Installed(), good);

    const ToolRun missing = Run({"holidays", "--import", elsewhere.File("none.csv")});
    EXPECT_EQ(missing.status, 2);
    // A missing source exits with 2 and also leaves the installed file alone.
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
    EXPECT_EQ(Installed(), good);
    // Nothing but the installed file is left in the data folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data.Path()), {}), 1);
}

// A local file broken by hand is reported and the built-in rows serve.
TEST_F(TarnelCalHolidays, ListingWarnsAboutABrokenLocalFile)
{
    // The header lacks the holiday column, so the whole file is invalid.
    tarnel::testing::WriteFile(data.File("holidays.csv"), "date,kind\n2026-01-01,休,元旦\n");
    const ToolRun run = Run("holidays 2026");
    // A broken installed file only warns. The listing still succeeds with 0, unlike a refused
    // import.
    EXPECT_EQ(run.status, 0);
    // The built-in 2026 rows serve in place of the broken file.
    EXPECT_TRUE(run.out.starts_with("2026-01-01\t休\t元旦\n2026-01-02\t休\t元旦\n")) << run.out;
    EXPECT_EQ(run.err, "tarnel-cal holidays: ignoring " + data.File("holidays.csv") +
                           ": line 1: the first line must be the header date,kind,holiday\n");
}

} // namespace
