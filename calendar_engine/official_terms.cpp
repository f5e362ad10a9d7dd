// The official solar-term days of 1901-2100 where the term formula misses.
//
// The formula of solar_terms.cpp follows the sun to within about 6.5 minutes
// on average and 24 minutes at worst. That is close enough for every term
// whose moment lies more than half an hour from midnight, but a term that
// falls minutes before or after midnight lands on the wrong day: 17 of the
// 4,800 terms of 1901-2100. For those the engine takes the moment printed in
// the observatories' official tables (Beijing time, UTC+8, to the second),
// confirmed by two independent ephemerides; every other term keeps the
// formula. The rows live in data/solar-term-days.csv and are embedded at build
// time; they are parsed and checked here at compile time.
#include "calendar_engine/solar_terms_p.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace tarnel::detail
{
namespace
{

// year,term,name,moment_utc8 with term 0 = 小寒 .. 23 = 冬至 and the moment
// written YYYY-MM-DD HH:MM:SS; the first line is the header.
constexpr std::string_view kSolarTermDays =
#include "solar_term_days.inc"
    ;

constexpr std::string_view NextLine(std::string_view& text)
{
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

constexpr std::size_t CountRows(std::string_view text)
{
    NextLine(text); // header
    std::size_t rows = 0;
    while (!text.empty())
        if (!NextLine(text).empty())
            ++rows;
    return rows;
}

// Reads the unsigned decimal number at the front of text and the one
// separator character after it; -1 when there is no digit.
constexpr int TakeNumber(std::string_view& text)
{
    int value = -1;
    while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
        value = (value < 0 ? 0 : value * 10) + (text.front() - '0');
        text.remove_prefix(1);
        if (value > 99999)
            return -1;
    }
    if (!text.empty())
        text.remove_prefix(1);
    return value;
}

constexpr std::size_t kRowCount = CountRows(kSolarTermDays);

constexpr std::array<OfficialTerm, kRowCount> ParseRows()
{
    std::array<OfficialTerm, kRowCount> rows{};
    std::string_view text = kSolarTermDays;
    NextLine(text); // header
    std::size_t i = 0;
    while (!text.empty() && i < kRowCount) {
        std::string_view line = NextLine(text);
        if (line.empty())
            continue;
        OfficialTerm& row = rows[i++];
        row.year = TakeNumber(line);
        row.index = TakeNumber(line);
        line.remove_prefix(line.find(',') == std::string_view::npos ? line.size()
                                                                    : line.find(',') + 1); // name
        const int dateYear = TakeNumber(line);
        row.month = TakeNumber(line);
        row.day = TakeNumber(line);
        row.hour = TakeNumber(line);
        row.minute = TakeNumber(line);
        row.second = TakeNumber(line);
        if (dateYear != row.year || !line.empty())
            row.year = -1; // rejected below
    }
    return rows;
}

constexpr std::array<OfficialTerm, kRowCount> kOfficialTerms = ParseRows();

// The rows are Gregorian dates of 1901-2100.
constexpr int GregorianMonthLength(int year, int month)
{
    constexpr std::array<int, 12> kLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kLengths[static_cast<std::size_t>(month - 1)];
}

// Every row a term of 1901-2100 in its own month (two terms a month, 小寒 and
// 大寒 in January) at a valid time, and the rows in order without repeats.
constexpr bool RowsAreSound()
{
    std::int64_t previous = -1;
    for (const OfficialTerm& row : kOfficialTerms) {
        if (row.year < 1901 || row.year > 2100 || row.index < 0 || row.index > 23)
            return false;
        if (row.month != row.index / 2 + 1 || row.day < 1 ||
            row.day > GregorianMonthLength(row.year, row.month))
            return false;
        if (row.hour < 0 || row.hour > 23 || row.minute < 0 || row.minute > 59 || row.second < 0 ||
            row.second > 59)
            return false;
        const std::int64_t running = RunningTermIndex(row.year, row.index);
        if (running <= previous)
            return false;
        previous = running;
    }
    return true;
}

static_assert(kRowCount == 17, "data/solar-term-days.csv lists the 17 terms of 1901-2100 "
                               "that the formula puts on the wrong day");
static_assert(RowsAreSound(), "data/solar-term-days.csv holds a malformed or misplaced row");

} // namespace

const OfficialTerm* FindOfficialTerm(std::int64_t runningIndex)
{
    if (runningIndex < RunningTermIndex(kOfficialTerms.front().year, 0) ||
        runningIndex > RunningTermIndex(kOfficialTerms.back().year, 23))
        return nullptr;
    for (const OfficialTerm& row : kOfficialTerms)
        if (RunningTermIndex(row.year, row.index) == runningIndex)
            return &row;
    return nullptr;
}

} // namespace tarnel::detail
