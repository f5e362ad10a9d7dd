// The INI layer: Windows reading rules on hand-made files, writes that change
// one line and nothing else, and writes that fail without touching the file.
#include "platform/core/ini_file.h"
#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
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

// --- Reading ---------------------------------------------------------------

struct LookupCase {
    // `note` names the case in the trace; `expected` is nullopt when the key must not be found.
    const char* note;
    std::string text;
    const char* section;
    const char* key;
    std::optional<std::string> expected;
};

TEST(IniText, LookupFollowsTheWindowsReadingRules)
{
    // Windows line ends, a key with an empty value and a second section; most cases below query
    // this text.
    const std::string windowsFile =
        "[Data]\r\n20120422=F44E06\r\nEmpty=\r\n\r\n[Other]\r\nkey=2\r\n";
    // "first of two sections" shows that only the first section named "a" is searched, so the "j"
    // in the later "[A]" is not found. "entries before any section" shows that keys above the
    // first header belong to no section.
    const LookupCase cases[] = {
        {"exact names", windowsFile, "Data", "20120422", "F44E06"},
        {"section name in another case", windowsFile, "DATA", "20120422", "F44E06"},
        {"key name in another case", windowsFile, "other", "KEY", "2"},
        {"empty value is a key", windowsFile, "data", "empty", ""},
        {"key of another section", windowsFile, "data", "key", std::nullopt},
        {"missing section", windowsFile, "nothere", "key", std::nullopt},
        {"empty file", "", "data", "key", std::nullopt},
        {"LF line ends", "[a]\nk=v\n", "a", "k", "v"},
        {"last line without line end", "[a]\r\nk=v", "a", "k", "v"},
        {"blanks around names and value", "  [ a ]  \n\t k \t=  v w \t\n", "a", "k", "v w"},
        {"double quotes stripped", "[a]\nk=\"quoted text\"\n", "a", "k", "quoted text"},
        {"single quotes stripped", "[a]\nk='x'\n", "a", "k", "x"},
        {"unmatched quote kept", "[a]\nk=\"x\n", "a", "k", "\"x"},
        {"first of two keys", "[a]\nk=1\nK=2\n", "a", "k", "1"},
        {"first of two sections", "[a]\nk=1\n[b]\n[A]\nk=2\nj=3\n", "a", "j", std::nullopt},
        {"comment is no key", "[a]\n;k=1\n", "a", ";k", std::nullopt},
        {"line without = is no key", "[a]\nk\n", "a", "k", std::nullopt},
        {"value holding =", "[a]\nk=x=y\n", "a", "k", "x=y"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF[a]\nk=v\n", "a", "k", "v"},
        {"entries before any section", "k=v\n[a]\n", "a", "k", std::nullopt},
        {"CR-only line ends", "[x]\rk=1\r[a]\rk=v\r", "a", "k", "v"},
        {"CR-only, last line without line end", "[a]\rk=v", "a", "k", "v"},
        {"a lone CR inside CR LF lines", "[a]\r\nj=1\rk=v\r\n", "a", "k", "v"},
    };
    // Lookup returns an optional, so a missing key and an empty value are told apart.
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(ini_text::Lookup(c.text, c.section, c.key), c.expected);
    }
}

TEST(IniText, SectionListsEachKeyOnceInFileOrder)
{
    // Section names match without regard to case, but only the first "[data]" is listed: "d" from
    // the second is absent. The comment line is skipped, and "B=3" is dropped because "b" was
    // already listed, so keys also match without regard to case. "A" stays, and keys keep the
    // spelling written in the file.
    const std::string text =
        "[x]\r\na=0\r\n[data]\r\nb=1\r\n; note\r\nA=2\r\nB=3\r\nc=\r\n[data]\r\nd=4\r\n";
    const std::vector<IniEntry> entries = ini_text::Section(text, "DATA");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "b");
    EXPECT_EQ(entries[0].value, "1");
    EXPECT_EQ(entries[1].key, "A");
    EXPECT_EQ(entries[1].value, "2");
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(entries[2].value, "");
}

