// Private to the almanac: the tables of the day almanac (黄历), parsed from the
// embedded data files at compile time (almanac_tables.cpp), where their row
// counts and keys are checked. Every text points into the embedded data and
// lives as long as the program.
#pragma once

#include <array>
#include <string_view>

namespace tarnel::detail
{

// What a day or a double hour is suitable (宜) and unsuitable (忌) for: the
// activities separated by single spaces in the order to show; an empty view
// is an empty list.
struct AlmanacActivities {
    std::string_view yi;
    std::string_view ji;
};

struct AlmanacMansion {
    std::string_view name;     // 角 … 轸
    bool lucky = false;        // 吉 or 凶
    std::string_view creature; // its planet and animal, 木蛟
};

// The names the almanac's rules index. Stems 0..9 = 甲..癸, branches
// 0..11 = 子..亥, stem-branches 0..59 = 甲子..癸亥.
struct AlmanacNames {
    std::array<std::string_view, 12> duty{};   // 建 除 满 … 闭
    std::array<std::string_view, 12> spirit{}; // 青龙 明堂 …
    std::array<bool, 12> spiritLucky{};        // 黄道 true, 黑道 false
    std::array<int, 12> spiritStart{};         // by month branch: the spirit of its 子 day
    std::array<std::string_view, 60> nayin{};
    std::array<std::string_view, 60> fetus{};
    std::array<std::string_view, 10> pengzuStem{};
    std::array<std::string_view, 12> pengzuBranch{};
    std::array<std::string_view, 10> joy{};
    std::array<std::string_view, 10> wealth{};
    std::array<std::string_view, 10> fortune{};
    std::array<int, 10> clashStem{};          // the stem of the clashed stem-branch
    std::array<std::string_view, 12> sha{};   // the 煞 direction by branch
    std::array<AlmanacMansion, 28> mansion{}; // in order, 角 first
};

const AlmanacNames& AlmanacNameTable();
// By the branch of the almanac month and the day's stem-branch.
const AlmanacActivities& DayActivities(int monthBranch, int dayCycle);
// By the day's stem-branch and the double hour 0..12 (早子, 丑, …, 亥, 晚子).
const AlmanacActivities& HourActivities(int dayCycle, int hour);

} // namespace tarnel::detail
