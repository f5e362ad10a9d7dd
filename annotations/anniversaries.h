// Anniversaries: birthdays, wedding days, memorial days (忌日) and other dates
// of one's own that recur every year, by the lunar or by the Gregorian
// calendar, with the days before them on which to be reminded.
//
// The rules of recurrence:
//   - a lunar date recurs on that lunar month and day of every lunar year;
//   - day 30 of a month that has 29 days that year falls on day 29, the
//     month's last day;
//   - a date of a leap month (闰四月初八) falls in that leap month in the years
//     that have it, otherwise in the ordinary month of the same number;
//   - a lunar year's late months fall in the next Gregorian year: every range
//     looks at the lunar years that reach into it, so occurrences are right
//     across 1 January and across 春节;
//   - a Gregorian 29 February falls on 28 February in common years;
//   - the count (60 岁, 10 周年) is the number of years since the first year,
//     counted in the anniversary's own calendar (lunar years for a lunar
//     date); there is no occurrence before the first year, and the first
//     year's own occurrence (the day itself) has no count.
// Occurrences exist for the Gregorian dates 1901-01-01 .. 2100-12-31, where
// the calendar has lunar dates.
//
// The file, anniversaries.csv beside the notes, is UTF-8 text, one
// anniversary a line after the header
//   name,calendar,month,day,leap,first_year,kind,remind
//   妈妈,lunar,8,3,,1967,生日,0 7
//   结婚,gregorian,5,1,,2016,纪念日,0 1
//   爷爷,lunar,4,8,leap,,忌日,
// with calendar lunar or gregorian; leap "leap" for a date of a leap month
// (lunar only), else empty; first_year empty or a year 1-9999; kind 生日,
// 纪念日, 忌日 or 其他; remind the days before the date on which to remind,
// 0-365 separated by blanks, empty for no reminder. A name is 1-40
// characters, holds no comma, quote or control character, and appears once.
//
// Standard library only.
#pragma once

