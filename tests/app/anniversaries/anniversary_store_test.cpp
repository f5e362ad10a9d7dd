// The anniversaries store: a faulty file is never written over, two writers
// at once both keep their change, and each reminder is claimed once.
#include "app/anniversaries/anniversary_store.h"

#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace tarnel
{
namespace
{

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

Anniversary Named(const std::string& name)
{
    Anniversary a;
    a.name = name;
    a.month = 8;
    a.day = 3;
    return a;
}

AnniversaryStore::Change Append(const std::string& name)
{
    return [name](std::vector<Anniversary>& list) {
        list.push_back(Named(name));
        return std::string();
    };
}

TEST(AnniversaryStore, FaultyFileIsNeverWrittenOver)
{
    const TempFolder folder;
    const AnniversaryStore store(AnniversaryFilePath(folder.Folder()));
    const std::string faulty = "name,calendar,month,day,leap,first_year,kind,remind\n"
                               "妈妈,lunar,8,3,,1967,生日,0 7\n"
                               "爸爸,lunar,13,3,,1965,生日,0\n";
    WriteFile(store.Path(), faulty);
    std::string error;
    EXPECT_FALSE(store.Apply(Append("新"), &error));
    EXPECT_NE(error.find("anniversaries.csv line 3: 农历没有 13 月"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(store.Path()), faulty);

    // A change that would make the list invalid is refused as a whole.
    WriteFile(store.Path(), "name,calendar,month,day,leap,first_year,kind,remind\n");
    EXPECT_FALSE(store.Apply(Append("a,b"), &error));
    EXPECT_FALSE(store.Apply(
        [](std::vector<Anniversary>& list) {
            list = {Named("同名"), Named("同名")};
            return std::string();
        },
        &error));
    EXPECT_NE(error.find("已在第 2 行用过"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(store.Path()), "name,calendar,month,day,leap,first_year,kind,remind\n");
}

// Two processes adding 25 anniversaries each at the same time: the lock
// makes each change on the list the other left, so all 50 are kept.
TEST(AnniversaryStore, ConcurrentWritersKeepEveryChange)
{
    const TempFolder folder;
    const AnniversaryStore store(AnniversaryFilePath(folder.Folder()));
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            bool ok = true;
            for (int i = 0; i < 25; ++i)
                ok = store.Apply(Append("p" + std::to_string(c) + "-" + std::to_string(i))) && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const AnniversaryFile file = store.Load();
    ASSERT_TRUE(file.parse.ok());
    EXPECT_EQ(file.parse.anniversaries.size(), 50u);
}

TEST(ShownReminders, EachKeyIsClaimedOnceAndOldKeysFadeOut)
{
    const TempFolder folder;
    const ShownReminders shown(folder.File("reminders-shown.txt"));
    const std::string key = "2027-09-03\t7\t妈妈";
    EXPECT_TRUE(shown.Claim(key, {2027, 8, 27}));
    EXPECT_FALSE(shown.Claim(key, {2027, 8, 27}));
    EXPECT_TRUE(shown.Contains(key));
    shown.Release(key);
    EXPECT_FALSE(shown.Contains(key));
    EXPECT_TRUE(shown.Claim(key, {2027, 8, 27}));
    // A year and more later the old line is dropped as the file is written.
    EXPECT_TRUE(shown.Claim("2028-12-01\t0\t某日", {2028, 12, 1}));
    EXPECT_EQ(ReadFile(folder.File("reminders-shown.txt")), "2028-12-01\t0\t某日\n");
}

} // namespace
} // namespace tarnel
