/*
 * Reads and updates INI-style settings files while keeping every other byte of the file as it was.
 * The text level works on decoded UTF-8 text: LineReader classifies lines, and Lookup, Section,
 * ForEachEntry and Store in ini_text work from those lines. DecodeFile and EncodeFile convert
 * UTF-16 files that carry a byte-order mark to and from that text, so a write keeps the file's
 * encoding. IniFile reads the file again on every call, and WriteString runs LockedStore, which
 * locks, re-reads, applies Store, encodes and hands the result to ReplaceFileAtomically.
 * IniFileView maps a file read-only instead, and names compare ignoring ASCII case only.
 */
#include "platform/core/ini_file.h"

#include "platform/core/atomic_file.h"
#include "platform/core/posix_file_p.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <unordered_set>
#include <utility>

namespace tarnel
{
namespace
{

// ---------------------------------------------------------------------------
// Text level

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Only space and tab count as blanks; other whitespace, such as a form feed, stays part of a name
// or value.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Returns a view into the same buffer, so the result lives only as long as the input does.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Lowercases A to Z only; bytes of multi-byte UTF-8 characters are above 0x7F and pass through, so
// "Ä" and "ä" stay different names.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The form under which Section removes duplicate keys, matching what SameName treats as equal.
std::string FoldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = FoldAscii(c);
    return folded;
}

// Example: "Colour" matches "COLOUR" but not "Colour " with a trailing blank; callers pass names
// that are already trimmed.
bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// Other covers ";" comments and any line without "=": readers skip them, and Store copies them
// unchanged.
enum class LineKind { Blank, Section, Entry, Other };

// Offsets count from the start of the whole text given to the LineReader, BOM included, so Store
// can cut and splice the original text by them directly.
struct Line {
    size_t begin = 0;      // first byte of the line
    size_t contentEnd = 0; // end of the line without its CR LF / LF
    size_t next = 0;       // first byte of the next line (== size at the end)
    // False only for a last line that runs to the end of the text.
    bool hasEol = false;
    LineKind kind = LineKind::Blank;
    std::string_view name;  // section or key name, trimmed
    size_t valueBegin = 0;  // Entry: first byte after "=" and the blanks after it
    std::string_view value; // Entry: trimmed, not yet unquoted
};

// Walks a file's lines one at a time.
class LineReader
{
  public:
    // Skipping a leading UTF-8 mark keeps it out of the first name; the mark stays in the text,
    // and Store copies it through because offsets still count from the start.
    explicit LineReader(std::string_view text) : text_(text)
    {
        if (text_.substr(0, kUtf8Bom.size()) == kUtf8Bom)
            pos_ = kUtf8Bom.size();
    }