#include "annotations/civil_date.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel
{

enum class AnniversaryCalendar { Lunar, Gregorian };
enum class AnniversaryKind { Birthday, Anniversary, Memorial, Other }; // 生日 纪念日 忌日 其他

struct Anniversary {
    std::string name;
    AnniversaryCalendar calendar = AnniversaryCalendar::Lunar;
    int month = 1;     // 1..12
    int day = 1;       // 1..30 lunar, 1..31 Gregorian
    bool leap = false; // a date of the leap month (lunar only)
    int firstYear = 0; // 0: no first year, no count
    AnniversaryKind kind = AnniversaryKind::Other;
    std::vector<int> remindDays; // days before, ascending, each once
    friend bool operator==(const Anniversary&, const Anniversary&) = default;
};

inline constexpr std::string_view kAnniversaryFileName = "anniversaries.csv";
inline constexpr std::string_view kAnniversaryHeader =
    "name,calendar,month,day,leap,first_year,kind,remind";
inline constexpr std::size_t kMaxAnniversaries = 10000;
inline constexpr std::size_t kMaxAnniversaryNameChars = 40;
inline constexpr int kMaxRemindDays = 365;
inline constexpr std::size_t kMaxRemindersPerAnniversary = 10;
inline constexpr std::size_t kMaxAnniversaryFileBytes = 2 * 1024 * 1024;
inline constexpr int kFirstOccurrenceYear = 1901;
inline constexpr int kLastOccurrenceYear = 2100;

// 生日, 纪念日, 忌日, 其他; and back (nothing for another text).
[[nodiscard]] std::string_view AnniversaryKindText(AnniversaryKind kind);
[[nodiscard]] std::optional<AnniversaryKind> AnniversaryKindFromText(std::string_view text);

// What is wrong with an anniversary, or empty when nothing is: the name, a
// month or day no such calendar has (lunar 13 1, lunar 1 31, Gregorian 2 30),
// a leap Gregorian date, and with a first year a date that year did not have
// (29 February 2023, 闰二月 of a year without one, 三十 of a 29-day month).
// In Chinese, for the window and the terminal alike.
[[nodiscard]] std::string AnniversaryFault(const Anniversary& anniversary);

// The first fault of an anniversaries text: line 1 is the header; line 0 a
// fault of the whole file (unreadable, too large). Message(): "line N: fault".
struct AnniversaryFileFault {
    int line = 0;
    std::string fault;
    [[nodiscard]] std::string Message() const;
};

struct AnniversaryParse {
    std::vector<Anniversary> anniversaries; // in file order
    std::optional<AnniversaryFileFault> fault;
    [[nodiscard]] bool ok() const { return !fault.has_value(); }
};

// Validates a whole text, all or nothing: UTF-8 (a leading byte-order mark
// skipped), LF or CRLF line ends, empty lines skipped, the header first, at
// most kMaxAnniversaries rows of 8 fields as above, no name twice.
[[nodiscard]] AnniversaryParse ParseAnniversaries(std::string_view text);

// The file text of a list: the header and one line each, LF line ends.
// ParseAnniversaries gives the list back.
[[nodiscard]] std::string FormatAnniversaries(const std::vector<Anniversary>& anniversaries);

// The file at `path`: a missing file is an empty list and no fault; a file
// that cannot be read, is too large or does not parse gives the fault.
struct AnniversaryFile {
    bool missing = false;
    AnniversaryParse parse;
};
[[nodiscard]] AnniversaryFile ReadAnniversaryFile(const std::string& path);

// ---- occurrences ---------------------------------------------------------

struct AnniversaryOccurrence {
    std::size_t index = 0; // of the anniversary in its list
    CivilDate date;        // Gregorian
    int ownYear = 0;       // the year in the anniversary's own calendar (lunar year)
    int count = 0;         // years since the first year; 0 without a first year
};

// The Gregorian date of the anniversary in year `ownYear` of its own
// calendar, by the rules above; nothing before its first year or where the
// date leaves 1901..2100.
[[nodiscard]] std::optional<CivilDate> OccurrenceInYear(const Anniversary& anniversary,
                                                        int ownYear);

// Every occurrence of the list on the days first..last (both included), in
// date order and, within a day, list order.
[[nodiscard]] std::vector<AnniversaryOccurrence>
OccurrencesBetween(const std::vector<Anniversary>& anniversaries, const CivilDate& first,
                   const CivilDate& last);

// The occurrence of one anniversary on or after `from`, if any before 2101.
[[nodiscard]] std::optional<AnniversaryOccurrence> NextOccurrence(const Anniversary& anniversary,
                                                                  const CivilDate& from);

// "60岁" for a birthday, "10周年" for the other kinds; empty for count 0.
[[nodiscard]] std::string CountText(AnniversaryKind kind, int count);

// The occurrence as a sentence: "妈妈 60 岁生日", "结婚 10 周年纪念日",
// "爷爷 3 周年忌日", "搬家 2 周年"; without a count "妈妈 生日" reads
// "妈妈生日", and a name that already ends in its kind is not doubled.
[[nodiscard]] std::string OccurrenceTitle(const Anniversary& anniversary, int count);

// A lunar month's name: "八月", "闰四月", "冬月", "腊月"; empty outside 1..12.
[[nodiscard]] std::string LunarMonthName(int month, bool leap);

// A lunar date as the calendar writes it: "八月初三", "腊月廿九", "闰四月初八".
[[nodiscard]] std::string LunarDateName(int month, int day, bool leap);

// The anniversary's date in its own calendar: "农历八月初三", "公历5月1日".
[[nodiscard]] std::string AnniversaryDateText(const Anniversary& anniversary);

// ---- reminders -----------------------------------------------------------

struct DueReminder {
    AnniversaryOccurrence occurrence;
    int daysBefore = 0;
};

// The reminders that fall on `day`: each occurrence whose date lies one of
// its anniversary's remind days after `day`.
[[nodiscard]] std::vector<DueReminder> RemindersOn(const std::vector<Anniversary>& anniversaries,
                                                   const CivilDate& day);

// A line that names one reminder for good (its anniversary, occurrence date
// and days before), to remember that it was shown: "2027-09-10 7 妈妈".
[[nodiscard]] std::string ReminderKey(const Anniversary& anniversary, const DueReminder& reminder);

// The notification's text: "今天是妈妈 60 岁生日（农历八月初三）" on the
// day, "7 天后（9月10日，农历八月初三）是妈妈 60 岁生日" before it.
[[nodiscard]] std::string ReminderText(const Anniversary& anniversary, const DueReminder& reminder);

} // namespace tarnel
