// Atomic file replacement: the old contents or the new, never a mix, whatever
// stops the writer (a full disk, a kill), and nothing left behind.
#include "platform/core/atomic_file.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarnel
{
namespace
{

namespace fs = std::filesystem;

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// Names in the folder other than the given ones: temporary copies a writer
// should have removed.
std::vector<std::string> StrayFiles(const TempFolder& folder, const std::set<std::string>& known)
{
    std::vector<std::string> stray;
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        if (!known.count(entry.path().filename().string()))
            stray.push_back(entry.path().filename().string());
    return stray;
}

TEST(AtomicFile, CreatesAndReplacesKeepingTheModeAndFollowingLinks)
{
    TempFolder folder;
    const std::string real = folder.File("real.ini");
    ASSERT_TRUE(ReplaceFileAtomically(real, "first"));
    EXPECT_EQ(ReadFile(real), "first");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);

    const std::string link = folder.File("link.ini");
    fs::create_symlink(real, link);
    std::string error;
    ASSERT_TRUE(ReplaceFileAtomically(link, std::string("se\0cond", 7), &error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(real), std::string("se\0cond", 7));
    struct stat st {
    };
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(StrayFiles(folder, {"real.ini", "link.ini"}).empty());
}

TEST(AtomicFile, RefusalsLeaveTheFileAndSayWhy)
{
    TempFolder folder;
    std::string error;
    EXPECT_FALSE(ReplaceFileAtomically(folder.File("missing/x.ini"), "x", &error));
    EXPECT_NE(error.find("missing/x.ini"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

    // A folder or a pipe in the file's place is not a file to replace.
    const std::string dir = folder.File("dir.ini");
    fs::create_directory(dir);
    std::error_code code;
    EXPECT_FALSE(ReplaceFileAtomically(dir, "x", &code));
    EXPECT_EQ(code, std::errc::is_a_directory);
    EXPECT_TRUE(fs::is_directory(dir));
    const std::string fifo = folder.File("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReplaceFileAtomically(fifo, "x", &code));
    EXPECT_TRUE(fs::is_fifo(fifo));

    if (::geteuid() != 0) {
        const std::string readOnly = folder.File("ro.ini");
        WriteFile(readOnly, "kept");
        ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
        EXPECT_FALSE(ReplaceFileAtomically(readOnly, "x", &code));
        EXPECT_EQ(code, std::errc::permission_denied);
        EXPECT_EQ(ReadFile(readOnly), "kept");
    }
    EXPECT_TRUE(StrayFiles(folder, {"dir.ini", "fifo.ini", "ro.ini"}).empty());
}

TEST(AtomicFile, WriteCutShortByTheDiskLeavesTheOldFile)
{
    // A file-size limit makes the copy's write fail part-way, as a full disk
    // would, and binds every user, the superuser included.
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    WriteFile(path, "old contents");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::error_code error;
        const bool written = ReplaceFileAtomically(path, std::string(10000, 'A'), &error);
        ::_exit(written ? 10 : error == std::errc::file_too_large ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: the write succeeded, 11: another error";
    EXPECT_EQ(ReadFile(path), "old contents");
    EXPECT_TRUE(StrayFiles(folder, {"config.ini"}).empty());
}

TEST(AtomicFile, WriterKilledAtAnyMomentLeavesOneWholeVersion)
{
    TempFolder folder;
    const std::string path = folder.File("fname1.jpg");
    // Large enough that a kill often lands inside the write.
    const std::string a(1 << 20, 'a');
    const std::string b(1 << 20, 'b');
    ASSERT_TRUE(ReplaceFileAtomically(path, a));
    for (int round = 0; round < 20; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                (void)ReplaceFileAtomically(path, i % 2 ? a : b);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500 + 997 * round % 7000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string now = ReadFile(path);
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    }
    // The killed writers' copies are cleared by whoever holds the writers'
    // lock (here nobody else writes); another file's copies stay.
    const std::string unrelated = folder.File(".other.ini.tmp-1");
    WriteFile(unrelated, "x");
    RemoveAbandonedCopies(path);
    EXPECT_EQ(StrayFiles(folder, {"fname1.jpg", ".other.ini.tmp-1"}), std::vector<std::string>{});
}

// A program killed while it replaced a file leaves its copy; the next run
// sweeps the copies (and the staged downloads of earlier versions) of
// writers that have ended, never one whose writer still runs nor a file of
// another kind.
TEST(AtomicFile, CopiesOfEndedWritersAreSwept)
{
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string dead = std::to_string(ended);
    const std::string alive = std::to_string(::getpid());

    TempFolder folder;
    const std::set<std::string> kept = {
        "holidays.csv",
        ".config.ini.tmp-" + alive + "-0-12", // a writer at work
        "notes.tmp-" + dead + "-0-1",         // not a hidden copy
        ".holidays.csv.tmp-x-1",              // no process id
        ".config.ini.lock",
    };
    const std::set<std::string> swept = {
        ".holidays.csv.tmp-" + dead + "-0-345",
        ".fname1.jpg.fresh-" + dead + "-2",
    };
    for (const std::set<std::string>* names : {&kept, &swept})
        for (const std::string& name : *names)
            WriteFile(folder.File(name), "x");
    RemoveCopiesOfEndedWriters(folder.Folder());
    EXPECT_EQ(StrayFiles(folder, kept), std::vector<std::string>{});
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(folder.File(name))) << name;
}

} // namespace
} // namespace tarnel
