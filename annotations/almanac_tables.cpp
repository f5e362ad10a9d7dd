// The day almanac's tables, kept as readable data (data/almanac-*.csv),
// embedded at build time and parsed here at compile time: a missing, repeated
// or misspelt key, a wrong row count or a malformed list fails the build
// instead of showing a wrong almanac.
#include "annotations/almanac_tables_p.h"

#include <cstddef>

namespace tarnel::detail
{
namespace
{

constexpr std::string_view kDayText =
#include "almanac_day_yi_ji.inc"
    ;
constexpr std::string_view kHourText =
#include "almanac_hour_yi_ji.inc"
    ;
constexpr std::string_view kNameText =
#include "almanac_names.inc"
    ;

// clang-format off
constexpr std::array<char32_t, 10> kStems = {
    U'甲', U'乙', U'丙', U'丁', U'戊', U'己', U'庚', U'辛', U'壬', U'癸'};
constexpr std::array<char32_t, 12> kBranches = {
    U'子', U'丑', U'寅', U'卯', U'辰', U'巳', U'午', U'未', U'申', U'酉', U'戌', U'亥'};
// The first hours of the thirteen double hours: 早子, 丑 … 亥, 晚子.
constexpr std::array<int, 13> kHourStarts = {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23};
// clang-format on

// One line of a table cut at its commas. The data is read in one pass: the
// compiler's evaluation is slow, and these files are long.
template <std::size_t N> struct Row {
    std::array<std::string_view, N> fields{};
    std::size_t count = 0; // fields on the line
    bool blank = false;    // an empty line
    bool oddSpace = false; // a space at a field's edge or after another
};

template <std::size_t N> constexpr Row<N> NextRow(std::string_view& text)
{
    Row<N> row;
    std::size_t start = 0;
    std::size_t i = 0;
    char before = ',';
    const auto close = [&](std::size_t end) {
        if (row.count < N)
            row.fields[row.count] = text.substr(start, end - start);
        ++row.count;
        row.oddSpace = row.oddSpace || before == ' ';
    };
    for (; i < text.size() && text[i] != '\n'; ++i) {
        const char c = text[i];
        if (c == ',') {
            close(i);
            start = i + 1;
        } else if (c == ' ' && (before == ' ' || before == ',')) {
            row.oddSpace = true;
        }
        before = c;
    }
    std::size_t end = i;
    if (end > start && text[end - 1] == '\r') {
        --end;
        before = end > start ? text[end - 1] : ',';
    }
    row.blank = row.count == 0 && end == 0;
    close(end);
    text.remove_prefix(i < text.size() ? i + 1 : text.size());
    return row;
}

// Takes the header line; true when it reads as expected.
constexpr bool TakeHeader(std::string_view& text, std::string_view header)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line == header;
}

// The characters of a text of three-byte UTF-8 characters (every Chinese
// character of the tables is one); 0 for anything else. Comparing code points
// keeps the compiler's work small.
constexpr char32_t CharAt(std::string_view text, std::size_t index)
{
    const std::size_t at = 3 * index;
    if (text.size() < at + 3)
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(text[at + i] & 0xFF); };
    if ((byte(0) & 0xF0) != 0xE0 || (byte(1) & 0xC0) != 0x80 || (byte(2) & 0xC0) != 0x80)
        return 0;
    return (byte(0) & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F);
}

template <std::size_t N>
constexpr int IndexOf(char32_t character, const std::array<char32_t, N>& characters)
{
    for (std::size_t i = 0; i < N; ++i)
        if (characters[i] == character)
            return static_cast<int>(i);
    return -1;
}

// One character's place among the stems or the branches; -1 for any other text.
template <std::size_t N>
constexpr int IndexOf(std::string_view name, const std::array<char32_t, N>& characters)
{
    return name.size() == 3 ? IndexOf(CharAt(name, 0), characters) : -1;
}

