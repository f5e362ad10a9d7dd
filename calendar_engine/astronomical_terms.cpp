// The solar terms of 1901-2100 from the sun itself: term k of the solar year
// is the moment the sun's apparent geocentric longitude reaches k * 15°
// (小寒 285°, 立春 315°, 春分 0°, ...), found in Terrestrial Time from the
// IAU models (apparent_sun.cpp), turned into universal time with ΔT
// (delta_t.cpp) and shown on Beijing time, UTC+8.
//
// The days of these terms are the official ones and do not move: where the
// computed moment falls on another day than the official table's, the day is
// the table's (SettleOnOfficialDay). With the measured ΔT that never happens
// (1901-2025 agree with the official moments to a second or two); for later
// years the forecast of ΔT is uncertain by up to a minute or so, and a term
// within two minutes of midnight is marked as such (2084 春分, 23:58:56).
#include "calendar_engine/apparent_sun_p.h"
#include "calendar_engine/civil_days_p.h"
#include "calendar_engine/delta_t_p.h"
#include "calendar_engine/solar_terms_p.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <mutex>
#include <numbers>

namespace tarnel::detail
{
namespace
{

constexpr double kBeijingOffset = 8.0 / 24; // UTC+8, in days
constexpr double kSecond = 1.0 / 86400;

// Days from J2000.0 (1 January 2000, 12:00) to 00:00 of 0 January of year on
// the universal-time clock: the absolute day of 1 January 2000 is 730,120.
double JanuaryZeroFromJ2000(int year)
{
    return static_cast<double>(AbsoluteDay(year, 1, 0) - 730120) - 0.5;
}

// The sun's longitude at term index 0..23 of a civil year: 小寒 is 285°.
double TermLongitude(int termIndex)
{
    const int degrees = (285 + 15 * termIndex) % 360;
    return degrees * std::numbers::pi / 180;
}

double DecimalYear(int year, double moment)
{
    return year + (moment - 0.5) / 365.2425;
}

// From the formula's moment, within half an hour of the sun's, one step of
// Newton's method finds the sun's (see SunReachesLongitude).
double ComputeFromGuess(int year, int termIndex, double guess)
{
    const double deltaT = DeltaT(DecimalYear(year, guess)) * kSecond;
    const double startOfYear = JanuaryZeroFromJ2000(year);
    const double tt = SunReachesLongitude(TermLongitude(termIndex),
                                          startOfYear + guess - kBeijingOffset + deltaT);
    return tt - startOfYear + kBeijingOffset - deltaT;
}

AstronomicalTerm ComputeSettled(int year, int termIndex)
{
    const long double table = TableTermMoment(year, termIndex + 1);
    const bool listed = FindOfficialTerm(RunningTermIndex(year, termIndex)) != nullptr;
    const double computed = ComputeFromGuess(year, termIndex, static_cast<double>(table));
    return SettleOnOfficialDay(computed, table, listed);
}

// Each term is computed the first time it is asked for (about a tenth of a
// millisecond: one ephemeris and one nutation evaluation) and kept for the
// life of the program, so that a month view pays only for the terms it shows
// and the cycles it needs. The computation runs outside the lock: it is pure,
// so two threads racing for the same cold term compute the same value, and the
// first to finish stores it.
class TermTable
{
  public:
    const AstronomicalTerm& Term(int year, int termIndex)
    {
        const auto i = static_cast<std::size_t>(24 * (year - kAstronomicalFirstYear) + termIndex);
        if (!ready_[i].load(std::memory_order_acquire)) {
            const AstronomicalTerm term = ComputeSettled(year, termIndex);
            const std::lock_guard<std::mutex> lock(store_);
            if (!ready_[i].load(std::memory_order_relaxed)) {
                terms_[i] = term;
                ready_[i].store(true, std::memory_order_release);
            }
        }
        return terms_[i];
    }

  private:
    static constexpr std::size_t kTerms = 24 * (kAstronomicalLastYear - kAstronomicalFirstYear + 1);
    std::array<std::atomic<bool>, kTerms> ready_{};
    std::array<AstronomicalTerm, kTerms> terms_{};
    std::mutex store_;
};

} // namespace

AstronomicalTerm SettleOnOfficialDay(double computed, long double tableMoment, bool listed)
{
    const double officialDay = static_cast<double>(std::floor(tableMoment));
    const double fromMidnight = computed - std::floor(computed);
    AstronomicalTerm term;
    term.nearMidnight = fromMidnight < kNearMidnight || 1 - fromMidnight < kNearMidnight;
    if (std::floor(computed) == officialDay) {
        term.moment = computed;
        return term;
    }
    term.nearMidnight = true;
    if (listed)
        term.moment = static_cast<double>(tableMoment);
    else if (computed < officialDay)
        term.moment = officialDay + 1e-6; // just after the official day's midnight
    else
        term.moment = officialDay + 1 - kSecond; // 23:59:59 of it
    return term;
}

double ComputedTermMoment(int year, int termIndex)
{
    return ComputeFromGuess(year, termIndex,
                            static_cast<double>(TableTermMoment(year, termIndex + 1)));
}

const AstronomicalTerm& AstronomicalTermOf(int year, int termIndex)
{
    static TermTable table;
    return table.Term(year, termIndex);
}

} // namespace tarnel::detail