    // Example: for "a=1\r\nb" the first call gives begin 0, contentEnd 3 and next 5; the second
    // gives begin 5, contentEnd 6, next 6 and hasEol false; a third returns false.
    bool Next(Line& line)
    {
        if (pos_ >= text_.size())
            return false;
        // Resetting keeps name or value fields left from an earlier line of another kind from
        // leaking into this one.
        line = Line{};
        line.begin = pos_;
        // A line ends at CR LF, LF or a CR alone (the line end of files from
        // classic Mac editors), so a CR never stays inside a line's content.
        const size_t end = text_.find_first_of("\r\n", pos_);
        line.hasEol = end != std::string_view::npos;
        line.contentEnd = line.hasEol ? end : text_.size();
        if (!line.hasEol)
            line.next = text_.size();
        else if (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n')
            line.next = end + 2;
        else
            line.next = end + 1;
        pos_ = line.next;
        Classify(line);
        return true;
    }

  private:
    // A line whose first non-blank byte is "[" is a section even without a closing bracket, and
    // its name stops at the first "]", so "[ main ] x" names "main". Entries split at the first
    // "=", so a value may itself contain "=".
    void Classify(Line& line) const
    {
        const std::string_view content = text_.substr(line.begin, line.contentEnd - line.begin);
        const std::string_view trimmed = Trim(content);
        if (trimmed.empty()) {
            line.kind = LineKind::Blank;
            return;
        }
        if (trimmed.front() == '[') {
            std::string_view name = trimmed.substr(1);
            const size_t close = name.find(']');
            if (close != std::string_view::npos)
                name = name.substr(0, close);
            line.kind = LineKind::Section;
            line.name = Trim(name);
            return;
        }
        // The "=" is searched in the untrimmed content, so eq counts from line.begin, which the
        // absolute valueBegin below relies on.
        const size_t eq = content.find('=');
        // A ";" comment is Other even when it contains "=", so a commented-out "; key=1" is never
        // read or replaced.
        if (trimmed.front() == ';' || eq == std::string_view::npos) {
            line.kind = LineKind::Other;
            return;
        }
        line.kind = LineKind::Entry;
        line.name = Trim(content.substr(0, eq));
        size_t valueBegin = eq + 1;
        while (valueBegin < content.size() && IsBlank(content[valueBegin]))
            ++valueBegin;
        // Store keeps every byte before this offset, so "key =  old" becomes "key =  new" with the
        // spacing intact.
        line.valueBegin = line.begin + valueBegin;
        line.value = Trim(content.substr(valueBegin));
    }

    std::string_view text_;
    size_t pos_ = 0;
};

// Strips one pair of matching double or single quotes: "\"a b\"" gives a b, while "\"a'" and a
// lone quote stay as they are. No escapes are interpreted.
std::string_view UnquotedView(std::string_view value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
    return value;
}

// An owning copy, for results that outlive the text they were read from.
std::string Unquote(std::string_view value)
{
    return std::string(UnquotedView(value));
}

// The line end a file already uses (its first), so that added lines match it.
std::string_view DetectEol(std::string_view text)
{
    // Example: empty text or a single line without an end gets CR LF, "[a]\nx=1" gives LF, and a
    // CR not followed by LF gives CR.
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return "\r\n";
    if (text[end] == '\n')
        return "\n";
    return end + 1 < text.size() && text[end + 1] == '\n' ? std::string_view("\r\n")
                                                          : std::string_view("\r");
}

bool HasLineBreakOrZero(std::string_view s)
{
    // The explicit length of 3 is needed because a plain literal would stop at the zero byte and
    // never search for it; any of these would split or cut a stored line.
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// ---------------------------------------------------------------------------
// File level

std::error_code LastError()
{
    // Must run right after the failing call, before anything else can change errno.
    return std::error_code(errno, std::generic_category());
}

// Gives the text for IniFileError codes; a value outside the enum falls through the switch to a
// generic message.
class IniErrorCategory : public std::error_category
{
  public:
    const char* name() const noexcept override { return "ini file"; }
    std::string message(int code) const override
    {
        switch (static_cast<IniFileError>(code)) {
        case IniFileError::NotARegularFile:
            return "Not a regular file";
        case IniFileError::TooLarge:
            return "File too large";
        case IniFileError::NotStorableInUtf16:
            return "Text that is not UTF-8 cannot be stored in a UTF-16 file";
        }
        return "INI file error";
    }
};

// Reads the whole file, which must be a regular file of at most maxBytes. A
// missing file is empty text (exists = false); any other failure is an error,
// so a writer never mistakes an unreadable file for an empty one and
// overwrites its notes. A pipe is opened without waiting for a writer and a
// device (a link to /dev/zero, say) is refused before anything is read.
bool ReadWholeFile(const std::string& path, std::uint64_t maxBytes, std::string& text, bool& exists,
                   std::error_code& error)
{
    text.clear();
    exists = false;
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling terminal; the fstat checks below then refuse both before any
    // read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        error = LastError();
        return false;
    }
    exists = true;
    struct stat st {
    };
    if (::fstat(fd, &st) != 0)
        error = LastError();
    else if (S_ISDIR(st.st_mode))
        error = std::make_error_code(std::errc::is_a_directory);
    else if (!S_ISREG(st.st_mode))
        error = make_error_code(IniFileError::NotARegularFile);
    else if (std::uint64_t(st.st_size) > maxBytes)
        error = make_error_code(IniFileError::TooLarge);
    if (error) {
        ::close(fd);
        return false;
    }
    // Reserving the size from fstat avoids repeated growth for the usual file that does not change
    // while it is read.
    text.reserve(size_t(st.st_size));
    // Reading in chunks until read returns 0, because a single read may return fewer bytes than
    // asked.
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal has read nothing, so it is simply retried.
            if (errno == EINTR)
                continue;
            error = LastError();
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (text.size() + size_t(n) > maxBytes) {
            error = make_error_code(IniFileError::TooLarge);
            ::close(fd);
            return false;
        }
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

// Reads and decodes the file for the text operations.
bool ReadText(const std::string& path, std::uint64_t maxBytes, ini_text::FileText& file,
              bool& exists, std::error_code& error)
{
    // Decoding records the file's encoding in `file`, so the same FileText can later serve as the
    // shape passed to EncodeFile.
    std::string bytes;
    if (!ReadWholeFile(path, maxBytes, bytes, exists, error))
        return false;
    file = ini_text::DecodeFile(bytes);
    return true;
}

using posix_file::FileDescriptor;
using posix_file::Join;
using posix_file::Split;
using posix_file::SplitPath;

// Holding the lock across the re-read, Store and the rename means two writers never both start
// from the old text, so neither's change is lost.
bool LockedStore(const std::string& path, std::uint64_t maxBytes, std::string_view section,
                 std::string_view key, std::string_view value, std::error_code& error)
{
    // A symbolic link (a notes file kept in a synced folder, say) is followed:
    // the new copy is written beside the file it points to, as the atomic
    // rename needs. What is no regular file (a link to a device or a folder)
    // is refused before anything is created, and the lock stays beside the
    // path the caller gave, in the program's own folder, so no file ever
    // appears beside a link's target but the copy that replaces it.
    const std::string target = ReplacementTarget(path);
    struct stat st {
    };
    // A target that does not exist passes this check, and the file is then created.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                    : make_error_code(IniFileError::NotARegularFile);
        return false;
    }
    const SplitPath parts = Split(path);

    // The lock is a separate file because the rename gives the settings file a new inode each
    // time, so a lock taken on the old inode would not exclude a writer that opens the new one.
    // The lock file is created when missing and is left in place afterwards.
    FileDescriptor lock(::open(Join(parts.folder, "." + parts.name + ".lock").c_str(),
                               O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (lock.get() < 0) {
        error = LastError();
        return false;
    }
    // Waiting for the lock can be interrupted by a signal; it is retried then, and any other
    // failure ends the write.
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            error = LastError();
            return false;
        }
    }

    // Under the lock: the file as the last writer left it.
    ini_text::FileText current;
    bool exists = false;
    if (!ReadText(target, maxBytes, current, exists, error))
        return false;
    const std::string updatedText = ini_text::Store(current.text, section, key, value);
    // Nothing is written when the value already stands, so the file keeps its timestamps.
    if (exists && updatedText == current.text)
        return true;
    // Only a UTF-16 file can fail here, when the new text is not valid UTF-8; a byte file is
    // written through unchanged.
    const std::optional<std::string> updated = ini_text::EncodeFile(current, updatedText);
    if (!updated) {
        error = make_error_code(IniFileError::NotStorableInUtf16);
        return false;
    }
    // A file the readers would refuse is never written: every other value
    // in it would become unreadable too.
    if (updated->size() > maxBytes) {
        error = make_error_code(IniFileError::TooLarge);
        return false;
    }
    // Copies left by a writer killed before its rename; none of a live
    // writer can exist while we hold the lock.
    RemoveAbandonedCopies(target);
    return ReplaceFileAtomically(target, *updated, &error);
}

} // namespace

// A single function-local category object, initialised once even across threads, so codes from
// separate calls compare equal.
std::error_code make_error_code(IniFileError error)
{
    static const IniErrorCategory category;
    return {static_cast<int>(error), category};
}

// ---------------------------------------------------------------------------

namespace ini_text
{

// Only the first section with a matching name is searched, and the first matching key in it wins;
// entries before any header belong to no section. Example: in "[a]\nk=1\n[b]\n[a]\nk=2" a/k gives
// "1", and a key found only in the second [a] gives nullopt.
std::optional<std::string> Lookup(std::string_view text, std::string_view section,
                                  std::string_view key)
{
    LineReader reader(text);
    Line line;
    bool inSection = false;
    bool seenSection = false;
    while (reader.Next(line)) {
        if (line.kind == LineKind::Section) {
            if (seenSection)
                break; // only the first section of that name counts
            // seenSection turns true only on a matching header, so non-matching sections before it
            // are skipped rather than ending the search.
            inSection = SameName(line.name, section);
            seenSection = inSection;
        } else if (inSection && line.kind == LineKind::Entry && SameName(line.name, key)) {
            return Unquote(line.value);
        }
    }
    return std::nullopt;
}

// Covers the same first section as Lookup: keys come in the order first seen, spelled as in the
// file, and a repeated key keeps its first value, as Lookup would return.
std::vector<IniEntry> Section(std::string_view text, std::string_view section)
{
    std::vector<IniEntry> entries;
    std::unordered_set<std::string> seenKeys; // folded, so each key counts once
    LineReader reader(text);
    Line line;
    bool inSection = false;
    bool seenSection = false;
    while (reader.Next(line)) {
        if (line.kind == LineKind::Section) {
            if (seenSection)
                break;
            inSection = SameName(line.name, section);
            seenSection = inSection;
        } else if (inSection && line.kind == LineKind::Entry) {
            if (seenKeys.insert(FoldedName(line.name)).second)
                entries.push_back({std::string(line.name), Unquote(line.value)});
        }
    }
    return entries;
}

// Unlike Section, calls `each` for every entry, repeated keys included, and passes views into
// `text`, so nothing is copied.
void ForEachEntry(std::string_view text, std::string_view section,
                  const std::function<void(std::string_view key, std::string_view value)>& each)
{
    LineReader reader(text);
    Line line;
    bool inSection = false;
    bool seenSection = false;
    while (reader.Next(line)) {
        if (line.kind == LineKind::Section) {
            if (seenSection)
                break;
            inSection = SameName(line.name, section);
            seenSection = inSection;
        } else if (inSection && line.kind == LineKind::Entry) {
            each(line.name, UnquotedView(line.value));
        }
    }
}

// Returns the whole text with one value set. When the first matching section holds the key, only
// the value changes. When the section exists without the key, a "key=value" line goes after its
// last entry or header, before trailing blank or comment lines. With no such section, a blank
// line, the header and the entry are appended. The value is written as given, without quotes.
std::string Store(std::string_view text, std::string_view section, std::string_view key,
                  std::string_view value)
{
    const std::string_view eol = DetectEol(text);
    // Used only for new lines; an existing key keeps its own spelling below.
    const std::string entry = std::string(key) + "=" + std::string(value);

    LineReader reader(text);
    Line line;
    bool inSection = false;
    bool sectionFound = false;
    Line lastOfSection; // the header or the section's last entry
    Line lastLine;
    bool anyLine = false;
    while (reader.Next(line)) {
        anyLine = true;
        lastLine = line;
        if (line.kind == LineKind::Section) {
            // A later header ends the first matching section, just as in Lookup, so Store edits
            // the section readers see.
            if (sectionFound)
                break;
            inSection = SameName(line.name, section);
            if (inSection) {
                sectionFound = true;
                lastOfSection = line;
            }
        } else if (inSection && line.kind == LineKind::Entry) {
            if (SameName(line.name, key)) {
                // Replace the value only; the key's spelling, the blanks
                // around "=" and the line end stay.
                std::string out(text.substr(0, line.valueBegin));
                out += value;
                out += text.substr(line.contentEnd);
                return out;
            }
            lastOfSection = line;
        }
    }

    if (sectionFound) {
        // The section's last line lacks an end only when it is the file's last line. Example:
        // "[a]\nx=1" with y=2 gives "[a]\nx=1\ny=2\n".
        std::string out(text.substr(0, lastOfSection.next));
        if (!lastOfSection.hasEol)
            out += eol;
        out += entry;
        out += eol;
        out += text.substr(lastOfSection.next);
        return out;
    }

    std::string out(text);
    // Example: "[a]\nx=1\n" with b/k=v gives "[a]\nx=1\n\n[b]\nk=v\n"; a file already ending in a
    // blank line gets no second one, and empty text gets only the header and the entry, with CR
    // LF.
    if (anyLine) {
        if (!lastLine.hasEol)
            out += eol;
        if (lastLine.kind != LineKind::Blank || !lastLine.hasEol)
            out += eol; // a blank line between sections
    }
    out += "[";
    out += section;
    out += "]";
    out += eol;
    out += entry;
    out += eol;
    return out;
}

namespace
{

constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// Writes cp as one to four bytes chosen by its range, e.g. U+00E9 gives C3 A9. Surrogate values
// are encoded like any other, which DecodeFile relies on.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

} // namespace

// Only a leading FF FE or FE FF makes a file UTF-16; any other bytes, UTF-8 with or without its
// mark, are kept as they are, and the encoding keeps FileText's default. The UTF-16 mark is
// dropped from the text and written again by EncodeFile.
FileText DecodeFile(std::string_view bytes)
{
    FileText file;
    const bool le = bytes.substr(0, 2) == kUtf16LeBom;
    const bool be = bytes.substr(0, 2) == kUtf16BeBom;
    if (!le && !be) {
        file.text = std::string(bytes);
        return file;
    }
    file.encoding = le ? FileEncoding::Utf16Le : FileEncoding::Utf16Be;
    bytes.remove_prefix(2);
    // An odd final byte cannot form a unit, so it is kept in oddTail and appended again by
    // EncodeFile, and a round trip keeps it.
    if (bytes.size() % 2 != 0) {
        file.oddTail = std::string(bytes.substr(bytes.size() - 1));
        bytes.remove_suffix(1);
    }
    // Assembles the i-th 16-bit unit in the file's byte order; in a little-endian file the bytes
    // 41 00 give 0x0041.
    const auto unit = [&](size_t i) {
        const auto lo = std::uint8_t(bytes[2 * i + (le ? 0 : 1)]);
        const auto hi = std::uint8_t(bytes[2 * i + (le ? 1 : 0)]);
        return std::uint32_t(hi) << 8 | lo;
    };
    const size_t units = bytes.size() / 2;
    file.text.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        const std::uint32_t u = unit(i);
        // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            const std::uint32_t v = unit(i + 1);
            if (v >= 0xDC00 && v < 0xE000) {
                AppendUtf8(file.text, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                ++i;
                continue;
            }
        }
        // A surrogate without its partner is kept as the three bytes UTF-8
        // would give it, so that writing the file back restores it.
        AppendUtf8(file.text, u);
    }
    return file;
}

// A byte file comes back unchanged. For UTF-16 the result is the mark, then each UTF-8 character
// as one or two units, then oddTail. Returns nullopt on bytes that are not valid UTF-8: a stray
// continuation byte, a cut-off sequence, an overlong form, or a value above U+10FFFF.
std::optional<std::string> EncodeFile(const FileText& shape, std::string_view text)
{
    if (shape.encoding == FileEncoding::Bytes)
        return std::string(text);
    const bool le = shape.encoding == FileEncoding::Utf16Le;
    std::string out(le ? kUtf16LeBom : kUtf16BeBom);
    out.reserve(2 + text.size() * 2);
    const auto put = [&](std::uint32_t u) {
        const char lo = char(u & 0xFF);
        const char hi = char(u >> 8);
        out += le ? lo : hi;
        out += le ? hi : lo;
    };
    for (size_t i = 0; i < text.size();) {
        const auto b0 = std::uint8_t(text[i]);
        // The length comes from the lead byte: 0xxxxxxx gives 1, 110xxxxx 2, 1110xxxx 3 and
        // 11110xxx 4; a continuation byte 10xxxxxx or F8 and above gives 0.
        const int length = b0 < 0x80         ? 1
                           : (b0 >> 5) == 6  ? 2
                           : (b0 >> 4) == 14 ? 3
                           : (b0 >> 3) == 30 ? 4
                                             : 0;
        if (length == 0 || i + size_t(length) > text.size())
            return std::nullopt;
        std::uint32_t cp = length == 1   ? b0
                           : length == 2 ? (b0 & 0x1F)
                           : length == 3 ? (b0 & 0x0F)
                                         : (b0 & 0x07);
        for (int k = 1; k < length; ++k) {
            const auto b = std::uint8_t(text[i + size_t(k)]);
            if ((b & 0xC0) != 0x80)
                return std::nullopt;
            cp = cp << 6 | (b & 0x3F);
        }
        // Smallest code point each length may carry; "C0 80" decodes to 0, below 0x80, and is
        // refused as overlong.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[length] || cp > 0x10FFFF)
            return std::nullopt;
        // Above U+FFFF two units are written, U+1F600 giving D83D DE00. A three-byte surrogate
        // value goes out as one unit, which restores an unpaired surrogate that DecodeFile kept.
        if (cp >= 0x10000) {
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
        i += size_t(length);
    }
    out += shape.oddTail;
    return out;
}

// Refuses what Store could not write so that it reads back as the same section and key: empty
// names, a line break or zero byte, blanks at a name's ends, "]" in a section, "=" in a key, or a
// key opening with "[" or ";". The value may hold "=" freely; blanks at its ends and surrounding
// quotes are stripped again on reading.
bool CanStore(std::string_view section, std::string_view key, std::string_view value)
{
    if (section.empty() || key.empty())
        return false;
    if (HasLineBreakOrZero(section) || HasLineBreakOrZero(key) || HasLineBreakOrZero(value))
        return false;
    if (Trim(section) != section || Trim(key) != key)
        return false;
    if (section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos)
        return false;
    return key.front() != '[' && key.front() != ';';
}

} // namespace ini_text

IniFile::IniFile(std::string path, std::uint64_t maxBytes)
    : path_(std::move(path)), maxBytes_(maxBytes)
{
}

// Reads the file afresh on every call. A missing file, section or key and a read failure all give
// an empty string; only *error tells a failure apart, and it is cleared otherwise.
std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::error_code* error) const
{
    ini_text::FileText file;
    bool exists = false;
    std::error_code why;
    const bool ok = ReadText(path_, maxBytes_, file, exists, why);
    if (error != nullptr)
        *error = why;
    if (!ok)
        return {};
    return ini_text::Lookup(file.text, section, key).value_or(std::string());
}

