// tarnel-cal notes from the outside: what a script sees on the terminal and
// what lands in the file the window reads.
#include "app/notes/day_notes.h"

#include "tests/support/run_tool.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace tarnel
{
namespace
{

using testing::ReadFile;
using testing::RunProgram;
using testing::RunTarnelCal;
using testing::TempFolder;
using testing::ToolRun;
using testing::Words;
using testing::WriteFile;

class NotesCommand : public ::testing::Test
{
  protected:
    // tarnel-cal notes ACTION... --file FILE
    [[nodiscard]] std::vector<std::string> Notes(const std::string& action) const
    {
        std::vector<std::string> args = Words("notes " + action);
        args.insert(args.end(), {"--file", file_});
        return args;
    }
    ToolRun Set(const std::string& date, const std::string& input)
    {
        return RunTarnelCal(Notes("set " + date), input);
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

    const ToolRun get = RunTarnelCal(Notes("get 20120422"));
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(get.out, note + "\n");
    // get | set | get changes nothing, blank last lines included.
    for (const std::string& text : {std::string("x\n\n"), std::string(""), std::string("\n")}) {
        SCOPED_TRACE(text);
        ASSERT_EQ(Set("2012-04-23", text + "\n").status, 0);
        const std::string once = RunTarnelCal(Notes("get 20120423")).out;
        EXPECT_EQ(once, text + "\n");
        ASSERT_EQ(Set("20120423", once).status, 0);
        EXPECT_EQ(RunTarnelCal(Notes("get 20120423")).out, once);
    }
    EXPECT_EQ(RunTarnelCal(Notes("get 20990101")).out, "\n") << "a date without a note";
}

TEST_F(NotesCommand, ListSearchAndDelete)
{
    ASSERT_EQ(Set("20130101", "元旦\n快乐").status, 0);
    ASSERT_EQ(Set("20120422", "meeting at 10").status, 0);
    ASSERT_EQ(Set("20120501", "").status, 0); // an empty note is no note

    const ToolRun list = RunTarnelCal(Notes("list"));
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out, "20120422\tmeeting at 10\n20130101\t元旦\n");

    EXPECT_EQ(RunTarnelCal(Notes("search 快乐")).out, "20130101\n") << "found on a later line";
    EXPECT_EQ(RunTarnelCal(Notes("search 10")).out, "20120422\n");
    EXPECT_EQ(RunTarnelCal(Notes("search absent")).status, 1);

    ASSERT_EQ(RunTarnelCal(Notes("delete 20130101")).status, 0);
    EXPECT_NE(ReadFile(file_).find("20130101=\r\n"), std::string::npos) << "the key stays, empty";
    EXPECT_EQ(RunTarnelCal(Notes("list")).out, "20120422\tmeeting at 10\n");
}

TEST_F(NotesCommand, BadInputIsRefusedAndNothingIsWritten)
{
    ASSERT_EQ(Set("20120422", "kept").status, 0);
    const std::string before = ReadFile(file_);
    EXPECT_EQ(RunTarnelCal(Notes("get 20120230")).status, 2);
    EXPECT_EQ(RunTarnelCal(Notes("get")).status, 2);
    EXPECT_EQ(RunTarnelCal(Notes("frobnicate")).status, 2);
    EXPECT_EQ(RunTarnelCal(Words("notes list --file")).status, 2);
    EXPECT_EQ(Set("20120422", "caf\xE9 in Latin-1").status, 1);
    EXPECT_EQ(ReadFile(file_), before);

    // A file that cannot be written: the message names it, exit status 1.
    WriteFile(folder_.File("blocker"), "x");
    const std::string blocked = folder_.File("blocker") + "/config.ini";
    const ToolRun run = RunTarnelCal({"notes", "delete", "20120422", "--file", blocked});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Unable to write to " + blocked), std::string::npos) << run.err;
}

TEST_F(NotesCommand, FilesThatAreNoNotesFileGiveAnErrorNotAHangOrAnEmptyList)
{
    std::filesystem::create_directory(file_);
    ToolRun run = RunTarnelCal(Notes("list"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Unable to read " + file_ + ": Is a directory"), std::string::npos)
        << run.err;
    EXPECT_EQ(RunTarnelCal(Notes("get 20240101")).status, 1);
    std::filesystem::remove(file_);

    // A pipe nobody writes to; a blocking open would wait here forever.
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    run = RunTarnelCal(Notes("list"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Not a regular file"), std::string::npos) << run.err;
    EXPECT_EQ(Set("20240101", "x").status, 1);
    std::filesystem::remove(file_);

    // Endless: read to the end, it would exhaust memory.
    std::filesystem::create_symlink("/dev/zero", file_);
    EXPECT_EQ(RunTarnelCal(Notes("get 20240101")).status, 1);
}

TEST_F(NotesCommand, NotesWrittenByOtherEditorsReadAndSaveReadsBack)
{
    // A header without "]" whose line ends in a lone CR, at the end of the file.
    WriteFile(file_, "[data\r");
    ASSERT_EQ(Set("20240101", "new").status, 0);
    EXPECT_EQ(RunTarnelCal(Notes("get 20240101")).out, "new\n");
    ASSERT_EQ(Set("20240102", "next").status, 0);
    const std::string text = ReadFile(file_);
    EXPECT_EQ(text.find("[data", 1), std::string::npos) << "a second section: " << text;

    // Lines ended by CR alone.
    WriteFile(file_, "[data]\r20240101=" + ToStoredNote("old") + "\r");
    EXPECT_EQ(RunTarnelCal(Notes("list")).out, "20240101\told\n");

    // UTF-16 with a byte-order mark, as the Windows functions write a Unicode file.
    std::string utf16 = "\xFF\xFE";
    for (const char c : "[data]\r\n20240101=" + ToStoredNote("old") + "\r\n") {
        utf16 += c;
        utf16 += '\0';
    }
    WriteFile(file_, utf16);
    EXPECT_EQ(RunTarnelCal(Notes("list")).out, "20240101\told\n");
    ASSERT_EQ(Set("20240102", "added").status, 0);
    EXPECT_EQ(RunTarnelCal(Notes("list")).out, "20240101\told\n20240102\tadded\n");
    const std::string after = ReadFile(file_);
    EXPECT_EQ(after.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(after.find("20240102"), std::string::npos) << "8-bit text in a UTF-16 file";
}

TEST_F(NotesCommand, SetWarnsAboutNotesTooLongForTheWindow)
{
    const ToolRun shortNote = Set("20240101", "short\n");
    EXPECT_EQ(shortNote.status, 0);
    EXPECT_EQ(shortNote.err, "");
    const ToolRun longLine = Set("20240101", std::string(kMaxEditableNoteLine + 1, 'x'));
    EXPECT_EQ(longLine.status, 0);
    EXPECT_NE(longLine.err.find("warning: the note is saved"), std::string::npos) << longLine.err;
    EXPECT_EQ(DayNotes(file_).Load(2024, 1, 1).size(), kMaxEditableNoteLine + 1);
}

TEST_F(NotesCommand, DefaultFileIsTheProgramsConfigIni)
{
    ASSERT_EQ(RunTarnelCal(Words("notes set 20120422"), "hello\n",
                           {{"TARNEL_DATA_DIR", folder_.Folder()}})
                  .status,
              0);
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

    const ToolRun run =
        RunProgram((root / "tools" / "tarnel-cal").string(), Words("notes set 20120422"), "found\n",
                   {{"TARNEL_DATA_DIR", std::nullopt}, {"PATH", "/usr/bin:/bin"}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(DayNotes((root / "app" / "config.ini").string()).Load(2012, 4, 22), "found");
    EXPECT_FALSE(fs::exists(root / "tools" / "config.ini"));
}

// A note over the largest a note may be is refused while it is read (an
// endless input such as /dev/zero no further than that), with a clear
// error, and the file left as it was.
TEST_F(NotesCommand, ANoteOverTheLimitIsRefusedWhileReading)
{
    ASSERT_EQ(Set("20120422", "kept\n").status, 0);
    const std::string before = ReadFile(file_);
    const ToolRun big = Set("20120423", std::string(kMaxNoteBytes + 3, 'x'));
    EXPECT_EQ(big.status, 1);
    EXPECT_NE(big.err.find("longer than a note may be (8 MiB); nothing saved"), std::string::npos)
        << big.err;
    EXPECT_EQ(ReadFile(file_), before);

    const ToolRun endless =
        RunProgram("/bin/sh", {"-c", std::string("head -c 3000000000 /dev/zero | ") + TARNEL_CAL +
                                         " notes set 20120424 --file " + file_});
    EXPECT_EQ(endless.status, 1) << endless.err;
    EXPECT_EQ(ReadFile(file_), before);

    // The largest note, with the final line break set drops, is stored.
    EXPECT_EQ(Set("20120425", std::string(kMaxNoteBytes, 'y') + "\n").status, 0);
}

} // namespace
} // namespace tarnel
