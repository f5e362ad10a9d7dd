// tarnel-cal almanac: the day almanac (黄历) of one day as readable lines, of a
// range of days as a table, or of a day's thirteen double hours as a table.
#include "command.h"

#include "annotations/almanac.h"
#include "calendar_engine/calendar_engine.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace tarnel::cli
{
namespace
{

// A civil date as the command reads and prints it. The year is signed, and negative years come
// from a leading '-'.
struct Date {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Accepts one optional leading '+' that is not followed by '-', and requires from_chars to consume
// the whole text. "+12" gives 12, "-3" gives -3, "12a" fails, and "+-3" fails because the '+' is
// left for from_chars.
bool ParseInt(std::string_view text, int& value)
{
    if (text.size() > 1 && text.front() == '+' && text[1] != '-')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// YYYY-MM-DD, the year possibly negative (-0849-01-01 is 850 BC).
std::optional<Date> ParseIsoDate(std::string_view text)
{
    // The year's sign is removed before splitting, so "-0849-01-01" leaves exactly two dashes to
    // separate year, month and day.
    const bool negative = text.starts_with('-');
    if (negative)
        text.remove_prefix(1);
    const std::size_t first = text.find('-');
    const std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
    // Exactly two dashes must remain. Text with fewer dashes, or with a third one such as
    // "2020-01--5", is refused.
    if (second == std::string_view::npos || text.find('-', second + 1) != std::string_view::npos)
        return std::nullopt;
    Date date;
    const std::string_view year = text.substr(0, first);
    const std::string_view month = text.substr(first + 1, second - first - 1);
    const std::string_view day = text.substr(second + 1);
    // Each part must start with a digit. This blocks the '+' or '-' that ParseInt would otherwise
    // accept, so "2020-+1-01" is refused.
    for (const std::string_view part : {year, month, day})
        if (part.empty() || part.front() < '0' || part.front() > '9')
            return std::nullopt;
    if (!ParseInt(year, date.year) || !ParseInt(month, date.month) || !ParseInt(day, date.day))
        return std::nullopt;
    if (negative)
        date.year = -date.year;
    return date;
}

// The sign is printed apart from the number so that the year is zero-padded after it. Year -849
// gives "-0849-…", the form ParseIsoDate reads back.
std::string IsoText(const Date& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%s%04d-%02d-%02d", date.year < 0 ? "-" : "",
                  std::abs(date.year), date.month, date.day);
    return text;
}

// The next civil date of the engine's calendar: no year 0, and 4 October 1582
// is followed by 15 October.
Date NextDate(Date date)
{
    // Moving past the month's last day goes to day 1 of the next month, and past December to
    // January of the next year.
    if (++date.day > DaysInMonth(date.year, date.month)) {
        date.day = 1;
        if (++date.month > 12) {
            date.month = 1;
            // The year after -1 is 1, as the comment above says.
            date.year = date.year == -1 ? 1 : date.year + 1;
        }
    }
    // Days for which GetCalendarKind gives 0 are stepped over. From 4 October 1582 the loop runs
    // through the 5th to the 14th and stops on the 15th.
    while (GetCalendarKind(date.year, date.month, date.day) == 0)
        ++date.day;
    return date;
}

bool Write(const std::string& out)
{
    // The flush is checked as well, so a failed write is reported here rather than lost at exit.
    // Every caller turns false into exit status 1.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tarnel-cal almanac: error writing standard output\n");
        return false;
    }
    return true;
}

// Usage errors exit with status 2, write errors with status 1.
int Refuse(const char* what)
{
    std::fprintf(stderr, "tarnel-cal almanac: %s (try --help)\n", what);
    return 2;
}

int RefuseDate(std::string_view text)
{
    std::fprintf(stderr,
                 "tarnel-cal almanac: not a date of the years -849 to 2100 that the calendar "
                 "converts: %.*s\n",
                 static_cast<int>(text.size()), text.data());
    return 2;
}

// Returns a date only when it parses and IsAlmanacDate accepts it. The Run functions dereference
// GetDayAlmanac's result without a check and rely on this filter.
std::optional<Date> AlmanacDate(std::string_view text)
{
    const std::optional<Date> date = ParseIsoDate(text);
    if (!date || !IsAlmanacDate(date->year, date->month, date->day))
        return std::nullopt;
    return date;
}

int RunDayLines(const Date& date)
{
    // The date passed IsAlmanacDate before this call, and almanac is dereferenced on that ground.
    const std::optional<DayAlmanac> almanac = GetDayAlmanac(date.year, date.month, date.day);
    std::string out = std::to_string(date.year) + "年" + std::to_string(date.month) + "月" +
                      std::to_string(date.day) + "日 " + GetStemBranchName(almanac->stemBranch) +
                      "日\n";
    for (const std::string& line : AlmanacLines(*almanac, true))
        out += line + '\n';
    return Write(out) ? 0 : 1;
}

// Writes one row in the column order of RunRange's header. Every field but the last is followed by
// a tab, and the 彭祖 stem and branch texts are joined by a space into the single pengzu column.
void AppendRow(std::string& out, const Date& date, const DayAlmanac& a)
{
    const auto field = [&out](std::string_view text) {
        out += text;
        out += '\t';
    };
    field(IsoText(date));
    field(a.duty);
    field(a.spirit);
    field(a.yellowRoad ? "黄道" : "黑道");
    field(GetStemBranchName(a.clash));
    field(GetAnimalName(a.clash % 12));
    field(a.sha);
    out += a.pengzuStem;
    out += ' ';
    field(a.pengzuBranch);
    field(a.nayin);
    field(a.mansion);
    field(a.mansionLucky ? "吉" : "凶");
    field(a.fetus);
    field(a.joy);
    field(a.wealth);
    field(a.fortune);
    field(a.yi);
    field(a.ji);
    // The season column is last, so it takes no tab, only the newline.
    out += SeasonDayText(a.season);
    out += '\n';
}

int RunRange(const Date& from, const Date& to)
{
    // Dates are compared by day number, which orders them correctly across the year sign and the
    // calendar change. A from date after the to date is a usage error.
    if (GetDayNumber(from.year, from.month, from.day) > GetDayNumber(to.year, to.month, to.day))
        return Refuse("the --from date lies after the --to date");
    std::string out = "date\tduty\tspirit\troad\tclash\tclash_animal\tsha\tpengzu\tnayin\tmansion\t"
                      "mansion_luck\tfetus\tjoy\twealth\tfortune\tyi\tji\tseason\n";
    // The end test comes after the row is appended, so from equal to to gives one row. Because
    // from is not after to, stepping with NextDate reaches to.
    for (Date date = from;; date = NextDate(date)) {
        AppendRow(out, date, *GetDayAlmanac(date.year, date.month, date.day));
        if (date.year == to.year && date.month == to.month && date.day == to.day)
            break;
        // Once the buffer passes 1 MiB (1 << 20 bytes), it is written out and emptied.
        if (out.size() > (1u << 20)) { // write as it goes: a long range stays small in memory
            if (!Write(out))
                return 1;
            out.clear();
        }
    }
    return Write(out) ? 0 : 1;
}

int RunHours(const Date& date)
{
    const std::optional<DayAlmanac> almanac = GetDayAlmanac(date.year, date.month, date.day);
    std::string out = "start\tend\tstem_branch\tspirit\tluck\tclash\tclash_animal\tsha\tyi\tji\n";
    char range[16];
    for (const AlmanacHour& h : almanac->hours) {
        // Hours print as whole-hour spans. A startHour of 23 with an endHour of 0 gives
        // "23:00\t00:59\t", 12 characters, which fits the 16-byte buffer.
        std::snprintf(range, sizeof range, "%02d:00\t%02d:59\t", h.startHour, h.endHour);
        out += range + GetStemBranchName(h.stemBranch) + '\t' + std::string(h.spirit) + '\t' +
               (h.lucky ? "吉" : "凶") + '\t' + GetStemBranchName(h.clash) + '\t' +
               GetAnimalName(h.clash % 12) + '\t' + std::string(h.sha) + '\t' + std::string(h.yi) +
               '\t' + std::string(h.ji) + '\n';
    }
    return Write(out) ? 0 : 1;
}

int RunAlmanac(std::span<char* const> args)
{
    const std::string_view first = args.empty() ? std::string_view() : args[0];
    // The first argument chooses the form: --hours, a --from/--to pair in either order, or
    // otherwise three numbers Y M D.
    if (first == "--hours") {
        if (args.size() != 2)
            return Refuse("expected --hours YYYY-MM-DD");
        const std::optional<Date> date = AlmanacDate(args[1]);
        return date ? RunHours(*date) : RefuseDate(args[1]);
    }
    if (first == "--from" || first == "--to") {
        std::optional<std::string_view> fromText, toText;
        // Reads option/value pairs. A repeated or unknown option is refused. A trailing unpaired
        // word is skipped by the loop but caught by the count check below.
        for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
            const std::string_view option = args[i];
            if (option == "--from" && !fromText)
                fromText = args[i + 1];
            else if (option == "--to" && !toText)
                toText = args[i + 1];
            else
                return Refuse("expected --from YYYY-MM-DD --to YYYY-MM-DD");
        }
        if (args.size() != 4 || !fromText || !toText)
            return Refuse("expected --from YYYY-MM-DD --to YYYY-MM-DD");
        const std::optional<Date> from = AlmanacDate(*fromText);
        if (!from)
            return RefuseDate(*fromText);
        const std::optional<Date> to = AlmanacDate(*toText);
        if (!to)
            return RefuseDate(*toText);
        return RunRange(*from, *to);
    }
    Date date;
    // Y M D go through ParseInt, so "+2024" and negative years are accepted here. The range check
    // is left to IsAlmanacDate.
    if (args.size() != 3 || !ParseInt(args[0], date.year) || !ParseInt(args[1], date.month) ||
        !ParseInt(args[2], date.day))
        return Refuse("expected Y M D, --from YYYY-MM-DD --to YYYY-MM-DD, or --hours YYYY-MM-DD");
    if (!IsAlmanacDate(date.year, date.month, date.day))
        return RefuseDate(std::string(args[0]) + " " + args[1] + " " + args[2]);
    return RunDayLines(date);
}

// Registration happens during static initialisation. It supplies the command name, the synopsis,
// the help text and the handler.
const bool registered = RegisterCommand({
    "almanac",
    "almanac Y M D | --from YYYY-MM-DD --to YYYY-MM-DD | --hours YYYY-MM-DD",
    "The day almanac (黄历). With Y M D, the day's almanac as readable lines: 宜, 忌,\n"
    "the day officer, the spirit, 冲煞, 彭祖百忌, 纳音, the mansion, 胎神, the lucky\n"
    "directions, 三伏 or 数九, and the thirteen double hours. With --from and --to,\n"
    "a header and one tab-separated row per day:\n"
    "  date duty spirit road clash clash_animal sha pengzu nayin mansion\n"
    "  mansion_luck fetus joy wealth fortune yi ji season\n"
    "(yi and ji space-separated, empty for none; season such as 初伏第1天 or\n"
    "一九第1天, else empty). With --hours, a header and the thirteen double hours:\n"
    "  start end stem_branch spirit luck clash clash_animal sha yi ji\n"
    "Dates of -849 to 2100, Julian before 15 October 1582. The almanac month\n"
    "starts on the day of its 节.",
    RunAlmanac,
});

} // namespace
} // namespace tarnel::cli
