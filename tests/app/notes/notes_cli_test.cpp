// tarnel-cal notes from the outside: what a script sees on the terminal and
// what lands in the file the window reads.
#include "app/communal/day_notes.h"

#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace tarnel {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

struct ToolResult {
    int status = -1;
    std::string out;
};

// Runs tarnel-cal with the arguments (quoted for the shell), feeding input
// from a file when given.
ToolResult RunTool(const std::string& arguments, const std::string& inputFile = {})
{
    std::string command = std::string("'") + TARNEL_CAL + "' " + arguments;
    if (!inputFile.empty())
        command += " < '" + inputFile + "'";
    command += " 2>/dev/null";
    ToolResult run;
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class NotesCommand : public ::testing::Test {
protected:
    std::string Notes(const std::string& action) const
    {
        return "notes " + action + " --file '" + file_ + "'";
    }
    ToolResult Set(const std::string& date, const std::string& input)
    {
        WriteFile(folder_.File("input.txt"), input);
        return RunTool(Notes("set " + date), folder_.File("input.txt"));
    }

    TempFolder folder_;
    std::string file_ = folder_.File("config.ini");
};

TEST_F(NotesCommand, SetAndGetRoundTripAndStoreWhatTheWindowStores)
{
    const std::string note = "第一行\n第二行 😀";
    ASSERT_EQ(Set("20120422", note + "\n").status, 0);
    // The window's storage reads what the tool wrote, with CR LF inside.
    EXPECT_EQ(DayNotes(file_).Load(2012, 4, 22), note);
    EXPECT_NE(ReadFile(file_).find("20120422="), std::string::npos);

    const ToolResult get = RunTool(Notes("get 20120422"));
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, note + "\n");
    // get | set | get changes nothing, blank last lines included.
    for (const std::string& text : {std::string("x\n\n"), std::string(""), std::string("\n")}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(Set("2012-04-23", text + "\n").status, 0);
        const std::string once = RunTool(Notes("get 20120423")).out;
        EXPECT_EQ(once, text + "\n");
        ASSERT_EQ(Set("20120423", once).status, 0);
        EXPECT_EQ(RunTool(Notes("get 20120423")).out, once);
    }
    EXPECT_EQ(RunTool(Notes("get 20990101")).out, "\n") << "a date without a note";
}

TEST_F(NotesCommand, ListSearchAndDelete)
{
    ASSERT_EQ(Set("20130101", "元旦\n快乐").status, 0);
    ASSERT_EQ(Set("20120422", "meeting at 10").status, 0);
    ASSERT_EQ(Set("20120501", "").status, 0); // an empty note is no note

    const ToolResult list = RunTool(Notes("list"));
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "20120422\tmeeting at 10\n20130101\t元旦\n");

    EXPECT_EQ(RunTool(Notes("search 快乐")).out, "20130101\n") << "found on a later line";
    EXPECT_EQ(RunTool(Notes("search 10")).out, "20120422\n");
    EXPECT_EQ(RunTool(Notes("search absent")).status, 1);

    ASSERT_EQ(RunTool(Notes("delete 20130101")).status, 0);
    EXPECT_NE(ReadFile(file_).find("20130101=\r\n"), std::string::npos) << "the key stays, empty";
    EXPECT_EQ(RunTool(Notes("list")).out, "20120422\tmeeting at 10\n");
}

TEST_F(NotesCommand, BadInputIsRefusedAndNothingIsWritten)
{
    ASSERT_EQ(Set("20120422", "kept").status, 0);
    const std::string before = ReadFile(file_);
    EXPECT_EQ(RunTool(Notes("get 20120230")).status, 2);
    EXPECT_EQ(RunTool(Notes("get")).status, 2);
    EXPECT_EQ(RunTool(Notes("frobnicate")).status, 2);
    EXPECT_EQ(RunTool("notes list --file").status, 2);
    EXPECT_EQ(Set("20120422", "caf\xE9 in Latin-1").status, 1);
    EXPECT_EQ(ReadFile(file_), before);

    // A file that cannot be written: the message names it, exit status 1.
    WriteFile(folder_.File("blocker"), "x");
    const std::string blocked = folder_.File("blocker") + "/config.ini";
    const std::string command = std::string("'") + TARNEL_CAL + "' notes delete 20120422 --file '" +
                                blocked + "' 2>&1";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    const int status = ::pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(std::string(buffer, n).find("Unable to write to " + blocked), std::string::npos)
        << buffer;
}

TEST_F(NotesCommand, DefaultFileIsTheProgramsConfigIni)
{
    const std::string command = "echo hello | TARNEL_DATA_DIR='" + folder_.Folder() + "' '" +
                                TARNEL_CAL + "' notes set 20120422";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(DayNotes(file_).Load(2012, 4, 22), "hello");
}

TEST_F(NotesCommand, WithoutADataFolderItFindsTheWindowProgramsNotes)
{
    // The build tree's layout: tools/tarnel-cal beside app/tarnel-calendar.
    namespace fs = std::filesystem;
    const fs::path root = folder_.Folder();
    fs::create_directories(root / "tools");
    fs::create_directories(root / "app");
    fs::copy_file(TARNEL_CAL, root / "tools" / "tarnel-cal");
    WriteFile((root / "app" / "tarnel-calendar").string(), "#!/bin/sh\n");
    fs::permissions(root / "app" / "tarnel-calendar", fs::perms::owner_exec, fs::perm_options::add);

    const std::string command = "echo found | env -u TARNEL_DATA_DIR PATH=/usr/bin:/bin '" +
                                (root / "tools" / "tarnel-cal").string() + "' notes set 20120422";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(DayNotes((root / "app" / "config.ini").string()).Load(2012, 4, 22), "found");
    EXPECT_FALSE(fs::exists(root / "tools" / "config.ini"));
}

} // namespace
} // namespace tarnel
