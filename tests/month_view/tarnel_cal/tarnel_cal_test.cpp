// tarnel-cal month for 22 April 2012 (April begins on a Sunday; the month
// holds 愚人节, 清明, 谷雨 and the first of the 4th lunar month) against the
// expected listing; a bad date and bad arguments fail with a message and no
// listing.
#include "tests/support/run_tool.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using tarnel::testing::ReadFile;
using tarnel::testing::RunTarnelCal;
using tarnel::testing::ToolRun;
using tarnel::testing::Words;

TEST(TarnelCalMonth, ListsTheMonthOfADate)
{
    const ToolRun run = RunTarnelCal({"month", "2012", "4", "22"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadFile(std::string(TARNEL_TEST_DATA) + "/month_2012_04_22.tsv"));
}

TEST(TarnelCalMonth, RefusesABadDateOrBadArgumentsWithAMessage)
{
    for (const char* args :
         {"month 2012 2 30", "month 2101 1 1", "month 0 12 31", "month 2012 x 1", "month 2012 4"}) {
        SCOPED_TRACE(args);
        const ToolRun run = RunTarnelCal(Words(args));
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err, "");
    }
}

} // namespace
