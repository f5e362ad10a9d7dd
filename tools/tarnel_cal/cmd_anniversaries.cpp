// tarnel-cal anniversaries: the birthdays, anniversaries and memorial days of
// the window's anniversaries.csv, listed, added, deleted, and the coming
// occurrences in date order. Changes go through the same locked, atomic
// store as the window's, so neither loses the other's.
#include "command.h"
#include "data_folder.h"

#include "annotations/anniversaries.h"
#include "annotations/lunar_year.h"
#include "app/anniversaries/anniversary_store.h"
#include "calendar_engine/calendar_engine.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel::cli
{
namespace
{

// Printed after every usage error and, alone, for --help or -h.
constexpr std::string_view kUsage =
    "usage: tarnel-cal anniversaries list\n"
    "       tarnel-cal anniversaries add NAME (--lunar M D [--leap] | --gregorian M D) [--year Y]\n"
    "                                [--kind 生日|纪念日|忌日|其他] [--remind 0,7]\n"
    "       tarnel-cal anniversaries delete NAME|NUMBER\n"
    "       tarnel-cal anniversaries next [--from YYYY-MM-DD] [--days N]\n";

constexpr int kDefaultDays = 365;
// 73050 days are 200 years of 365.25 days, the largest --days accepted.
constexpr int kMaxDays = 73050; // two centuries: every occurrence the calendar has

// Usage errors exit with status 2 and print the message followed by kUsage. Failure below is for
// file and store errors and exits with status 1 without the usage text.
int UsageError(std::string_view message)
{
    std::fprintf(stderr, "tarnel-cal anniversaries: %.*s\n%.*s", int(message.size()),
                 message.data(), int(kUsage.size()), kUsage.data());
    return 2;
}

int Failure(std::string_view message)
{
    std::fprintf(stderr, "tarnel-cal anniversaries: %.*s\n", int(message.size()), message.data());
    return 1;
}

// Returns false on a short write or a failed flush. Callers turn that into exit status 1 without a
// message.
bool Print(const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
           std::fflush(stdout) == 0;
}

// Requires the whole text to be an integer. "+5" is refused because from_chars takes no '+', while
// "-5" is accepted, so callers check the range themselves.
std::optional<int> Integer(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// "0,7" (or "0 7"): the days before, each 0-365.
std::optional<std::vector<int>> RemindDays(std::string_view text)
{
    // Empty text gives an empty list, which is accepted.
    std::vector<int> days;
    std::size_t i = 0;
    // The loop also runs with i equal to the size, so the word after the last separator is read.
    // Setting i to end + 1 steps past each separator, and empty words between adjacent separators
    // are skipped. "7,0,,7" ends as {0, 7}.
    while (i <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(", ", i), text.size());
        const std::string_view word = text.substr(i, end - i);
        if (!word.empty()) {
            const std::optional<int> day = Integer(word);
            // Each day must lie between 0 and kMaxRemindDays inclusive, or the whole list is
            // refused.
            if (!day || *day < 0 || *day > kMaxRemindDays)
                return std::nullopt;
            days.push_back(*day);
        }
        i = end + 1;
    }
    // Sorting and removing duplicates makes the order and repeats in the user's text irrelevant.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

std::string DateText(const CivilDate& date)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

// "yyyy-mm-dd" within the years the calendar has lunar dates for.
std::optional<CivilDate> ParseDate(std::string_view text)
{
    // The format is fixed at ten characters with dashes at offsets 4 and 7, so "2024-1-05" is
    // refused. IsValidCivilDate then rejects days such as 2023-02-30.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const std::optional<int> y = Integer(text.substr(0, 4));
    const std::optional<int> m = Integer(text.substr(5, 2));
    const std::optional<int> d = Integer(text.substr(8, 2));
    if (!y || !m || !d || !IsValidCivilDate(*y, *m, *d))
        return std::nullopt;
    return CivilDate{*y, *m, *d};
}

// Today by the local clock; TARNEL_TODAY=Y-M-D stands in for it, as for the
// one-line summary.
std::optional<CivilDate> Today()
{
    // An empty TARNEL_TODAY counts as unset and falls back to the clock.
    if (const char* forced = std::getenv("TARNEL_TODAY"); forced && *forced) {
        int y = 0, m = 0, d = 0;
        char tail = 0;
        // The extra %c makes sscanf return 4 when anything follows the day, so only exactly three
        // numbers pass. "2024-01-05x" is refused.
        if (std::sscanf(forced, "%d-%d-%d%c", &y, &m, &d, &tail) != 3 || !IsValidCivilDate(y, m, d))
            return std::nullopt;
        return CivilDate{y, m, d};
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return std::nullopt;
    // tm_year counts from 1900 and tm_mon from 0, hence the adjustments.
    return CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// {0, 7} gives "0,7", and an empty list gives an empty column.
std::string RemindText(const std::vector<int>& days)
{
    std::string text;
    for (const int day : days)
        text += (text.empty() ? "" : ",") + std::to_string(day);
    return text;
}

// A new store is built on each call from the data folder's anniversary path. Nothing is kept
// between calls.
AnniversaryStore Store()
{
    return AnniversaryStore(AnniversaryFilePath(WindowDataFolder()));
}

// The list of the file, or the exit status of a faulty one.
std::optional<std::vector<Anniversary>> LoadList(int& status)
{
    // On a parse fault, the message is prefixed with the file path and status is set to 1 through
    // Failure. The caller returns that status as its own.
    const AnniversaryStore store = Store();
    AnniversaryFile file = store.Load();
    if (!file.parse.ok()) {
        status = Failure(store.Path() + ": " + file.parse.fault->Message());
        return std::nullopt;
    }
    return std::move(file.parse.anniversaries);
}

int List(const std::vector<std::string_view>& words)
{
    if (words.size() != 1)
        return UsageError("list takes no argument");
    int status = 0;
    const std::optional<std::vector<Anniversary>> list = LoadList(status);
    if (!list)
        return status;
    // Rows are numbered from 1 in file order, the same numbers Delete accepts. A firstYear of 0
    // prints as an empty column.
    std::string out = "no\tname\tdate\tkind\tfirst_year\tremind\n";
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Anniversary& a = (*list)[i];
        out += std::to_string(i + 1) + '\t' + a.name + '\t' + AnniversaryDateText(a) + '\t' +
               std::string(AnniversaryKindText(a.kind)) + '\t' +
               (a.firstYear != 0 ? std::to_string(a.firstYear) : "") + '\t' +
               RemindText(a.remindDays) + '\n';
    }
    return Print(out) ? 0 : 1;
}

int Add(const std::vector<std::string_view>& words)
{
    // The name must be the second word, and a word starting with "--" is taken for a misplaced
    // option rather than a name.
    if (words.size() < 2 || words[1].starts_with("--"))
        return UsageError("add needs a name first");
    Anniversary a;
    a.name = std::string(words[1]);
    // Defaults: kind 其他, one reminder on the day itself.
    a.kind = AnniversaryKind::Other;
    a.remindDays = {0};
    bool dateGiven = false;
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string_view option = words[i];
        // Each call consumes the next word by advancing i. At the end of the words it returns
        // nullopt, so "--year" given last is reported as missing its value.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= words.size())
                return std::nullopt;
            return words[++i];
        };
        if (option == "--lunar" || option == "--gregorian") {
            // A second --lunar or --gregorian is refused rather than overriding the first.
            if (dateGiven)
                return UsageError("give one date: --lunar M D or --gregorian M D");
            const std::optional<std::string_view> month = value();
            const std::optional<std::string_view> day = value();
            const std::optional<int> m = month ? Integer(*month) : std::nullopt;
            const std::optional<int> d = day ? Integer(*day) : std::nullopt;
            if (!m || !d)
                return UsageError(std::string(option) + " needs a month and a day (numbers)");
            a.calendar =
                option == "--lunar" ? AnniversaryCalendar::Lunar : AnniversaryCalendar::Gregorian;
            a.month = *m;
            a.day = *d;
            dateGiven = true;
        } else if (option == "--leap") {
            // --leap may come before or after --lunar. It is checked against the calendar after
            // the loop.
            a.leap = true;
        } else if (option == "--year") {
            const std::optional<std::string_view> text = value();
            const std::optional<int> year = text ? Integer(*text) : std::nullopt;
            if (!year || *year < 1 || *year > 9999)
                return UsageError("--year needs a year 1-9999");
            a.firstYear = *year;
        } else if (option == "--kind") {
            const std::optional<std::string_view> text = value();
            const std::optional<AnniversaryKind> kind =
                text ? AnniversaryKindFromText(*text) : std::nullopt;
            if (!kind)
                return UsageError("--kind takes 生日, 纪念日, 忌日 or 其他");
            a.kind = *kind;
        } else if (option == "--remind") {
            const std::optional<std::string_view> text = value();
            const std::optional<std::vector<int>> days = text ? RemindDays(*text) : std::nullopt;
            if (!days)
                return UsageError("--remind takes days before, 0-365, separated by commas (0,7)");
            a.remindDays = *days;
        } else {
            return UsageError("unexpected argument '" + std::string(option) + "'");
        }
    }
    if (!dateGiven)
        return UsageError("add needs --lunar M D or --gregorian M D");
    if (a.leap && a.calendar != AnniversaryCalendar::Lunar)
        return UsageError("--leap belongs to a lunar date");
    // The reminder count is limited to kMaxRemindersPerAnniversary.
    if (a.remindDays.size() > kMaxRemindersPerAnniversary)
        return UsageError("at most 10 reminder days");
    // AnniversaryFault gives a non-empty message for an anniversary it refuses, such as a date the
    // chosen calendar lacks. That is a usage error, status 2.
    if (const std::string fault = AnniversaryFault(a); !fault.empty())
        return UsageError(fault);

    bool taken = false;
    std::string error;
    // The duplicate-name check runs inside Apply, on the list Apply passes in. A non-empty
    // returned string makes Apply report failure and fill error. taken separates a duplicate name
    // (status 2) from a store failure (status 1).
    if (!Store().Apply(
            [&](std::vector<Anniversary>& list) -> std::string {
                for (const Anniversary& other : list)
                    if (other.name == a.name) {
                        taken = true;
                        return "an anniversary named " + a.name + " exists already";
                    }
                list.push_back(a);
                return {};
            },
            &error))
        return taken ? UsageError(error) : Failure(error);
    return Print("added " + a.name + " (" + AnniversaryDateText(a) + ")\n") ? 0 : 1;
}

int Delete(const std::vector<std::string_view>& words)
{
    if (words.size() != 2)
        return UsageError("delete takes one name or number");
    // A name match is tried first. Only when none matches is the word read as a row number.
    const std::string_view which = words[1];
    std::string deleted;
    bool missing = false;
    std::string error;
    const bool ok = Store().Apply(
        [&](std::vector<Anniversary>& list) -> std::string {
            // A name first: an anniversary may well be called "2".
            auto at = std::find_if(list.begin(), list.end(),
                                   [&](const Anniversary& a) { return a.name == which; });
            if (at == list.end()) {
                const std::optional<int> number = Integer(which);
                // Numbers run from 1 to the list's size, as List prints them. "2" deletes the
                // second entry when no entry is named "2".
                if (number && *number >= 1 && static_cast<std::size_t>(*number) <= list.size())
                    at = list.begin() + (*number - 1);
            }
            if (at == list.end()) {
                missing = true;
                return "no anniversary named or numbered '" + std::string(which) + "'";
            }
            // The name is copied before erase invalidates at.
            deleted = at->name;
            list.erase(at);
            return {};
        },
        &error);
    if (!ok)
        return missing ? UsageError(error) : Failure(error);
    return Print("deleted " + deleted + "\n") ? 0 : 1;
}

int Next(const std::vector<std::string_view>& words)
{
    std::optional<CivilDate> from;
    int days = kDefaultDays;
    // Options come in pairs, and each needs a following value. A repeated option takes its last
    // value.
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string_view option = words[i];
        if (i + 1 >= words.size())
            return UsageError(std::string(option) + " needs a value");
        const std::string_view value = words[++i];
        if (option == "--from") {
            from = ParseDate(value);
            if (!from)
                return UsageError("--from needs a date written YYYY-MM-DD, not '" +
                                  std::string(value) + "'");
        } else if (option == "--days") {
            const std::optional<int> n = Integer(value);
            if (!n || *n < 1 || *n > kMaxDays)
                return UsageError("--days needs a number of days 1-73050");
            days = *n;
        } else {
            return UsageError("unexpected argument '" + std::string(option) + "'");
        }
    }
    // The clock, or TARNEL_TODAY, is consulted only when --from is absent.
    if (!from)
        from = Today();
    if (!from)
        return Failure("cannot tell today's date (TARNEL_TODAY is Y-M-D)");
    // Years outside kFirstOccurrenceYear to kLastOccurrenceYear are refused before the file is
    // read.
    if (from->year < kFirstOccurrenceYear || from->year > kLastOccurrenceYear)
        return UsageError("anniversaries recur within the years 1901-2100");
    int status = 0;
    const std::optional<std::vector<Anniversary>> list = LoadList(status);
    if (!list)
        return status;

    // The window covers days days including from. From 2024-01-01 with the default 365, last is
    // 2024-12-30, because 2024 has 366 days.
    const CivilDate last = DateOfSerialDay(SerialDay(*from) + days - 1);
    std::string out = "date\tname\tkind\tcount\tlunar\n";
    // Each occurrence carries the index of its anniversary in list and its count. The lunar column
    // is left empty when CivilToLunar fails for the date.
    for (const AnniversaryOccurrence& o : OccurrencesBetween(*list, *from, last)) {
        const Anniversary& a = (*list)[o.index];
        int lunarYear = 0, lunarMonth = 0, lunarDay = 0;
        bool leap = false;
        std::string lunar;
        if (CivilToLunar(o.date.year, o.date.month, o.date.day, lunarYear, lunarMonth, lunarDay,
                         leap))
            lunar = LunarDateName(lunarMonth, lunarDay, leap);
        out += DateText(o.date) + '\t' + a.name + '\t' + std::string(AnniversaryKindText(a.kind)) +
               '\t' + CountText(a.kind, o.count) + '\t' + lunar + '\n';
    }
    return Print(out) ? 0 : 1;
}

int RunAnniversaries(std::span<char* const> args)
{
    // Every handler receives all the words, so its words[0] is the action and its options start at
    // index 1.
    std::vector<std::string_view> words(args.begin(), args.end());
    if (words.empty())
        return UsageError("no action given");
    const std::string_view action = words[0];
    if (action == "--help" || action == "-h")
        return Print(std::string(kUsage)) ? 0 : 1;
    if (action == "list")
        return List(words);
    if (action == "add")
        return Add(words);
    if (action == "delete")
        return Delete(words);
    if (action == "next")
        return Next(words);
    return UsageError("unknown action '" + std::string(action) + "'");
}

// Registration happens during static initialisation, with the name, synopsis, help text and
// handler.
const bool registered = RegisterCommand({
    "anniversaries",
    "anniversaries list|add|delete|next",
    "Birthdays, anniversaries and memorial days that recur by the lunar or the\n"
    "Gregorian calendar: anniversaries.csv in the folder of the window's notes\n"
    "($TARNEL_DATA_DIR when set), shared with the window.\n"
    "list: no, name, date, kind, first year and reminder days, tab-separated.\n"
    "add NAME (--lunar M D [--leap] | --gregorian M D) [--year Y] [--kind K]\n"
    "    [--remind 0,7]: --leap for a date of a leap month; --year the first year,\n"
    "    from which the count runs (60岁, 10周年); K is 生日, 纪念日, 忌日 or 其他\n"
    "    (default 其他); --remind the days before on which the window reminds\n"
    "    (default 0, the day itself). A date no such calendar has is refused (exit 2).\n"
    "delete NAME|NUMBER: by name, or by the number `list` shows.\n"
    "next [--from YYYY-MM-DD] [--days N]: the occurrences of the N days from the\n"
    "    date on (default today and 365), a header line, then date, name, kind,\n"
    "    count and the day's lunar date, tab-separated, in date order. A lunar 三十\n"
    "    falls on 廿九 in a short month; a leap-month date in the ordinary month in\n"
    "    years without that leap month; 29 February on 28 February in common years.",
    RunAnniversaries,
});

} // namespace
} // namespace tarnel::cli
