// Day serials: a double whose whole part counts days since 30 December 1899
// and whose fraction is the time of day. The count runs on without a break;
// the dates it is read as are civil dates (see civil_date.h): Julian up to
// 4 October 1582, Gregorian from 15 October 1582, the next day. Years are
// numbered astronomically: 1 BC is year 0, 2 BC is year -1.
#pragma once

#include "annotations/civil_date.h"

namespace tarnel
{

// Serial of midnight of a civil date (month 1..12; the day is added
// arithmetically, so day 0 is the last day of the month before). A dropped
// day of October 1582 is read in the Julian calendar, like the engine's day
// count: 5 October 1582 gives the serial of 15 October.
[[nodiscard]] double EncodeDate(int year, int month, int day);
// Serial of a time of day (fraction of a day), 0 <= result < 1.
[[nodiscard]] double EncodeTime(int hour, int minute, int second, int millisecond = 0);
// The civil date of a serial; the time-of-day fraction is ignored (floor).
// NaN, infinities and serials beyond +-2e9 days give {0, 0, 0} (month 0).
[[nodiscard]] CivilDate DecodeDate(double serial);
// The one pair between a day number and the civil date the engine reads: a
// Julian Day Number (the count of days from noon of 1 January 4713 BC in the
// Julian calendar, so 2451545 is 1 January 2000) to its civil date and back.
// The month view's dates (QDate) cross into the Qt-free layers through these
// two only, so the calendar a day number is named in is decided here.
[[nodiscard]] CivilDate CivilDateOfJulianDay(long long julianDay);
[[nodiscard]] long long JulianDayOfCivilDate(const CivilDate& date);
// The civil date after `date`.
[[nodiscard]] CivilDate NextCivilDate(const CivilDate& date);
// Weekday of a civil date: 1 = Sunday .. 7 = Saturday.
[[nodiscard]] int DayOfWeek(const CivilDate& date);

// Weekday number of a serial: 1 = Sunday .. 7 = Saturday (0 where DecodeDate
// gives month 0).
[[nodiscard]] int DayOfWeek(double serial);

// The same day in the proleptic Gregorian calendar, for what must be written
// in it throughout (iCalendar dates): 1 September 1449 gives 10 September
// 1449. Dates from 15 October 1582 come back unchanged.
[[nodiscard]] CivilDate GregorianEquivalent(const CivilDate& date);
// Serial of a proleptic Gregorian date, and the proleptic Gregorian date of
// a serial ({0, 0, 0} as DecodeDate gives it).
[[nodiscard]] double EncodeGregorianDate(int year, int month, int day);
[[nodiscard]] CivilDate DecodeGregorianDate(double serial);

} // namespace tarnel
