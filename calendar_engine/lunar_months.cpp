// Lunar months: the days of new moon from a truncated series of mean new
// moons with periodic terms, the month numbers from a count of mean lunations
// since an epoch less the leap months of a per-year table.
//
// The series is the classic one for mean new moon k after January 1900
// (Julian ephemeris day 2415020.75933 + 29.53058868 k, with the sun's and the
// moon's anomalies M and M' and the moon's argument of latitude F), correcting
// the mean moment by the leading terms in sin M, sin M' and their multiples,
// each in days. It is put on a clock eight hours ahead of universal time, the
// reckoning of the Chinese calendar since 1929.
#include "calendar_engine/calendar_engine.h"
#include "calendar_engine/civil_days_p.h"
#include "calendar_engine/leap_month_table_p.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace tarnel
{
namespace detail
{
namespace
{

// The series' window: new moons k - 1 .. k + 13 around the year's first mean lunation k.
constexpr int kFirstLunation = -1;
constexpr int kLunationsPerYear = 15;

// Absolute day -310443 = 21 January -849, where the lunation count starts.
constexpr std::int64_t kEpochDay = -310443;
constexpr double kMeanLunation = 29.530588; // days
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr long double kTwoPi = 6.283185307179586476925286766559005768L;

// Days of new moon of one civil year: floor of the absolute day, with
// fraction, of new moons k - 1 .. k + 13 where k is the year's first mean
// lunation. They depend on the year alone.
using NewMoonDays = std::array<std::int32_t, kLunationsPerYear>;

// Rounds an extended-precision value to double. Each named quantity of the
// series is a double when it is formed; the sums that make it are not.
inline double D(long double x)
{
    return static_cast<double>(x);
}

NewMoonDays ComputeNewMoonDays(int year)
{
    // T in centuries from 1900 (less half a year), k the mean lunation near 1 January.
    const double T = D((static_cast<long double>(year) - 1899.5L) / 100);
    const auto k =
        static_cast<std::int64_t>(std::floor((year - 1900) * static_cast<long double>(12.3685)));
    const long double kl = static_cast<long double>(k);
    const long double T2 = static_cast<long double>(T) * T;
    const long double T3 = T2 * T;

    // Mean arguments at lunation k: 2 pi FracPart(k q) + a0 - a2 T^2 - a3 T^3,
    // in radians, with the coefficients in degrees turned into doubles first.
    const auto meanArgument = [&](double q, double a0, double a2, double a3) {
        return D(kTwoPi * FracPart(kl * q) + a0 - a2 * T2 - a3 * T3);
    };
    constexpr double rho = kDegreesPerRadian;
    const double R = meanArgument(0, 0.75933, 0.0002172, 1.55e-7); // day fraction of the epoch
    const double M = meanArgument(0.08084821133, 359.2242 / rho, 3.33e-5 / rho, 3.47e-6 / rho);
    const double Mp =
        meanArgument(0.07171366128, 306.0253 / rho, -0.0107306 / rho, -1.236e-5 / rho);
    const double F = meanArgument(0.08519585128, 21.2964 / rho, 0.0016528 / rho, 2.39e-6 / rho);

    // 8/24: the clock of UTC+8; 0.5: the astronomical day begins at noon, the civil day at
    // midnight.
    const double Dm =
        D(R + 0.53058868 * kl - 0.000837 * static_cast<long double>(T) + 8.0L / 24 + 0.5L);
    const double S = D(0.1734 - 0.000393 * static_cast<long double>(T));
    // Whole days of the mean lunation; 693595 = 2415020 - 1721425 moves the
    // epoch's Julian day onto the absolute day count.
    const double B = static_cast<double>(29 * k + 693595);

    NewMoonDays days{};
    for (int i = 0; i < kLunationsPerYear; ++i) {
        const int d = kFirstLunation + i;
        const double A1 = D(M + 0.507984293 * d);
        const double A2 = D(Mp + 6.73377553 * d);
        const double A3 = D(F + 6.818486628 * d);
        const long double a1 = A1;
        const long double a2 = A2;
        const long double a3 = A3;
        const double t =
            D(S * std::sin(a1) + (1.53058868 * d + static_cast<long double>(Dm)) -
              0.4068 * std::sin(a2) + 0.0021 * std::sin(2 * a1) + 0.0161 * std::sin(2 * a2) +
              0.0104 * std::sin(2 * a3) - 0.0074 * std::sin(a1 - a2) - 0.0051 * std::sin(a1 + a2));
        const double W = D(28 * d + static_cast<long double>(B) + t);
        days[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(std::floor(W));
    }
    return days;
}

// The new moons of each year of -849..2100, worked out the first time a date
// of that year is asked for. Filling is guarded (double-checked: an acquire
// load on the fast path), so the table gives the same answers from any thread
// and in any call order.
class NewMoonTable
{
  public:
    const NewMoonDays& Of(int year)
    {
        const auto slot = static_cast<std::size_t>(year - kFirstLunarYear);
        if (!ready_[slot].load(std::memory_order_acquire)) {
            const std::lock_guard<std::mutex> lock(fill_);
            if (!ready_[slot].load(std::memory_order_relaxed)) {
                days_[slot] = ComputeNewMoonDays(year);
                ready_[slot].store(true, std::memory_order_release);
            }
        }
        return days_[slot];
    }

  private:
    std::array<std::atomic<bool>, kLeapTableYears> ready_{};
    std::array<NewMoonDays, kLeapTableYears> days_{};
    std::mutex fill_;
};

NewMoonTable& NewMoons()
{
    static NewMoonTable table;
    return table;
}

// Overrides of the series where it puts a new moon on the wrong side of
// midnight. Each applies to the days from (firstMonth, firstDay) to the end of
// that month and from the start of lastMonth to (lastMonth, lastDay), and
// shifts the lunar day by delta, wrapping within 1..30.
struct DayCorrection {
    int year;
    int firstMonth;
    int firstDay;
    int lastMonth;
    int lastDay;
    int delta;
};

// clang-format off
constexpr std::array<DayCorrection, 6> kDayCorrections = {{
    // Before 1929 China reckoned by Beijing local mean time, 7 h 45 min 40 s
    // ahead of universal time; on UTC+8 these four new moons fall minutes
    // after midnight, a day later than the calendar of the time.
    {1914, 11, 17, 12, 16, +1},
    {1916,  2,  3,  3,  3, +1},
    {1920, 11, 10, 12,  9, +1},
    {1924,  3,  5,  4,  3, +1},
    // The new moon of 7 November 2018 falls just after midnight UTC+8;
    // the series puts it before.
    {2018, 11,  7, 12,  6, -1},
    // Precise ephemerides put the new moon of 29 September 2057 just after
    // midnight UTC+8, the series two minutes before.
    {2057,  9, 28, 10, 27, -1},
}};
// clang-format on

int CorrectLunarDay(int year, int month, int day, int lunarDay)
{
    for (const DayCorrection& c : kDayCorrections) {
        if (c.year != year)
            continue;
        if ((month == c.firstMonth && day >= c.firstDay) ||
            (month == c.lastMonth && day <= c.lastDay)) {
            lunarDay += c.delta;
            if (lunarDay > 30)
                lunarDay -= 30;
            if (lunarDay < 1)
                lunarDay += 30;
        }
    }
    return lunarDay;
}

bool InLunarRange(int year)
{
    return year >= kFirstLunarYear && year <= kLastLunarYear;
}

// Lunar day of absolute day E of the civil date (year, month, day); year in range.
int LunarDayAt(int year, int month, int day, std::int64_t E)
{
    const NewMoonDays& newMoons = NewMoons().Of(year);
    int lunarDay = -1;
    // The last new moon on or before E, within 29 days: its day is day 1.
    for (const std::int32_t newMoon : newMoons) {
        const std::int64_t since = E - newMoon;
        if (since >= 0 && since <= 29)
            lunarDay = static_cast<int>(since) + 1;
    }
    if (lunarDay < 1)
        return lunarDay; // no new moon matches: a dropped day of October 1582
    return CorrectLunarDay(year, month, day, lunarDay);
}

// Lunar month of the civil date, negative for a leap month; year in range,
// L its lunar day and E its absolute day.
int LunarMonthAt(int year, int month, int day, std::int64_t E, int L)
{
    if (L == -1)
        L = 99;
    // Mean lunations since the epoch, less the leap months that came before.
    const long double lunations = static_cast<long double>(E - kEpochDay - L) / kMeanLunation;
    std::int64_t n = static_cast<std::int64_t>(std::rint(lunations)) - LeapMonthTotalOf(year);
    // Fixes for stretches where the table's leap months and the mean count disagree.
    if (year <= 240)
        n += 1;
    if (year <= 237)
        n -= 1;
    if (year < 24)
        n += 1;
    if (year < 9)
        n -= 1;
    if (year <= -255)
        n += 1;
    if (year <= -256)
        n += 2;
    if (year <= -722)
        n += 1;
    // Lunation 3 after the epoch was month 1. n - 3 is never negative for real
    // dates; the floor remainder keeps m in 1..12 even for odd day arguments.
    int m = FloorMod(n - 3, 12) + 1;

    // A leap month 12 of the year before runs on into January.
    const int previousLeap = LeapMonthOf(year - 1);
    if (previousLeap == m && month == 1 && day < L)
        return -m;
    const int leap = LeapMonthOf(year);
    if (leap == m) {
        // In January and February the count, which already drops this year's
        // leap month, reads the last months of the lunar year before one
        // short: month 11 read as 10, month 12 as 11. Only those are
        // corrected here. A leap 1st month is the month after 正月 (since the
        // Han it begins between late February and late March): where the
        // count meets it, it is the leap month itself, on either side of
        // 1 March.
        if ((month == 1 || month == 2) && leap != 12 && leap != 1)
            return m + 1;
        return -m;
    }
    if (leap > m || (month < m && leap > 0))
        ++m;
    return (m - 1) % 12 + 1;
}

} // namespace
} // namespace detail

long double FracPart(long double x)
{
    return x - std::trunc(x);
}

int GetLeapMonth(int year)
{
    return detail::LeapMonthOf(year);
}

int GetLeapMonthTotal(int year)
{
    return detail::LeapMonthTotalOf(year);
}

int GetLunarDay(int year, int month, int day)
{
    if (!detail::InLunarRange(year) || !detail::IsValidMonth(month))
        return -1;
    return detail::LunarDayAt(year, month, day, detail::AbsoluteDay(year, month, day));
}

int GetLunarMonth(int year, int month, int day)
{
    if (!detail::InLunarRange(year) || !detail::IsValidMonth(month))
        return 0;
    const std::int64_t E = detail::AbsoluteDay(year, month, day);
    return detail::LunarMonthAt(year, month, day, E, detail::LunarDayAt(year, month, day, E));
}

bool CivilToLunar(int year, int month, int day, int& lunarYear, int& lunarMonth, int& lunarDay,
                  bool& leap)
{
    if (!detail::InLunarRange(year) || !detail::IsValidMonth(month))
        return false;
    const std::int64_t E = detail::AbsoluteDay(year, month, day);
    const int L = detail::LunarDayAt(year, month, day, E);
    const int s = detail::LunarMonthAt(year, month, day, E, L);
    lunarDay = L;
    leap = s < 0;
    lunarMonth = std::abs(s);
    // Months 7-12 met in January to May belong to the lunar year before.
    lunarYear = lunarMonth > 6 && month < 6 ? year - 1 : year;
    return true;
}

} // namespace tarnel
