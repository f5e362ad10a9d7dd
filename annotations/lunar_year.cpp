#include "annotations/lunar_year.h"

#include "annotations/day_serial.h"
#include "calendar_engine/calendar_engine.h"

#include <array>
#include <atomic>
#include <climits>
#include <mutex>
#include <optional>

namespace tarnel
{
namespace
{

constexpr int kTabledYears = kLastTabledLunarYear - kFirstTabledLunarYear + 1;
constexpr int kNoDay = INT_MIN;

struct LunarDayFacts {
    int month = 0;
    int day = 0;
    bool leap = false;
};

// The engine's lunar date of a serial day; nothing where the conversion ends.
std::optional<LunarDayFacts> LunarDateOf(int serialDay)
{
    const CivilDate civil = DateOfSerialDay(serialDay);
    int lunarYear = 0;
    LunarDayFacts facts;
    if (!CivilToLunar(civil.year, civil.month, civil.day, lunarYear, facts.month, facts.day,
                      facts.leap) ||
        facts.day < 1)
        return std::nullopt;
    return facts;
}

// 初一 of the month after the one that begins on `firstDay`: a lunar month
// has 29 or 30 days, so it is one of the two days after 28 more; kNoDay past
// the end of the conversion.
int NextMonthStart(int firstDay)
{
    for (const int length : {29, 30}) {
        const std::optional<LunarDayFacts> facts = LunarDateOf(firstDay + length);
        if (facts && facts->day == 1)
            return firstDay + length;
    }
    return kNoDay;
}

// 正月初一 of the lunar year that begins in civil year `year`. New year falls
// on the second new moon after the winter solstice (the first after 大寒 in
// most years), between 21 January and 20 February: the month that holds
// 21 January is 正月, or 腊月 or 冬月 (possibly leap) before it.
int NewYearDay(int year)
{
    const int jan21 = SerialDay({year, 1, 21});
    const std::optional<LunarDayFacts> facts = LunarDateOf(jan21);
    if (!facts)
        return kNoDay;
    int firstDay = jan21 - (facts->day - 1);
    LunarDayFacts month = *facts;
    for (int step = 0; step < 3; ++step) {
        if (month.month == 1 && !month.leap)
            return firstDay;
        firstDay = NextMonthStart(firstDay);
        const std::optional<LunarDayFacts> next =
            firstDay == kNoDay ? std::nullopt : LunarDateOf(firstDay);
        if (!next)
            return kNoDay;
        month = *next;
    }
    return kNoDay;
}

std::vector<LunarMonthSpan> MakeYear(int lunarYear)
{
    std::vector<LunarMonthSpan> months;
    int firstDay = NewYearDay(lunarYear);
    while (firstDay != kNoDay && months.size() < 13) {
        const std::optional<LunarDayFacts> facts = LunarDateOf(firstDay);
        if (!facts)
            break;
        const int next = NextMonthStart(firstDay);
        // Past 2100 the conversion ends: the last month is taken as full.
        months.push_back(
            {facts->month, facts->leap, firstDay, next == kNoDay ? 30 : next - firstDay});
        if (next == kNoDay)
            break;
        const std::optional<LunarDayFacts> following = LunarDateOf(next);
        if (!following || (following->month == 1 && !following->leap))
            break;
        firstDay = next;
    }
    return months;
}

// Years are made the first time they are asked for; the acquire load on the
// fast path pairs with the release store after filling, so a reader sees a
// year whole or fills it itself under the lock.
class LunarYearTable
{
  public:
    const std::vector<LunarMonthSpan>& Of(int lunarYear)
    {
        const auto slot = static_cast<std::size_t>(lunarYear - kFirstTabledLunarYear);
        if (!ready_[slot].load(std::memory_order_acquire)) {
            const std::lock_guard<std::mutex> lock(fill_);
            if (!ready_[slot].load(std::memory_order_relaxed)) {
                years_[slot] = MakeYear(lunarYear);
                ready_[slot].store(true, std::memory_order_release);
            }
        }
        return years_[slot];
    }

  private:
    std::array<std::atomic<bool>, kTabledYears> ready_{};
    std::array<std::vector<LunarMonthSpan>, kTabledYears> years_{};
    std::mutex fill_;
};

LunarYearTable& Table()
{
    static LunarYearTable table;
    return table;
}

} // namespace

const std::vector<LunarMonthSpan>& LunarYearMonths(int lunarYear)
{
    static const std::vector<LunarMonthSpan> none;
    if (lunarYear < kFirstTabledLunarYear || lunarYear > kLastTabledLunarYear)
        return none;
    return Table().Of(lunarYear);
}

int LeapMonthOfLunarYear(int lunarYear)
{
    for (const LunarMonthSpan& span : LunarYearMonths(lunarYear))
        if (span.leap)
            return span.month;
    return 0;
}

int LunarMonthDays(int lunarYear, int month, bool leap)
{
    for (const LunarMonthSpan& span : LunarYearMonths(lunarYear))
        if (span.month == month && span.leap == leap)
            return span.days;
    return 0;
}

int SerialDay(const CivilDate& date)
{
    return static_cast<int>(EncodeDate(date.year, date.month, date.day));
}

CivilDate DateOfSerialDay(int serialDay)
{
    return DecodeDate(static_cast<double>(serialDay));
}

} // namespace tarnel
