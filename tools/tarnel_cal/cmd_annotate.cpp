// tarnel-cal annotate: the texts of the day record for each "Y M D" line.
#include "command.h"

#include "annotations/chn_cal.h"
#include "annotations/day_serial.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace tarnel::cli {
namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// One signed decimal integer from the front of `s` (after blanks); false when
// there is none or it does not fit an int.
bool TakeInt(std::string_view& s, int& value)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    if (!s.empty() && s.front() == '+' && s.size() > 1 && s[1] != '-')
        s.remove_prefix(1);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || (end != s.data() + s.size() && !IsBlank(*end)))
        return false;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return true;
}

bool ParseYmd(std::string_view line, int& y, int& m, int& d)
{
    if (!TakeInt(line, y) || !TakeInt(line, m) || !TakeInt(line, d))
        return false;
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    return line.empty();
}

void Append(std::string& out, const std::string& field)
{
    out += '\t';
    out += field;
}

int RunAnnotate(std::span<char* const> args)
{
    if (!args.empty()) {
        std::fprintf(stderr, "tarnel-cal annotate: takes no arguments; give Y M D lines on standard input\n");
        return 2;
    }
    std::string out;
    std::string line;
    long long lineNumber = 0;
    bool anyBad = false;
    int c = 0;
    bool more = true;
    while (more) {
        line.clear();
        while ((c = std::getchar()) != EOF && c != '\n')
            line += static_cast<char>(c);
        more = c != EOF;
        if (!more && line.empty())
            break;
        ++lineNumber;
        int y = 0;
        int m = 0;
        int d = 0;
        if (!ParseYmd(line, y, m, d)) {
            std::fprintf(stderr, "tarnel-cal annotate: line %lld: expected three integers Y M D\n",
                         lineNumber);
            anyBad = true;
            continue;
        }
        if (d < 1 || d > GregorianDaysInMonth(y, m)) {
            std::fprintf(stderr, "tarnel-cal annotate: line %lld: %d-%d-%d is not a date\n",
                         lineNumber, y, m, d);
            anyBad = true;
            continue;
        }
        TChnCal record;
        record.SetDate(EncodeDate(y, m, d));
        out += std::to_string(y);
        out += '\t';
        out += std::to_string(m);
        out += '\t';
        out += std::to_string(d);
        Append(out, record.LunarYearText);
        Append(out, record.YearStemBranch);
        Append(out, record.MonthStemBranch);
        Append(out, record.DayStemBranch);
        Append(out, record.Animal);
        Append(out, record.LunarMonthName);
        Append(out, record.LunarDayName);
        Append(out, record.Constellation);
        Append(out, record.Holiday);
        Append(out, record.CnHoliday);
        Append(out, record.SolarTerm);
        Append(out, record.EraText);
        out += '\n';
        if (out.size() >= 1 << 16) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tarnel-cal annotate: cannot write the output\n");
        return 1;
    }
    return anyBad ? 2 : 0;
}

const bool registered = RegisterCommand(
    {"annotate", "annotate  < lines of Y M D",
     "For each line \"Y M D\" (a proleptic Gregorian date) prints the texts of the day\n"
     "record at midnight of that date, tab-separated:\n"
     "y m d LunarYearText YearStemBranch MonthStemBranch DayStemBranch Animal\n"
     "LunarMonthName LunarDayName Constellation Holiday CnHoliday SolarTerm EraText\n"
     "(empty fields empty; all empty for years the lunar calendar does not cover).\n"
     "A bad line is reported with its number on standard error and skipped; the exit\n"
     "status is then 2.",
     RunAnnotate});

} // namespace
} // namespace tarnel::cli