// "甲子" -> 0 .. "癸亥" -> 59; -1 for anything else, including the pairs of a
// stem and a branch of different parity, which name no day.
constexpr int CycleOf(std::string_view name)
{
    if (name.size() != 6)
        return -1;
    const int stem = IndexOf(CharAt(name, 0), kStems);
    const int branch = IndexOf(CharAt(name, 1), kBranches);
    if (stem < 0 || branch < 0 || stem % 2 != branch % 2)
        return -1;
    return ((6 * stem - 5 * branch) % 60 + 60) % 60; // c = stem mod 10, c = branch mod 12
}

constexpr int NumberOf(std::string_view text)
{
    if (text.empty() || text.size() > 2)
        return -1;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// A list as the tables write it: activities separated by single spaces
// (checked as the row is read), or 无 for none.
constexpr std::string_view ListOf(std::string_view field)
{
    return field == "无" ? std::string_view() : field;
}

// ---- almanac-day-yi-ji.csv: month_branch,day_stem_branch,yi,ji ----------------

struct DayTable {
    std::array<std::array<AlmanacActivities, 60>, 12> lists{};
    int rows = 0;
    int firstBadRow = 0; // 1-based data row, 0 when every row is sound
};

constexpr DayTable ParseDayTable()
{
    DayTable table;
    std::array<std::array<bool, 60>, 12> seen{};
    std::string_view text = kDayText;
    if (!TakeHeader(text, "month_branch,day_stem_branch,yi,ji"))
        table.firstBadRow = -1;
    while (!text.empty()) {
        const Row<4> row = NextRow<4>(text);
        if (row.blank)
            continue;
        ++table.rows;
        const int branch = IndexOf(row.fields[0], kBranches);
        const int cycle = CycleOf(row.fields[1]);
        if (row.count != 4 || row.oddSpace || row.fields[2].empty() || row.fields[3].empty() ||
            branch < 0 || cycle < 0 || seen[branch][cycle]) {
            if (table.firstBadRow == 0)
                table.firstBadRow = table.rows;
            continue;
        }
        seen[branch][cycle] = true;
        table.lists[branch][cycle] = {ListOf(row.fields[2]), ListOf(row.fields[3])};
    }
    return table;
}

constexpr DayTable kDayTable = ParseDayTable();
static_assert(kDayTable.firstBadRow == 0,
              "data/almanac-day-yi-ji.csv: a bad header, key or list, or a repeated key");
static_assert(kDayTable.rows == 12 * 60,
              "data/almanac-day-yi-ji.csv lists each month branch with each of the 60 days");

// ---- almanac-hour-yi-ji.csv: day_stem_branch,hour_stem_branch,start_hour,yi,ji

struct HourTable {
    std::array<std::array<AlmanacActivities, 13>, 60> lists{};
    int rows = 0;
    int firstBadRow = 0;
};

constexpr HourTable ParseHourTable()
{
    HourTable table;
    std::array<std::array<bool, 13>, 60> seen{};
    std::string_view text = kHourText;
    if (!TakeHeader(text, "day_stem_branch,hour_stem_branch,start_hour,yi,ji"))
        table.firstBadRow = -1;
    while (!text.empty()) {
        const Row<5> row = NextRow<5>(text);
        if (row.blank)
            continue;
        ++table.rows;
        const int day = CycleOf(row.fields[0]);
        const int hourCycle = CycleOf(row.fields[1]);
        int hour = -1;
        for (std::size_t i = 0; i < kHourStarts.size(); ++i)
            if (row.fields[2].size() == 2 && NumberOf(row.fields[2]) == kHourStarts[i])
                hour = static_cast<int>(i);
        // The hour's stem follows the day's: 甲 and 己 days start 子 at 甲子,
        // 乙庚 at 丙子, 丙辛 at 戊子, 丁壬 at 庚子, 戊癸 at 壬子; 晚子 has the next
        // day's 子, twelve hours on.
        const bool keySound = day >= 0 && hour >= 0 && !seen[day][hour] &&
                              hourCycle == (6 * (2 * (day % 10 % 5)) + hour) % 60;
        if (row.count != 5 || row.oddSpace || row.fields[3].empty() || row.fields[4].empty() ||
            !keySound) {
            if (table.firstBadRow == 0)
                table.firstBadRow = table.rows;
            continue;
        }
        seen[day][hour] = true;
        table.lists[day][hour] = {ListOf(row.fields[3]), ListOf(row.fields[4])};
    }
    return table;
}

constexpr HourTable kHourTable = ParseHourTable();
static_assert(kHourTable.firstBadRow == 0,
              "data/almanac-hour-yi-ji.csv: a bad header, key, hour or list, or a repeated key");
static_assert(kHourTable.rows == 60 * 13,
              "data/almanac-hour-yi-ji.csv lists the 13 double hours of each of the 60 days");

// ---- almanac-names.csv: kind,key,value ---------------------------------------

struct NameTable {
    AlmanacNames names;
    int rows = 0;
    int firstBadRow = 0;
    bool complete = false; // every name of every kind given once
};

// Puts value at names[index] unless the index is out of range or taken.
template <typename T, std::size_t N>
constexpr bool Put(std::array<T, N>& names, std::array<bool, N>& seen, int index, T value)
{
    if (index < 0 || index >= static_cast<int>(N) || seen[static_cast<std::size_t>(index)])
        return false;
    seen[static_cast<std::size_t>(index)] = true;
    names[static_cast<std::size_t>(index)] = value;
    return true;
}

template <std::size_t N> constexpr bool All(const std::array<bool, N>& seen)
{
    for (const bool s : seen)
        if (!s)
            return false;
    return true;
}

constexpr NameTable ParseNameTable()
{
    NameTable table;
    AlmanacNames& n = table.names;
    std::array<bool, 12> duty{}, spirit{}, spiritStart{}, pengzuBranch{}, sha{};
    std::array<bool, 60> nayin{}, fetus{};
    std::array<bool, 10> pengzuStem{}, joy{}, wealth{}, fortune{}, clash{};
    std::array<bool, 28> mansion{};
    std::array<std::string_view, 12> startNames{}; // resolved once every spirit is known
    int mansions = 0;
    std::string_view text = kNameText;
    if (!TakeHeader(text, "kind,key,value"))
        table.firstBadRow = -1;
    while (!text.empty()) {
        const Row<3> row = NextRow<3>(text);
        if (row.blank)
            continue;
        ++table.rows;
        const std::string_view kind = row.fields[0];
        const std::string_view key = row.fields[1];
        const std::string_view value = row.fields[2];
        const int stem = IndexOf(key, kStems);
        const int branch = IndexOf(key, kBranches);
        bool ok = row.count == 3 && !row.oddSpace && !value.empty();
        if (kind == "duty") {
            ok = ok && Put(n.duty, duty, NumberOf(key), value);
        } else if (kind == "spirit") {
            // "青龙 黄道": the spirit, then whether its day is on the yellow road.
            const std::size_t space = value.find(' ');
            const std::string_view road =
                space == std::string_view::npos ? "" : value.substr(space + 1);
            const int index = NumberOf(key);
            ok = ok && (road == "黄道" || road == "黑道") &&
                 Put(n.spirit, spirit, index, value.substr(0, space));
            if (ok)
                n.spiritLucky[static_cast<std::size_t>(index)] = road == "黄道";
        } else if (kind == "spirit_start") {
            ok = ok && Put(startNames, spiritStart, branch, value);
        } else if (kind == "nayin") {
            ok = ok && Put(n.nayin, nayin, CycleOf(key), value);
        } else if (kind == "fetus") {
            ok = ok && Put(n.fetus, fetus, CycleOf(key), value);
        } else if (kind == "pengzu_stem") {
            ok = ok && value.starts_with(key) && Put(n.pengzuStem, pengzuStem, stem, value);
        } else if (kind == "pengzu_branch") {
            ok = ok && value.starts_with(key) && Put(n.pengzuBranch, pengzuBranch, branch, value);
        } else if (kind == "joy") {
            ok = ok && Put(n.joy, joy, stem, value);
        } else if (kind == "wealth") {
            ok = ok && Put(n.wealth, wealth, stem, value);
        } else if (kind == "fortune") {
            ok = ok && Put(n.fortune, fortune, stem, value);
        } else if (kind == "clash_stem") {
            // The clashed stem-branch takes the opposite branch (six on), so its
            // stem must share the day stem's parity to name a real day.
            const int clashed = IndexOf(value, kStems);
            ok = ok && stem >= 0 && clashed >= 0 && clashed % 2 == stem % 2 &&
                 Put(n.clashStem, clash, stem, clashed);
        } else if (kind == "sha") {
            ok = ok && Put(n.sha, sha, branch, value);
        } else if (kind == "mansion") {
            // "吉 木蛟": the luck, then the planet and the animal. The planets
            // run 木 金 土 日 月 火 水 from 角 on, the seven days of the week.
            constexpr std::array<char32_t, 7> kPlanets = {U'木', U'金', U'土', U'日',
                                                          U'月', U'火', U'水'};
            const std::string_view luck = value.substr(0, value.find(' '));
            const std::string_view creature =
                value.size() > luck.size() + 1 ? value.substr(luck.size() + 1) : "";
            ok = ok && (luck == "吉" || luck == "凶") && creature.size() == 6 &&
                 CharAt(creature, 0) == kPlanets[static_cast<std::size_t>(mansions % 7)] &&
                 key.size() == 3 &&
                 Put(n.mansion, mansion, mansions, AlmanacMansion{key, luck == "吉", creature});
            ++mansions;
        } else {
            ok = false;
        }
        if (!ok && table.firstBadRow == 0)
            table.firstBadRow = table.rows;
    }
    for (std::size_t b = 0; b < startNames.size(); ++b) {
        n.spiritStart[b] = -1;
        for (std::size_t s = 0; s < n.spirit.size(); ++s)
            if (spiritStart[b] && n.spirit[s] == startNames[b])
                n.spiritStart[b] = static_cast<int>(s);
        if (n.spiritStart[b] < 0 && table.firstBadRow == 0)
            table.firstBadRow = -2;
    }
    table.complete = All(duty) && All(spirit) && All(spiritStart) && All(pengzuBranch) &&
                     All(sha) && All(nayin) && All(fetus) && All(pengzuStem) && All(joy) &&
                     All(wealth) && All(fortune) && All(clash) && All(mansion) && mansions == 28;
    return table;
}

constexpr NameTable kNameTable = ParseNameTable();
static_assert(kNameTable.firstBadRow == 0,
              "data/almanac-names.csv: a bad header, kind, key or value, or a repeated key");
static_assert(kNameTable.complete, "data/almanac-names.csv misses a name of some kind");
static_assert(kNameTable.rows == 12 + 12 + 12 + 60 + 60 + 10 + 12 + 3 * 10 + 10 + 12 + 28,
              "data/almanac-names.csv holds exactly one row per name");

} // namespace

const AlmanacNames& AlmanacNameTable()
{
    return kNameTable.names;
}

const AlmanacActivities& DayActivities(int monthBranch, int dayCycle)
{
    return kDayTable
        .lists[static_cast<std::size_t>(monthBranch)][static_cast<std::size_t>(dayCycle)];
}

const AlmanacActivities& HourActivities(int dayCycle, int hour)
{
    return kHourTable.lists[static_cast<std::size_t>(dayCycle)][static_cast<std::size_t>(hour)];
}

} // namespace tarnel::detail