// --- Writing, at the text level ----------------------------------------------

struct StoreCase {
    const char* note;
    std::string before;
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

TEST(IniText, StoreChangesOneLineAndKeepsEveryOtherByte)
{
    // Replacing a value keeps the key's spelling and the blanks around "=", but drops the blanks
    // after the old value ("KEY = old " becomes "KEY = new"). A new key goes after the section's
    // last entry, ahead of any blank line. A new file gets CR LF, and a CR-only file gets CR line
    // ends.
    const StoreCase cases[] = {
        {"new file, Windows line ends", "", "data", "20120422", "F44E06",
         "[data]\r\n20120422=F44E06\r\n"},
        {"replace keeps key spelling, blanks and other lines",
         "; kept\r\n[Data]\r\nKEY = old \r\nnext=1\r\n", "data", "key", "new",
         "; kept\r\n[Data]\r\nKEY = new\r\nnext=1\r\n"},
        {"empty value stays a key", "[a]\r\nk=F44E06\r\n", "a", "k", "", "[a]\r\nk=\r\n"},
        {"new key after the section's last entry, LF file", "[a]\nx=1\n\n[b]\ny=2\n", "A", "z", "3",
         "[a]\nx=1\nz=3\n\n[b]\ny=2\n"},
        {"new key into an empty section", "[a]\n[b]\ny=2\n", "a", "z", "3", "[a]\nz=3\n[b]\ny=2\n"},
        {"last line without line end", "[a]\r\nx=1", "a", "z", "3", "[a]\r\nx=1\r\nz=3\r\n"},
        {"new section after a blank line", "[a]\nx=1\n", "b", "k", "v", "[a]\nx=1\n\n[b]\nk=v\n"},
        {"new section, file already ends blank", "[a]\nx=1\n\n", "b", "k", "v",
         "[a]\nx=1\n\n[b]\nk=v\n"},
        {"only the first of two sections", "[a]\nk=1\n[A]\nk=2\n", "a", "k", "9",
         "[a]\nk=9\n[A]\nk=2\n"},
        {"mixed line ends kept as they are", "[a]\nx=1\r\ny=2\n", "a", "y", "5",
         "[a]\nx=1\r\ny=5\n"},
        {"byte-order mark kept", "\xEF\xBB\xBF[a]\r\n", "a", "k", "v",
         "\xEF\xBB\xBF[a]\r\nk=v\r\n"},
        {"CR-only file gets CR line ends", "[a]\rx=1\r", "a", "z", "3", "[a]\rx=1\rz=3\r"},
        // An unclosed header whose line ends in a lone CR, at the end of the
        // file: the CR is the header's line end, not a character of its name.
        {"unclosed header ending in CR", "[data\r", "data", "20240101", "F4",
         "[data\r20240101=F4\r"},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.note);
        const std::string after = ini_text::Store(c.before, c.section, c.key, c.value);
        EXPECT_EQ(after, c.after);
        // Each stored text is read back through Lookup, so Store and Lookup must agree on every
        // case.
        EXPECT_EQ(ini_text::Lookup(after, c.section, c.key), std::string(c.value));
    }
}

TEST(IniText, NamesAndValuesThatWouldBreakTheFileAreRefused)
{
    // An empty value and spaces inside a value are allowed; line breaks, a NUL byte, "]" in a
    // section name, "=" in a key, a key starting with "[" or ";" or a blank, and empty names are
    // refused.
    EXPECT_TRUE(ini_text::CanStore("data", "20120422", ""));
    EXPECT_TRUE(ini_text::CanStore("kelvopath", "fname1", "http://x/a b.jpg"));
    EXPECT_FALSE(ini_text::CanStore("data", "k", "two\nlines"));
    EXPECT_FALSE(ini_text::CanStore("data", "k", "cr\rhere"));
    EXPECT_FALSE(ini_text::CanStore("data", "k", std::string("zero\0byte", 9)));
    EXPECT_FALSE(ini_text::CanStore("da]ta", "k", "v"));
    EXPECT_FALSE(ini_text::CanStore("data", "k=1", "v"));
    EXPECT_FALSE(ini_text::CanStore("data", "[k", "v"));
    EXPECT_FALSE(ini_text::CanStore("data", ";k", "v"));
    EXPECT_FALSE(ini_text::CanStore("", "k", "v"));
    EXPECT_FALSE(ini_text::CanStore("data", "", "v"));
    EXPECT_FALSE(ini_text::CanStore("data", " k", "v"));
}

