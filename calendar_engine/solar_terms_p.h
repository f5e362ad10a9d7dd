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

// Days after 0 January of the civil year (see GetSolarTermMoment): for the
// terms of 1901-2100 the sun's (AstronomicalTermMoment), for any other the
// formula's.
long double TermMoment(std::int64_t year, std::int64_t n);
// The moment that fixes the day of a term: the official moment for a listed
// term of 1901-2100, else the formula's. Before the sun's moments replaced it
// this was every term's moment, and the days it gives are the official ones.
long double TableTermMoment(std::int64_t year, std::int64_t n);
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

// ---- 1901-2100: the moments of the sun's apparent longitude ----------------
inline constexpr int kAstronomicalFirstYear = 1901;
inline constexpr int kAstronomicalLastYear = 2100;
// A computed moment this close to midnight (days) may lie on either side of
// it once ΔT's forecast is wrong by that much: two minutes.
inline constexpr double kNearMidnight = 2.0 / 1440;

struct AstronomicalTerm {
    double moment = 0;         // days after 0 January of its year, UTC+8
    bool nearMidnight = false; // within kNearMidnight of a midnight
};

// The term of a year of 1901-2100 by term index 0..23, settled on the official
// day; computed the first time it is asked for and kept for the life of the
// program. Safe to call from any thread.
const AstronomicalTerm& AstronomicalTermOf(int year, int termIndex);

// The sun's moment of that term as computed, before the day is settled.
double ComputedTermMoment(int year, int termIndex);

// Keeps a computed moment on the official day, the day of tableMoment
// (TableTermMoment's): unchanged when it falls on that day, else the listed
// official moment (listed: tableMoment is one), else the edge of the official
// day nearest to it. Marked near midnight when the computed moment is.
AstronomicalTerm SettleOnOfficialDay(double computed, long double tableMoment, bool listed);

} // namespace tarnel::detail
