// FetchOfficialSchedule against the loopback site: a valid holidays.csv is
// installed atomically; a bad file, a missing one, a dead or silent server and
// an unchanged file leave the local copy exactly as it was.
#include "app/site/official_schedule.h"

#include "tests/platform/download/loopback_server.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace tarnel
{
namespace
{

const std::string kOld = "date,kind,holiday\n2027-01-01,休,元旦\n";
const std::string kNew = "date,kind,holiday\n2027-02-06,休,春节\n2027-02-07,班,春节\n";

class ScheduleDownload : public ::testing::Test
{
  protected:
    testing::TempFolder data, site;
    testing::ScopedEnv dataDir{"TARNEL_DATA_DIR", data.Folder().c_str()};
    testing::ScopedEnv siteBase{"TARNEL_SITE_BASE", "http://127.0.0.1:1/"};

    std::string Local() const { return testing::ReadFile(data.File("holidays.csv")); }
    // Only holidays.csv may be in the data folder afterwards: no staging file.
    size_t FilesInData() const
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(data.Path()),
                                                 std::filesystem::directory_iterator()));
    }
    std::shared_ptr<const OfficialSchedule> FetchFrom(const testing::LoopbackServer& server)
    {
        testing::ScopedEnv base("TARNEL_SITE_BASE", server.Url().c_str());
        return FetchOfficialSchedule();
    }
};

TEST_F(ScheduleDownload, AValidFileReplacesTheLocalOneAndYieldsTheMergedSchedule)
{
    testing::WriteFile(data.File("holidays.csv"), kOld);
    testing::WriteFile(site.File("holidays.csv"), kNew);
    testing::LoopbackServer server(site.Path().string());

    const auto schedule = FetchFrom(server);
    ASSERT_TRUE(schedule);
    EXPECT_EQ(Local(), kNew);
    EXPECT_EQ(FilesInData(), 1u);
    EXPECT_EQ(schedule->Lookup(2027, 2, 7).kind, DayKind::Work);
    EXPECT_EQ(schedule->Lookup(2027, 1, 1).kind, DayKind::None);  // the old 2027 is gone
    EXPECT_EQ(schedule->Lookup(2026, 2, 14).kind, DayKind::Work); // built-in years stay
    EXPECT_EQ(LoadOfficialSchedule()->Lookup(2027, 2, 6).holiday, "春节");

    // The same file again is no news: nothing to repaint.
    EXPECT_FALSE(FetchFrom(server));
    EXPECT_EQ(Local(), kNew);
    EXPECT_EQ(FilesInData(), 1u);
}

TEST_F(ScheduleDownload, AnythingElseKeepsTheLocalCopy)
{
    struct Case {
        const char* name;
        std::string siteFile; // empty: the site has no holidays.csv (404)
    };
    const Case cases[] = {
        {"a fault on line 3", "date,kind,holiday\n2027-02-06,休,春节\n2027-02-08,班,春节\n"},
        {"not a schedule at all", "<html>Not here</html>\n"},
        {"cut short inside a character", "date,kind,holiday\n2027-02-06,休,春\xE8\x8A"},
        {"no file on the site", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::WriteFile(data.File("holidays.csv"), kOld);
        std::filesystem::remove(site.File("holidays.csv"));
        if (!c.siteFile.empty())
            testing::WriteFile(site.File("holidays.csv"), c.siteFile);
        testing::LoopbackServer server(site.Path().string());
        EXPECT_FALSE(FetchFrom(server));
        EXPECT_EQ(Local(), kOld);
        EXPECT_EQ(FilesInData(), 1u);
    }

    // Without an earlier copy a bad download leaves no file at all.
    std::filesystem::remove(data.File("holidays.csv"));
    testing::WriteFile(site.File("holidays.csv"), "date;kind;holiday\n");
    testing::LoopbackServer server(site.Path().string());
    EXPECT_FALSE(FetchFrom(server));
    EXPECT_EQ(FilesInData(), 0u);
}

TEST_F(ScheduleDownload, ADeadOrSilentServerKeepsTheLocalCopy)
{
    testing::WriteFile(data.File("holidays.csv"), kOld);
    testing::WriteFile(site.File("holidays.csv"), kNew);
    {
        testing::LoopbackServer dead(site.Path().string());
        dead.Stop(); // the port no longer answers
        EXPECT_FALSE(FetchFrom(dead));
    }
    testing::LoopbackServer silent(site.Path().string(), /*hang=*/true);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(FetchFrom(silent));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    EXPECT_EQ(Local(), kOld);
    EXPECT_EQ(FilesInData(), 1u);
}

} // namespace
} // namespace tarnel
