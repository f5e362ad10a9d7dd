// The day almanac: a whole day's almanac (every field and the thirteen
// hours), day after day as the window follows the selection, at random days
// as the year menu jumps, and the engine's own share of that work.
#include "annotations/almanac.h"
#include "calendar_engine/calendar_engine.h"

#include <benchmark/benchmark.h>

#include <random>

namespace tarnel
{
namespace
{

struct Day {
    int year = 1901;
    int month = 1;
    int day = 1;
    void Next()
    {
        if (++day > DaysInMonth(year, month)) {
            day = 1;
            if (++month > 12) {
                month = 1;
                year = year == 2100 ? 1901 : year + 1;
            }
        }
    }
};

// Every day of 1901-2100 in order.
void BM_DayAlmanacInOrder(benchmark::State& state)
{
    Day d;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetDayAlmanac(d.year, d.month, d.day));
        d.Next();
    }
}
BENCHMARK(BM_DayAlmanacInOrder);

// A day anywhere in 1901-2100: the per-year marks of 三伏 and 数九 are new.
void BM_DayAlmanacRandom(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anyYear(1901, 2100);
    std::uniform_int_distribution<int> anyMonth(1, 12);
    std::uniform_int_distribution<int> anyDay(1, 28);
    for (auto _ : state)
        benchmark::DoNotOptimize(GetDayAlmanac(anyYear(random), anyMonth(random), anyDay(random)));
}
BENCHMARK(BM_DayAlmanacRandom);

// The engine's part of a day's almanac alone: the day cycle, the day count and
// the solar month at the day's end.
void BM_EngineShareInOrder(benchmark::State& state)
{
    Day d;
    for (auto _ : state) {
        int solarYear = 0, solarMonth = 0;
        GetSolarMonth(d.year, d.month, d.day, 24, solarYear, solarMonth);
        benchmark::DoNotOptimize(solarMonth);
        benchmark::DoNotOptimize(GetDayCycle(d.year, d.month, d.day));
        benchmark::DoNotOptimize(GetDayNumber(d.year, d.month, d.day));
        d.Next();
    }
}
BENCHMARK(BM_EngineShareInOrder);

// The same at random days: a new year's solar terms each time.
void BM_EngineShareRandom(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anyYear(1901, 2100);
    std::uniform_int_distribution<int> anyMonth(1, 12);
    std::uniform_int_distribution<int> anyDay(1, 28);
    for (auto _ : state) {
        const int y = anyYear(random), m = anyMonth(random), d = anyDay(random);
        int solarYear = 0, solarMonth = 0;
        GetSolarMonth(y, m, d, 24, solarYear, solarMonth);
        benchmark::DoNotOptimize(solarMonth);
        benchmark::DoNotOptimize(GetDayCycle(y, m, d));
        benchmark::DoNotOptimize(GetDayNumber(y, m, d));
    }
}
BENCHMARK(BM_EngineShareRandom);

} // namespace
} // namespace tarnel
