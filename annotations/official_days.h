// Official rest days (休) and make-up working days (班) of the mainland Chinese
// public holiday arrangements, as fixed each year by the State Council's
// notice: around 元旦, 春节, 清明节, 劳动节, 端午节, 中秋节 and 国庆节 some days
// become rest days and some weekend days become working days.
//
// A schedule is a list of rows "date,kind,holiday". The program carries the
// rows of 2001-2026 (data/cn-public-holidays.csv, embedded at build time); a
// schedule file in the same format ("holidays.csv" beside the notes) brings
// later years without a new build. Every year that the file holds replaces
// that whole year of the built-in rows; the other years keep the built-in
// rows. A row's year is the year of its date, so a file must list each year
// it touches in full (a December 班 for the next 元旦 makes its year one of
// the file's years).
//
// Standard library only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel
{

enum class DayKind {
    None, // an ordinary day: works or rests as the weekday says
    Rest, // 休: an official rest day (weekend days inside a rest period too)
    Work, // 班: a Saturday or Sunday made a working day
};

// What a schedule says about one date. `holiday` names the festival whose
// arrangement the day belongs to ("春节", "国庆节、中秋节"); empty with None.
struct OfficialDay {
    DayKind kind = DayKind::None;
    std::string holiday;
};

// One row of a schedule.
struct OfficialDayRow {
    int year = 0;
    int month = 0;
    int day = 0;
    DayKind kind = DayKind::Rest;
    std::string holiday;
};

// "休" for Rest, "班" for Work, "" for None.
[[nodiscard]] std::string_view DayKindText(DayKind kind);

// "yyyy-mm-dd<TAB>休|班<TAB>holiday", without a line end.
[[nodiscard]] std::string FormatOfficialDayRow(const OfficialDayRow& row);

// The first fault of a schedule text: its line (1 is the header) and what is
// wrong there. Message() gives "line N: fault", or the fault alone for a fault
// of the whole file (line 0: unreadable, too large).
struct ScheduleFault {
    int line = 0;
    std::string fault;
    [[nodiscard]] std::string Message() const;
};

// Limits of a schedule text.
inline constexpr std::size_t kMaxScheduleRows = 5000;
inline constexpr int kFirstScheduleYear = 1901;
inline constexpr int kLastScheduleYear = 2100;
inline constexpr std::size_t kMaxHolidayNameChars = 20;
// A text larger than this cannot be a valid schedule (5,000 rows of at most
// ~96 bytes each); reading a file stops there.
inline constexpr std::size_t kMaxScheduleBytes = 1024 * 1024;

// The result of reading a schedule text: all its rows in file order, or the
// first fault and no rows.
struct ScheduleParse {
    std::vector<OfficialDayRow> rows;
    std::optional<ScheduleFault> fault;
    [[nodiscard]] bool ok() const { return !fault.has_value(); }
};

// Validates a whole schedule text, all or nothing:
//   - UTF-8 (a leading byte-order mark is skipped), lines ending in LF or
//     CRLF; empty lines are skipped;
//   - first line exactly "date,kind,holiday";
//   - at most kMaxScheduleRows rows, each of exactly three comma-separated
//     fields: a real Gregorian date of 1901-2100 written yyyy-mm-dd, the kind
//     休 or 班 (班 only on a Saturday or Sunday), and a holiday name of 1-20
//     characters without control characters;
//   - no date listed twice.
[[nodiscard]] ScheduleParse ParseSchedule(std::string_view text);

// Reads and validates the schedule file at `path`. A missing file sets
// `missing` and no fault (having no file is normal); a file that is no regular
// file, cannot be read or is larger than kMaxScheduleBytes gives a fault on
// line 0; otherwise `parse` is ParseSchedule of its text, and `text` holds the
// bytes read (so that a validated file can be installed exactly as it was).
struct ScheduleFile {
    bool missing = false;
    std::string text;
    ScheduleParse parse;
};
[[nodiscard]] ScheduleFile ReadScheduleFile(const std::string& path);

// The file name of a local schedule, in the folder of the notes.
inline constexpr std::string_view kScheduleFileName = "holidays.csv";

// The local schedule of a data folder (with or without its trailing "/"):
// every reader and writer of holidays.csv asks here for its path.
[[nodiscard]] std::string ScheduleFileIn(std::string_view dataFolder);

// A merged schedule: looked up by date, listed by year. Immutable once built;
// share it by const reference or std::shared_ptr<const OfficialSchedule>.
class OfficialSchedule
{
  public:
    // The built-in rows only.
    OfficialSchedule();

    // The built-in rows with every year that `local` holds replaced by its
    // rows. `local` must be a valid schedule (ParseSchedule's rows).
    explicit OfficialSchedule(const std::vector<OfficialDayRow>& local);

    // The built-in rows, with the valid local file at `path` merged in. A
    // missing or faulty file gives the built-in rows; `fault`, when given,
    // receives the fault of a faulty file.
    [[nodiscard]] static OfficialSchedule
    WithLocalFile(const std::string& path, std::optional<ScheduleFault>* fault = nullptr);

    // What the schedule says about a date; kind None for a date it does not
    // list (and for any impossible date).
    [[nodiscard]] OfficialDay Lookup(int year, int month, int day) const;

    // The rows of a year in date order; empty for a year without a schedule.
    [[nodiscard]] std::vector<OfficialDayRow> DaysOfYear(int year) const;

    // Every row in date order.
    [[nodiscard]] const std::vector<OfficialDayRow>& Rows() const { return rows_; }

  private:
    std::vector<OfficialDayRow> rows_; // sorted by date, no date twice
};

// The built-in rows, parsed once (the embedded table is checked by the tests
// and parses without fault).
[[nodiscard]] const std::vector<OfficialDayRow>& BuiltInOfficialDays();

} // namespace tarnel
