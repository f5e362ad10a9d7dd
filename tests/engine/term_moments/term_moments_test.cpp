// The solar terms of 1901-2100 from the sun's apparent longitude: every day
// stays the official one, the moments agree with the official and published
// ones, ΔT joins its measured table to the long-term expression, and threads
// that fill the year cache together agree.
#include "calendar_engine/apparent_sun_p.h"
#include "calendar_engine/calendar_engine.h"
#include "calendar_engine/delta_t_p.h"
#include "calendar_engine/solar_terms_p.h"

#include <erfa.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tarnel
{
namespace
{

constexpr long double kSecond = 1.0L / 86400;

struct Clock {
    SolarTermClock clock;
    bool ok = false;
    bool operator==(const Clock& o) const
    {
        return ok == o.ok && clock.month == o.clock.month && clock.day == o.clock.day &&
               clock.hour == o.clock.hour && clock.minute == o.clock.minute &&
               clock.second == o.clock.second && clock.nearMidnight == o.clock.nearMidnight;
    }
};

Clock ClockOf(int year, int index)
{
    Clock c;
    c.ok = GetSolarTermClock(year, index, c.clock);
    return c;
}

// Runs first, while no year's moments are known yet: four threads ask for the
// terms of the same years in different orders, and every one of them gets
// what one thread gets afterwards from the full cache.
TEST(TermMoments, ThreadsFillingTheColdYearCacheTogetherAgree)
{
    std::vector<std::pair<int, int>> terms;
    std::mt19937 random(1901);
    for (int i = 0; i < 600; ++i)
        terms.emplace_back(std::uniform_int_distribution<int>(1901, 2100)(random),
                           std::uniform_int_distribution<int>(0, 23)(random));
    std::vector<std::vector<Clock>> results(4, std::vector<Clock>(terms.size()));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t k = 0; k < terms.size(); ++k) {
                const std::size_t i = (k + t * terms.size() / 4) % terms.size();
                results[t][i] = ClockOf(terms[i].first, terms[i].second);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const Clock expected = ClockOf(terms[i].first, terms[i].second);
        ASSERT_TRUE(expected.ok);
        for (const auto& result : results)
            ASSERT_EQ(result[i], expected) << terms[i].first << ' ' << terms[i].second;
    }
}

// The day of every term of 1901-2100 as the formula with the 17 official
// corrections gave it, before the sun's moments came in; both ways of asking
// for a term still give it.
TEST(TermMoments, EveryDayOf1901To2100StaysTheOfficialOne)
{
    std::ifstream in(TARNEL_TEST_DATA "/term_days_1901_2100.txt");
    ASSERT_TRUE(in) << "term_days_1901_2100.txt";
    int years = 0;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int year = 0;
        fields >> year;
        ASSERT_EQ(year, 1901 + years++);
        for (int index = 0; index < 24; ++index) {
            int expectedDay = 0;
            ASSERT_TRUE(fields >> expectedDay) << line;
            int month = 0, day = 0, hour = 0, minute = 0;
            ASSERT_TRUE(GetSolarTermDate(year, index, month, day, hour, minute));
            const Clock c = ClockOf(year, index);
            ASSERT_TRUE(c.ok);
            SCOPED_TRACE(testing::Message() << year << " term " << index);
            ASSERT_EQ(month, index / 2 + 1);
            ASSERT_EQ(day, expectedDay);
            ASSERT_EQ(c.clock.month, month);
            ASSERT_EQ(c.clock.day, expectedDay);
            ASSERT_TRUE(c.clock.toTheSecond);
        }
    }
    EXPECT_EQ(years, 200);
}

