// The stored form of values, the hexadecimal codec under it, one-access INI
// values and the folder of the program's files.
#include "app/notes/stored_values.h"

#include "tests/support/scratch_files.h"

#include <gtest/gtest.h>

#include <random>

namespace tarnel
{
namespace
{

using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::WriteFile;

// Stored forms computed by hand from the key stream (initial key 38261) and
// checked against the Windows program's files.
TEST(ScrambleValue, KnownStoredForms)
{
    const struct {
        const char* note;
        std::string text;
        std::string stored;
    } cases[] = {
        {"empty text, empty value", "", ""},
        {"abc", "abc", "F44E06"},
        {"GB bytes of 记事", "\xBC\xC7\xCA\xC2", "298D8692"},
        // 0x95 is the first mask (38261 >> 8): the XOR gives 0, so the byte
        // is stored as it is and the key advances as for a zero.
        {"byte equal to its mask", "\x95", "95"},
        {"mask-equal byte, then more",
         "\x95\x95"
         "abc",
         "9572FB9DE8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(ScrambleValue(c.text, kScrambleKey), c.stored);
        EXPECT_EQ(UnscrambleValue(c.stored, kScrambleKey), c.text);
    }
}

TEST(ScrambleValue, RoundTripsEveryByteStringWithoutZero)
{
    std::mt19937 random(20120422);
    std::uniform_int_distribution<int> byte(1, 255);
    std::uniform_int_distribution<int> length(0, 80);
    std::uniform_int_distribution<int> anyKey(0, 65535);
    for (int run = 0; run < 20000; ++run) {
        std::string text(size_t(length(random)), '\0');
        for (char& c : text)
            c = char(byte(random));
        const auto key = std::uint16_t(run % 2 ? kScrambleKey : anyKey(random));
        const std::string stored = ScrambleValue(text, key);
        ASSERT_EQ(stored.size(), text.size() * 2);
        ASSERT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos) << stored;
        ASSERT_EQ(UnscrambleValue(stored, key), text) << "run " << run << ", key " << key;
    }
}

TEST(UnscrambleValue, HandEditedValuesDecodeWithoutError)
{
    // An unpaired last digit is ignored.
    EXPECT_EQ(UnscrambleValue("F44E067", kScrambleKey), "abc");
    EXPECT_EQ(UnscrambleValue("F44E0", kScrambleKey), "ab");
    // Lower-case digits are not hexadecimal here: 'e' counts 46, not 14.
    EXPECT_NE(UnscrambleValue("f44e06", kScrambleKey), "abc");
    EXPECT_EQ(UnscrambleValue("not hex!", kScrambleKey).size(), 4u);
}

TEST(HexCodec, DigitsAndBytes)
{
    const struct {
        char ch;
        int value;
    } digits[] = {{'0', 0},  {'9', 9},  {'A', 10},  {'F', 15},    {'G', 16},
                  {'a', 42}, {'f', 47}, {' ', -23}, {'\xFF', 200}};
    for (const auto& d : digits) {
        SCOPED_TRACE(d.ch);
        EXPECT_EQ(HexDigitValue(d.ch), d.value);
    }

    EXPECT_EQ(HexEncode("abc"), "616263");
    EXPECT_EQ(HexEncode(std::string("\x00\x0F\xF0\xFF", 4)), "000FF0FF");
    EXPECT_EQ(HexDecode("000FF0FF"), std::string("\x00\x0F\xF0\xFF", 4));
    // Only the low eight bits of 16 * high + low are kept.
    EXPECT_EQ(HexDecode("4e"), "n");    // 4 * 16 + 46 = 110
    EXPECT_EQ(HexDecode("f4"), "\xF4"); // 47 * 16 + 4 = 756 = 0x2F4
    EXPECT_EQ(HexDecode("123"), "\x12");
    EXPECT_EQ(HexDecode(""), "");
}

TEST(ScrambledValues, WritesTheStoredFormAndReadsItBack)
{
    TempFolder folder;
    const std::string file = folder.File("config.ini");
    EXPECT_EQ(readScrambled(file, "data", "20120422"), "") << "missing file";
    writeScrambled(file, "data", "20120422", "abc");
    writeScrambled(file, "data", "20120423", "");
    EXPECT_EQ(ReadFile(file), "[data]\r\n20120422=F44E06\r\n20120423=\r\n");
    EXPECT_EQ(readScrambled(file, "DATA", "20120422"), "abc");
    EXPECT_EQ(readScrambled(file, "data", "20120423"), "");
    EXPECT_EQ(readScrambled(file, "other", "20120422"), "");
}

TEST(ScrambledValues, RefusedWriteRaisesTheMessageWithThePath)
{
    TempFolder folder;
    WriteFile(folder.File("not-a-folder"), "x");
    const std::string file = folder.File("not-a-folder/config.ini");
    try {
        writeScrambled(file, "data", "20120422", "abc");
        FAIL() << "the write was reported as done";
    } catch (const IniWriteError& error) {
        EXPECT_STREQ(error.what(), ("Unable to write to " + file).c_str());
        EXPECT_EQ(error.Path(), file);
    }
    EXPECT_EQ(ReadFile(folder.File("not-a-folder")), "x");
}

TEST(DataFolder, DataDirVariableWinsThenTheExecutablesFolder)
{
    {
        ScopedEnv env("TARNEL_DATA_DIR", "/some/folder");
        EXPECT_EQ(DataFolder(), "/some/folder/");
    }
    {
        ScopedEnv env("TARNEL_DATA_DIR", "/some/folder/");
        EXPECT_EQ(DataFolder(), "/some/folder/");
    }
    {
        // The build folder is writable, so the program's own folder is used.
        ScopedEnv env("TARNEL_DATA_DIR", "");
        const std::string folder = DataFolder();
        EXPECT_TRUE(std::filesystem::exists(folder + "app_notes_test")) << folder;
    }
}

} // namespace
} // namespace tarnel
