/*
 * Parses and checks schedule texts line by line, reads a schedule file under a size cap, and
 * merges the rows into an OfficialSchedule sorted by date key. ReadScheduleFile hands the bytes to
 * ParseSchedule, which checks the header and then runs ReadRow on each line; ReadRow uses ReadDate
 * and HolidayNameFault, and the first fault ends the parse with its line number. WithLocalFile
 * builds on that: a valid file's rows replace whole years of the built-in rows, which are parsed
 * and sorted once. Lookup and DaysOfYear depend on rows_ being sorted by DateKey, which both
 * constructors establish.
 */
#include "annotations/official_days.h"

#include "annotations/day_serial.h"
#include "annotations/utf8.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace tarnel
{
namespace
{

// The built-in schedule, data/cn-public-holidays.csv, embedded at build time.
constexpr std::string_view kBuiltInSchedule =
#include "cn_public_holidays.inc"
    ;

constexpr std::string_view kHeader = "date,kind,holiday";
constexpr std::string_view kRestText = "休";
constexpr std::string_view kWorkText = "班";

// A date as one sortable number, yyyymmdd.
constexpr int DateKey(int year, int month, int day)
{
    // Month and day stay below 100, so key order is date order: 2024-10-01 gives 20241001.
    // DaysOfYear passes month 0 and day 0 to get a key below every real date of a year.
    return year * 10000 + month * 100 + day;
}

int DateKey(const OfficialDayRow& row)
{
    return DateKey(row.year, row.month, row.day);
}

// Checks a holiday name (valid UTF-8): 1-20 characters, none of them a C0 or
// C1 control character or DEL. Empty when fine, else the fault.
std::string HolidayNameFault(std::string_view name)
{
    if (name.empty())
        return "the holiday name is empty";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // In UTF-8, C0 controls and DEL are single bytes, so testing the lead byte is enough for
        // them; C1 controls U+0080..U+009F are encoded as C2 80..C2 9F.
        const std::size_t length = DecodeUtf8(name.substr(i)).length;
        const bool c1 = lead == 0xC2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (lead < 0x20 || lead == 0x7F || c1)
            return "the holiday name holds a control character";
        i += length;
        ++characters;
    }
    // The limit counts characters, not bytes: "国庆节、中秋节" is 7 characters and 21 bytes.
    if (characters > kMaxHolidayNameChars)
        return "the holiday name has " + std::to_string(characters) + " characters (at most 20)";
    return {};
}

bool IsDigits(std::string_view s)
{
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int Decimal(std::string_view digits)
{
    // Only called on strings that IsDigits accepted, 2 or 4 digits long, so the value cannot
    // overflow.
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Parses "yyyy-mm-dd" into the row; empty when fine, else the fault.
std::string ReadDate(std::string_view field, OfficialDayRow& row)
{
    // Positions are fixed, so "2024-1-01" fails on its length and "+024-01-01" fails IsDigits.
    if (field.size() != 10 || field[4] != '-' || field[7] != '-' || !IsDigits(field.substr(0, 4)) ||
        !IsDigits(field.substr(5, 2)) || !IsDigits(field.substr(8, 2)))
        return "the date " + Quoted(field) + " is not written yyyy-mm-dd";
    row.year = Decimal(field.substr(0, 4));
    row.month = Decimal(field.substr(5, 2));
    row.day = Decimal(field.substr(8, 2));
    if (row.year < kFirstScheduleYear || row.year > kLastScheduleYear)
        return "the date " + std::string(field) + " is outside the years 1901-2100";
    // The month is checked first so that GregorianDaysInMonth only sees months 1..12; 2023-02-29
    // fails here.
    if (row.month < 1 || row.month > 12 || row.day < 1 ||
        row.day > GregorianDaysInMonth(row.year, row.month))
        return "there is no date " + std::string(field);
    return {};
}

// Checks one row's line and fills `row`; empty when fine, else the fault.
std::string ReadRow(std::string_view line, OfficialDayRow& row)
{
    // Every field is counted but only the first three are kept, so the count can report too many.
    // "2024-01-01,休,元旦," has four fields, the last one empty. Fields are not trimmed, so " 休" is
    // not a valid kind.
    std::string_view fields[3];
    std::size_t count = 0;
    std::string_view rest = line;
    while (true) {
        const std::size_t comma = rest.find(',');
        if (count < 3)
            fields[count] = rest.substr(0, comma);
        ++count;
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    if (count != 3)
        return "expected 3 fields date,kind,holiday, found " + std::to_string(count);
    if (std::string fault = ReadDate(fields[0], row); !fault.empty())
        return fault;
    if (fields[1] == kRestText)
        row.kind = DayKind::Rest;
    else if (fields[1] == kWorkText)
        row.kind = DayKind::Work;
    else
        return "the kind " + Quoted(fields[1]) + " is neither 休 nor 班";
    if (row.kind == DayKind::Work) {
        const int weekday = DayOfWeek(EncodeDate(row.year, row.month, row.day));
        if (weekday != 1 && weekday != 7) // 1 = Sunday, 7 = Saturday
            return "班 on " + std::string(fields[0]) +
                   ", which is not a Saturday or Sunday (a make-up working day replaces a "
                   "weekend day)";
    }
    if (std::string fault = HolidayNameFault(fields[2]); !fault.empty())
        return fault;
    row.holiday = std::string(fields[2]);
    return {};
}

ScheduleParse Fail(int line, std::string fault)
{
    ScheduleParse result;
    result.fault = ScheduleFault{line, std::move(fault)};
    return result;
}

bool ByDate(const OfficialDayRow& a, const OfficialDayRow& b)
{
    return DateKey(a) < DateKey(b);
}

} // namespace

std::string_view DayKindText(DayKind kind)
{
    switch (kind) {
    case DayKind::Rest:
        return kRestText;
    case DayKind::Work:
        return kWorkText;
    case DayKind::None:
        break;
    }
    return {};
}

std::string FormatOfficialDayRow(const OfficialDayRow& row)
{
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", row.year, row.month, row.day);
    std::string line = date;
    line += '\t';
    line += DayKindText(row.kind);
    line += '\t';
    line += row.holiday;
    return line;
}

std::string ScheduleFault::Message() const
{
    if (line < 1)
        return fault;
    return "line " + std::to_string(line) + ": " + fault;
}

ScheduleParse ParseSchedule(std::string_view text)
{
    // Only a leading byte-order mark is dropped; one later in the text stays in its line.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (const std::size_t bad = FirstBadUtf8(text); bad != std::string_view::npos) {
        // The fault line is one plus the number of newlines before the first bad byte.
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(bad), '\n');
        return Fail(static_cast<int>(line), "the text is not UTF-8");
    }

    ScheduleParse result;
    std::unordered_map<int, int> lineOfDate; // yyyymmdd -> line that listed it
    int lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size() || lineNumber == 0) {
        ++lineNumber;
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        // After the last newline, start reaches text.size(), so a final "\n" does not add an empty
        // line.
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);

        if (lineNumber == 1) {
            if (line != kHeader)
                return Fail(1, "the first line must be the header date,kind,holiday");
            continue;
        }
        if (line.empty())
            continue;
        // The limit is checked before a row is parsed, so the fault names the line of the 5001st
        // row.
        if (result.rows.size() == kMaxScheduleRows)
            return Fail(lineNumber, "more than 5000 rows");
        OfficialDayRow row;
        if (std::string fault = ReadRow(line, row); !fault.empty())
            return Fail(lineNumber, std::move(fault));
        // On a repeated date, emplace keeps the existing entry, which holds the line that listed
        // the date first.
        const auto [earlier, fresh] = lineOfDate.emplace(DateKey(row), lineNumber);
        if (!fresh)
            return Fail(lineNumber, "the date " + FormatOfficialDayRow(row).substr(0, 10) +
                                        " is listed twice (first on line " +
                                        std::to_string(earlier->second) + ")");
        result.rows.push_back(std::move(row));
    }
    return result;
}

