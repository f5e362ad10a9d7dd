// Day serials: days since 30 December 1899 in the proleptic Gregorian
// calendar, with the time of day as the fraction.
#include "annotations/day_serial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarnel
{
namespace
{

struct SerialCase {
    int year, month, day;
    double serial;
    int weekday; // 1 = Sunday .. 7 = Saturday
    const char* note;
};

// Serials of the common spreadsheet/desktop date convention (1900-03-01 is
// 61, 2000-01-01 is 36526, 0001-01-01 is -693593); weekdays from any
// perpetual table.
// clang-format off
constexpr SerialCase kSerialCases[] = {
    {1899, 12, 30,       0, 7, "epoch, a Saturday"},
    {1899, 12, 31,       1, 1, ""},
    {1900,  1,  1,       2, 2, "1900 is not a leap year ..."},
    {1900,  3,  1,      61, 5, "... so 29 February 1900 does not exist"},
    {1970,  1,  1,   25569, 5, "Unix epoch"},
    {2000,  1,  1,   36526, 7, ""},
    {2000,  2, 29,   36585, 3, "leap day of a 400-year"},
    {2100, 12, 31,   73415, 6, "last day the calendar shows"},
    {   1,  1,  1, -693593, 2, "first day of the era (proleptic)"},
    {   0, 12, 31, -693594, 1, "1 BC is year 0"},
    {1582, 10, 10, -115863, 1, "a day the Julian reckoning drops still exists here"},
};
// clang-format on

TEST(DaySerial, EncodesDecodesAndNamesWeekdayOfKnownDates)
{
    for (const SerialCase& c : kSerialCases) {
        SCOPED_TRACE(testing::Message()
                     << c.year << "-" << c.month << "-" << c.day << " " << c.note);
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial);
        EXPECT_EQ(DecodeDate(c.serial), (CivilDate{c.year, c.month, c.day}));
        EXPECT_EQ(DayOfWeek(c.serial), c.weekday);
    }
}

TEST(DaySerial, EveryDayFromMinus3000To3000RoundTripsInSequence)
{
    double expected = EncodeDate(-3000, 1, 1);
    int weekday = DayOfWeek(expected);
    for (int y = -3000; y <= 3000; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const int days = GregorianDaysInMonth(y, m);
            ASSERT_GE(days, 28);
            for (int d = 1; d <= days; ++d) {
                const double serial = EncodeDate(y, m, d);
                ASSERT_EQ(serial, expected) << y << "-" << m << "-" << d;
                ASSERT_EQ(DecodeDate(serial), (CivilDate{y, m, d}));
                ASSERT_EQ(DayOfWeek(serial), weekday);
                expected += 1;
                weekday = weekday % 7 + 1;
            }
        }
    }
}

TEST(DaySerial, TimeOfDayNeverChangesTheDate)
{
    const double noon = EncodeDate(2000, 1, 1) + EncodeTime(12, 0, 0);
    EXPECT_EQ(EncodeTime(12, 0, 0), 0.5);
    EXPECT_EQ(DecodeDate(noon), (CivilDate{2000, 1, 1}));
    EXPECT_EQ(DecodeDate(EncodeDate(2000, 1, 1) + EncodeTime(23, 59, 59, 999)),
              (CivilDate{2000, 1, 1}));
    EXPECT_LT(EncodeTime(23, 59, 59, 999), 1.0);
    // Before the epoch the whole day is the floor: -0.25 is 06:00 on 29 December 1899.
    EXPECT_EQ(DecodeDate(-0.25), (CivilDate{1899, 12, 29}));
    EXPECT_EQ(DayOfWeek(-0.25), 6);
}

TEST(DaySerial, SerialsThatNameNoDateDecodeToMonthZero)
{
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e300, -1e18}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(DecodeDate(bad), CivilDate{});
        EXPECT_EQ(DayOfWeek(bad), 0);
    }
}

TEST(DaySerial, GregorianMonthLengths)
{
    struct Case {
        int year, month, days;
    };
    for (const Case c :
         {Case{2000, 2, 29}, Case{1900, 2, 28}, Case{2024, 2, 29}, Case{2023, 2, 28},
          Case{1500, 2, 28}, Case{0, 2, 29}, Case{-4, 2, 29}, Case{-1, 2, 28}, Case{2023, 4, 30},
          Case{2023, 12, 31}, Case{2023, 0, 0}, Case{2023, 13, 0}, Case{2023, -1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        EXPECT_EQ(GregorianDaysInMonth(c.year, c.month), c.days);
    }
}

} // namespace
} // namespace tarnel
