// Day serials: days since 30 December 1899 read as civil dates (Julian up to
// 4 October 1582, Gregorian from 15 October), with the time of day as the
// fraction.
#include "annotations/day_serial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tarnel
{
namespace
{

// Each row ties one civil date to its serial and its weekday. The note is only printed by the
// trace when a check fails.
struct SerialCase {
    int year, month, day;
    double serial;
    int weekday; // 1 = Sunday .. 7 = Saturday
    const char* note;
};

// Serials of the common spreadsheet/desktop date convention (1900-03-01 is
// 61, 2000-01-01 is 36526); weekdays from any perpetual table. Before the
// reform the dates are Julian: 4 October 1582 was a Thursday and the next
// day, 15 October, a Friday; 1 September 1449 (the battle of 土木堡) a
// Monday; 29 February 1500 a Saturday.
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
    {1582, 10, 15, -115858, 6, "first Gregorian day"},
    {1582, 10,  4, -115859, 5, "the day before it, Julian"},
    {1582,  2, 28, -116077, 4, "1582 has no leap day"},
    {1500,  2, 29, -146027, 7, "a Julian leap day"},
    {1449,  9,  1, -164470, 2, "Julian: proleptic Gregorian 1449-09-10"},
    {   1,  1,  1, -693595, 7, "first day of the era, Julian"},
    {   0, 12, 31, -693596, 6, "1 BC is year 0, a Julian leap year"},
    {   0,  2, 29, -693902, 1, ""},
};
// clang-format on

TEST(DaySerial, EncodesDecodesAndNamesWeekdayOfKnownDates)
{
    // Each known date is checked three ways: the date encodes to its serial, the serial decodes
    // back to the same date, and the serial gives its weekday.
    for (const SerialCase& c : kSerialCases) {
        // The trace puts the date and note on any failure in this pass, so rows whose notes are
        // empty can still be told apart.
        SCOPED_TRACE(testing::Message()
                     << c.year << "-" << c.month << "-" << c.day << " " << c.note);
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial);
        // The extra parentheses keep the commas of the braced CivilDate from splitting the macro's
        // arguments.
        EXPECT_EQ(DecodeDate(c.serial), (CivilDate{c.year, c.month, c.day}));
        EXPECT_EQ(DayOfWeek(c.serial), c.weekday);
    }
}

// Walks every day from 1 January -3000 to 31 December 3000. The serial must rise by exactly one
// and the weekday must step once per day, so no day may be skipped or repeated across Julian and
// Gregorian leap rules or the 1582 switch.
TEST(DaySerial, EveryDayFromMinus3000To3000RoundTripsInSequence)
{
    // The walk starts from the encoder's own serial for its first day. It therefore checks that
    // days follow one another, while the table test above fixes the absolute values.
    double expected = EncodeDate(-3000, 1, 1);
    int weekday = DayOfWeek(expected);
    for (int y = -3000; y <= 3000; ++y) {
        for (int m = 1; m <= 12; ++m) {
            // CivilDaysInMonth still reports 31 days for October 1582 (see the month-length test
            // below), so the ten dropped days come up inside this loop.
            const int days = CivilDaysInMonth(y, m);
            ASSERT_GE(days, 28);
            for (int d = 1; d <= days; ++d) {
                // A dropped day encodes to the same serial as a later day, for example 5 October
                // 1582 to the serial of 15 October. Without this skip, expected would run ten days
                // ahead of the real serial.
                if (IsDroppedDay(y, m, d))
                    continue;
                const double serial = EncodeDate(y, m, d);
                // ASSERT stops at the first mismatch. Otherwise one gap would fail every later day
                // of the six-thousand-year walk.
                ASSERT_EQ(serial, expected) << y << "-" << m << "-" << d;
                ASSERT_EQ(DecodeDate(serial), (CivilDate{y, m, d}));
                ASSERT_EQ(DayOfWeek(serial), weekday);
                expected += 1;
                // Maps 1..6 to 2..7 and 7 back to 1, so Saturday (7) is followed by Sunday (1).
                weekday = weekday % 7 + 1;
            }
        }
    }
}