TEST(IniText, Utf16FilesDecodeAndEncodeBackByteForByte)
{
    // "[数]\r\n" then a lone high surrogate and an odd last byte.
    const std::string le = std::string("\xFF\xFE[\0\x70\x65]\0\r\0\n\0\x00\xD8", 14) + "\x41";
    const ini_text::FileText file = ini_text::DecodeFile(le);
    EXPECT_EQ(file.encoding, ini_text::FileEncoding::Utf16Le);
    // The lone surrogate becomes the three bytes ED A0 80 rather than being dropped. The odd last
    // byte is not in `text`, yet EncodeFile restores it, so FileText keeps it apart from the text.
    EXPECT_EQ(file.text, "[数]\r\n\xED\xA0\x80");
    EXPECT_EQ(ini_text::EncodeFile(file, file.text), le);

    const std::string be = std::string("\xFE\xFF\0[\xD8\x3D\xDE\x00\0]", 10);
    const ini_text::FileText bigEndian = ini_text::DecodeFile(be);
    // The big-endian pair D83D DE00 decodes to one four-byte UTF-8 sequence and encodes back to
    // the same four bytes.
    EXPECT_EQ(bigEndian.text, "[\xF0\x9F\x98\x80]"); // a pair makes one code point
    EXPECT_EQ(ini_text::EncodeFile(bigEndian, bigEndian.text), be);
    // "\xFF" is no valid UTF-8, so it cannot be encoded as UTF-16 and EncodeFile returns nullopt.
    EXPECT_EQ(ini_text::EncodeFile(bigEndian, "\xFF"), std::nullopt);

    // Without a UTF-16 byte-order mark the file is kept as plain bytes.
    EXPECT_EQ(ini_text::DecodeFile("[a]\n").encoding, ini_text::FileEncoding::Bytes);
}

// --- Files -----------------------------------------------------------------------

std::string Utf16Le(std::string_view ascii)
{
    // The UTF-16 LE byte-order mark, then each ASCII byte followed by a zero byte; this is only
    // right for ASCII input.
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST(IniFile, Utf16FileIsReadAndStaysUtf16)
{
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    WriteFile(path, Utf16Le("[data]\r\n20240101=F4\r\n"));
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadString("data", "20240101"), "F4");
    ASSERT_EQ(ini.ReadSection("data").size(), 1u);
    ASSERT_TRUE(ini.WriteString("data", "20240102", "A5"));
    // The added line is written in UTF-16 as well, after the existing entry, with the CR LF line
    // end.
    EXPECT_EQ(ReadFile(path), Utf16Le("[data]\r\n20240101=F4\r\n20240102=A5\r\n"));
    std::error_code error;
    // Invalid UTF-8 cannot go into a UTF-16 file, so the write fails with NotStorableInUtf16.
    EXPECT_FALSE(ini.WriteString("data", "k", "\xFF", &error));
    EXPECT_EQ(error, IniFileError::NotStorableInUtf16);
}