std::string ScheduleFileIn(std::string_view dataFolder)
{
    std::string path(dataFolder);
    // "notes" and "notes/" both give "notes/holidays.csv"; an empty folder gives the bare file
    // name.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + std::string(kScheduleFileName);
}

ScheduleFile ReadScheduleFile(const std::string& path)
{
    ScheduleFile file;
    std::error_code error;
    // The error_code overload does not throw; a failure other than not_found gives a type that is
    // not regular and takes the next branch.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        file.missing = true;
        return file;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        file.parse = Fail(0, "not a regular file");
        return file;
    }
    std::ifstream in(path, std::ios::binary);
    // Reading one byte more than the cap tells a file of exactly 1 MiB from a larger one.
    std::string text(kMaxScheduleBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A read that stops early at end of file sets eofbit as well as failbit, which is the normal
    // case; only a failure without eof counts as a read error.
    if (!in && !in.eof()) {
        file.parse = Fail(0, "the file cannot be read");
        return file;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScheduleBytes) {
        file.parse = Fail(0, "the file is larger than 1 MiB, more than 5000 rows can take");
        return file;
    }
    file.parse = ParseSchedule(text);
    file.text = std::move(text);
    return file;
}

const std::vector<OfficialDayRow>& BuiltInOfficialDays()
{
    static const std::vector<OfficialDayRow> rows = [] {
        ScheduleParse parse = ParseSchedule(kBuiltInSchedule);
        // The rows are sorted because Lookup and DaysOfYear binary-search by date, whatever order
        // the embedded table uses.
        std::sort(parse.rows.begin(), parse.rows.end(), ByDate);
        return std::move(parse.rows);
    }();
    return rows;
}

