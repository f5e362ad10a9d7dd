// Helpers of the shell shared by the window and the terminal tool: the folder
// the program keeps its files in, and the scrambled form in which every value
// of its INI files is stored.
//
// Stored form. A value is XOR-ed byte by byte with the high byte of a 16-bit
// key that advances after every byte (a linear congruential step,
// key := (key + x) * 34183 + 85488 mod 65536, x the XOR result), then written
// as upper-case hexadecimal digits, two per byte. Every caller starts from
// kScrambleKey, so the same text always gives the same digits and files are
// interchangeable with the Windows program: "abc" is stored as F44E06.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace tarnel
{

inline constexpr std::uint16_t kScrambleKey = 38261;

// Raised when a value cannot be written; what() is "Unable to write to " and
// the file's path. The file is left as it was.
class IniWriteError : public std::runtime_error
{
  public:
    explicit IniWriteError(const std::string& path);
    [[nodiscard]] const std::string& Path() const noexcept { return path_; }

  private:
    std::string path_;
};

// Raised when a file that is there cannot be read (a folder or a pipe in its
// place, a file over the size cap); what() is "Unable to read <path>: why".
class IniReadError : public std::runtime_error
{
  public:
    IniReadError(const std::string& path, const std::error_code& why);
};

// The folder of the program's files, with a trailing "/":
//   - $TARNEL_DATA_DIR when set and not empty (tests and portable setups);
//   - else the executable's folder when this process may write there, so a
//     copy unpacked anywhere keeps its notes beside it;
//   - else the per-user data folder (~/.local/share/Tarnel/tarnel-calendar/),
//     created if missing, so an installed program still saves its notes.
[[nodiscard]] std::string DataFolder();

// The last two steps of DataFolder for a program in programFolder (with a trailing
// "/"): that folder when writable, else the per-user data folder (created).
// The terminal tool uses it to find the window program's notes.
[[nodiscard]] std::string DataFolderFor(const std::string& programFolder);

// The stored form of a byte string. Texts holding a zero byte do not round
// trip: a zero byte is indistinguishable from an unscrambled byte.
[[nodiscard]] std::string ScrambleValue(std::string_view text, std::uint16_t key);
// The bytes of a stored form; for every text without a zero byte,
// UnscrambleValue(ScrambleValue(t, k), k) == t.
[[nodiscard]] std::string UnscrambleValue(std::string_view stored, std::uint16_t key);

// Two upper-case hexadecimal digits per byte, high nibble first.
[[nodiscard]] std::string HexEncode(std::string_view bytes);
// One byte per pair of characters (a last unpaired one is ignored): the low
// eight bits of 16 * HexDigitValue(high) + HexDigitValue(low). Never fails;
// characters other than 0-9 and A-F give other bytes.
[[nodiscard]] std::string HexDecode(std::string_view digits);
// '0'-'9' give 0-9; every other character its code (0-255) minus 55, so
// 'A'-'F' give 10-15 and lower-case letters give 42-67.
[[nodiscard]] int HexDigitValue(char ch);

// One access to the INI file at fileName (a full path), nothing cached:
// the unscrambled value of keyName in section, "" for a missing file, section
// or key.
[[nodiscard]] std::string readScrambled(const std::string& fileName, std::string_view section,
                                        std::string_view keyName);

// Stores ScrambleValue(value, kScrambleKey) under keyName in section of the
// INI file at fileName, creating file and section as needed (an empty value
// stays as a key with an empty value); throws IniWriteError when the file
// cannot be written.
void writeScrambled(const std::string& fileName, std::string_view section, std::string_view keyName,
                    std::string_view value);

} // namespace tarnel
