// Private to the engine: the civil day arithmetic on 64-bit integers.
//
// The public functions take 32-bit arguments, but their intermediate values
// (year - 4, 365 * year, 100 * month + day, ...) overflow 32 bits near INT_MIN
// and INT_MAX. Every count below is exact for any pair of 32-bit inputs, even
// after the callers' +-1 on the year: |365 * year| < 2^41.
#pragma once

#include <cstdint>

namespace tarnel::detail
{

int CalendarKind(std::int64_t year, std::int64_t month, std::int64_t day);
bool IsLeap(std::int64_t year);
int MonthLength(std::int64_t year, std::int64_t month); // 28..31, or 0
// month must be 1..12; day is taken as it comes (0 = last day of the month before).
std::int64_t OrdinalDay(std::int64_t year, int month, std::int64_t day);
std::int64_t DayNumber(std::int64_t year, std::int64_t month, std::int64_t day);
// month must be 1..12; 0 on the dropped days of October 1582.
std::int64_t AbsoluteDay(std::int64_t year, int month, std::int64_t day);
int CycleOfYear(std::int64_t year);  // 0..59
int AnimalOfYear(std::int64_t year); // 0..11

// Remainder brought into 0..n-1, whatever the sign of x.
constexpr int FloorMod(std::int64_t x, int n)
{
    const std::int64_t r = x % n;
    return static_cast<int>(r < 0 ? r + n : r);
}

constexpr bool IsValidMonth(std::int64_t month)
{
    return month >= 1 && month <= 12;
}

} // namespace tarnel::detail