OfficialSchedule::OfficialSchedule() : rows_(BuiltInOfficialDays()) {}

OfficialSchedule::OfficialSchedule(const std::vector<OfficialDayRow>& local)
{
    std::vector<int> localYears;
    for (const OfficialDayRow& row : local)
        localYears.push_back(row.year);
    // The year list is sorted for binary_search; repeated years do no harm.
    std::sort(localYears.begin(), localYears.end());
    for (const OfficialDayRow& row : BuiltInOfficialDays())
        if (!std::binary_search(localYears.begin(), localYears.end(), row.year))
            rows_.push_back(row);
    // No date can appear twice: local dates are unique, and no built-in row left here shares a
    // year with a local row. The final sort puts the local rows, which are in file order, into
    // date order.
    rows_.insert(rows_.end(), local.begin(), local.end());
    std::sort(rows_.begin(), rows_.end(), ByDate);
}

OfficialSchedule OfficialSchedule::WithLocalFile(const std::string& path,
                                                 std::optional<ScheduleFault>* fault)
{
    ScheduleFile file = ReadScheduleFile(path);
    // This copies even an empty fault, so for a good or missing file the caller's optional is
    // reset.
    if (fault)
        *fault = file.parse.fault;
    if (file.missing || !file.parse.ok())
        return OfficialSchedule();
    return OfficialSchedule(file.parse.rows);
}

OfficialDay OfficialSchedule::Lookup(int year, int month, int day) const
{
    const int key = DateKey(year, month, day);
    // lower_bound finds the first row whose key is not below the requested key; an exact match is
    // checked next.
    const auto at =
        std::lower_bound(rows_.begin(), rows_.end(), key,
                         [](const OfficialDayRow& row, int k) { return DateKey(row) < k; });
    if (at == rows_.end() || DateKey(*at) != key)
        return {};
    return {at->kind, at->holiday};
}

std::vector<OfficialDayRow> OfficialSchedule::DaysOfYear(int year) const
{
    // For 2025 the range is [20250000, 20260000), which holds every row dated in 2025.
    const auto first =
        std::lower_bound(rows_.begin(), rows_.end(), DateKey(year, 0, 0),
                         [](const OfficialDayRow& row, int k) { return DateKey(row) < k; });
    const auto last =
        std::lower_bound(first, rows_.end(), DateKey(year + 1, 0, 0),
                         [](const OfficialDayRow& row, int k) { return DateKey(row) < k; });
    return {first, last};
}

} // namespace tarnel
