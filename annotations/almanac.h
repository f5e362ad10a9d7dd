// The day almanac (黄历): what a day and each of its double hours are suitable
// (宜) and unsuitable (忌) for, and the spirits that rule them, from the day's
// stem-branch, the almanac month and the solar terms. Texts are UTF-8 and
// point into tables that live as long as the program.
//
// The almanac month is counted from the DAY of its 节: the whole day on which
// 立春 falls is already a 寅 day of the almanac, although the month
// stem-branch of the calendar turns only at the term's moment. Dates are the
// engine's civil dates (Julian before 15 October 1582).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel
{

// A day of 三伏 (the dog days) or of 数九 (the nine nines after 冬至).
struct AlmanacSeason {
    enum class Kind { None, Dog, Nine };
    Kind kind = Kind::None;
    int period = 0; // 伏: 1 初伏, 2 中伏, 3 末伏; 九: 1..9 (一九 .. 九九)
    int day = 0;    // 1-based day within the period
    friend bool operator==(const AlmanacSeason&, const AlmanacSeason&) = default;
};

// One of the thirteen double hours: 早子 00:00-00:59, 丑 01:00-02:59, …,
// 亥 21:00-22:59, 晚子 23:00-23:59.
struct AlmanacHour {
    int startHour = 0;  // 0, 1, 3, …, 21, 23
    int endHour = 0;    // the hour of its last minute: 0, 2, 4, …, 22, 23
    int stemBranch = 0; // 0..59; 晚子 has the next day's 子 hour
    std::string_view spirit;
    bool lucky = false;   // the spirit is on the yellow road (黄道): 吉
    int clash = 0;        // the stem-branch it clashes, 0..59
    std::string_view sha; // 煞 direction
    std::string_view yi;  // activities separated by spaces; empty: none
    std::string_view ji;
};

struct DayAlmanac {
    int stemBranch = 0;      // the day's, 0..59
    int monthBranch = 0;     // the almanac month's, 0 = 子 .. 11 = 亥
    std::string_view duty;   // 值, the day officer: 建 除 满 …
    std::string_view spirit; // 神: 青龙 明堂 …
    bool yellowRoad = false; // 黄道 (else 黑道)
    int clash = 0;           // the clashed stem-branch, 0..59
    std::string_view sha;    // 煞 direction: 东 南 西 北
    std::string_view pengzuStem;
    std::string_view pengzuBranch;
    std::string_view nayin;
    std::string_view mansion;         // 星宿: 角 … 轸
    bool mansionLucky = false;        // 吉 (else 凶)
    std::string_view mansionCreature; // 日兔
    std::string_view fetus;           // 胎神
    std::string_view joy;             // 喜神 direction
    std::string_view wealth;          // 财神
    std::string_view fortune;         // 福神
    std::string_view yi;              // activities separated by spaces; empty: none
    std::string_view ji;
    AlmanacSeason season;
    std::array<AlmanacHour, 13> hours{};
};

// Whether the engine converts the civil date: a real date of the years
// -849..2100 (no year 0, none of the days dropped in October 1582).
[[nodiscard]] bool IsAlmanacDate(int year, int month, int day);

// The whole almanac of a date; nothing for a date IsAlmanacDate refuses.
[[nodiscard]] std::optional<DayAlmanac> GetDayAlmanac(int year, int month, int day);

// The branch of the almanac month: the solar month at the end of the day, so
// that a 节 at any moment of the day already rules the whole day.
[[nodiscard]] int AlmanacMonthBranch(int year, int month, int day);

// The 三伏 or 数九 day of a date: 三伏 from the third 庚 day on or after
// 夏至 (初伏, 10 days), 中伏 from the fourth (until 末伏, so 10 or 20 days),
// 末伏 from the first 庚 day on or after 立秋 (10 days); 数九 from the day of
// 冬至, nine periods of nine days.
[[nodiscard]] AlmanacSeason GetAlmanacSeason(int year, int month, int day);

// "初伏" .. "末伏", "一九" .. "九九"; "" for none.
[[nodiscard]] std::string SeasonPeriodName(const AlmanacSeason& season);
// "初伏第3天", "一九第1天"; "" for none.
[[nodiscard]] std::string SeasonDayText(const AlmanacSeason& season);

// "早子" "丑" … "亥" "晚子" for the hours 0..12.
[[nodiscard]] std::string_view HourName(int hour);

// Texts shared by the terminal tool and the window.
[[nodiscard]] std::string ClashText(int clash);                  // "冲兔(乙卯)"
[[nodiscard]] std::string ActivitiesText(std::string_view list); // the list, or "无"

// The almanac as readable lines: 宜 and 忌 first, then every field, then with
// withHours the thirteen hours, one a line.
[[nodiscard]] std::vector<std::string> AlmanacLines(const DayAlmanac& almanac, bool withHours);

} // namespace tarnel
