#include "app/notes/stored_values.h"

#include "platform/core/ini_file.h"
#include "platform/core/paths.h"

#include <cstdlib>

namespace tarnel
{
namespace
{

// The key stream: a linear congruential step on 16 bits. Unsigned 16-bit
// arithmetic wraps, which is exactly the modulo 65536 the stored form uses.
constexpr std::uint16_t kKeyMultiplier = 34183;
constexpr std::uint32_t kKeyIncrement = 85488; // wider than 16 bits; only its low 16 bits act

std::uint16_t NextKey(std::uint16_t key, std::uint8_t x)
{
    const std::uint32_t sum = (std::uint32_t(key) + x) & 0xFFFF;
    return std::uint16_t((sum * kKeyMultiplier + kKeyIncrement) & 0xFFFF);
}

} // namespace

IniWriteError::IniWriteError(const std::string& path)
    : std::runtime_error("Unable to write to " + path), path_(path)
{
}

IniReadError::IniReadError(const std::string& path, const std::error_code& why)
    : std::runtime_error("Unable to read " + path + ": " + why.message())
{
}

std::string DataFolder()
{
    if (const char* forced = std::getenv("TARNEL_DATA_DIR");
        forced != nullptr && forced[0] != '\0') {
        std::string folder = forced;
        if (folder.back() != '/')
            folder += '/';
        return folder;
    }
    return DataFolderFor(ExecutableFolder());
}

std::string DataFolderFor(const std::string& programFolder)
{
    if (IsWritableFolder(programFolder))
        return programFolder;
    const std::string dataFolder = UserDataFolder();
    // If even this cannot be created, the first save reports the path.
    (void)MakeFolders(dataFolder);
    return dataFolder;
}

std::string ScrambleValue(std::string_view text, std::uint16_t key)
{
    std::string scrambled;
    scrambled.reserve(text.size());
    for (const char ch : text) {
        const auto t = static_cast<std::uint8_t>(ch);
        const auto mask = static_cast<std::uint8_t>(key >> 8);
        const auto x = static_cast<std::uint8_t>(t ^ mask);
        key = NextKey(key, x);
        // A zero XOR result is stored as the text byte itself (which equals
        // the mask), so no stored byte is ever zero.
        scrambled += static_cast<char>(x == 0 ? t : x);
    }
    return HexEncode(scrambled);
}

std::string UnscrambleValue(std::string_view stored, std::uint16_t key)
{
    const std::string bytes = HexDecode(stored);
    std::string text;
    text.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        const auto mask = static_cast<std::uint8_t>(key >> 8);
        if (b == mask) {
            // The byte was stored unscrambled; the key advanced with x = 0.
            text += static_cast<char>(b);
            key = NextKey(key, 0);
        } else {
            text += static_cast<char>(b ^ mask);
            key = NextKey(key, b);
        }
    }
    return text;
}

std::string HexEncode(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::string HexDecode(std::string_view digits)
{
    std::string out;
    out.reserve(digits.size() / 2);
    for (size_t i = 0; i + 1 < digits.size(); i += 2) {
        const int value = 16 * HexDigitValue(digits[i]) + HexDigitValue(digits[i + 1]);
        out += static_cast<char>(static_cast<std::uint8_t>(value & 0xFF));
    }
    return out;
}

int HexDigitValue(char ch)
{
    const int code = static_cast<unsigned char>(ch);
    if (code >= '0' && code <= '9')
        return code - 48;
    return code - 55; // 'A' (65) gives 10
}

std::string readScrambled(const std::string& fileName, std::string_view section,
                          std::string_view keyName)
{
    return UnscrambleValue(IniFile(fileName).ReadString(section, keyName), kScrambleKey);
}

void writeScrambled(const std::string& fileName, std::string_view section, std::string_view keyName,
                    std::string_view value)
{
    if (!IniFile(fileName).WriteString(section, keyName, ScrambleValue(value, kScrambleKey)))
        throw IniWriteError(fileName);
}

} // namespace tarnel
