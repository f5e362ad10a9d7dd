// Day serials read as civil dates: Julian up to 4 October 1582, Gregorian
// from 15 October 1582, with astronomical year numbering (1 BC is year 0), so
// that the arithmetic needs no special case at the start of the era.
//
// The date <-> day-count conversions follow H. Hinnant, "chrono-Compatible
// Low-Level Date Algorithms": years are shifted to start on 1 March, so the
// leap day is the last day of the shifted year and the month lengths of
// March..January repeat with a period of five months (31 30 31 30 31), which
// (153 * mp + 2) / 5 turns into the day of the shifted year. Gregorian days
// are grouped into 400-year eras of 146097 days, Julian days into 4-year
// cycles of 1461 days.
#include "annotations/day_serial.h"

#include <cmath>
#include <cstdint>

namespace tarnel
{
namespace
{

// Days from 1970-01-01 to a proleptic Gregorian date. Month 1..12; the day is
// added arithmetically, so day 0 is the last day of the month before.
constexpr std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d)
{
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;                         // [0, 399]
    const std::int64_t mp = (m + 9) % 12;                           // March = 0
    const std::int64_t doy = (153 * mp + 2) / 5 + d - 1;            // [0, 365]
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy; // [0, 146096]
    return era * 146097 + doe - 719468;
}

constexpr CivilDate CivilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;                                      // [0, 146096]
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365; // [0, 399]
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);               // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;                                    // [0, 11]
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;                            // [1, 31]
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;                               // [1, 12]
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return CivilDate{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// Days from 1970-01-01 to a Julian date, as DaysFromCivil.
constexpr std::int64_t JulianCycleDays(std::int64_t y, std::int64_t m, std::int64_t d)
{
    y -= m <= 2 ? 1 : 0;
    const std::int64_t cycle = (y >= 0 ? y : y - 3) / 4;
    const std::int64_t yoc = y - cycle * 4;              // [0, 3]
    const std::int64_t mp = (m + 9) % 12;                // March = 0
    const std::int64_t doy = (153 * mp + 2) / 5 + d - 1; // [0, 365]
    return cycle * 1461 + yoc * 365 + doy;               // day 0 = 1 March of year 0
}

// The Julian day count's offset from the Gregorian one: 4 October 1582
// (Julian) is the day before 15 October 1582 (Gregorian).
constexpr std::int64_t kJulianShift =
    DaysFromCivil(1582, 10, 15) - 1 - JulianCycleDays(1582, 10, 4);

constexpr std::int64_t DaysFromJulian(std::int64_t y, std::int64_t m, std::int64_t d)
{
    return JulianCycleDays(y, m, d) + kJulianShift;
}

constexpr CivilDate JulianFromDays(std::int64_t z)
{
    z -= kJulianShift;
    const std::int64_t cycle = (z >= 0 ? z : z - 1460) / 1461;
    const std::int64_t doc = z - cycle * 1461;           // [0, 1460]
    const std::int64_t yoc = (doc - doc / 1460) / 365;   // [0, 3]
    const std::int64_t doy = doc - 365 * yoc;            // [0, 365]
    const std::int64_t mp = (5 * doy + 2) / 153;         // [0, 11]
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1; // [1, 31]
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;    // [1, 12]
    const std::int64_t y = yoc + cycle * 4 + (m <= 2 ? 1 : 0);
    return CivilDate{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
}

// The first Gregorian day, counted from 1970-01-01.
constexpr std::int64_t kReformDay = DaysFromCivil(1582, 10, 15);

constexpr bool BeforeReform(std::int64_t y, std::int64_t m, std::int64_t d)
{
    return y < 1582 || (y == 1582 && (m < 10 || (m == 10 && d < 15)));
}

// Days from 1970-01-01 to a civil date: Julian before the reform, Gregorian from it.
constexpr std::int64_t DaysFromDate(std::int64_t y, std::int64_t m, std::int64_t d)
{
    return BeforeReform(y, m, d) ? DaysFromJulian(y, m, d) : DaysFromCivil(y, m, d);
}

constexpr CivilDate DateFromDays(std::int64_t z)
{
    return z < kReformDay ? JulianFromDays(z) : CivilFromDays(z);
}

// The Julian calendar runs two days behind the Gregorian at the start of the
// era and ten behind in 1582; Julian day number 0 is 1 January 4713 BC
// (Julian), 24 November 4714 BC (Gregorian).
static_assert(DaysFromJulian(1582, 10, 4) + 1 == DaysFromCivil(1582, 10, 15));
static_assert(DaysFromJulian(1, 1, 3) == DaysFromCivil(1, 1, 1));
static_assert(DaysFromJulian(-4712, 1, 1) == DaysFromCivil(-4713, 11, 24));
static_assert(JulianFromDays(DaysFromJulian(1500, 2, 29)) == CivilDate{1500, 2, 29});
static_assert(JulianFromDays(DaysFromJulian(-1, 3, 1) - 1) == CivilDate{-1, 2, 28});
static_assert(DateFromDays(kReformDay - 1) == CivilDate{1582, 10, 4});

// Serial 0 is 30 December 1899 (so that 1 March 1900 is day 61).
constexpr std::int64_t kSerialEpochFromUnix = DaysFromCivil(1899, 12, 30);
static_assert(kSerialEpochFromUnix == -25569);
static_assert(DaysFromCivil(2000, 1, 1) - kSerialEpochFromUnix == 36526);
static_assert(CivilFromDays(DaysFromCivil(-4713, 11, 24)) == CivilDate{-4713, 11, 24});
static_assert(DaysFromCivil(2000, 1, 1) + 2440588 == 2451545); // J2000.0's day

// Serials whose year would not fit an int (about +-5.8 million years keeps
// every intermediate far inside 64 bits) are rejected rather than wrapped.
constexpr double kMaxSerialMagnitude = 2.0e9;

// The whole day of a serial, or nothing for NaN, infinities and serials
// beyond any representable year.
bool WholeDay(double serial, std::int64_t& day)
{
    if (!std::isfinite(serial) || std::fabs(serial) > kMaxSerialMagnitude)
        return false;
    day = static_cast<std::int64_t>(std::floor(serial));
    return true;
}

} // namespace

double EncodeDate(int year, int month, int day)
{
    return static_cast<double>(DaysFromDate(year, month, day) - kSerialEpochFromUnix);
}

double EncodeGregorianDate(int year, int month, int day)
{
    return static_cast<double>(DaysFromCivil(year, month, day) - kSerialEpochFromUnix);
}

double EncodeTime(int hour, int minute, int second, int millisecond)
{
    const double ms = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
    return ms / 86'400'000.0;
}

CivilDate DecodeDate(double serial)
{
    std::int64_t day = 0;
    if (!WholeDay(serial, day))
        return CivilDate{};
    return DateFromDays(day + kSerialEpochFromUnix);
}

CivilDate DecodeGregorianDate(double serial)
{
    std::int64_t day = 0;
    if (!WholeDay(serial, day))
        return CivilDate{};
    return CivilFromDays(day + kSerialEpochFromUnix);
}

CivilDate GregorianEquivalent(const CivilDate& date)
{
    return CivilFromDays(DaysFromDate(date.year, date.month, date.day));
}

// Julian Day Number of 1970-01-01.
constexpr long long kUnixEpochJulianDay = 2440588;

CivilDate CivilDateOfJulianDay(long long julianDay)
{
    return DateFromDays(julianDay - kUnixEpochJulianDay);
}

long long JulianDayOfCivilDate(const CivilDate& date)
{
    return DaysFromDate(date.year, date.month, date.day) + kUnixEpochJulianDay;
}

CivilDate NextCivilDate(const CivilDate& date)
{
    return CivilDateOfJulianDay(JulianDayOfCivilDate(date) + 1);
}

int DayOfWeek(const CivilDate& date)
{
    // Julian Day 0 was a Monday: (JD + 1) mod 7 is 0 on a Sunday.
    const long long r = (JulianDayOfCivilDate(date) + 1) % 7;
    return static_cast<int>(r < 0 ? r + 7 : r) + 1;
}

int DayOfWeek(double serial)
{
    std::int64_t day = 0;
    if (!WholeDay(serial, day))
        return 0;
    // Serial 0 (30 December 1899) was a Saturday, weekday 7.
    const std::int64_t r = (day + 6) % 7;
    return static_cast<int>(r < 0 ? r + 7 : r) + 1;
}

} // namespace tarnel
