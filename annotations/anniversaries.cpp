/*
 * Reads, checks and writes the anniversaries CSV, and turns each anniversary into Gregorian dates,
 * titles and reminder texts. ReadAnniversaryFile loads the bytes and hands them to
 * ParseAnniversaries, which checks UTF-8 and the header, then passes each row to ReadRow; ReadRow
 * checks the row's form and leaves value ranges to AnniversaryFault. FormatAnniversaries writes
 * the same layout back. OccurrenceInYear maps one own-calendar year to a date, and
 * OccurrencesBetween, NextOccurrence and RemindersOn all search through it. OccurrenceTitle,
 * ReminderText and ReminderKey turn the results into text.
 */
#include "annotations/anniversaries.h"

#include "annotations/lunar_year.h"
#include "calendar_engine/calendar_engine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unordered_map>

namespace tarnel
{
namespace
{

// clang-format off
constexpr std::array<std::string_view, 4> kKindTexts = {"生日", "纪念日", "忌日", "其他"};
// 冬 and 腊 are the customary names of the 11th and 12th months.
constexpr std::array<std::string_view, 12> kLunarMonthNames = {
    "正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "冬", "腊"};
// clang-format on

constexpr std::string_view kLunarText = "lunar";
constexpr std::string_view kGregorianText = "gregorian";
constexpr std::string_view kLeapText = "leap";
// The number of columns in kAnniversaryHeader; ReadRow rejects a row with any other count.
constexpr std::size_t kFields = 8;

// Length of the well-formed UTF-8 sequence at text[i] (RFC 3629: no overlong
// forms, no surrogates, nothing past U+10FFFF), or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i)
{
    // Reads without a bounds check: callers pass i < size, and the check before the loop covers
    // the trailing bytes.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = at(i);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 could only start overlong two-byte forms, 80..BF are continuation bytes, and
    // F5..FF never lead, so all of them return 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range is narrowed. After E0 it starts at A0 (no overlong forms),
        // after ED it stops at 9F (no surrogates), after F0 it starts at 90, and after F4 it stops
        // at 8F (nothing past U+10FFFF).
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char b = at(i + k);
        if (b < (k == 1 ? low : 0x80) || b > (k == 1 ? high : 0xBF))
            return 0;
    }
    return length;
}

// Index of the first byte that starts no well-formed sequence, or npos.
std::size_t FirstBadUtf8(std::string_view text)
{
    // Steps over whole sequences, so the index returned is always the lead byte of the bad
    // sequence.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Utf8Length(text, i);
        if (length == 0)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

std::string NameFault(std::string_view name)
{
    if (name.empty())
        return "名称是空的";
    if (FirstBadUtf8(name) != std::string_view::npos)
        return "名称不是 UTF-8 文字";
    std::size_t characters = 0;
    // Utf8Length is never 0 here because the name was already proved well-formed, so the loop
    // counts characters rather than bytes.
    for (std::size_t i = 0; i < name.size(); i += Utf8Length(name, i)) {
        const auto lead = static_cast<unsigned char>(name[i]);
        // U+0080..U+009F are encoded as C2 80..C2 9F. name[i + 1] exists because a C2 lead was
        // validated as a two-byte sequence.
        const bool c1 = lead == 0xC2 && static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (lead < 0x20 || lead == 0x7F || c1)
            return "名称含控制字符";
        // ReadRow splits on every comma and has no quoting, so these two characters could not
        // round-trip through the file.
        if (lead == ',' || lead == '"')
            return "名称不能含英文逗号或引号（可用中文逗号）";
        ++characters;
    }
    // ReadRow trims its fields, so edge spaces can only reach here from names that were not read
    // from a file. Both front() and back() are valid because an empty name returned earlier.
    if (name.front() == ' ' || name.back() == ' ')
        return "名称前后不能有空格";
    if (characters > kMaxAnniversaryNameChars)
        return "名称有 " + std::to_string(characters) + " 个字，最多 40 个";
    return {};
}

std::string_view Trimmed(std::string_view text)
{
    // Strips spaces and tabs only: "  a b\t" gives "a b", and an all-blank text gives an empty
    // view.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A decimal number of 1..maxDigits digits; nothing for anything else.
std::optional<int> Number(std::string_view text, std::size_t maxDigits)
{
    // Capping the digit count keeps the value within int (4 digits give at most 9999). Leading
    // zeros are accepted ("07" is 7), and signs are not.
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::string Quoted(std::string_view text)
{
    return "“" + std::string(text) + "”";
}

// "0 7" -> {0, 7}; sorted, each day once. Empty when fine, else the fault.
std::string ReadRemindDays(std::string_view field, std::vector<int>& days)
{
    std::size_t i = 0;
    while (i < field.size()) {
        // Splits on spaces only and skips runs of them. A tab stays inside its word and then fails
        // Number. For example, "7 0  7" gives {0, 7}.
        const std::size_t start = field.find_first_not_of(' ', i);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(field.find(' ', start), field.size());
        const std::string_view word = field.substr(start, end - start);
        const std::optional<int> value = Number(word, 3);
        if (!value || *value > kMaxRemindDays)
            return "提醒天数 " + Quoted(word) + " 不是 0-365 的整数";
        days.push_back(*value);
        i = end;
    }
    // Sorting and then unique gives the ascending, each-once order that FormatAnniversaries writes
    // back.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return {};
}

// Checks one row's fields and fills `a`; empty when fine, else the fault.
std::string ReadRow(std::string_view line, Anniversary& a)
{
    std::array<std::string_view, kFields> fields;
    std::size_t count = 0;
    // Keeps counting past eight so the fault can report the real count: "a,b" is reported as 2.
    // The last field takes the rest of the line because substr with npos does.
    while (true) {
        const std::size_t comma = line.find(',');
        if (count < kFields)
            fields[count] = Trimmed(line.substr(0, comma));
        ++count;
        if (comma == std::string_view::npos)
            break;
        line.remove_prefix(comma + 1);
    }
    if (count != kFields)
        return "应有 8 项（" + std::string(kAnniversaryHeader) + "），这一行有 " +
               std::to_string(count) + " 项";
    a.name = std::string(fields[0]);
    // The field has already been trimmed; the comparison is exact and case-sensitive, so "Lunar"
    // is rejected.
    if (fields[1] == kLunarText)
        a.calendar = AnniversaryCalendar::Lunar;
    else if (fields[1] == kGregorianText)
        a.calendar = AnniversaryCalendar::Gregorian;
    else
        return "历法 " + Quoted(fields[1]) + " 应是 lunar（农历）或 gregorian（公历）";
    // At most two digits, so "123" is reported as not a number. Range checks happen later, in
    // AnniversaryFault.
    const std::optional<int> month = Number(fields[2], 2);
    const std::optional<int> day = Number(fields[3], 2);
    if (!month)
        return "月份 " + Quoted(fields[2]) + " 不是数字";
    if (!day)
        return "日子 " + Quoted(fields[3]) + " 不是数字";
    a.month = *month;
    a.day = *day;
    if (fields[4] == kLeapText)
        a.leap = true;
    else if (!fields[4].empty())
        return "闰月一项 " + Quoted(fields[4]) + " 应是 leap 或空着";
    // An empty field leaves firstYear at 0, meaning no first year and no count. That is why an
    // explicit 0 is rejected.
    if (!fields[5].empty()) {
        const std::optional<int> year = Number(fields[5], 4);
        if (!year || *year < 1)
            return "首年 " + Quoted(fields[5]) + " 应是 1-9999 年或空着";
        a.firstYear = *year;
    }
    const std::optional<AnniversaryKind> kind = AnniversaryKindFromText(fields[6]);
    if (!kind)
        return "类别 " + Quoted(fields[6]) + " 应是 生日、纪念日、忌日 或 其他";
    a.kind = *kind;
    if (std::string fault = ReadRemindDays(fields[7], a.remindDays); !fault.empty())
        return fault;
    // ReadRow checks only form. Month and day ranges, leap rules and name rules come from
    // AnniversaryFault, the same check used for anniversaries built outside a file.
    return AnniversaryFault(a);
}

// The anniversary list stays empty, so a parse with a fault carries no rows: all or nothing.
AnniversaryParse Fail(int line, std::string fault)
{
    AnniversaryParse result;
    result.fault = AnniversaryFileFault{line, std::move(fault)};
    return result;
}

// The name without its kind at the end ("结婚纪念日" -> "结婚"), so that a
// sentence that names the kind does not say it twice.
std::string_view NameBeforeKind(std::string_view name, std::string_view kind)
{
    // The name must be strictly longer than the kind, so a name that is exactly "生日" is kept whole
    // rather than becoming empty.
    if (name.size() > kind.size() && name.ends_with(kind))
        name.remove_suffix(kind.size());
    return name;
}

// The lunar years whose dates can fall in Gregorian year `year`: the year
// itself and the one before, whose 冬月 and 腊月 reach into January and
// February.
int FirstOwnYear(const Anniversary& a, int gregorianYear)
{
    // For example, January 2027 can hold 腊月 of lunar year 2026, so a lunar anniversary is searched
    // from 2026.
    return a.calendar == AnniversaryCalendar::Lunar ? gregorianYear - 1 : gregorianYear;
}

} // namespace

std::string_view AnniversaryKindText(AnniversaryKind kind)
{
    // Casts the enum to an index, so the order of kKindTexts must match the enum's order.
    return kKindTexts[static_cast<std::size_t>(kind)];
}

std::optional<AnniversaryKind> AnniversaryKindFromText(std::string_view text)
{
    for (std::size_t i = 0; i < kKindTexts.size(); ++i)
        if (kKindTexts[i] == text)
            return static_cast<AnniversaryKind>(i);
    return std::nullopt;
}

std::string AnniversaryFault(const Anniversary& a)
{
    if (std::string fault = NameFault(a.name); !fault.empty())
        return fault;
    const bool lunar = a.calendar == AnniversaryCalendar::Lunar;
    if (a.month < 1 || a.month > 12)
        return std::string(lunar ? "农历" : "公历") + "没有 " + std::to_string(a.month) +
               " 月（月份是 1-12）";
    if (lunar) {
        if (a.day < 1 || a.day > 30)
            return "农历一个月最多 30 天，没有 " + std::to_string(a.day) + " 日（初一至三十）";
    } else {
        if (a.leap)
            return "公历没有闰月";
        // 29 February is a date: it recurs on 28 February in common years.
        const int days = GregorianDaysInMonth(2000, a.month);
        if (a.day < 1 || a.day > days)
            return "公历 " + std::to_string(a.month) + " 月没有 " + std::to_string(a.day) +
                   " 日（最多 " + std::to_string(days) + " 日）";
    }
    if (a.firstYear < 0 || a.firstYear > 9999)
        return "首年应是 1-9999 年";
    // Without a first year there is no particular year whose calendar must hold the date.
    if (a.firstYear == 0)
        return {};
    // With a first year the date must have been a real date of that year.
    const std::string year = std::to_string(a.firstYear);
    if (!lunar) {
        if (a.month == 2 && a.day == 29 && !IsGregorianLeapYear(a.firstYear))
            return year + " 年不是闰年，没有 2 月 29 日";
        return {};
    }
    if (a.firstYear < kFirstTabledLunarYear || a.firstYear > kLastTabledLunarYear)
        return {}; // no table to check against
    const int leapMonth = LeapMonthOfLunarYear(a.firstYear);
    // leapMonth is 0 when the year has no leap month. The kLunarMonthNames lookup is only
    // evaluated when it is nonzero.
    if (a.leap && leapMonth != a.month)
        return "农历 " + year + " 年没有" + LunarMonthName(a.month, true) +
               (leapMonth == 0
                    ? "（那年没有闰月）"
                    : "（那年闰" + std::string(kLunarMonthNames[leapMonth - 1]) + "月）");
    const int days = LunarMonthDays(a.firstYear, a.month, a.leap);
    // A result of 0 skips the length check.
    if (days != 0 && a.day > days)
        return "农历 " + year + " 年" + LunarMonthName(a.month, a.leap) + "只有 " +
               std::to_string(days) + " 天";
    return {};
}

std::string AnniversaryFileFault::Message() const
{
    if (line < 1)
        return fault;
    return "line " + std::to_string(line) + ": " + fault;
}

AnniversaryParse ParseAnniversaries(std::string_view text)
{
    // Skips a UTF-8 byte-order mark so that the header comparison sees plain text.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (const std::size_t bad = FirstBadUtf8(text); bad != std::string_view::npos) {
        const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(bad), '\n');
        return Fail(static_cast<int>(line), "不是 UTF-8 文字");
    }
    AnniversaryParse result;
    std::unordered_map<std::string, int> lineOfName;
    int lineNumber = 0;
    std::size_t start = 0;
    // The lineNumber == 0 clause lets an empty text enter once, so it fails the header check. A
    // final '\n' leaves start == size, so it adds no extra line.
    while (start < text.size() || lineNumber == 0) {
        ++lineNumber;
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        // Without a further '\n', start jumps to the end, which makes this the last pass.
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (lineNumber == 1) {
            if (Trimmed(line) != kAnniversaryHeader)
                return Fail(1, "第一行应是标题 " + std::string(kAnniversaryHeader));
            continue;
        }
        if (Trimmed(line).empty())
            continue;
        // Checked before the row is read, so the 10001st non-empty row is the one reported.
        if (result.anniversaries.size() == kMaxAnniversaries)
            return Fail(lineNumber, "多于 10000 个纪念日");
        Anniversary a;
        if (std::string fault = ReadRow(line, a); !fault.empty())
            return Fail(lineNumber, std::move(fault));
        // On a duplicate, emplace keeps the first line number, which the fault then names. Names
        // are compared byte for byte.
        const auto [earlier, fresh] = lineOfName.emplace(a.name, lineNumber);
        if (!fresh)
            return Fail(lineNumber, "名称 " + Quoted(a.name) + " 已在第 " +
                                        std::to_string(earlier->second) + " 行用过");
        result.anniversaries.push_back(std::move(a));
    }
    return result;
}

std::string FormatAnniversaries(const std::vector<Anniversary>& anniversaries)
{
    // The inverse of ParseAnniversaries: same column order, leap and firstYear 0 written as empty
    // fields, remind days joined by single spaces.
    std::string text(kAnniversaryHeader);
    text += '\n';
    for (const Anniversary& a : anniversaries) {
        text += a.name;
        text += ',';
        text += a.calendar == AnniversaryCalendar::Lunar ? kLunarText : kGregorianText;
        text += ',' + std::to_string(a.month) + ',' + std::to_string(a.day) + ',';
        if (a.leap)
            text += kLeapText;
        text += ',';
        if (a.firstYear != 0)
            text += std::to_string(a.firstYear);
        text += ',';
        text += AnniversaryKindText(a.kind);
        text += ',';
        for (std::size_t i = 0; i < a.remindDays.size(); ++i)
            text += (i == 0 ? "" : " ") + std::to_string(a.remindDays[i]);
        text += '\n';
    }
    return text;
}

AnniversaryFile ReadAnniversaryFile(const std::string& path)
{
    AnniversaryFile file;
    std::error_code error;
    // The error_code overload does not throw. A missing path yields not_found, and other failures
    // give a type that is not regular and are reported as such.
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        file.missing = true;
        return file;
    }
    if (status.type() != std::filesystem::file_type::regular) {
        file.parse = Fail(0, "不是普通文件");
        return file;
    }
    std::ifstream in(path, std::ios::binary);
    // Reads one byte past the limit, so receiving limit + 1 bytes proves the file is too large
    // without reading all of it.
    std::string text(kMaxAnniversaryFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A short read sets both failbit and eofbit, so only a failure without end-of-file is a read
    // error.
    if (!in && !in.eof()) {
        file.parse = Fail(0, "文件读不出来");
        return file;
    }
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxAnniversaryFileBytes) {
        file.parse = Fail(0, "文件大于 2 MiB");
        return file;
    }
    file.parse = ParseAnniversaries(text);
    return file;
}

std::optional<CivilDate> OccurrenceInYear(const Anniversary& a, int ownYear)
{
    // A firstYear of 0 sets no lower bound.
    if (a.firstYear != 0 && ownYear < a.firstYear)
        return std::nullopt;
    if (a.calendar == AnniversaryCalendar::Gregorian) {
        if (ownYear < kFirstOccurrenceYear || ownYear > kLastOccurrenceYear)
            return std::nullopt;
        // Clamps to the month's length: 29 February falls on 28 February in 2023.
        const int day = std::min(a.day, GregorianDaysInMonth(ownYear, a.month));
        return CivilDate{ownYear, a.month, day};
    }
    const std::vector<LunarMonthSpan>& months = LunarYearMonths(ownYear);
    // The leap month where the year has it, else the ordinary month.
    const LunarMonthSpan* span = nullptr;
    // An exact match on both month and leap wins at once. An ordinary month with the same number
    // is kept as a fallback, so a leap-month date in a year without that leap month lands in the
    // ordinary month.
    for (const LunarMonthSpan& m : months) {
        if (m.month != a.month)
            continue;
        if (m.leap == a.leap) {
            span = &m;
            break;
        }
        if (!m.leap)
            span = &m;
    }
    if (span == nullptr)
        return std::nullopt;
    // firstDay is the serial of day 1, so day d is firstDay + d - 1. Day 30 of a 29-day month is
    // clamped to 29.
    const CivilDate date = DateOfSerialDay(span->firstDay + std::min(a.day, span->days) - 1);
    // Checked on the resulting Gregorian year, because late lunar months spill into the next
    // Gregorian year.
    if (date.year < kFirstOccurrenceYear || date.year > kLastOccurrenceYear)
        return std::nullopt;
    return date;
}

std::vector<AnniversaryOccurrence> OccurrencesBetween(const std::vector<Anniversary>& anniversaries,
                                                      const CivilDate& first, const CivilDate& last)
{
    std::vector<AnniversaryOccurrence> out;
    const int firstDay = SerialDay(first);
    const int lastDay = SerialDay(last);
    if (lastDay < firstDay)
        return out;
    // Years after the occurrence range can only produce dates outside it, so they are not tried.
    const int lastYear = std::min(last.year, kLastOccurrenceYear);
    for (std::size_t i = 0; i < anniversaries.size(); ++i) {
        const Anniversary& a = anniversaries[i];
        // Lunar anniversaries start one year early to catch 冬月 and 腊月 falling in January and
        // February.
        for (int year = std::max(FirstOwnYear(a, first.year), kFirstTabledLunarYear);
             year <= lastYear; ++year) {
            const std::optional<CivilDate> date = OccurrenceInYear(a, year);
            if (!date)
                continue;
            const int day = SerialDay(*date);
            if (day < firstDay || day > lastDay)
                continue;
            // The count is 0 both in the first year itself and when there is no first year.
            out.push_back({i, *date, year, a.firstYear != 0 ? year - a.firstYear : 0});
        }
    }
    // Orders by date and, on the same day, by list position.
    std::stable_sort(out.begin(), out.end(),
                     [](const AnniversaryOccurrence& x, const AnniversaryOccurrence& y) {
                         if (x.date.year != y.date.year)
                             return x.date.year < y.date.year;
                         if (x.date.month != y.date.month)
                             return x.date.month < y.date.month;
                         if (x.date.day != y.date.day)
                             return x.date.day < y.date.day;
                         return x.index < y.index;
                     });
    return out;
}

std::optional<AnniversaryOccurrence> NextOccurrence(const Anniversary& a, const CivilDate& from)
{
    const int fromDay = SerialDay(from);
    // Starts no earlier than the first year, since OccurrenceInYear has nothing before it. The
    // index is 0 because a single anniversary has no list.
    for (int year = std::max({FirstOwnYear(a, from.year), a.firstYear, kFirstTabledLunarYear});
         year <= kLastOccurrenceYear; ++year) {
        const std::optional<CivilDate> date = OccurrenceInYear(a, year);
        // Years are tried in ascending order, and the first date on or after `from` is returned.
        if (date && SerialDay(*date) >= fromDay)
            return AnniversaryOccurrence{0, *date, year, a.firstYear != 0 ? year - a.firstYear : 0};
    }
    return std::nullopt;
}

std::string CountText(AnniversaryKind kind, int count)
{
    // Negative counts give empty text as well.
    if (count <= 0)
        return {};
    return std::to_string(count) + (kind == AnniversaryKind::Birthday ? "岁" : "周年");
}

std::string OccurrenceTitle(const Anniversary& a, int count)
{
    const std::string number = std::to_string(count);
    // The Other kind has no word to append, so the full name is kept and the unit goes last.
    if (a.kind == AnniversaryKind::Other)
        return count > 0 ? a.name + " " + number + " 周年" : a.name;
    const std::string_view kind = AnniversaryKindText(a.kind);
    // For example, "结婚纪念日" with count 10 gives "结婚 10 周年纪念日", and with count 0 gives "结婚纪念日".
    const std::string base(NameBeforeKind(a.name, kind));
    if (count <= 0)
        return base + std::string(kind);
    const char* unit = a.kind == AnniversaryKind::Birthday ? " 岁" : " 周年";
    return base + " " + number + unit + std::string(kind);
}

std::string LunarMonthName(int month, bool leap)
{
    if (month < 1 || month > 12)
        return {};
    std::string name = leap ? "闰" : "";
    name += kLunarMonthNames[static_cast<std::size_t>(month - 1)];
    return name + "月";
}

std::string LunarDateName(int month, int day, bool leap)
{
    if (month < 1 || month > 12)
        return {};
    return LunarMonthName(month, leap) + GetLunarDayName(day);
}

std::string AnniversaryDateText(const Anniversary& a)
{
    if (a.calendar == AnniversaryCalendar::Lunar)
        return "农历" + LunarDateName(a.month, a.day, a.leap);
    return "公历" + std::to_string(a.month) + "月" + std::to_string(a.day) + "日";
}

std::vector<DueReminder> RemindersOn(const std::vector<Anniversary>& anniversaries,
                                     const CivilDate& day)
{
    std::vector<DueReminder> due;
    const int today = SerialDay(day);
    for (std::size_t i = 0; i < anniversaries.size(); ++i) {
        const Anniversary& a = anniversaries[i];
        for (const int before : a.remindDays) {
            // The reminder is due when the occurrence is `before` days ahead. For example, 3
            // September with remind day 7 looks for 10 September.
            const CivilDate target = DateOfSerialDay(today + before);
            // For a lunar anniversary this tries both target.year - 1 and target.year, since
            // either lunar year can reach the target day.
            for (int year = FirstOwnYear(a, target.year); year <= target.year; ++year) {
                const std::optional<CivilDate> date = OccurrenceInYear(a, year);
                if (date && *date == target)
                    due.push_back(
                        {{i, *date, year, a.firstYear != 0 ? year - a.firstYear : 0}, before});
            }
        }
    }
    return due;
}

std::string ReminderKey(const Anniversary& a, const DueReminder& reminder)
{
    // Room for "YYYY-MM-DD" and its terminator with four-digit years.
    char date[16];
    const CivilDate& d = reminder.occurrence.date;
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
    // NameFault rejects tabs as control characters, so the tab-separated parts of the key stay
    // apart.
    return std::string(date) + '\t' + std::to_string(reminder.daysBefore) + '\t' + a.name;
}

std::string ReminderText(const Anniversary& a, const DueReminder& reminder)
{
    const CivilDate& d = reminder.occurrence.date;
    int lunarYear = 0, lunarMonth = 0, lunarDay = 0;
    bool leap = false;
    // When CivilToLunar fails, the text leaves out the lunar date.
    const bool lunar = CivilToLunar(d.year, d.month, d.day, lunarYear, lunarMonth, lunarDay, leap);
    const std::string lunarText = lunar ? "农历" + LunarDateName(lunarMonth, lunarDay, leap) : "";
    const std::string title = OccurrenceTitle(a, reminder.occurrence.count);
    if (reminder.daysBefore == 0)
        return "今天是" + title + (lunar ? "（" + lunarText + "）" : "");
    std::string date = std::to_string(d.month) + "月" + std::to_string(d.day) + "日";
    if (lunar)
        date += "，" + lunarText;
    // A one-day lead reads "明天"; longer leads read "N 天后".
    const std::string lead =
        reminder.daysBefore == 1 ? "明天" : std::to_string(reminder.daysBefore) + " 天后";
    return lead + "（" + date + "）是" + title;
}

} // namespace tarnel
