/*
 * Stores day notes in a section of an INI file under yyyymmdd keys, and keeps an in-memory index
 * of their first lines. Each stored value is the note with CRLF line endings, converted to GB18030
 * and then scrambled; reading reverses this and turns the line breaks back into '\n'. DayNotes
 * opens the file anew for each Load, Save or walk. ForEach maps the file, records the date, offset
 * and size of each note in the requested years, sorts these by date and decodes one note at a
 * time, releasing pages as it goes. DayNoteIndex maps yyyymmdd integers to first lines and is
 * refreshed whole by Reload or day by day by Set.
 */
#include "app/notes/day_notes.h"

#include "annotations/day_facts.h"
#include "annotations/utf8.h"
#include "app/notes/stored_values.h"
#include "platform/core/ini_file.h"
#include "platform/core/text_encoding.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace tarnel
{
namespace
{

// Save uses this, so a note is never written under an empty key; an invalid date throws
// invalid_argument instead.
std::string RequireKey(int year, int month, int day)
{
    std::string key = NoteKey(year, month, day);
    if (key.empty())
        throw std::invalid_argument("not a date of the years 1 to 9999: " + std::to_string(year) +
                                    "-" + std::to_string(month) + "-" + std::to_string(day));
    return key;
}

} // namespace

// Always four year digits: 5 March 9 (year 5) gives "00050309". An invalid date gives an empty
// key, which callers test for.
std::string NoteKey(int year, int month, int day)
{
    if (!IsValidCivilDate(year, month, day))
        return {};
    // The string is built from exactly 8 characters, so no terminator is written.
    char key[9];
    const int digits[8] = {year / 1000, year / 100 % 10, year / 10 % 10, year % 10,
                           month / 10,  month % 10,      day / 10,       day % 10};
    for (int i = 0; i < 8; ++i)
        key[i] = char('0' + digits[i]);
    return std::string(key, 8);
}

std::optional<CivilDate> ParseNoteKey(std::string_view key)
{
    // Only exactly eight ASCII digits pass; a sign, blank or shorter key is not a date.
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
    // Round-trips through NoteKey to reject keys that are digits but no valid date, such as
    // 20250230.
    if (NoteKey(date.year, date.month, date.day).empty())
        return std::nullopt;
    return date;
}

// Every CR, LF or CRLF becomes one CRLF: "a\rb\nc\r\n" is stored as "a\r\nb\r\nc\r\n". The reserve
// allows about one added byte per 16 for those CRs.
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
    // Encoding first, then scrambling; FromStoredNote undoes them in the opposite order.
    return ScrambleValue(Utf8ToGb18030(windowsText), kScrambleKey);
}

std::string FromStoredNote(std::string_view stored)
{
    // Both CRLF and a lone CR read back as a single '\n'.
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
        // A CR and an LF each end a line, so a CRLF pair yields an empty line between them, which
        // always fits.
        const size_t end = utf8Text.find_first_of("\r\n", lineStart);
        const size_t lineEnd = end == std::string_view::npos ? utf8Text.size() : end;
        if (lineEnd - lineStart > kMaxEditableNoteLine)
            return false;
        if (end == std::string_view::npos)
            return true;
        lineStart = end + 1;
    }
}

