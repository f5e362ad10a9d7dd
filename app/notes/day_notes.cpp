#include "app/notes/day_notes.h"

#include "annotations/day_facts.h"
#include "annotations/utf8.h"
#include "app/notes/stored_values.h"
#include "platform/core/ini_file.h"
#include "platform/core/text_encoding.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace tarnel
{
namespace
{

std::string RequireKey(int year, int month, int day)
{
    std::string key = NoteKey(year, month, day);
    if (key.empty())
        throw std::invalid_argument("not a date of the years 1 to 9999: " + std::to_string(year) +
                                    "-" + std::to_string(month) + "-" + std::to_string(day));
    return key;
}

} // namespace

std::string NoteKey(int year, int month, int day)
{
    if (!IsValidCivilDate(year, month, day))
        return {};
    char key[9];
    const int digits[8] = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10,
                           month / 10,  month % 10,      day / 10,       day % 10};
    for (int i = 0; i < 8; ++i)
        key[i] = char('0' + digits[i]);
    return std::string(key, 8);
}

std::optional<CivilDate> ParseNoteKey(std::string_view key)
{
    if (key.size() != 8 ||
        !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const auto number = [&](size_t pos, size_t len) {
        int n = 0;
        for (size_t i = pos; i < pos + len; ++i)
            n = n * 10 + (key[i] - '0');
        return n;
    };
    const CivilDate date{number(0, 4), number(4, 2), number(6, 2)};
    if (NoteKey(date.year, date.month, date.day).empty())
        return std::nullopt;
    return date;
}

std::string ToStoredNote(std::string_view utf8Text)
{
    std::string windowsText;
    windowsText.reserve(utf8Text.size() + utf8Text.size() / 16);
    for (size_t i = 0; i < utf8Text.size(); ++i) {
        const char c = utf8Text[i];
        if (c == '\r') {
            windowsText += "\r\n";
            if (i + 1 < utf8Text.size() && utf8Text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            windowsText += "\r\n";
        } else if (c != '\0') {
            // U+0000 is the only character whose bytes hold a zero, which the
            // stored form cannot carry (it would read back as another byte).
            windowsText += c;
        }
    }
    return ScrambleValue(Utf8ToGb18030(windowsText), kScrambleKey);
}

std::string FromStoredNote(std::string_view stored)
{
    const std::string text = Gb18030ToUtf8(UnscrambleValue(stored, kScrambleKey));
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool NoteFitsTheEditor(std::string_view utf8Text)
{
    if (utf8Text.size() > kMaxEditableNoteBytes)
        return false;
    size_t lineStart = 0;
    for (;;) {
        const size_t end = utf8Text.find_first_of("\r\n", lineStart);
        const size_t lineEnd = end == std::string_view::npos ? utf8Text.size() : end;
        if (lineEnd - lineStart > kMaxEditableNoteLine)
            return false;
        if (end == std::string_view::npos)
            return true;
        lineStart = end + 1;
    }
}

std::string NotePreview(std::string_view utf8Text)
{
    // A preview far below both caps, so that showing it is instant.
    constexpr size_t kPreviewBytes = 64 * 1024;
    constexpr size_t kPreviewLine = 2'000;
    const auto cutAtCharacter = [](std::string_view text, size_t at) {
        return text.substr(0, Utf8CharStart(text, at));
    };
    std::string out;
    size_t lineStart = 0;
    while (lineStart < utf8Text.size() && out.size() < kPreviewBytes) {
        const size_t end = utf8Text.find('\n', lineStart);
        const size_t lineEnd = end == std::string_view::npos ? utf8Text.size() : end;
        std::string_view line = utf8Text.substr(lineStart, lineEnd - lineStart);
        const bool cut = line.size() > kPreviewLine;
        if (cut)
            line = cutAtCharacter(line, kPreviewLine);
        out += line;
        if (cut)
            out += "…";
        if (end == std::string_view::npos)
            break;
        out += '\n';
        lineStart = end + 1;
    }
    if (out.size() > kPreviewBytes)
        out = std::string(cutAtCharacter(out, kPreviewBytes));
    return out;
}

DayNotes::DayNotes() : file_(DataFolder() + std::string(kNotesFileName)) {}

DayNotes::DayNotes(std::string file) : file_(std::move(file)) {}

DayNotes DayNotes::InFolder(std::string_view folder)
{
    std::string file(folder);
    if (!file.empty() && file.back() != '/')
        file += '/';
    file += kNotesFileName;
    return DayNotes(std::move(file));
}

std::string DayNotes::Load(int year, int month, int day) const
{
    const std::string key = NoteKey(year, month, day);
    if (key.empty())
        return {};
    std::error_code error;
    const std::string stored = IniFile(file_).ReadString(kNotesSection, key, &error);
    if (error)
        throw IniReadError(file_, error);
    return FromStoredNote(stored);
}

void DayNotes::Save(int year, int month, int day, std::string_view text) const
{
    const std::string key = RequireKey(year, month, day);
    if (!IniFile(file_).WriteString(kNotesSection, key, ToStoredNote(text)))
        throw IniWriteError(file_);
}

void DayNotes::Delete(int year, int month, int day) const
{
    Save(year, month, day, {});
}

std::vector<DayNote> DayNotes::All() const
{
    std::vector<DayNote> notes;
    std::error_code error;
    std::vector<IniEntry> entries = IniFile(file_).ReadSection(kNotesSection, &error);
    if (error)
        throw IniReadError(file_, error);
    for (IniEntry& entry : entries) {
        const std::optional<CivilDate> date = ParseNoteKey(entry.key);
        if (!date || entry.value.empty())
            continue;
        std::string text = FromStoredNote(entry.value);
        if (!text.empty())
            notes.push_back({*date, std::move(entry.key), std::move(text)});
    }
    std::sort(notes.begin(), notes.end(), [](const DayNote& a, const DayNote& b) {
        return std::tie(a.date.year, a.date.month, a.date.day) <
               std::tie(b.date.year, b.date.month, b.date.day);
    });
    return notes;
}

void DayNoteIndex::Reload(const DayNotes& notes)
{
    std::map<int, std::string> lines;
    for (const DayNote& note : notes.All())
        lines.emplace(note.date.year * 10000 + note.date.month * 100 + note.date.day,
                      NoteFirstLine(note.text));
    lines_ = std::move(lines);
}

void DayNoteIndex::Set(int year, int month, int day, std::string_view text)
{
    const int key = year * 10000 + month * 100 + day;
    if (text.empty())
        lines_.erase(key);
    else
        lines_[key] = NoteFirstLine(text);
}

std::uint32_t DayNoteIndex::DaysOfMonth(int year, int month) const
{
    std::uint32_t days = 0;
    const int first = year * 10000 + month * 100;
    for (auto it = lines_.lower_bound(first + 1); it != lines_.end() && it->first <= first + 31;
         ++it)
        days |= std::uint32_t(1) << (it->first - first);
    return days;
}

std::string DayNoteIndex::FirstLine(int year, int month, int day) const
{
    const auto it = lines_.find(year * 10000 + month * 100 + day);
    return it == lines_.end() ? std::string() : it->second;
}

} // namespace tarnel
