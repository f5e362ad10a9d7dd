// `next --days 400` over 1,000 anniversaries: the occurrences of 400 days in
// date order with each day's lunar date, in process and as a whole command.
#include "annotations/anniversaries.h"
#include "annotations/lunar_year.h"
#include "calendar_engine/calendar_engine.h"
#include "tests/support/run_tool.h"

#include <benchmark/benchmark.h>

#include <random>

namespace tarnel
{
namespace
{

// 1,000 anniversaries, two thirds lunar (some leap months, some 三十), with
// first years and reminders, as the file would hold them.
std::string ThousandAnniversaries()
{
    std::mt19937 random(20270903);
    std::vector<Anniversary> list;
    for (int i = 0; i < 1000; ++i) {
        Anniversary a;
        a.name = "纪念" + std::to_string(i);
        a.calendar = i % 3 == 0 ? AnniversaryCalendar::Gregorian : AnniversaryCalendar::Lunar;
        a.month = static_cast<int>(random() % 12) + 1;
        a.day = a.calendar == AnniversaryCalendar::Lunar
                    ? static_cast<int>(random() % 30) + 1
                    : static_cast<int>(random() % GregorianDaysInMonth(2000, a.month)) + 1;
        a.leap = a.calendar == AnniversaryCalendar::Lunar && i % 17 == 0;
        a.firstYear = i % 2 == 0 ? 1950 + static_cast<int>(random() % 70) : 0;
        if (a.leap || (a.month == 2 && a.day == 29) ||
            (a.calendar == AnniversaryCalendar::Lunar && a.day == 30))
            a.firstYear = 0; // a first year that had no such day would be refused
        a.kind = static_cast<AnniversaryKind>(i % 4);
        a.remindDays = {0, 7};
        list.push_back(a);
    }
    return FormatAnniversaries(list);
}

void BM_Next400DaysInProcess(benchmark::State& state)
{
    const std::string text = ThousandAnniversaries();
    std::size_t lines = 0;
    for (auto _ : state) {
        const AnniversaryParse parse = ParseAnniversaries(text);
        std::string out;
        const std::vector<AnniversaryOccurrence> found =
            OccurrencesBetween(parse.anniversaries, {2026, 12, 1}, {2028, 1, 4});
        for (const AnniversaryOccurrence& o : found) {
            int y = 0, m = 0, d = 0;
            bool leap = false;
            CivilToLunar(o.date.year, o.date.month, o.date.day, y, m, d, leap);
            out += parse.anniversaries[o.index].name + LunarDateName(m, d, leap) + '\n';
        }
        lines = found.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["occurrences"] = static_cast<double>(lines);
}
BENCHMARK(BM_Next400DaysInProcess)->Unit(benchmark::kMillisecond);

void BM_Next400DaysCommand(benchmark::State& state)
{
    const testing::TempFolder folder;
    testing::WriteFile(folder.File("anniversaries.csv"), ThousandAnniversaries());
    for (auto _ : state) {
        const testing::ToolRun run = testing::RunProgram(
            TARNEL_CAL, {"anniversaries", "next", "--from", "2026-12-01", "--days", "400"}, {},
            {{"TARNEL_DATA_DIR", folder.Folder()}});
        if (run.status != 0)
            state.SkipWithError(run.err.c_str());
        benchmark::DoNotOptimize(run.out);
    }
}
BENCHMARK(BM_Next400DaysCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace tarnel
