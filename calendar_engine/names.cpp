// Name tables of the traditional calendar and the sexagenary cycle.
#include "calendar_engine/calendar_engine.h"

#include <array>
#include <string_view>

namespace tarnel
{
namespace
{

// clang-format off
constexpr std::array<std::string_view, 10> kStemNames = {
    "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr std::array<std::string_view, 12> kBranchNames = {
    "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
// In branch order: 鼠 is the animal of 子.
constexpr std::array<std::string_view, 12> kAnimalNames = {
    "鼠", "牛", "虎", "兔", "龙", "蛇", "马", "羊", "猴", "鸡", "狗", "猪"};
// Western signs, Aries first.
constexpr std::array<std::string_view, 12> kConstellationNames = {
    "白羊", "金牛", "双子", "巨蟹", "狮子", "处女", "天秤", "天蝎", "射手", "摩羯", "宝瓶", "双鱼"};
// Beginning with 立春, the start of the solar year; 小寒 and 大寒 close it.
constexpr std::array<std::string_view, 24> kSolarTermNames = {
    "立春", "雨水", "惊蛰", "春分", "清明", "谷雨", "立夏", "小满", "芒种", "夏至", "小暑", "大暑",
    "立秋", "处暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至", "小寒", "大寒"};
// Tens syllables: 初 (1-10), 十 (11-19), 廿 (21-29). 卅 is unused: 20 and 30
// are written 二十 and 三十, from the last two entries.
constexpr std::array<std::string_view, 6> kLunarDayTens = {"初", "十", "廿", "卅", "二", "三"};
constexpr std::array<std::string_view, 10> kLunarDayUnits = {
    "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
// clang-format on

// Unsigned comparison rejects negative indices along with too large ones.
template <std::size_t N> std::string Lookup(const std::array<std::string_view, N>& table, int index)
{
    if (static_cast<unsigned>(index) >= N)
        return {};
    return std::string(table[static_cast<std::size_t>(index)]);
}

} // namespace

std::string GetStemBranchName(int cycle)
{
    int stem = 0;
    int branch = 0;
    if (!CycleToStemBranch(cycle, stem, branch))
        return {};
    std::string name(kStemNames[static_cast<std::size_t>(stem)]);
    name += kBranchNames[static_cast<std::size_t>(branch)];
    return name;
}

std::string GetAnimalName(int animal)
{
    return Lookup(kAnimalNames, animal);
}
std::string GetSolarTermName(int nameIndex)
{
    return Lookup(kSolarTermNames, nameIndex);
}
std::string GetConstellationName(int sign)
{
    return Lookup(kConstellationNames, sign);
}

std::string GetLunarDayName(int lunarDay)
{
    if (lunarDay < 1 || lunarDay > 30)
        return {};
    int tens = lunarDay / 10;
    int units = lunarDay % 10;
    if (units == 0) {
        if (tens == 1) { // 初十
            tens = 0;
        } else { // 二十, 三十
            tens += 2;
        }
        units = 10;
    }
    std::string name(kLunarDayTens[static_cast<std::size_t>(tens)]);
    name += kLunarDayUnits[static_cast<std::size_t>(units - 1)];
    return name;
}

int StemBranchToCycle(int stem, int branch)
{
    if (static_cast<unsigned>(stem) > 9 || static_cast<unsigned>(branch) > 11)
        return -1;
    // The pair recurs every 60 = lcm(10, 12) steps; stepping the stem's
    // candidates by 10 meets the branch within six steps when the parities agree.
    for (int i = 0; i <= 6; ++i) {
        if ((stem + 10 * i) % 12 == branch)
            return stem + 10 * i;
    }
    return -1;
}

bool CycleToStemBranch(int cycle, int& stem, int& branch)
{
    if (cycle < 0 || cycle > 59) {
        stem = -1;
        branch = -1;
        return false;
    }
    stem = cycle % 10;
    branch = cycle % 12;
    return true;
}

} // namespace tarnel