TEST(IniFile, OnlyRegularFilesAreReadAndOnlyUpToTheCap)
{
    TempFolder folder;
    // A pipe nobody writes to would block a plain open forever.
    const std::string fifo = folder.File("fifo.ini");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A link to an endless device would be read until memory runs out.
    const std::string zero = folder.File("zero.ini");
    fs::create_symlink("/dev/zero", zero);
    const std::string dir = folder.File("dir.ini");
    fs::create_directory(dir);
    const std::string big = folder.File("big.ini");
    // This file is 8 + 2 + 100 + 2 = 112 bytes: over a 64-byte cap, under a 1000-byte one.
    WriteFile(big, "[data]\r\nk=" + std::string(100, 'A') + "\r\n");

    struct Case {
        std::string path;
        std::uint64_t cap;
        std::error_code expected;
    };
    // Reads and writes must fail with the same error for each path: NotARegularFile for the FIFO
    // and the link to /dev/zero, is_a_directory for the folder, TooLarge past the cap.
    const Case cases[] = {
        {fifo, kMaxIniFileBytes, IniFileError::NotARegularFile},
        {zero, kMaxIniFileBytes, IniFileError::NotARegularFile},
        {dir, kMaxIniFileBytes, std::make_error_code(std::errc::is_a_directory)},
        {big, 64, IniFileError::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const IniFile ini(c.path, c.cap);
        std::error_code error;
        EXPECT_EQ(ini.ReadString("data", "k", &error), "");
        EXPECT_EQ(error, c.expected);
        EXPECT_TRUE(ini.ReadSection("data", &error).empty());
        EXPECT_EQ(error, c.expected);
        EXPECT_FALSE(ini.WriteString("data", "k", "v", &error));
        EXPECT_EQ(error, c.expected);
    }
    // The FIFO is neither read nor replaced by the failed write.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(IniFile(big, 1000).ReadString("data", "k"), std::string(100, 'A'));
    // The error is preset to show that reading a missing file clears it rather than leaving a
    // stale value.
    std::error_code error = make_error_code(IniFileError::TooLarge);
    EXPECT_EQ(IniFile(folder.File("missing.ini")).ReadString("data", "k", &error), "");
    EXPECT_FALSE(error) << "a missing file is no error";
}

TEST(IniFile, MissingFileReadsEmptyAndFirstWriteCreatesIt)
{
    TempFolder folder;
    const IniFile ini(folder.File("config.ini"));
    EXPECT_EQ(ini.ReadString("data", "k"), "");
    EXPECT_TRUE(ini.ReadSection("data").empty());
    ASSERT_TRUE(ini.WriteString("data", "k", "v"));
    // The first write creates the file with the section header and CR LF line ends.
    EXPECT_EQ(ReadFile(ini.Path()), "[data]\r\nk=v\r\n");
    EXPECT_EQ(ini.ReadString("DATA", "K"), "v");
}

TEST(IniFile, ValuesOfAnyLengthReadBackWhole)
{
    TempFolder folder;
    const IniFile ini(folder.File("config.ini"));
    std::string longValue;
    // Builds a 9000-character value of repeating hex digits, so a short read would show as a wrong
    // length or wrong tail.
    for (int i = 0; i < 9000; ++i)
        longValue += "0123456789ABCDEF"[i % 16];
    ASSERT_TRUE(ini.WriteString("data", "long", longValue));
    EXPECT_EQ(ini.ReadString("data", "long"), longValue);
}

TEST(IniFile, RewriteKeepsTheFilesModeAndFollowsSymbolicLinks)
{
    TempFolder folder;
    const std::string real = folder.File("real.ini");
    WriteFile(real, "[a]\nk=1\n");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    const std::string link = folder.File("link.ini");
    fs::create_symlink(real, link);

    // The write goes through the link: the link stays a link, the real file gets the new text and
    // keeps its 0640 mode.
    ASSERT_TRUE(IniFile(link).WriteString("a", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "[a]\nk=2\n");
    struct stat st {
    };
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Entries of a folder, by name.
std::set<std::string> Entries(const std::string& folder)
{
    // A sorted set, so comparisons do not depend on directory order.
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

TEST(IniFile, LinksToWhatIsNoRegularFileAreRefusedBeforeAnythingIsCreated)
{
    TempFolder folder;
    const std::string data = folder.File("data");
    const std::string outside = folder.File("outside");
    fs::create_directories(data);
    fs::create_directories(outside + "/folder");
    ASSERT_EQ(::mkfifo((outside + "/fifo").c_str(), 0600), 0);
    // Recorded first, so the check after the loop shows that no lock was made beside /dev/null by
    // these writes.
    const bool devLockBefore = fs::exists("/dev/.null.lock");

    struct Case {
        std::string target;
        std::error_code expected;
    };
    const Case cases[] = {
        {outside + "/folder", std::make_error_code(std::errc::is_a_directory)},
        {outside + "/fifo", IniFileError::NotARegularFile},
        {"/dev/null", IniFileError::NotARegularFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const std::string link = data + "/config.ini";
        fs::remove(link);
        fs::create_symlink(c.target, link);
        std::error_code error;
        // Each refusal must come before any lock or copy is made, in the data folder and beside
        // the link target.
        EXPECT_FALSE(IniFile(link).WriteString("data", "20120422", "F44E06", &error));
        EXPECT_EQ(error, c.expected);
        EXPECT_EQ(Entries(data), std::set<std::string>{"config.ini"}) << "no lock, no copy";
        EXPECT_EQ(Entries(outside), (std::set<std::string>{"fifo", "folder"}));
        EXPECT_TRUE(Entries(outside + "/folder").empty());
    }
    EXPECT_EQ(fs::exists("/dev/.null.lock"), devLockBefore);

    // A link to a regular file elsewhere is written through; the lock stays in
    // the data folder and only the replaced file is left beside the target.
    const std::string real = outside + "/notes.ini";
    WriteFile(real, "[data]\r\n");
    fs::remove(data + "/config.ini");
    fs::create_symlink(real, data + "/config.ini");
    ASSERT_TRUE(IniFile(data + "/config.ini").WriteString("data", "k", "v"));
    EXPECT_EQ(ReadFile(real), "[data]\r\nk=v\r\n");
    // The write through the link adds only notes.ini to the target's folder; no copy remains
    // there.
    EXPECT_EQ(Entries(outside), (std::set<std::string>{"fifo", "folder", "notes.ini"}));
}

TEST(IniFile, WriteIntoAMissingFolderFailsWithTheReason)
{
    TempFolder folder;
    const IniFile ini(folder.File("no-such-folder/config.ini"));
    std::error_code error;
    // The write fails with no_such_file_or_directory and the missing folder is not created.
    EXPECT_FALSE(ini.WriteString("data", "k", "v", &error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_FALSE(fs::exists(folder.File("no-such-folder")));
}

TEST(IniFile, UnreadableFileIsNotReplaced)
{
    // A folder in the file's place cannot be read as a file; a writer that
    // took it for an empty file would replace whatever is there.
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    fs::create_directory(path);
    WriteFile(path + "/inside", "kept");
    std::error_code error;
    // The write must fail without emptying or replacing the folder; the file inside stays as it
    // was.
    EXPECT_FALSE(IniFile(path).WriteString("data", "k", "v", &error));
    EXPECT_TRUE(error);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(ReadFile(path + "/inside"), "kept");
}

TEST(IniFile, ReadOnlyFileIsNotWritten)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    WriteFile(path, "[data]\r\nk=1\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_FALSE(IniFile(path).WriteString("data", "k", "2"));
    EXPECT_EQ(ReadFile(path), "[data]\r\nk=1\r\n");
}

TEST(IniFile, CopiesAbandonedByAKilledWriterAreRemovedByTheNextWrite)
{
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    // This name has the pattern of a copy left by a writer of config.ini; the other name belongs
    // to a different file.
    const std::string abandoned = folder.File(".config.ini.tmp-123-0-42");
    WriteFile(abandoned, "[data]\r\nhalf");
    const std::string unrelated = folder.File(".other.ini.tmp-1");
    WriteFile(unrelated, "x");
    // The write removes the abandoned copy of this file's name but leaves the copy of the other
    // file.
    ASSERT_TRUE(IniFile(path).WriteString("data", "k", "v"));
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(unrelated));
}

} // namespace
} // namespace tarnel