// Where the sun's moment and the official table disagree about the day, the
// moment must lie within the two minutes of midnight that ΔT cannot settle;
// everywhere else the computed moment is the one shown.
TEST(TermMoments, ComputedDaysDisagreeWithTheOfficialOnlyNearMidnight)
{
    int near = 0;
    for (int year = 1901; year <= 2100; ++year) {
        for (int index = 0; index < 24; ++index) {
            const double computed = detail::ComputedTermMoment(year, index);
            const double settled = detail::AstronomicalTermOf(year, index).moment;
            const double fraction = computed - std::floor(computed);
            const bool nearMidnight =
                fraction < detail::kNearMidnight || 1 - fraction < detail::kNearMidnight;
            near += nearMidnight;
            EXPECT_EQ(detail::AstronomicalTermOf(year, index).nearMidnight, nearMidnight);
            if (std::floor(settled) != std::floor(computed))
                EXPECT_TRUE(nearMidnight) << year << " term " << index;
            else
                EXPECT_EQ(settled, computed) << year << " term " << index;
        }
    }
    // 2084 春分 is one of them: the official table puts it at 23:59:30.
    EXPECT_GT(near, 0);
    EXPECT_TRUE(ClockOf(2084, 5).clock.nearMidnight);
    EXPECT_FALSE(ClockOf(2084, 6).clock.nearMidnight);
}

TEST(TermMoments, TheDayFollowsTheOfficialTableWhenTheyDisagree)
{
    const double minute = 1.0 / 1440;
    const struct {
        double computed;
        long double table;
        bool listed;
        double moment;
        bool near;
        const char* note;
    } cases[] = {
        {40 + 0.5, 40.2L, false, 40.5, false, "the same day: the computed moment stands"},
        {40 + minute, 40.3L, false, 40 + minute, true, "the same day, a minute after midnight"},
        {41 + 0.5 * minute, 40.99L, true, 40.99, true, "next day: the listed official moment"},
        {41 + 0.5 * minute, 40.99L, false, 41 - 1.0 / 86400, true, "next day: 23:59:59"},
        {40 - 0.5 * minute, 40.01L, false, 40 + 1e-6, true, "day before: just after 00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        const detail::AstronomicalTerm term =
            detail::SettleOnOfficialDay(c.computed, c.table, c.listed);
        EXPECT_NEAR(term.moment, c.moment, 1e-9);
        EXPECT_EQ(term.nearMidnight, c.near);
    }
}

// The 17 terms whose official day the formula missed, against the moments
// printed in the observatories' tables (data/solar-term-days.csv). Until the
// measured ΔT ends they agree to a second or two; later the forecasts of ΔT
// differ by up to about 45 s.
TEST(TermMoments, OfficialMomentsWithinAMinute)
{
    std::ifstream in(TARNEL_ENGINE_DATA "/solar-term-days.csv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line); // header
    int rows = 0;
    while (std::getline(in, line)) {
        int year = 0, index = 0, y = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        char name[64] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "%d,%d,%63[^,],%d-%d-%d %d:%d:%d", &year, &index, name,
                              &y, &month, &day, &hour, &minute, &second),
                  9)
            << line;
        ++rows;
        const long double official =
            DayOfYear(year, month, day) + (3600 * hour + 60 * minute + second) * kSecond;
        const long double computed = GetSolarTermMoment(year, index + 1);
        EXPECT_LE(std::fabs(computed - official), 60 * kSecond) << line;
        if (year <= detail::kDeltaTLastYear) {
            EXPECT_LE(std::fabs(computed - official), 3 * kSecond) << line;
        }
    }
    EXPECT_EQ(rows, 17);
}

// Equinoxes and solstices as the U.S. Naval Observatory publishes them
// ("Earth's Seasons", universal time to the minute), and 立春 as the Hong Kong
// Observatory's and Purple Mountain Observatory's yearly lists give it in
// Beijing time: within a minute of the printed minute.
TEST(TermMoments, PublishedMomentsWithinAMinute)
{
    const struct {
        int year, index, month, day, hour, minute, utcOffset;
    } cases[] = {
        // clang-format off
        {2000,  5,  3, 20,  7, 35, 0}, {2000, 11,  6, 21,  1, 48, 0},
        {2000, 17,  9, 22, 17, 27, 0}, {2000, 23, 12, 21, 13, 37, 0},
        {2024,  5,  3, 20,  3,  6, 0}, {2024, 11,  6, 20, 20, 51, 0},
        {2024, 17,  9, 22, 12, 44, 0}, {2024, 23, 12, 21,  9, 20, 0},
        {2000,  2,  2,  4, 20, 40, 8}, {2024,  2,  2,  4, 16, 27, 8},
        {2025,  2,  2,  3, 22, 10, 8}, {2026,  2,  2,  4,  4,  2, 8},
        // clang-format on
    };
    for (const auto& c : cases) {
        const long double published = DayOfYear(c.year, c.month, c.day) +
                                      (60 * (c.hour + 8 - c.utcOffset) + c.minute) * 60 * kSecond;
        EXPECT_LE(std::fabs(GetSolarTermMoment(c.year, c.index + 1) - published), 60 * kSecond)
            << c.year << " term " << c.index;
    }
}

