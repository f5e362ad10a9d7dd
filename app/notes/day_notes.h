// Day notes: one free text per civil date, kept in config.ini, section
// "data", key "yyyymmdd" (22 April 2012 -> 20120422, 1 January of the year 10
// -> 00100101), value the stored form (see stored_values.h) of the text's GB18030
// bytes with CR LF line breaks -- the form the Windows program reads.
//
// Texts in this API are UTF-8 with "\n" line breaks (what a QPlainTextEdit
// and the terminal use); the conversion to and from the stored form happens
// here, so the window and the terminal tool store notes identically.
//
// A date's note is absent (no key), empty (key with an empty value, after a
// delete or a save of an empty text) or present; absent and empty read alike.
// Every call reads or writes the file afresh; writes are atomic and locked
// (see platform/core/ini_file.h).
#pragma once

#include "annotations/civil_date.h"
#include "platform/core/ini_file.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel
{

inline constexpr std::string_view kNotesFileName = "config.ini";
inline constexpr std::string_view kNotesSection = "data";

// "yyyymmdd" of a civil date of the years 1-9999 as the calendar shows it
// (Julian before 15 October 1582, see civil_date.h); "" for anything else
// (month 13, 30 February, year 0, 10 October 1582). A key is the date it
// names, never rewritten: a note keeps the key it was stored under, and a key
// of a day the reform dropped (15821005..15821014) stays in the file but
// names no day.
[[nodiscard]] std::string NoteKey(int year, int month, int day);
// The date of a key "yyyymmdd" (exactly eight digits naming a valid date).
[[nodiscard]] std::optional<CivilDate> ParseNoteKey(std::string_view key);

// Text of a note <-> its stored form. ToStoredNote turns every line break
// ("\n", "\r\n" or a lone "\r") into CR LF, drops zero characters (they
// cannot be stored) and converts to GB18030 before scrambling; FromStoredNote
// reverses it and gives "\n" line breaks. Exposed for the terminal tool's
// search and for tests.
[[nodiscard]] std::string ToStoredNote(std::string_view utf8Text);
[[nodiscard]] std::string FromStoredNote(std::string_view stored);

// The window's editor lays out a line in time that grows faster than its
// length, so a note with a very long line (or a huge one overall) would keep
// the window from appearing. Such a note is shown there read-only, cut at
// these sizes, and left to the terminal tool to change.
inline constexpr size_t kMaxEditableNoteBytes = 1 << 20;
inline constexpr size_t kMaxEditableNoteLine = 10'000;
// Whether the window can show and edit the (UTF-8) text as it is.
[[nodiscard]] bool NoteFitsTheEditor(std::string_view utf8Text);
// The start of a note that does not fit: whole lines up to the size caps,
// a line over kMaxEditableNoteLine cut at a character boundary.
[[nodiscard]] std::string NotePreview(std::string_view utf8Text);

// The largest note stored, in bytes of UTF-8 text: a book's worth of text
// per day, and small enough that reading or exporting one note never needs
// much memory (its stored form is at most 8/3 as long).
inline constexpr size_t kMaxNoteBytes = 8u << 20;

// The notes file is never written past what its readers accept
// (kMaxIniFileBytes, 512 MiB): a save that would make it larger is refused,
// so that no note can make the others unreadable.
class NoteTooLarge : public std::length_error
{
  public:
    using std::length_error::length_error;
};

struct DayNote {
    CivilDate date;
    std::string key;  // as in the file
    std::string text; // UTF-8, "\n" line breaks, not empty
};

class DayNotes
{
  public:
    // The notes of the program: DataFolder() + "config.ini".
    DayNotes();
    // The notes in the file at this path, which is read and written up to
    // maxFileBytes (smaller in tests).
    explicit DayNotes(std::string file, std::uint64_t maxFileBytes = kMaxIniFileBytes);
    // The notes in config.ini of this folder (with or without a trailing "/").
    [[nodiscard]] static DayNotes InFolder(std::string_view folder);

    [[nodiscard]] const std::string& File() const noexcept { return file_; }

    // The note of the date, "" when it has none or the date is not valid.
    // Throws IniReadError when the file is there but cannot be read.
    [[nodiscard]] std::string Load(int year, int month, int day) const;
    // Stores text as the note of the date; an empty text equals Delete.
    // Throws NoteTooLarge, before anything is written, for a text over
    // kMaxNoteBytes or one that would make the file larger than its readers
    // accept; IniWriteError ("Unable to write to <file>") when the file
    // cannot be written; std::invalid_argument for a date NoteKey rejects.
    // The file is then unchanged.
    void Save(int year, int month, int day, std::string_view text) const;
    // Leaves the date's key with an empty value (creating file, section and
    // key when missing). Throws as Save does.
    void Delete(int year, int month, int day) const;

    // Every non-empty note whose key names a valid date, in date order.
    // Throws IniReadError as Load does.
    [[nodiscard]] std::vector<DayNote> All() const;
    // The same notes of the years fromYear..toYear, one at a time: only the
    // note being handed over and a few bytes per note are held in memory,
    // whatever the number of notes (the file is mapped, not read into memory).
    // Throws IniReadError before the first note.
    void ForEach(int fromYear, int toYear, const std::function<void(const DayNote&)>& each) const;

  private:
    std::string file_;
    std::uint64_t maxFileBytes_;
};

// Which dates have a note, and the first line of each, read from a notes file
// in one pass; what the month view asks for every month it shows, so that a
// month change costs no file access. Reload() after the file changed.
class DayNoteIndex
{
  public:
    // Reads every note of the file. Throws IniReadError as DayNotes::All;
    // the index is then unchanged.
    void Reload(const DayNotes& notes);
    // Records one date's note as saved (an empty text removes the date).
    void Set(int year, int month, int day, std::string_view text);

    // Bit d is set for each day d of the month that has a note.
    [[nodiscard]] std::uint32_t DaysOfMonth(int year, int month) const;
    // The first line of the date's note (see NoteFirstLine), "" without one.
    [[nodiscard]] std::string FirstLine(int year, int month, int day) const;
    [[nodiscard]] std::size_t Size() const noexcept { return lines_.size(); }

  private:
    // Keyed by year * 10000 + month * 100 + day, so a month is one range.
    std::map<int, std::string> lines_;
};

} // namespace tarnel
