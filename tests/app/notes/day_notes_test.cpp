// Day notes as the window and the terminal tool use them: keys, load, save,
// delete, the stored bytes, and files written by the Windows program.
#include "app/notes/day_notes.h"

#include "app/notes/stored_values.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tarnel
{
namespace
{

using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::WriteFile;

TEST(NoteKey, YearMonthDayWithLeadingZeros)
{
    const struct {
        int year, month, day;
        const char* key; // "" = not a date
    } cases[] = {
        {2012, 4, 22, "20120422"}, {10, 1, 1, "00100101"},
        {1, 1, 1, "00010101"},     {2100, 12, 31, "21001231"},
        {2000, 2, 29, "20000229"}, {1900, 2, 29, ""},
        {2012, 13, 1, ""},         {2012, 0, 1, ""},
        {2012, 4, 31, ""},         {0, 1, 1, ""},
        {10000, 1, 1, ""},         {-5, 1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(NoteKey(c.year, c.month, c.day), c.key);
        if (*c.key) {
            EXPECT_EQ(ParseNoteKey(c.key), (CivilDate{c.year, c.month, c.day}));
        }
    }
    for (const char* bad : {"2012042", "201204222", "2012-4-2", "20120230", "abcdefgh", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseNoteKey(bad).has_value());
    }
}

TEST(DayNotes, SavedNoteComesBackWithItsLineBreaksAndIsStoredWithCrLf)
{
    TempFolder folder;
    const DayNotes notes = DayNotes::InFolder(folder.Folder());
    EXPECT_EQ(notes.File(), folder.File("config.ini"));
    EXPECT_EQ(notes.Load(2012, 4, 22), "") << "no note yet";

    const std::string text = "第一行\n第二行 Line 2";
    notes.Save(2012, 4, 22, text);
    EXPECT_EQ(notes.Load(2012, 4, 22), text);
    EXPECT_EQ(notes.Load(2012, 4, 23), "");
    // The stored bytes are those the Windows memo keeps: GBK with CR LF.
    EXPECT_EQ(ReadFile(notes.File()),
              "[data]\r\n20120422=2042E47979B50E5DDE29AA99F5A9F24A68F179FC36\r\n");
    EXPECT_EQ(UnscrambleValue("2042E47979B50E5DDE29AA99F5A9F24A68F179FC36", kScrambleKey),
              "\xB5\xDA\xD2\xBB\xD0\xD0\r\n\xB5\xDA\xB6\xFE\xD0\xD0 Line 2");
}

TEST(DayNotes, AnyTextSurvivesAndLongNotesReadBackWhole)
{
    TempFolder folder;
    const DayNotes notes = DayNotes::InFolder(folder.Folder());
    std::string longNote;
    while (longNote.size() < 5000)
        longNote += "很长的记事 long note 😀\n";
    const struct {
        const char* note;
        std::string text;
        std::string expected;
    } cases[] = {
        {"emoji and rare scripts", "😀🎉 𠀀 ﷽ Ω é", "😀🎉 𠀀 ﷽ Ω é"},
        {"longer than 1023 stored bytes", longNote, longNote},
        {"Windows and lone-CR line breaks read back as LF", "a\r\nb\rc\n", "a\nb\nc\n"},
        {"zero characters cannot be stored and are dropped", std::string("a\0b", 3), "ab"},
        {"blank lines kept", "\n\nx\n\n", "\n\nx\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        notes.Save(2020, 2, 29, c.text);
        EXPECT_EQ(notes.Load(2020, 2, 29), c.expected);
    }
}

TEST(DayNotes, DeleteAndEmptySaveLeaveTheKeyWithAnEmptyValue)
{
    TempFolder folder;
    const DayNotes notes = DayNotes::InFolder(folder.Folder());
    // Deleting a date without a note creates file, section and key.
    notes.Delete(2012, 4, 21);
    EXPECT_EQ(ReadFile(notes.File()), "[data]\r\n20120421=\r\n");

    notes.Save(2012, 4, 22, "abc");
    notes.Delete(2012, 4, 22);
    const std::string afterDelete = ReadFile(notes.File());
    EXPECT_EQ(afterDelete, "[data]\r\n20120421=\r\n20120422=\r\n");
    EXPECT_EQ(notes.Load(2012, 4, 22), "");

    notes.Save(2012, 4, 22, "abc");
    notes.Save(2012, 4, 22, "");
    EXPECT_EQ(ReadFile(notes.File()), afterDelete) << "an empty save equals a delete";
}

TEST(DayNotes, FailedSaveNamesTheFileAndChangesNothing)
{
    TempFolder folder;
    WriteFile(folder.File("blocker"), "not a folder");
    const DayNotes notes = DayNotes::InFolder(folder.File("blocker"));
    try {
        notes.Save(2012, 4, 22, "text that must not be lost");
        FAIL() << "the save was reported as done";
    } catch (const IniWriteError& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to write to " + notes.File());
    }
    EXPECT_THROW(notes.Delete(2012, 4, 22), IniWriteError);
    EXPECT_EQ(ReadFile(folder.File("blocker")), "not a folder");

    const DayNotes good = DayNotes::InFolder(folder.Folder());
    EXPECT_THROW(good.Save(2012, 2, 30, "x"), std::invalid_argument);
    EXPECT_EQ(good.Load(2012, 2, 30), "");
    EXPECT_FALSE(std::filesystem::exists(good.File()));
}

// A save that would make the file larger than its readers accept is refused
// before anything is written: every other note stays readable.
TEST(DayNotes, ASaveThatWouldMakeTheFileUnreadableIsRefused)
{
    TempFolder folder;
    constexpr std::uint64_t kCap = 4096; // the readers' cap, small for the test
    const DayNotes notes(folder.File("config.ini"), kCap);
    notes.Save(2012, 4, 22, "kept");
    const std::string before = ReadFile(notes.File());

    // About 2 bytes of the stored form per character: 3000 characters do not fit.
    EXPECT_THROW(notes.Save(2012, 4, 23, std::string(3000, 'x')), NoteTooLarge);
    EXPECT_EQ(ReadFile(notes.File()), before);
    EXPECT_EQ(notes.Load(2012, 4, 22), "kept");
    EXPECT_EQ(notes.All().size(), 1u);
    notes.Save(2012, 4, 23, std::string(1000, 'x')); // what fits is stored
    EXPECT_EQ(notes.Load(2012, 4, 23), std::string(1000, 'x'));

    // One note over the largest a note may be, whatever the file's room.
    const DayNotes roomy(folder.File("roomy.ini"));
    EXPECT_THROW(roomy.Save(2012, 4, 22, std::string(kMaxNoteBytes + 1, 'x')), NoteTooLarge);
    EXPECT_FALSE(std::filesystem::exists(roomy.File()));
}

// The notes one at a time in date order, as the export reads them: a key
// written twice counts once (the first), empty and out-of-range ones not at all.
TEST(DayNotes, ForEachHandsOverTheNotesOfTheYearsInDateOrder)
{
    TempFolder folder;
    const DayNotes notes = DayNotes::InFolder(folder.Folder());
    notes.Save(2013, 1, 1, "新年");
    notes.Save(2012, 4, 22, "first");
    notes.Save(9999, 12, 31, "last day");
    notes.Save(2012, 4, 23, "gone");
    notes.Delete(2012, 4, 23);
    // A second line for 20120422, as a hand-edited file may hold: ignored.
    WriteFile(notes.File(), ReadFile(notes.File()) + "20120422=4142\r\n");
    std::vector<std::string> seen;
    notes.ForEach(2012, 2013, [&seen](const DayNote& n) { seen.push_back(n.key + " " + n.text); });
    EXPECT_EQ(seen, (std::vector<std::string>{"20120422 first", "20130101 新年"}));
    seen.clear();
    notes.ForEach(1, 9999, [&seen](const DayNote& n) { seen.push_back(n.key); });
    EXPECT_EQ(seen, (std::vector<std::string>{"20120422", "20130101", "99991231"}));
}

TEST(DayNotes, FileOfTheWindowsProgramReadsAndKeepsItsBytes)
{
    TempFolder folder;
    const std::string original = ReadFile(TARNEL_NOTES_FIXTURES "/windows_config.ini");
    ASSERT_FALSE(original.empty());
    WriteFile(folder.File("config.ini"), original);
    const DayNotes notes = DayNotes::InFolder(folder.Folder());

    EXPECT_EQ(notes.Load(2012, 4, 22), "记事");
    EXPECT_EQ(notes.Load(2013, 1, 1), "第一行\n第二行 Line 2");
    EXPECT_EQ(notes.Load(2014, 1, 1), "");
    EXPECT_EQ(notes.Load(2015, 1, 1), "元旦快乐！");
    EXPECT_EQ(notes.Load(2016, 1, 1), "") << "a key of another section";

    const std::vector<DayNote> all = notes.All();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].key, "20120422");
    EXPECT_EQ(all[1].date, (CivilDate{2013, 1, 1}));
    EXPECT_EQ(all[2].text, "元旦快乐！");

    // A new note goes after the section's last key, with the file's CR LF;
    // a replaced note changes its value and nothing else.
    notes.Save(2016, 2, 29, "abc");
    notes.Save(2013, 1, 1, "abc");
    std::string expected = original;
    expected.replace(expected.find("2042E4"), 42, "F44E06");
    expected.insert(expected.find("\r\n\r\n[Other]") + 2, "20160229=F44E06\r\n");
    EXPECT_EQ(ReadFile(notes.File()), expected);
}

TEST(DayNotes, DefaultFileIsConfigIniInTheProgramsFolder)
{
    TempFolder folder;
    ScopedEnv env("TARNEL_DATA_DIR", folder.Folder().c_str());
    const DayNotes notes;
    EXPECT_EQ(notes.File(), folder.File("config.ini"));
    notes.Save(2012, 4, 22, "x");
    EXPECT_EQ(DayNotes(folder.File("config.ini")).Load(2012, 4, 22), "x");
}

} // namespace
} // namespace tarnel
