#include "annotations/almanac.h"

#include "annotations/almanac_tables_p.h"
#include "calendar_engine/calendar_engine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tarnel
{
namespace
{

constexpr int kGeng = 6; // the stem 庚

// Term numbers of the moment formula (calendar_engine.h).
constexpr int kSummerSolstice = 12; // 夏至
constexpr int kAutumnBegins = 15;   // 立秋
constexpr int kWinterSolstice = 24; // 冬至

constexpr int FloorMod(std::int64_t x, int n)
{
    const std::int64_t r = x % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

// The stem-branch of a stem and a branch of the same parity.
constexpr int CycleOf(int stem, int branch)
{
    return FloorMod(6 * stem - 5 * branch, 60);
}

// The day count on which a solar term of the civil year falls. A moment counts
// days after 00:00 of 0 January, so its whole part is the term's day of the
// year; the continuous day count keeps it right across October 1582.
std::int64_t TermDay(int year, int n)
{
    const long double moment = GetSolarTermMoment(year, n);
    return std::int64_t{GetDayNumber(year, 1, 1)} - 1 +
           static_cast<std::int64_t>(std::floor(moment));
}

// The days of a civil year that start 三伏 and 数九, as day counts. Each is
// found only for the days that can lie in it, and the last year's marks are
// kept per thread: a month asks for the same few terms again and again.
struct SeasonMarks {
    int year = 0;
    bool known = false;
    bool dogsKnown = false;
    std::int64_t firstDog = 0;  // 初伏
    std::int64_t middleDog = 0; // 中伏
    std::int64_t lastDog = 0;   // 末伏
    bool ninesKnown = false;
    std::int64_t nines = 0; // the day of this year's 冬至
    bool lastNinesKnown = false;
    std::int64_t lastNines = 0; // the day of the year before's
};

AlmanacSeason SeasonOfDay(int year, int dayOfYear, std::int64_t day)
{
    thread_local SeasonMarks marks;
    if (!marks.known || marks.year != year)
        marks = SeasonMarks{year, true};
    using Kind = AlmanacSeason::Kind;
    const auto inPeriod = [day](Kind kind, int period, std::int64_t start) {
        return AlmanacSeason{kind, period, static_cast<int>(day - start) + 1};
    };
    // 三伏 lies within about days 180-240 of the year, 数九 before day 80 and
    // after day 340 (some two weeks earlier in the Julian calendar of the far
    // past); the bounds below leave room to spare.
    if (dayOfYear >= 150 && dayOfYear <= 270) {
        if (!marks.dogsKnown) {
            marks.dogsKnown = true;
            // The stem of any day follows from 1 January's count and cycle.
            const std::int64_t newYear = GetDayNumber(year, 1, 1);
            const int newYearCycle = GetDayCycle(year, 1, 1);
            const auto firstGengFrom = [&](std::int64_t from) {
                const int stem = FloorMod(newYearCycle + (from - newYear), 10);
                return from + FloorMod(kGeng - stem, 10);
            };
            // 初伏 on the third 庚 day from 夏至 on (夏至 itself counts when it
            // is one), 中伏 on the fourth; 末伏 on the first 庚 day from 立秋 on.
            marks.firstDog = firstGengFrom(TermDay(year, kSummerSolstice)) + 20;
            marks.middleDog = marks.firstDog + 10;
            marks.lastDog = firstGengFrom(TermDay(year, kAutumnBegins));
        }
        if (day >= marks.firstDog && day < marks.middleDog)
            return inPeriod(Kind::Dog, 1, marks.firstDog);
        if (day >= marks.middleDog && day < marks.lastDog)
            return inPeriod(Kind::Dog, 2, marks.middleDog);
        if (day >= marks.lastDog && day < marks.lastDog + 10)
            return inPeriod(Kind::Dog, 3, marks.lastDog);
        return {};
    }
    std::int64_t since = -1;
    if (dayOfYear >= 320) {
        if (!marks.ninesKnown) {
            marks.ninesKnown = true;
            marks.nines = TermDay(year, kWinterSolstice);
        }
        since = day - marks.nines;
    } else if (dayOfYear <= 110) {
        if (!marks.lastNinesKnown) {
            marks.lastNinesKnown = true;
            marks.lastNines = TermDay(year == 1 ? -1 : year - 1, kWinterSolstice); // no year 0
        }
        since = day - marks.lastNines;
    }
    if (since >= 0 && since < 81)
        return AlmanacSeason{Kind::Nine, static_cast<int>(since / 9) + 1,
                             static_cast<int>(since % 9) + 1};
    return {};
}

// The mansions rule the days in an unbroken cycle of 28; 2026-12-13 is 房.
int MansionOfDay(std::int64_t day)
{
    static const std::int64_t anchor = GetDayNumber(2026, 12, 13);
    constexpr int kChamber = 3; // 房
    return FloorMod(day - anchor + kChamber, 28);
}

} // namespace

bool IsAlmanacDate(int year, int month, int day)
{
    return year != 0 && year >= -849 && year <= 2100 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && GetCalendarKind(year, month, day) != 0;
}

int AlmanacMonthBranch(int year, int month, int day)
{
    // The month that holds at 24:00: a 节 at any moment of the day has begun it.
    int solarYear = 0, solarMonth = 0;
    GetSolarMonth(year, month, day, 24, solarYear, solarMonth);
    return (solarMonth + 1) % 12; // solar month 1 is 寅, 11 子, 12 丑
}

AlmanacSeason GetAlmanacSeason(int year, int month, int day)
{
    if (!IsAlmanacDate(year, month, day))
        return {};
    return SeasonOfDay(year, DayOfYear(year, month, day), GetDayNumber(year, month, day));
}

std::optional<DayAlmanac> GetDayAlmanac(int year, int month, int day)
{
    if (!IsAlmanacDate(year, month, day))
        return std::nullopt;
    const detail::AlmanacNames& names = detail::AlmanacNameTable();
    const std::int64_t dayNumber = GetDayNumber(year, month, day);
    DayAlmanac a;
    a.stemBranch = GetDayCycle(year, month, day);
    a.monthBranch = AlmanacMonthBranch(year, month, day);
    const int stem = a.stemBranch % 10;
    const int branch = a.stemBranch % 12;
    const auto at = [](int i) { return static_cast<std::size_t>(i); };

    // The officer counts the day's branch from the month's: 建 on the day of
    // the month's own branch. On a 节 day the month steps on with the day, so
    // the officer of the day before repeats.
    a.duty = names.duty[at(FloorMod(branch - a.monthBranch, 12))];
    const int spirit = (names.spiritStart[at(a.monthBranch)] + branch) % 12;
    a.spirit = names.spirit[at(spirit)];
    a.yellowRoad = names.spiritLucky[at(spirit)];
    a.clash = CycleOf(names.clashStem[at(stem)], (branch + 6) % 12);
    a.sha = names.sha[at(branch)];
    a.pengzuStem = names.pengzuStem[at(stem)];
    a.pengzuBranch = names.pengzuBranch[at(branch)];
    a.nayin = names.nayin[at(a.stemBranch)];
    const detail::AlmanacMansion& mansion = names.mansion[at(MansionOfDay(dayNumber))];
    a.mansion = mansion.name;
    a.mansionLucky = mansion.lucky;
    a.mansionCreature = mansion.creature;
    a.fetus = names.fetus[at(a.stemBranch)];
    a.joy = names.joy[at(stem)];
    a.wealth = names.wealth[at(stem)];
    a.fortune = names.fortune[at(stem)];
    const detail::AlmanacActivities& lists = detail::DayActivities(a.monthBranch, a.stemBranch);
    a.yi = lists.yi;
    a.ji = lists.ji;
    a.season = SeasonOfDay(year, DayOfYear(year, month, day), dayNumber);

    // The 子 hour's stem follows the day's stem (甲己 甲子, 乙庚 丙子, 丙辛 戊子,
    // 丁壬 庚子, 戊癸 壬子) and the hours run on through the cycle; the thirteenth,
    // 晚子, is already the next day's 子 hour, and its spirit is counted from
    // the next day's branch.
    const int firstHour = CycleOf(stem % 5 * 2, 0);
    for (int k = 0; k < 13; ++k) {
        AlmanacHour& h = a.hours[at(k)];
        h.startHour = k == 0 ? 0 : k == 12 ? 23 : 2 * k - 1;
        h.endHour = k == 0 ? 0 : k == 12 ? 23 : 2 * k;
        h.stemBranch = (firstHour + k) % 60;
        const int hourStem = h.stemBranch % 10;
        const int hourBranch = h.stemBranch % 12;
        const int ruler = k == 12 ? (branch + 1) % 12 : branch;
        const int hourSpirit = (names.spiritStart[at(ruler)] + hourBranch) % 12;
        h.spirit = names.spirit[at(hourSpirit)];
        h.lucky = names.spiritLucky[at(hourSpirit)];
        h.clash = CycleOf(names.clashStem[at(hourStem)], (hourBranch + 6) % 12);
        h.sha = names.sha[at(hourBranch)];
        const detail::AlmanacActivities& hourLists = detail::HourActivities(a.stemBranch, k);
        h.yi = hourLists.yi;
        h.ji = hourLists.ji;
    }
    return a;
}

std::string SeasonPeriodName(const AlmanacSeason& season)
{
    static constexpr std::array<const char*, 3> kDogs = {"初伏", "中伏", "末伏"};
    static constexpr std::array<const char*, 9> kNumbers = {"一", "二", "三", "四", "五",
                                                            "六", "七", "八", "九"};
    if (season.kind == AlmanacSeason::Kind::Dog && season.period >= 1 && season.period <= 3)
        return kDogs[static_cast<std::size_t>(season.period - 1)];
    if (season.kind == AlmanacSeason::Kind::Nine && season.period >= 1 && season.period <= 9)
        return std::string(kNumbers[static_cast<std::size_t>(season.period - 1)]) + "九";
    return {};
}

std::string SeasonDayText(const AlmanacSeason& season)
{
    const std::string period = SeasonPeriodName(season);
    if (period.empty())
        return {};
    return period + "第" + std::to_string(season.day) + "天";
}

std::string_view HourName(int hour)
{
    static constexpr std::array<std::string_view, 13> kNames = {
        "早子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥", "晚子"};
    return hour >= 0 && hour < 13 ? kNames[static_cast<std::size_t>(hour)] : std::string_view();
}

std::string ClashText(int clash)
{
    return "冲" + GetAnimalName(clash % 12) + "(" + GetStemBranchName(clash) + ")";
}

std::string ActivitiesText(std::string_view list)
{
    return list.empty() ? std::string("无") : std::string(list);
}

std::vector<std::string> AlmanacLines(const DayAlmanac& a, bool withHours)
{
    const auto text = [](std::string_view view) { return std::string(view); };
    std::vector<std::string> lines = {
        "宜：" + ActivitiesText(a.yi),
        "忌：" + ActivitiesText(a.ji),
        "建除：" + text(a.duty) + "日",
        "值神：" + text(a.spirit) + "（" + (a.yellowRoad ? "黄道" : "黑道") + "）",
        "冲煞：" + ClashText(a.clash) + " 煞" + text(a.sha),
        "彭祖百忌：" + text(a.pengzuStem) + " " + text(a.pengzuBranch),
        "纳音：" + text(a.nayin),
        "星宿：" + text(a.mansion) + text(a.mansionCreature) + "（" +
            (a.mansionLucky ? "吉" : "凶") + "）",
        "胎神：" + text(a.fetus),
        "喜神：" + text(a.joy) + " 财神：" + text(a.wealth) + " 福神：" + text(a.fortune),
    };
    if (a.season.kind != AlmanacSeason::Kind::None)
        lines.push_back(
            std::string(a.season.kind == AlmanacSeason::Kind::Dog ? "三伏：" : "数九：") +
            SeasonDayText(a.season));
    if (!withHours)
        return lines;
    char range[16];
    for (std::size_t k = 0; k < a.hours.size(); ++k) {
        const AlmanacHour& h = a.hours[k];
        std::snprintf(range, sizeof range, "%02d:00-%02d:59", h.startHour, h.endHour);
        lines.push_back(text(HourName(static_cast<int>(k))) + " " + range + " " +
                        GetStemBranchName(h.stemBranch) + " " + text(h.spirit) + " " +
                        (h.lucky ? "吉" : "凶") + " " + ClashText(h.clash) + " 煞" + text(h.sha) +
                        " 宜：" + ActivitiesText(h.yi) + " 忌：" + ActivitiesText(h.ji));
    }
    return lines;
}

} // namespace tarnel
