// The day record under the month view's pattern: one SetDate for the selected
// day, then one for each day of the month, on the one record the view keeps.
#include "annotations/day_annotation.h"
#include "annotations/day_serial.h"
#include "annotations/era_table.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace tarnel
{
namespace
{

void SetMonth(DayAnnotation& record, int year, int month, int selectedDay)
{
    record.SetDate(CivilDate{year, month, selectedDay});
    benchmark::DoNotOptimize(record.LunarMonthName);
    const int days = GregorianDaysInMonth(year, month);
    for (int d = 1; d <= days; ++d) {
        record.SetDate(CivilDate{year, month, d});
        benchmark::DoNotOptimize(record.LunarDayName);
    }
}

// One fixed month shown again and again: February 2000 (lunar new year, 立春
// and the eve inside), May 2020 (a leap month starts), December 1948 (era text).
void BM_OneMonth(benchmark::State& state)
{
    const int year = static_cast<int>(state.range(0));
    const int month = static_cast<int>(state.range(1));
    DayAnnotation record;
    for (auto _ : state)
        SetMonth(record, year, month, 15);
    state.SetItemsProcessed(state.iterations() * (GregorianDaysInMonth(year, month) + 1));
}
BENCHMARK(BM_OneMonth)
    ->Args({2000, 2})
    ->Args({2020, 5})
    ->Args({1948, 12})
    ->Unit(benchmark::kMicrosecond);

// Paging month by month through 1901-2100, as a user holding the spin control.
void BM_PagingMonths(benchmark::State& state)
{
    DayAnnotation record;
    int year = 1901;
    int month = 1;
    for (auto _ : state) {
        SetMonth(record, year, month, 1);
        if (++month > 12) {
            month = 1;
            year = year == 2100 ? 1901 : year + 1;
        }
    }
    state.SetLabel("one month per iteration");
}
BENCHMARK(BM_PagingMonths)->Unit(benchmark::kMicrosecond);

// A month anywhere in the years 1-2100, as the year menu jumps there.
void BM_RandomMonths(benchmark::State& state)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anyYear(1, 2100);
    std::uniform_int_distribution<int> anyMonth(1, 12);
    DayAnnotation record;
    for (auto _ : state)
        SetMonth(record, anyYear(random), anyMonth(random), 1);
    state.SetLabel("one month per iteration");
}
BENCHMARK(BM_RandomMonths)->Unit(benchmark::kMicrosecond);

void BM_EraYearText(benchmark::State& state)
{
    int year = -2069;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EraYearText(year));
        year = year == 1948 ? -2069 : year + 1;
    }
}
BENCHMARK(BM_EraYearText);

} // namespace
} // namespace tarnel