// The apparent longitude itself, against the worked example of Meeus,
// Astronomical Algorithms, chapter 25 (1992 October 13.0 TD, the full VSOP87:
// 199°54'21.8"); and one Newton step from a guess half an hour off lands
// within a second of the sun's motion (0.04") of the longitude asked for.
TEST(TermMoments, ApparentLongitudeAndTheStepToIt)
{
    const double arcsecond = std::numbers::pi / 180 / 3600;
    EXPECT_NEAR(detail::ApparentSunLongitude(2448908.5 - 2451545.0),
                (199 + 54.0 / 60 + 21.8 / 3600) * std::numbers::pi / 180, 1 * arcsecond);
    for (const double tt : {-36500.0, -9000.0, 0.0, 9131.25, 36524.0}) {
        const double target = detail::ApparentSunLongitude(tt);
        for (const double offset : {-0.02, 0.0, 0.02}) {
            const double found = detail::SunReachesLongitude(target, tt + offset);
            EXPECT_NEAR(found, tt, 1.0 / 86400) << tt << ' ' << offset;
            EXPECT_NEAR(
                std::remainder(detail::ApparentSunLongitude(found) - target, 2 * std::numbers::pi),
                0, 0.04 * arcsecond)
                << tt << ' ' << offset;
        }
    }
}

// The table of measured ΔT covers 1 January of 1900 through 2025, every year;
// from 1972 UTC keeps within 0.9 s of UT1, so each value there is 32.184 s
// plus the leap seconds (TAI - UTC, which ERFA knows) to within that. Between
// its years it is interpolated, and at its end the long-term expression takes
// over without a step.
TEST(DeltaT, MeasuredTableAndTheLongTermExpressionAtItsEdge)
{
    EXPECT_EQ(detail::kDeltaTFirstYear, 1900);
    EXPECT_EQ(detail::kDeltaTLastYear, 2025);
    for (int year = 1972; year <= detail::kDeltaTLastYear; ++year) {
        double taiMinusUtc = 0;
        ASSERT_EQ(eraDat(year, 1, 1, 0, &taiMinusUtc), 0) << year;
        EXPECT_NEAR(detail::DeltaT(year), 32.184 + taiMinusUtc, 0.9) << year;
    }
    for (int year = detail::kDeltaTFirstYear; year < detail::kDeltaTLastYear; ++year) {
        const double a = detail::DeltaT(year), b = detail::DeltaT(year + 1);
        EXPECT_LT(std::fabs(b - a), 2.0) << year; // a typing slip shows as a jump
        EXPECT_NEAR(detail::DeltaT(year + 0.5), (a + b) / 2, 1e-9) << year;
    }
    EXPECT_NEAR(detail::DeltaT(2000), 63.83, 1e-9);
    EXPECT_NEAR(detail::DeltaT(1901), -1.48, 1e-9);

    const double edge = detail::kDeltaTLastYear;
    EXPECT_NEAR(detail::DeltaT(edge - 1e-7), detail::DeltaT(edge), 1e-5);
    EXPECT_NEAR(detail::LongTermDeltaT(edge), detail::DeltaT(edge), 1e-9);
    EXPECT_EQ(detail::DeltaT(edge + 10), detail::LongTermDeltaT(edge + 10));
    // Morrison and Stephenson's parabola -20 + 32 u^2, met at 2150 by the join.
    const auto parabola = [](double y) {
        return -20 + 32 * ((y - 1820) / 100) * ((y - 1820) / 100);
    };
    EXPECT_NEAR(detail::LongTermDeltaT(2150), parabola(2150), 1e-9);
    const double step = parabola(edge) - detail::DeltaT(edge);
    EXPECT_NEAR(detail::LongTermDeltaT(2100), parabola(2100) - step * 50 / 125, 1e-9);
    for (double y = edge; y < 2100; y += 5)
        EXPECT_GT(detail::DeltaT(y + 5), detail::DeltaT(y)) << y;
}

} // namespace
} // namespace tarnel
