// Private to the engine: solar-term moments for any 64-bit year.
#pragma once

#include <cstdint>

namespace tarnel::detail
{

// Term numbers n of the moment formula (see calendar_engine.h for the three
// numberings of the terms).
inline constexpr int kMinorColdNumber = 1;      // 小寒 of the civil year
inline constexpr int kStartOfSpringNumber = 3;  // 立春, first day of the solar year
inline constexpr int kNextMinorColdNumber = 25; // 小寒 of the next civil year

// The term number of the 节 that opens solar month 1..12 (立春, 惊蛰, ..., 大雪,
// and 25, the next year's 小寒, for month 12).
constexpr int MajorTermNumber(int solarMonth)
{
    return 2 * solarMonth + 1;
}

// Terms counted without a break across the years: 24 * year + term index.
// A term number n of a year is term index n - 1 of it, so n = 25 of one year
// and n = 1 of the next name the same term.
constexpr std::int64_t RunningTermIndex(std::int64_t year, std::int64_t termIndex)
{
    return 24 * year + termIndex;
}

// Days after 0 January of the civil year (see GetSolarTermMoment): the
// official moment for a listed term, else the formula's.
long double TermMoment(std::int64_t year, std::int64_t n);
// The same value, remembered per thread for a few recent years.
long double CachedTermMoment(std::int64_t year, int n);

// A term whose official day differs from the formula's, in Beijing time.
struct OfficialTerm {
    int year = 0;
    int index = 0; // term index, 0 = 小寒
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The listed term of that running index, or nullptr.
const OfficialTerm* FindOfficialTerm(std::int64_t runningIndex);

} // namespace tarnel::detail
