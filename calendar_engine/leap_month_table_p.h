// Private to the engine: the leap-month table and its running totals.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarnel::detail
{

inline constexpr int kFirstLunarYear = -849;
inline constexpr int kLastLunarYear = 2100;
inline constexpr int kLeapTableYears = kLastLunarYear - kFirstLunarYear + 1; // 2950

extern const std::string_view kLeapMonthDigits;

// 0..12 for a year of -849..2100, -1 outside it or for a stray character.
int LeapMonthOf(std::int64_t year);
// Running count of leap months (see GetLeapMonthTotal); -1 outside -849..2100.
int LeapMonthTotalOf(std::int64_t year);

} // namespace tarnel::detail