TEST(DaySerial, TimeOfDayNeverChangesTheDate)
{
    // The time is a fraction of a day added to the day's serial. Noon is 0.5, so this value is
    // 36526.5.
    const double noon = EncodeDate(2000, 1, 1) + EncodeTime(12, 0, 0);
    EXPECT_EQ(EncodeTime(12, 0, 0), 0.5);
    EXPECT_EQ(DecodeDate(noon), (CivilDate{2000, 1, 1}));
    // 23:59:59.999 is 86399.999 seconds, just under one day, so the sum stays below 36527 and the
    // date must not roll over.
    EXPECT_EQ(DecodeDate(EncodeDate(2000, 1, 1) + EncodeTime(23, 59, 59, 999)),
              (CivilDate{2000, 1, 1}));
    EXPECT_LT(EncodeTime(23, 59, 59, 999), 1.0);
    // Before the epoch the whole day is the floor: -0.25 is 06:00 on 29 December 1899.
    EXPECT_EQ(DecodeDate(-0.25), (CivilDate{1899, 12, 29}));
    // The weekday also follows the floored day. 29 December 1899 is the day before the Saturday
    // epoch, so it is 6, a Friday.
    EXPECT_EQ(DayOfWeek(-0.25), 6);
}

TEST(DaySerial, SerialsThatNameNoDateDecodeToMonthZero)
{
    // NaN, both infinities, and finite values far beyond any year an int can hold: -1e18 days is
    // about -2.7e15 years.
    for (const double bad :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity(), 1e300, -1e18}) {
        SCOPED_TRACE(bad);
        // A failed decode yields a default CivilDate, and the weekday query yields 0, which is
        // outside 1..7.
        EXPECT_EQ(DecodeDate(bad), CivilDate{});
        EXPECT_EQ(DayOfWeek(bad), 0);
    }
}

// A dropped day is read in the Julian calendar, like the engine's day count.
TEST(DaySerial, DroppedDaysOfOctober1582)
{
    // A dropped day is read as a Julian date. 5 October Julian is 15 October Gregorian, and 14
    // October Julian is 24 October Gregorian, so their serials are equal.
    EXPECT_EQ(EncodeDate(1582, 10, 5), EncodeDate(1582, 10, 15));
    EXPECT_EQ(EncodeDate(1582, 10, 14), EncodeDate(1582, 10, 24));
    for (int d = 5; d <= 14; ++d) {
        EXPECT_TRUE(IsDroppedDay(1582, 10, d));
        // On these ten days the two checks differ: the date can still be encoded, but it is not a
        // valid civil date.
        EXPECT_FALSE(IsValidCivilDate(1582, 10, d));
    }
    EXPECT_FALSE(IsDroppedDay(1582, 10, 4));
    EXPECT_FALSE(IsDroppedDay(1582, 10, 15));
    // Only October 1582 has dropped days. The same day of another year is an ordinary date.
    EXPECT_FALSE(IsDroppedDay(1583, 10, 10));
}

// What a calendar file needs: the same day in the Gregorian calendar.
TEST(DaySerial, GregorianEquivalents)
{
    const struct {
        CivilDate civil, gregorian;
    } cases[] = {
        {{1449, 9, 1}, {1449, 9, 10}},    {{1582, 10, 4}, {1582, 10, 14}},
        {{1582, 10, 15}, {1582, 10, 15}}, {{1500, 2, 29}, {1500, 3, 10}},
        {{1, 1, 1}, {0, 12, 30}},         {{2026, 2, 16}, {2026, 2, 16}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.civil.year << "-" << c.civil.month << "-" << c.civil.day);
        EXPECT_EQ(GregorianEquivalent(c.civil), c.gregorian);
        const double serial = EncodeDate(c.civil.year, c.civil.month, c.civil.day);
        EXPECT_EQ(EncodeGregorianDate(c.gregorian.year, c.gregorian.month, c.gregorian.day),
                  serial);
        EXPECT_EQ(DecodeGregorianDate(serial), c.gregorian);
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

TEST(DaySerial, CivilMonthLengthsAreJulianBefore1583)
{
    struct Case {
        int year, month, days;
    };
    for (const Case c : {Case{1500, 2, 29}, Case{1300, 2, 29}, Case{1582, 2, 28}, Case{1580, 2, 29},
                         Case{1600, 2, 29}, Case{1700, 2, 28}, Case{0, 2, 29}, Case{-1, 2, 28},
                         Case{1582, 10, 31}, Case{2023, 13, 0}}) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
        EXPECT_EQ(CivilDaysInMonth(c.year, c.month), c.days);
    }
    EXPECT_TRUE(IsValidCivilDate(1500, 2, 29));
    EXPECT_FALSE(IsValidCivilDate(1700, 2, 29));
}

} // namespace
} // namespace tarnel
