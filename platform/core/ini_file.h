// Private-profile INI files with the semantics the Windows program's files
// have, so a file written by either program reads the same in the other:
//   - "[name]" opens a section; "key=value" lines belong to the section above;
//     blank lines, "; comments" and any other line are kept but carry nothing;
//   - section and key names match without regard to ASCII letter case; where a
//     name occurs twice, the first one counts;
//   - a value is read without the blanks around it and without one pair of
//     enclosing quotes ("..." or '...'); an empty value is a key all the same;
//   - CR LF, LF and a lone CR all end a line; a UTF-8 byte-order mark is
//     skipped; a file starting with a UTF-16 byte-order mark (LE or BE) is
//     read as UTF-16 and written back as UTF-16, as the Windows functions do
//     with a Unicode file;
//   - a write creates the file and the section when they are missing and
//     changes only the one line it touches (or adds one), so every other byte
//     of the file stays as it was; new lines use the file's own line end
//     (CR LF in a new file, as the Windows program writes).
// Values are byte strings; no length limit applies to a value. Only a regular
// file is read (a pipe, a device or a folder in its place is an error, found
// without waiting on the pipe), and only up to the size given to IniFile.
//
// Every call opens the file afresh; nothing is cached. Reads take no lock:
// writers replace the file by renaming a complete copy over it, so a reader
// sees the old file or the new one, never half of either. Writers serialise
// on an advisory lock (flock) of a side file ".NAME.lock" in the same folder
// and re-read the file under that lock, so two processes writing different
// keys at once both keep their key.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tarnel
{

// Why a file could not be read, beside the operating system's reasons.
enum class IniFileError { NotARegularFile = 1, TooLarge, NotStorableInUtf16 };
[[nodiscard]] std::error_code make_error_code(IniFileError error);

// The largest INI file read unless a smaller cap is given: every note of
// thousands of years fits many times over, and a runaway file is refused
// with an error instead of exhausting memory.
inline constexpr std::uint64_t kMaxIniFileBytes = 512ull << 20;

struct IniEntry {
    std::string key;   // as spelt in the file
    std::string value; // as ReadString returns it
};

class IniFile
{
  public:
    // Reading a file larger than maxBytes fails with IniFileError::TooLarge.
    explicit IniFile(std::string path, std::uint64_t maxBytes = kMaxIniFileBytes);

    [[nodiscard]] const std::string& Path() const noexcept { return path_; }

    // The value of the key in the section; "" when the file, the section or
    // the key is missing or the file cannot be read. *error, when given, is
    // set when the file exists but cannot be read (and cleared otherwise).
    [[nodiscard]] std::string ReadString(std::string_view section, std::string_view key,
                                         std::error_code* error = nullptr) const;

    // The entries of the section in file order, each key once (the first).
    [[nodiscard]] std::vector<IniEntry> ReadSection(std::string_view section,
                                                    std::error_code* error = nullptr) const;

    // Stores value under key in section. Returns false when the file could not
    // be written (folder or file not writable, disk full, a name that cannot
    // be stored such as one holding a line break, or a file that would grow
    // past maxBytes and so could no longer be read: IniFileError::TooLarge);
    // the file is then unchanged and *error, when given, tells why.
    [[nodiscard]] bool WriteString(std::string_view section, std::string_view key,
                                   std::string_view value, std::error_code* error = nullptr) const;

  private:
    std::string path_;
    std::uint64_t maxBytes_;
};

// A whole INI file's text for reading a large file one part after another:
// the file is mapped rather than copied, and Release() gives the memory of a
// part already used back (it is read from the file again if looked at), so
// only what is being looked at stays in memory. A UTF-16 file is decoded into
// memory whole.
class IniFileView
{
  public:
    IniFileView() = default;
    ~IniFileView();
    IniFileView(const IniFileView&) = delete;
    IniFileView& operator=(const IniFileView&) = delete;

    // Opens the file, which must be a regular file of at most maxBytes; a
    // missing file is an empty text. Returns false and sets error otherwise.
    [[nodiscard]] bool Open(const std::string& path, std::uint64_t maxBytes,
                            std::error_code& error);
    [[nodiscard]] std::string_view Text() const;
    // The part of Text() is no longer needed in memory.
    void Release(std::string_view part) const;

  private:
    void* map_ = nullptr;
    std::size_t mapSize_ = 0;
    std::string decoded_; // a UTF-16 file's text
    bool isDecoded_ = false;
};

// The text operations under IniFile, on a file's whole contents. Exposed for
// tests and fuzzing; they touch no file.
namespace ini_text
{
// Value of the key in the section, or nullopt when either is missing.
[[nodiscard]] std::optional<std::string> Lookup(std::string_view text, std::string_view section,
                                                std::string_view key);
[[nodiscard]] std::vector<IniEntry> Section(std::string_view text, std::string_view section);
// Every entry of the section in file order, a repeated key each time (the
// first counts, as in Section), the value as Lookup gives it, viewed in text.
void ForEachEntry(std::string_view text, std::string_view section,
                  const std::function<void(std::string_view key, std::string_view value)>& each);
// The text with key=value stored in section (see the rules above).
[[nodiscard]] std::string Store(std::string_view text, std::string_view section,
                                std::string_view key, std::string_view value);
// Whether a section name, key name and value can be stored without breaking
// the file: no line breaks or zero bytes anywhere; names not empty, without
// blanks around them, a section name without "]", a key name without "=" and
// not starting with "[" or ";". (A value with blanks or quotes around it is
// stored, but reads back without them, as in the Windows program.)
[[nodiscard]] bool CanStore(std::string_view section, std::string_view key, std::string_view value);

// A file's bytes as the text operations see them: UTF-16 files (by their
// byte-order mark) become UTF-8 without the mark, everything else stays bytes.
enum class FileEncoding { Bytes, Utf16Le, Utf16Be };
struct FileText {
    std::string text;
    FileEncoding encoding = FileEncoding::Bytes;
    std::string oddTail; // a UTF-16 file's last byte when its length is odd
};
[[nodiscard]] FileText DecodeFile(std::string_view bytes);
// The bytes of `text` in the file's own encoding; nullopt when the text
// cannot be written there (not UTF-8, for a UTF-16 file). Lone surrogates
// that DecodeFile kept come back as they were, so every byte round-trips.
[[nodiscard]] std::optional<std::string> EncodeFile(const FileText& shape, std::string_view text);
} // namespace ini_text

} // namespace tarnel

template <> struct std::is_error_code_enum<tarnel::IniFileError> : std::true_type {
};
