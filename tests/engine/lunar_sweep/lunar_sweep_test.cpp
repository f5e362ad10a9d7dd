// The engine's conversion, which remembers each year's new moons, compared
// on every day of -849..2100 with a literal transcription of the rules that
// remembers nothing: all fifteen new moons evaluated afresh for every date.
#include "calendar_engine/calendar_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace tarnel {
namespace {
namespace reference {

// Each quantity is a double when formed; the sums are extended precision.
double D(long double x) { return static_cast<double>(x); }

int LunarDay(int year, int month, int day)
{
    const long double pi = 3.141592653589793238462643383279502884L;
    const double rho = 57.29577951308232;
    const double T = D((year - 1899.5L) / 100);
    const long double k = std::floor((year - 1900) * static_cast<long double>(12.3685));
    const long double TT = static_cast<long double>(T) * T;
    const long double TTT = TT * T;
    const double R = D(2 * pi * FracPart(k * 0.0) + 0.75933 - 0.0002172 * TT - 1.55e-7 * TTT);
    const double M = D(2 * pi * FracPart(k * 0.08084821133) + 359.2242 / rho - 3.33e-5 / rho * TT -
                       3.47e-6 / rho * TTT);
    const double Mp = D(2 * pi * FracPart(k * 0.07171366128) + 306.0253 / rho -
                        -0.0107306 / rho * TT - -1.236e-5 / rho * TTT);
    const double F = D(2 * pi * FracPart(k * 0.08519585128) + 21.2964 / rho - 0.0016528 / rho * TT -
                       2.39e-6 / rho * TTT);
    const double Dv = D(R + 0.53058868 * k - 0.000837 * static_cast<long double>(T) + 8.0L / 24 + 0.5);
    const double S = D(0.1734 - 0.000393 * static_cast<long double>(T));
    const double B = static_cast<double>(29 * static_cast<long long>(k) + 693595);
    const long long E = GetAbsoluteDay(year, month, day);
    int result = -1;
    for (int d = -1; d <= 13; ++d) {
        const double A1 = D(M + 0.507984293 * d);
        const double A2 = D(Mp + 6.73377553 * d);
        const double A3 = D(F + 6.818486628 * d);
        const long double a1 = A1, a2 = A2, a3 = A3;
        long double sum = S * std::sin(a1);
        sum += 1.53058868 * d + static_cast<long double>(Dv);
        sum -= 0.4068 * std::sin(a2);
        sum += 0.0021 * std::sin(2 * a1);
        sum += 0.0161 * std::sin(2 * a2);
        sum += 0.0104 * std::sin(2 * a3);
        sum -= 0.0074 * std::sin(a1 - a2);
        sum -= 0.0051 * std::sin(a1 + a2);
        const double t = D(sum);
        const double W = D(28 * d + static_cast<long double>(B) + t);
        const long long since = E - static_cast<long long>(std::floor(W));
        if (since >= 0 && since <= 29)
            result = static_cast<int>(since) + 1;
    }
    const auto in = [&](int y, int m1, int d1, int m2, int d2) {
        return year == y && ((month == m1 && day >= d1) || (month == m2 && day <= d2));
    };
    if (in(1914, 11, 17, 12, 16) || in(1916, 2, 3, 3, 3) || in(1920, 11, 10, 12, 9) ||
        in(1924, 3, 5, 4, 3)) {
        result += 1;
        if (result > 30)
            result -= 30;
    }
    if (in(2018, 11, 7, 12, 6) || in(2057, 9, 28, 10, 27)) {
        result -= 1;
        if (result < 1)
            result += 30;
    }
    return result;
}

// Years from -849 up to the given one that have a leap month, plus one in 1200..1499.
int LeapMonthTotal(int year)
{
    static const std::vector<int> counts = [] {
        std::vector<int> running;
        int total = 0;
        for (int z = -849; z <= 2100; ++z) {
            total += GetLeapMonth(z) > 0 ? 1 : 0;
            running.push_back(total);
        }
        return running;
    }();
    if (year == 0)
        year = -1;
    return counts[static_cast<std::size_t>(year + 849)] + (year >= 1200 && year <= 1499 ? 1 : 0);
}

int LunarMonth(int year, int month, int day, int L)
{
    if (L == -1)
        L = 99;
    const long long E = GetAbsoluteDay(year, month, day);
    long long n = static_cast<long long>(std::rint((E - (-310443) - L) / static_cast<long double>(29.530588)));
    n -= LeapMonthTotal(year);
    if (year <= 240) n += 1;
    if (year <= 237) n -= 1;
    if (year < 24) n += 1;
    if (year < 9) n -= 1;
    if (year <= -255) n += 1;
    if (year <= -256) n += 2;
    if (year <= -722) n += 1;
    int m = static_cast<int>((n - 3) % 12) + 1;
    const int o = GetLeapMonth(year - 1);
    if (o == m && month == 1 && day < L)
        return -m;
    const int w = GetLeapMonth(year);
    if (w == m) {
        if ((month == 1 || month == 2) && w != 12)
            return m + 1;
        return -m;
    }
    if (w > m || (month < m && w > 0))
        m += 1;
    return ((m - 1) % 12) + 1;
}

bool CivilToLunar(int year, int month, int day, int& ly, int& lm, int& ld, bool& leap)
{
    if (year < -849 || year > 2100)
        return false;
    ld = LunarDay(year, month, day);
    const int s = LunarMonth(year, month, day, ld);
    leap = s < 0;
    lm = std::abs(s);
    ly = (lm > 6 && month < 6) ? year - 1 : year;
    return true;
}

} // namespace reference

// Runs first, while the engine has not yet worked out any year's new moons:
// four threads race to fill the same years in different orders.
TEST(LunarSweep, ThreadsFillingTheYearCacheTogetherGetTheRulesAnswers)
{
    struct Date {
        int y, m, d;
    };
    std::vector<Date> dates;
    std::mt19937 random(2057);
    for (int i = 0; i < 4000; ++i) {
        const int y = std::uniform_int_distribution<int>(-849, 2100)(random);
        const int m = std::uniform_int_distribution<int>(1, 12)(random);
        const int d = std::uniform_int_distribution<int>(1, DaysInMonth(y, m))(random);
        dates.push_back({y, m, d});
    }
    struct Lunar {
        int y = 0, m = 0, d = 0;
        bool leap = false;
    };
    std::vector<std::vector<Lunar>> results(4, std::vector<Lunar>(dates.size()));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t k = 0; k < dates.size(); ++k) {
                // Thread t walks the list from its own starting point.
                const std::size_t i = (k + t * dates.size() / 4) % dates.size();
                Lunar& r = results[t][i];
                (void)CivilToLunar(dates[i].y, dates[i].m, dates[i].d, r.y, r.m, r.d, r.leap);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (std::size_t i = 0; i < dates.size(); ++i) {
        Lunar expected;
        ASSERT_TRUE(reference::CivilToLunar(dates[i].y, dates[i].m, dates[i].d, expected.y, expected.m,
                                            expected.d, expected.leap));
        for (const auto& result : results) {
            const Lunar& r = result[i];
            ASSERT_TRUE(r.y == expected.y && r.m == expected.m && r.d == expected.d &&
                        r.leap == expected.leap)
                << dates[i].y << '-' << dates[i].m << '-' << dates[i].d;
        }
    }
}

TEST(LunarSweep, EveryDayAgreesWithTheUncachedRulesAndProgressesDayByDay)
{
    // Years run backwards so that the engine's year cache fills in the
    // opposite order to the one a forward scan would use.
    long days = 0;
    int mismatches = 0;
    for (int y = 2100; y >= -849; --y) {
        for (int m = 12; m >= 1; --m) {
            for (int d = DaysInMonth(y, m); d >= 1; --d) {
                int ly = 0, lm = 0, ld = 0, ry = 0, rm = 0, rd = 0;
                bool leap = false, rleap = false;
                ASSERT_TRUE(CivilToLunar(y, m, d, ly, lm, ld, leap));
                ASSERT_TRUE(reference::CivilToLunar(y, m, d, ry, rm, rd, rleap));
                if (ly != ry || lm != rm || ld != rd || leap != rleap) {
                    ADD_FAILURE() << y << '-' << m << '-' << d << ": engine " << ly << '/' << lm << '/'
                                  << ld << (leap ? " leap" : "") << ", rules " << ry << '/' << rm
                                  << '/' << rd << (rleap ? " leap" : "");
                    if (++mismatches > 20)
                        return;
                }
                ++days;
            }
        }
    }
    EXPECT_GT(days, 2950L * 365);
}

TEST(LunarSweep, From1901To2100MonthsFollowOneAnotherWithoutGaps)
{
    // Day after day the lunar day steps by one, or starts again at 1 after a
    // 29th or 30th; a new month is the next number, or the leap month of the
    // same number; the lunar year turns at 1-1.
    int py = 0, pm = 0, pd = 0;
    bool pleap = false;
    ASSERT_TRUE(CivilToLunar(1900, 12, 31, py, pm, pd, pleap));
    for (int y = 1901; y <= 2100; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= DaysInMonth(y, m); ++d) {
                SCOPED_TRACE(std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d));
                int ly = 0, lm = 0, ld = 0;
                bool leap = false;
                ASSERT_TRUE(CivilToLunar(y, m, d, ly, lm, ld, leap));
                if (ld == pd + 1) {
                    ASSERT_EQ(lm, pm);
                    ASSERT_EQ(leap, pleap);
                    ASSERT_EQ(ly, py);
                } else {
                    ASSERT_EQ(ld, 1);
                    ASSERT_TRUE(pd == 29 || pd == 30) << pd;
                    if (leap) {
                        ASSERT_FALSE(pleap);
                        ASSERT_EQ(lm, pm);
                        ASSERT_EQ(GetLeapMonth(ly), lm);
                    } else {
                        ASSERT_EQ(lm, pm % 12 + 1);
                    }
                    ASSERT_EQ(ly, lm == 1 && !leap ? py + 1 : py);
                }
                py = ly;
                pm = lm;
                pd = ld;
                pleap = leap;
            }
        }
    }
}

} // namespace
} // namespace tarnel