// Each line is cut to 2000 bytes with an ellipsis. The loop stops before starting a line once 64
// KiB are out, so the last line can overshoot, and the trim below removes that.
std::string NotePreview(std::string_view utf8Text)
{
    // A preview far below both caps, so that showing it is instant.
    constexpr size_t kPreviewBytes = 64 * 1024;
    constexpr size_t kPreviewLine = 2'000;
    const auto cutAtCharacter = [](std::string_view text, size_t at) {
        // Cuts at the character start that Utf8CharStart gives for the position, so no UTF-8
        // character is split.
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

DayNotes::DayNotes() : DayNotes(DataFolder() + std::string(kNotesFileName)) {}

DayNotes::DayNotes(std::string file, std::uint64_t maxFileBytes)
    : file_(std::move(file)), maxFileBytes_(maxFileBytes)
{
}

DayNotes DayNotes::InFolder(std::string_view folder)
{
    std::string file(folder);
    // A slash is added only when missing; an empty folder leaves the bare file name.
    if (!file.empty() && file.back() != '/')
        file += '/';
    file += kNotesFileName;
    return DayNotes(std::move(file));
}

std::string DayNotes::Load(int year, int month, int day) const
{
    const std::string key = NoteKey(year, month, day);
    // An invalid date reads as no note, without opening the file, whereas Save throws for one.
    if (key.empty())
        return {};
    std::error_code error;
    const std::string stored = IniFile(file_, maxFileBytes_).ReadString(kNotesSection, key, &error);
    if (error)
        throw IniReadError(file_, error);
    return FromStoredNote(stored);
}

void DayNotes::Save(int year, int month, int day, std::string_view text) const
{
    const std::string key = RequireKey(year, month, day);
    // The size is checked before the file is touched, so an oversized note writes nothing.
    if (text.size() > kMaxNoteBytes)
        throw NoteTooLarge("The note is " + std::to_string(text.size()) +
                           " bytes long, more than a note may hold (" +
                           std::to_string(kMaxNoteBytes >> 20) + " MiB); nothing was saved");
    std::error_code error;
    if (IniFile(file_, maxFileBytes_).WriteString(kNotesSection, key, ToStoredNote(text), &error))
        return;
    // Only the INI layer's TooLarge error becomes NoteTooLarge; every other failure is an
    // IniWriteError.
    if (error == make_error_code(IniFileError::TooLarge))
        throw NoteTooLarge("Unable to write to " + file_ + ": the notes file would grow past " +
                           std::to_string(maxFileBytes_ >> 20) +
                           " MiB, more than can be read back; nothing was saved");
    throw IniWriteError(file_);
}

void DayNotes::Delete(int year, int month, int day) const
{
    Save(year, month, day, {});
}

std::vector<DayNote> DayNotes::All() const
{
    std::vector<DayNote> notes;
    // The whole range of keys a note can have.
    ForEach(1, 9999, [&notes](const DayNote& note) { notes.push_back(note); });
    return notes;
}

void DayNotes::ForEach(int fromYear, int toYear,
                       const std::function<void(const DayNote&)>& each) const
{
    IniFileView view;
    std::error_code error;
    if (!view.Open(file_, maxFileBytes_, error))
        throw IniReadError(file_, error);
    const std::string_view text = view.Text();
    // Twelve bytes per note: its date as yyyymmdd and where its stored form
    // lies in the text (a text of at most 512 MiB, or 1.5 times that for a
    // UTF-16 file read as UTF-8, is addressed in 32 bits).
    static_assert(kMaxIniFileBytes * 3 / 2 < (std::uint64_t(1) << 32));
    // Twelve bytes per note. The text is found again later through offset and size, so no note's
    // text is copied during the walk.
    struct Entry {
        std::uint32_t date;
        std::uint32_t offset;
        std::uint32_t size;
    };
    std::vector<Entry> entries;
    // The pages read so far go back to the file as the walk goes on.
    constexpr size_t kReleaseStep = 16u << 20;
    size_t released = 0;
    ini_text::ForEachEntry(text, kNotesSection, [&](std::string_view key, std::string_view value) {
        // The value's offset in the mapped text, used both for releasing pages and for slicing the
        // value later.
        const size_t at = size_t(value.data() - text.data());
        // Once more than 16 MiB lie behind the last release, the pages passed over are given back.
        if (at - released > kReleaseStep) {
            view.Release(text.substr(released, at - released));
            released = at;
        }
        const std::optional<CivilDate> date = ParseNoteKey(key);
        // Keys that are no date, and notes outside the years asked for, are skipped.
        if (!date || date->year < fromYear || date->year > toYear)
            return;
        // The date packed as yyyymmdd: 1 March 2026 gives 20260301. Sorting these numbers sorts by
        // date, and 99991231 fits in 32 bits.
        entries.push_back({std::uint32_t(date->year * 10000 + date->month * 100 + date->day),
                           std::uint32_t(at), std::uint32_t(value.size())});
    });
    // The rest of the text is released too; the second pass below reads the values from the same
    // view again.
    view.Release(text.substr(released));
    // Date order; of a key written twice the first counts, as for every reader.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.date < b.date; });
    for (size_t i = 0; i < entries.size(); ++i) {
        // The notes' values share pages; now and then every page read so
        // far goes back to the file.
        if (i % 65536 == 65535)
            view.Release(text);
        const Entry& entry = entries[i];
        // The stable sort keeps file order among equal dates, so only the first value of a
        // repeated key is used. Empty values are no notes.
        if ((i > 0 && entries[i - 1].date == entry.date) || entry.size == 0)
            continue;
        const std::string_view stored = text.substr(entry.offset, entry.size);
        DayNote note;
        // Unpacks 20260301 into 2026, 3 and 1.
        note.date = {int(entry.date / 10000), int(entry.date / 100 % 100), int(entry.date % 100)};
        note.text = FromStoredNote(stored);
        // A note of more than 1 MiB (kReleaseStep / 16) returns its own pages at once.
        if (stored.size() > kReleaseStep / 16)
            view.Release(stored); // a long note's own pages at once
        // A value that decodes to an empty text is no note, such as what Delete's empty Save
        // leaves.
        if (note.text.empty())
            continue;
        note.key = NoteKey(note.date.year, note.date.month, note.date.day);
        each(note);
    }
}

void DayNoteIndex::Reload(const DayNotes& notes)
{
    // Built aside and then moved in, so that if All throws, the index keeps its old contents.
    std::map<int, std::string> lines;
    for (const DayNote& note : notes.All())
        lines.emplace(note.date.year * 10000 + note.date.month * 100 + note.date.day,
                      NoteFirstLine(note.text));
    lines_ = std::move(lines);
}

void DayNoteIndex::Set(int year, int month, int day, std::string_view text)
{
    // The same yyyymmdd integer that Reload uses, so Set replaces Reload's entry for that day.
    const int key = year * 10000 + month * 100 + day;
    // An empty text removes the day, matching Delete's empty Save.
    if (text.empty())
        lines_.erase(key);
    else
        lines_[key] = NoteFirstLine(text);
}

// Bit d is set when day d has a note. For March 2026, first is 20260300, the keys 20260301 to
// 20260331 are scanned, and a note on the 5th sets bit 5; bit 0 is never set.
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
    // A day without a note gives an empty string.
    return it == lines_.end() ? std::string() : it->second;
}

} // namespace tarnel
