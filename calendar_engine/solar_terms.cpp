// The 24 solar terms, and the two cycles that follow the sun: the sexagenary
// year (from 立春) and the sexagenary month (from each 节, every second term).
//
// For 1901-2100 a term's moment is the sun's own (astronomical_terms.cpp). For
// every other year it comes from a closed formula: a fit of the sun's
// longitude over the civil year, with a mean tropical year of about 365.2423
// days and a slow quadratic drift, 24 equal steps of about 15.2184 days, the
// equation of centre (amplitude about 1.945 days, twice the orbit's
// eccentricity scaled to days, with its second harmonic) and a small lunar
// perturbation (about 0.0018 days). The historical calendar is reckoned by
// these rules, and outside the years of measured and forecast ΔT the sun's
// moment in universal time would be no truer. A moment is a count of days
// after 00:00 of 0 January of the civil year, on a clock eight hours ahead of
// universal time, in the calendar in force for that year.
//
// The formula runs in extended precision (x87 long double, 64-bit
// significand): moments keep that precision through every comparison and
// floor, because a term a few milliseconds from midnight must land on the
// same day every time.
//
// The fit is good to about 6.5 minutes on average and 24 minutes at worst, so
// a term within that distance of midnight can fall on the wrong day; where it
// does in 1901-2100 the official moment replaces it (official_terms.cpp). The
// formula with those replacements gives the official day of every term of
// 1901-2100 (TableTermMoment), and the sun's moments are kept on those days.
#include "calendar_engine/calendar_engine.h"
#include "calendar_engine/civil_days_p.h"
#include "calendar_engine/solar_terms_p.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tarnel
{
namespace detail
{
namespace
{

constexpr long double kSecondsPerDay = 86400;

long double FormulaTermMoment(std::int64_t year, std::int64_t n)
{
    // The formula counts years without a gap at 0: 1 BC is year 0 in it.
    const std::int64_t y = year <= 0 ? year + 1 : year;
    const long double yl = static_cast<long double>(y);
    const long double nl = static_cast<long double>(n);
    const long double m = yl - 100;
    const long double base =
        (365.2423112 - 6.4e-14 * m * m - 3.047e-8 * m) * yl + 15.218427 * nl + 1721050.71301;
    const long double e = 0.0003 * yl - 0.372781384 - 0.2617913325 * nl;
    const long double c1 =
        (1.945 * std::sin(e) - 0.01206 * std::sin(2 * e)) * (1.048994 - 2.583e-5 * yl);
    const long double c2 = -0.0018 * std::sin(2.313908653 * yl - 0.439822951 - 3.0443 * nl);
    // base + c1 + c2 is a Julian day; less 1721425 it is an absolute day
    // (1 = 1 January 1, Gregorian reckoning), less 0 January it is a moment.
    return (base + c1 + c2) - static_cast<long double>(AbsoluteDay(y, 1, 0)) - 1721425;
}

} // namespace

long double TermMoment(std::int64_t year, std::int64_t n)
{
    // Term n of a year is term index n - 1 of it, counted on across the
    // years: n = 25 is the next year's 小寒, n = 0 the last year's 冬至.
    const std::int64_t running = RunningTermIndex(year, n - 1);
    const std::int64_t termYear = running >= 0 ? running / 24 : -((23 - running) / 24);
    if (termYear < kAstronomicalFirstYear || termYear > kAstronomicalLastYear)
        return TableTermMoment(year, n);
    const int index = static_cast<int>(running - 24 * termYear);
    const double moment = AstronomicalTermOf(static_cast<int>(termYear), index).moment;
    return static_cast<long double>(AbsoluteDay(termYear, 1, 0) - AbsoluteDay(year, 1, 0)) + moment;
}

long double TableTermMoment(std::int64_t year, std::int64_t n)
{
    const OfficialTerm* official = FindOfficialTerm(RunningTermIndex(year, n - 1));
    if (!official)
        return FormulaTermMoment(year, n);
    // Counted from 0 January of the year asked for, which for n = 25 (or any n
    // outside 1..24) is not the year of the term itself.
    const std::int64_t days =
        AbsoluteDay(official->year, official->month, official->day) - AbsoluteDay(year, 1, 0);
    const int seconds = 3600 * official->hour + 60 * official->minute + official->second;
    return static_cast<long double>(days) + seconds / kSecondsPerDay;
}

long double CachedTermMoment(std::int64_t year, int n)
{
    if (n < kMinorColdNumber || n > kNextMinorColdNumber)
        return TermMoment(year, n);
    // A few years' moments per thread: the cycles of consecutive days ask for
    // the same handful of terms again and again. The cache only remembers
    // TermMoment's results, so answers are the same in any call order.
    struct Slot {
        std::int64_t year = INT64_MIN;
        std::uint32_t known = 0; // bit n: moment[n] is filled
        std::array<long double, 26> moment{};
    };
    thread_local std::array<Slot, 8> slots;
    Slot& slot = slots[static_cast<std::uint64_t>(year) % slots.size()];
    if (slot.year != year) {
        slot.year = year;
        slot.known = 0;
    }
    const std::uint32_t bit = 1u << n;
    if (!(slot.known & bit)) {
        slot.moment[static_cast<std::size_t>(n)] = TermMoment(year, n);
        slot.known |= bit;
    }
    return slot.moment[static_cast<std::size_t>(n)];
}

} // namespace detail

long double GetSolarTermMoment(int year, int n)
{
    return detail::TermMoment(year, n);
}

namespace
{

// The month and day of a moment of the civil year, and the fraction of that
// day in x; false when the day does not fit an int.
bool SplitMoment(int year, long double& x, int& month, int& day)
{
    // Walk the months of the civil year. A moment past the end of November
    // stays in December: for years before about -1203 the formula puts the
    // winter solstice beyond 31 December, and the day then exceeds 31 so that
    // it matches no date.
    int termMonth = 12;
    for (int i = 1; i < 12; ++i) {
        const int length = detail::MonthLength(year, i);
        if (x < length + 1) {
            termMonth = i;
            break;
        }
        x -= length;
    }
    const long double whole = std::floor(x);
    // Far from the years the formula was fitted for, the moment can leave the
    // range of the day field; there is no date to report then.
    if (!(whole >= INT_MIN && whole <= INT_MAX))
        return false;
    x -= whole;
    month = termMonth;
    day = static_cast<int>(whole);
    return true;
}

bool IsAstronomicalYear(int year)
{
    return year >= detail::kAstronomicalFirstYear && year <= detail::kAstronomicalLastYear;
}

// The time of day of fraction x in whole units of unitsPerDay, rounded to
// nearest; a moment in the last half unit of its day stays on that day, whose
// date is settled.
int RoundWithinDay(long double x, int unitsPerDay)
{
    const int units = static_cast<int>(std::rint(x * unitsPerDay));
    return units < unitsPerDay ? units : unitsPerDay - 1;
}

} // namespace

bool GetSolarTermClock(int year, int index, SolarTermClock& clock)
{
    clock = {};
    if (static_cast<unsigned>(index) > 23)
        return false;
    if (IsAstronomicalYear(year)) {
        const detail::AstronomicalTerm& term = detail::AstronomicalTermOf(year, index);
        long double x = term.moment;
        if (!SplitMoment(year, x, clock.month, clock.day))
            return false;
        const int seconds = RoundWithinDay(x, 86400);
        clock.hour = seconds / 3600;
        clock.minute = seconds / 60 % 60;
        clock.second = seconds % 60;
        clock.toTheSecond = true;
        clock.nearMidnight = term.nearMidnight;
        return true;
    }
    long double x = detail::TermMoment(year, index + 1);
    if (!SplitMoment(year, x, clock.month, clock.day))
        return false;
    const long double hours = 24 * x;
    clock.hour = static_cast<int>(std::floor(hours));
    // Rounded to nearest, ties to even, and not carried: 59.5 minutes or more
    // is reported as minute 60 of the same hour.
    clock.minute = static_cast<int>(std::rint(60 * (hours - clock.hour)));
    return true;
}

bool GetSolarTermDate(int year, int index, int& month, int& day, int& hour, int& minute)
{
    month = day = hour = minute = 0;
    if (!IsAstronomicalYear(year) || static_cast<unsigned>(index) > 23) {
        SolarTermClock clock;
        if (!GetSolarTermClock(year, index, clock))
            return false;
        month = clock.month;
        day = clock.day;
        hour = clock.hour;
        minute = clock.minute;
        return true;
    }
    long double x = detail::AstronomicalTermOf(year, index).moment;
    if (!SplitMoment(year, x, month, day))
        return false;
    const int minutes = RoundWithinDay(x, 1440);
    hour = minutes / 60;
    minute = minutes % 60;
    return true;
}

int GetYearCycle(int year, int month, int day)
{
    if (!detail::IsValidMonth(month))
        return -1;
    // The whole day on which 立春 falls already belongs to the new year.
    const long double startOfSpring =
        std::floor(detail::CachedTermMoment(year, detail::kStartOfSpringNumber));
    const std::int64_t ordinal = detail::OrdinalDay(year, month, day);
    return detail::CycleOfYear(static_cast<long double>(ordinal) < startOfSpring ? year - 1LL
                                                                                 : year);
}

void GetSolarMonth(int year, int month, int day, int hour, int& solarYear, int& solarMonth)
{
    solarYear = year;
    solarMonth = 0;
    if (!detail::IsValidMonth(month))
        return;
    const long double t =
        static_cast<long double>(detail::OrdinalDay(year, month, day)) + hour / 24.0L;
    if (t < detail::CachedTermMoment(year, detail::kStartOfSpringNumber)) {
        if (year == INT_MIN)
            return; // the year before is not a 32-bit year
        solarYear = year - 1;
        // Before 立春 the date lies in the 11th solar month (子) until the 小寒
        // of its own January, in the 12th (丑) from it.
        solarMonth = t < detail::CachedTermMoment(year, detail::kMinorColdNumber) ? 11 : 12;
        return;
    }
    // Month i begins at its 节 (立春, 惊蛰, ..., 大雪), month 12 at the next
    // January's 小寒; only in the early Julian centuries does that 小寒 fall
    // in December.
    for (int i = 1; i <= 12; ++i) {
        if (t < detail::CachedTermMoment(year, detail::MajorTermNumber(i)))
            break;
        solarMonth = i;
    }
}

int GetMonthCycle(int year, int month, int day)
{
    int solarYear = 0;
    int solarMonth = 0;
    GetSolarMonth(year, month, day, 0, solarYear, solarMonth);
    if (solarMonth == 0)
        return -1;
    int stem = 0;
    int branch = 0;
    CycleToStemBranch(YearToCycle(solarYear), stem, branch);
    // The stem of the first month (寅) follows the year's stem: years 甲 and 己
    // begin with 丙寅, 乙/庚 with 戊寅, 丙/辛 with 庚寅, 丁/壬 with 壬寅, 戊/癸 with 甲寅.
    static constexpr std::array<int, 5> kFirstMonthStem = {2, 4, 6, 8, 0};
    int monthStem = kFirstMonthStem[static_cast<std::size_t>(stem % 5)] + (solarMonth - 1) % 10;
    if (monthStem >= 10)
        monthStem %= 10;
    const int monthBranch = (solarMonth + 1) % 12; // month 1 is 寅, 11 is 子, 12 is 丑
    return StemBranchToCycle(monthStem, monthBranch);
}

} // namespace tarnel
