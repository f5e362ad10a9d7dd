// Exporting every festival and solar term of 1901-2100 (about 14,000
// events): gathering the events, printing them through libical, and both.
#include "app/ical/calendar_events.h"
#include "app/ical/ical_writer.h"

#include <benchmark/benchmark.h>

namespace
{

using namespace tarnel;

constexpr std::time_t kStamp = 1798761600;

EventRequest WholeRange()
{
    // Each call builds the request anew, spanning kFirstEventYear to kLastEventYear with only the
    // festival and term kinds added.
    return {kFirstEventYear, kLastEventYear,
            EventKinds().Add(EventKind::Festival).Add(EventKind::Term)};
}

void BM_CollectFestivalsAndTerms(benchmark::State& state)
{
    size_t events = 0;
    for (auto _ : state) {
        // Gathering sits inside the loop, so every iteration pays for the whole collection; only
        // the last count is kept for the counter.
        const auto collected = CollectEvents(WholeRange());
        events = collected.size();
        benchmark::DoNotOptimize(collected.data());
    }
    state.counters["events"] = double(events);
}
BENCHMARK(BM_CollectFestivalsAndTerms)->Unit(benchmark::kMillisecond);

void BM_PrintICalendar(benchmark::State& state)
{
    // Collected once before the loop, so the timed part is the printing alone.
    const auto events = CollectEvents(WholeRange());
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = ToICalendar(events, kStamp);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["events"] = double(events.size());
    // The size of the last printed text, in millions of bytes.
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_PrintICalendar)->Unit(benchmark::kMillisecond);

void BM_ExportFestivalsAndTerms1901To2100(benchmark::State& state)
{
    for (auto _ : state) {
        // Gathering and printing together, as one export does.
        const std::string text = ToICalendar(CollectEvents(WholeRange()), kStamp);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ExportFestivalsAndTerms1901To2100)->Unit(benchmark::kMillisecond);

} // namespace