// Same reading and error rules as ReadString, with an empty list where ReadString gives an empty
// string.
std::vector<IniEntry> IniFile::ReadSection(std::string_view section, std::error_code* error) const
{
    ini_text::FileText file;
    bool exists = false;
    std::error_code why;
    const bool ok = ReadText(path_, maxBytes_, file, exists, why);
    if (error != nullptr)
        *error = why;
    if (!ok)
        return {};
    return ini_text::Section(file.text, section);
}

// Arguments that CanStore refuses give invalid_argument without the file or its lock being
// touched; *error is cleared on success.
bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value,
                          std::error_code* error) const
{
    std::error_code why;
    bool ok = false;
    if (!ini_text::CanStore(section, key, value))
        why = std::make_error_code(std::errc::invalid_argument);
    else
        ok = LockedStore(path_, maxBytes_, section, key, value, why);
    if (error != nullptr)
        *error = ok ? std::error_code() : why;
    return ok;
}

// A UTF-16 file has already been unmapped in Open, and a missing or empty file was never mapped.
IniFileView::~IniFileView()
{
    if (map_ != nullptr)
        ::munmap(map_, mapSize_);
}

// A missing or empty file succeeds and leaves no mapping, since mmap cannot map zero bytes. A
// UTF-16 file is decoded into decoded_ and unmapped at once, so Text() points into the mapping
// only for other files.
bool IniFileView::Open(const std::string& path, std::uint64_t maxBytes, std::error_code& error)
{
    error.clear();
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return true;
        error = LastError();
        return false;
    }
    struct stat st {
    };
    if (::fstat(fd.get(), &st) != 0)
        error = LastError();
    else if (S_ISDIR(st.st_mode))
        error = std::make_error_code(std::errc::is_a_directory);
    else if (!S_ISREG(st.st_mode))
        error = make_error_code(IniFileError::NotARegularFile);
    else if (std::uint64_t(st.st_size) > maxBytes)
        error = make_error_code(IniFileError::TooLarge);
    if (error)
        return false;
    if (st.st_size == 0)
        return true;
    // A private, read-only mapping: because writers rename a new file over this one, the mapping
    // keeps showing the file as it was when opened.
    void* map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
    if (map == MAP_FAILED) {
        error = LastError();
        return false;
    }
    map_ = map;
    mapSize_ = size_t(st.st_size);
    const std::string_view bytes(static_cast<const char*>(map_), mapSize_);
    if (bytes.starts_with(ini_text::kUtf16LeBom) || bytes.starts_with(ini_text::kUtf16BeBom)) {
        decoded_ = ini_text::DecodeFile(bytes).text;
        isDecoded_ = true;
        ::munmap(map_, mapSize_);
        map_ = nullptr;
        mapSize_ = 0;
    }
    return true;
}

// The view is valid only as long as this object and its mapping or decoded string.
std::string_view IniFileView::Text() const
{
    if (isDecoded_)
        return decoded_;
    return {static_cast<const char*>(map_), mapSize_};
}

// Lets the kernel drop mapped pages the caller is done with; the mapping is private and never
// written, so touching them again reads them back from the file. Decoded UTF-16 text is never
// released.
void IniFileView::Release(std::string_view part) const
{
    if (map_ == nullptr || part.empty())
        return;
    // Whole pages inside the part only: a page shared with a part still in
    // use stays.
    const auto pageSize = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(part.data());
    const auto end = begin + part.size();
    // Example with 4096-byte pages: a part from 0x1010 to 0x3020 gives first 0x2000 and last
    // 0x3000, so only the page at 0x2000 is released.
    const std::uintptr_t first = (begin + pageSize - 1) / pageSize * pageSize;
    const std::uintptr_t last = end / pageSize * pageSize;
    if (first < last)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

} // namespace tarnel
