// Speed of the calendar engine: civil to lunar conversion in date order and
// in random order, solar-term dates, and the cycles a month view asks for.
//
// Run: build-*/bench/engine/engine_bench  (each figure is time per date, or
// per year for the solar terms).
#include "calendar_engine/calendar_engine.h"
#include "calendar_engine/solar_terms_p.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace
{

struct CivilDate {
    int year, month, day;
};

std::vector<CivilDate> DaysOf(int firstYear, int lastYear)
{
    std::vector<CivilDate> days;
    for (int y = firstYear; y <= lastYear; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= tarnel::DaysInMonth(y, m); ++d)
                days.push_back({y, m, d});
    return days;
}

const std::vector<CivilDate>& WholeRange()
{
    static const std::vector<CivilDate> days = DaysOf(-849, 2100);
    return days;
}

const std::vector<CivilDate>& ModernRange()
{
    static const std::vector<CivilDate> days = DaysOf(1901, 2100);
    return days;
}

const std::vector<CivilDate>& Shuffled()
{
    static const std::vector<CivilDate> days = [] {
        std::vector<CivilDate> all = WholeRange();
        std::shuffle(all.begin(), all.end(), std::mt19937_64(20261212));
        return all;
    }();
    return days;
}

void Convert(benchmark::State& state, const std::vector<CivilDate>& days)
{
    std::size_t i = 0;
    for (auto _ : state) {
        const CivilDate& c = days[i];
        int ly = 0, lm = 0, ld = 0;
        bool leap = false;
        benchmark::DoNotOptimize(tarnel::CivilToLunar(c.year, c.month, c.day, ly, lm, ld, leap));
        benchmark::DoNotOptimize(ly + lm + ld + leap);
        if (++i == days.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// First, in a fresh process: random dates while the engine still works out
// each year's new moons on first use (2950 years, one fill each).
void BM_CivilToLunar_RandomFromColdStart(benchmark::State& state)
{
    const std::vector<CivilDate>& days = Shuffled();
    Convert(state, days);
}
BENCHMARK(BM_CivilToLunar_RandomFromColdStart)->Iterations(200000);

void BM_CivilToLunar_SequentialMinus849To2100(benchmark::State& state)
{
    Convert(state, WholeRange());
}
BENCHMARK(BM_CivilToLunar_SequentialMinus849To2100)->Iterations(WholeRange().size());

void BM_CivilToLunar_Sequential1901To2100(benchmark::State& state)
{
    Convert(state, ModernRange());
}
BENCHMARK(BM_CivilToLunar_Sequential1901To2100);

void BM_CivilToLunar_Random(benchmark::State& state)
{
    Convert(state, Shuffled());
}
BENCHMARK(BM_CivilToLunar_Random);

void BM_GetSolarTermDate_AllTermsOfAYear(benchmark::State& state)
{
    int year = 1901;
    for (auto _ : state) {
        for (int index = 0; index < 24; ++index) {
            int month = 0, day = 0, hour = 0, minute = 0;
            benchmark::DoNotOptimize(
                tarnel::GetSolarTermDate(year, index, month, day, hour, minute));
            benchmark::DoNotOptimize(month + day + hour + minute);
        }
        if (++year > 2100)
            year = 1901;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetSolarTermDate_AllTermsOfAYear);

// The sun's 24 moments of a year of 1901-2100 computed afresh, as the first
// request for any term of that year does before the engine keeps them (the
// year's own cache is bypassed here, so every iteration pays the full cost).
void BM_SolarTermMoments_ComputeAYear(benchmark::State& state)
{
    int year = 1901;
    for (auto _ : state) {
        for (int index = 0; index < 24; ++index)
            benchmark::DoNotOptimize(tarnel::detail::ComputedTermMoment(year, index));
        if (++year > 2100)
            year = 1901;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolarTermMoments_ComputeAYear)->Unit(benchmark::kMillisecond);

// All 4,800 moments of 1901-2100 computed afresh, the work of `tarnel-cal
// terms` for every one of those years.
void BM_SolarTermMoments_Compute1901To2100(benchmark::State& state)
{
    for (auto _ : state)
        for (int year = 1901; year <= 2100; ++year)
            for (int index = 0; index < 24; ++index)
                benchmark::DoNotOptimize(tarnel::detail::ComputedTermMoment(year, index));
}
BENCHMARK(BM_SolarTermMoments_Compute1901To2100)->Unit(benchmark::kMillisecond)->Iterations(3);

// A year's 24 terms to the second once the engine keeps them.
void BM_GetSolarTermClock_AllTermsOfAKnownYear(benchmark::State& state)
{
    int year = 1901;
    for (int y = 1901; y <= 2100; ++y) {
        tarnel::SolarTermClock clock;
        (void)tarnel::GetSolarTermClock(y, 0, clock);
    }
    for (auto _ : state) {
        for (int index = 0; index < 24; ++index) {
            tarnel::SolarTermClock clock;
            benchmark::DoNotOptimize(tarnel::GetSolarTermClock(year, index, clock));
            benchmark::DoNotOptimize(clock.hour + clock.minute + clock.second);
        }
        if (++year > 2100)
            year = 1901;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetSolarTermClock_AllTermsOfAKnownYear);

// What a month view asks for each shown day besides the lunar date.
void BM_YearMonthDayCycles_Sequential1901To2100(benchmark::State& state)
{
    const std::vector<CivilDate>& days = ModernRange();
    std::size_t i = 0;
    for (auto _ : state) {
        const CivilDate& c = days[i];
        benchmark::DoNotOptimize(tarnel::GetYearCycle(c.year, c.month, c.day));
        benchmark::DoNotOptimize(tarnel::GetMonthCycle(c.year, c.month, c.day));
        benchmark::DoNotOptimize(tarnel::GetDayCycle(c.year, c.month, c.day));
        if (++i == days.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_YearMonthDayCycles_Sequential1901To2100);

} // namespace
