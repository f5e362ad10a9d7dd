// The program's folders: its own, and the per-user fallback.
#include "platform/core/paths.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>

namespace tarnel
{
namespace
{

namespace fs = std::filesystem;

using testing::ScopedEnv;

// ExecutableFolder ends with '/', so a file name can be appended straight to it; the test binary
// itself is named platform_ini_file_test and sits in that folder.
TEST(Paths, ExecutableFolderHoldsThisTestProgram)
{
    const std::string folder = ExecutableFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(fs::exists(folder + "platform_ini_file_test"));
}

// An absolute XDG_DATA_HOME is used as given, with Tarnel/tarnel-calendar/ appended; a relative
// value counts the same as an unset one, and both fall back to HOME plus .local/share. Each block
// ends its ScopedEnv objects before the next block sets its own.
TEST(Paths, UserDataFolderFollowsTheXdgRules)
{
    {
        ScopedEnv data("XDG_DATA_HOME", "/data/home/");
        EXPECT_EQ(UserDataFolder(), "/data/home/Tarnel/tarnel-calendar/");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", "relative/ignored");
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(UserDataFolder(), "/home/someone/.local/share/Tarnel/tarnel-calendar/");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(UserDataFolder(), "/home/someone/.local/share/Tarnel/tarnel-calendar/");
    }
}

TEST(Paths, MakeFoldersCreatesParentsAndWritabilityIsChecked)
{
    // mkdtemp overwrites the trailing XXXXXX in place, so after the call pattern names the folder
    // it created; data() gives the writable buffer it needs.
    std::string pattern = (fs::temp_directory_path() / "tarnel-paths-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string root = pattern;
    const std::string nested = root + "/a/b/c/";
    // Nothing under root exists yet, so the nested path cannot be writable.
    EXPECT_FALSE(IsWritableFolder(nested));
    EXPECT_TRUE(MakeFolders(nested));
    EXPECT_TRUE(MakeFolders(nested)) << "an existing folder is fine";
    EXPECT_TRUE(IsWritableFolder(nested));
    const std::string file = root + "/a/file";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(IsWritableFolder(file)) << "a file is no folder";
    // The parent is a regular file, so no folder can be made under it.
    EXPECT_FALSE(MakeFolders(file + "/sub"));
    // remove_all takes the whole temporary tree, including the nested folders and the file.
    fs::remove_all(root);
}

} // namespace
} // namespace tarnel
