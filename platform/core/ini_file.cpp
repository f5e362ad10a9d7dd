#include "platform/core/ini_file.h"

#include "platform/core/atomic_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <unordered_set>
#include <utility>

namespace tarnel {
namespace {

// ---------------------------------------------------------------------------
// Text level

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string FoldedName(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        c = FoldAscii(c);
    return folded;
}

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

enum class LineKind { Blank, Section, Entry, Other };

struct Line {
    size_t begin = 0;      // first byte of the line
    size_t contentEnd = 0; // end of the line without its CR LF / LF
    size_t next = 0;       // first byte of the next line (== size at the end)
    bool hasEol = false;
    LineKind kind = LineKind::Blank;
    std::string_view name;  // section or key name, trimmed
    size_t valueBegin = 0;  // Entry: first byte after "=" and the blanks after it
    std::string_view value; // Entry: trimmed, not yet unquoted
};

// Walks a file's lines one at a time.
class LineReader {
public:
    explicit LineReader(std::string_view text) : text_(text)
    {
        if (text_.substr(0, kUtf8Bom.size()) == kUtf8Bom)
            pos_ = kUtf8Bom.size();
    }

    bool Next(Line& line)
    {
        if (pos_ >= text_.size())
            return false;
        line = Line{};
        line.begin = pos_;
        const size_t nl = text_.find('\n', pos_);
        size_t end = nl == std::string_view::npos ? text_.size() : nl;
        line.hasEol = nl != std::string_view::npos;
        line.next = line.hasEol ? nl + 1 : text_.size();
        if (end > pos_ && text_[end - 1] == '\r')
            --end;
        line.contentEnd = end;
        pos_ = line.next;
        Classify(line);
        return true;
    }

private:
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
        const size_t eq = content.find('=');
        if (trimmed.front() == ';' || eq == std::string_view::npos) {
            line.kind = LineKind::Other;
            return;
        }
        line.kind = LineKind::Entry;
        line.name = Trim(content.substr(0, eq));
        size_t valueBegin = eq + 1;
        while (valueBegin < content.size() && IsBlank(content[valueBegin]))
            ++valueBegin;
        line.valueBegin = line.begin + valueBegin;
        line.value = Trim(content.substr(valueBegin));
    }

    std::string_view text_;
    size_t pos_ = 0;
};

std::string Unquote(std::string_view value)
{
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\''))
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// The line end a file already uses, so that added lines match it.
std::string_view DetectEol(std::string_view text)
{
    const size_t nl = text.find('\n');
    if (nl == std::string_view::npos)
        return "\r\n";
    return (nl > 0 && text[nl - 1] == '\r') ? std::string_view("\r\n") : std::string_view("\n");
}

bool HasLineBreakOrZero(std::string_view s)
{
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// ---------------------------------------------------------------------------
// File level

std::error_code LastError() { return std::error_code(errno, std::generic_category()); }

// Reads the whole file. A missing file is empty text (exists = false); any
// other failure is an error, so a writer never mistakes an unreadable file for
// an empty one and overwrites its notes.
bool ReadWholeFile(const std::string& path, std::string& text, bool& exists, std::error_code& error)
{
    text.clear();
    exists = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        error = LastError();
        return false;
    }
    exists = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = LastError();
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return true;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

struct SplitPath {
    std::string folder; // "" for the current folder, else ends without "/" (except "/")
    std::string name;
};

SplitPath Split(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string Join(const std::string& folder, std::string_view name)
{
    std::string out = folder;
    if (out.empty() || out.back() != '/')
        out += '/';
    out += name;
    return out;
}

bool LockedStore(const std::string& path, std::string_view section, std::string_view key,
                 std::string_view value, std::error_code& error)
{
    // A symbolic link (a notes file kept in a synced folder, say) is followed,
    // so the lock and the copy sit beside the file it points to.
    const std::string target = ReplacementTarget(path);
    const SplitPath parts = Split(target);

    FileDescriptor lock(::open(Join(parts.folder, "." + parts.name + ".lock").c_str(),
                               O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (lock.get() < 0) {
        error = LastError();
        return false;
    }
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            error = LastError();
            return false;
        }
    }

    // Under the lock: the file as the last writer left it.
    std::string current;
    bool exists = false;
    if (!ReadWholeFile(target, current, exists, error))
        return false;
    const std::string updated = ini_text::Store(current, section, key, value);
    if (exists && updated == current)
        return true;
    // Copies left by a writer killed before its rename; none of a live
    // writer can exist while we hold the lock.
    RemoveAbandonedCopies(target);
    return ReplaceFileAtomically(target, updated, &error);
}

} // namespace

// ---------------------------------------------------------------------------

namespace ini_text {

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
            inSection = SameName(line.name, section);
            seenSection = inSection;
        } else if (inSection && line.kind == LineKind::Entry && SameName(line.name, key)) {
            return Unquote(line.value);
        }
    }
    return std::nullopt;
}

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

std::string Store(std::string_view text, std::string_view section, std::string_view key,
                  std::string_view value)
{
    const std::string_view eol = DetectEol(text);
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
        std::string out(text.substr(0, lastOfSection.next));
        if (!lastOfSection.hasEol)
            out += eol;
        out += entry;
        out += eol;
        out += text.substr(lastOfSection.next);
        return out;
    }

    std::string out(text);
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

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::string IniFile::ReadString(std::string_view section, std::string_view key) const
{
    std::string text;
    bool exists = false;
    std::error_code error;
    if (!ReadWholeFile(path_, text, exists, error))
        return {};
    return ini_text::Lookup(text, section, key).value_or(std::string());
}

std::vector<IniEntry> IniFile::ReadSection(std::string_view section) const
{
    std::string text;
    bool exists = false;
    std::error_code error;
    if (!ReadWholeFile(path_, text, exists, error))
        return {};
    return ini_text::Section(text, section);
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value,
                          std::error_code* error) const
{
    std::error_code why;
    bool ok = false;
    if (!ini_text::CanStore(section, key, value))
        why = std::make_error_code(std::errc::invalid_argument);
    else
        ok = LockedStore(path_, section, key, value, why);
    if (error != nullptr)
        *error = ok ? std::error_code() : why;
    return ok;
}

} // namespace tarnel
