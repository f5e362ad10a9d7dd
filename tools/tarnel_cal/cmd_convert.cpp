// tarnel-cal convert: the engine's facts for each "Y M D" line of standard input.
#include "command.h"

#include "calendar_engine/calendar_engine.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace tarnel::cli {
namespace {

// Lines longer than this cannot hold three 32-bit integers and blanks of any
// sensible width; they are reported and skipped without being stored.
constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kOutputFlushSize = 1 << 16;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

void SkipBlanks(std::string_view& s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
}

// One signed decimal integer (optional + or -) that fits an int, followed by a blank or the end.
bool TakeInt(std::string_view& s, int& value)
{
    SkipBlanks(s);
    if (s.size() > 1 && s.front() == '+' && s[1] >= '0' && s[1] <= '9')
        s.remove_prefix(1);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || (end != s.data() + s.size() && !IsBlank(*end)))
        return false;
    s.remove_prefix(static_cast<std::size_t>(end - s.data()));
    return true;
}

bool ParseDate(std::string_view line, int& y, int& m, int& d)
{
    if (!TakeInt(line, y) || !TakeInt(line, m) || !TakeInt(line, d))
        return false;
    SkipBlanks(line);
    return line.empty();
}

void AppendInt(std::string& out, long long value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// y m d ok lunar_year lunar_month lunar_day leap day_cycle year_cycle month_cycle animal constellation
void AppendFacts(std::string& out, int y, int m, int d)
{
    int lunarYear = 0, lunarMonth = 0, lunarDay = 0;
    bool leap = false;
    const bool ok = CivilToLunar(y, m, d, lunarYear, lunarMonth, lunarDay, leap);
    AppendInt(out, y);
    out += '\t';
    AppendInt(out, m);
    out += '\t';
    AppendInt(out, d);
    out += ok ? "\t1\t" : "\t0\t";
    if (ok) {
        AppendInt(out, lunarYear);
        out += '\t';
        AppendInt(out, lunarMonth);
        out += '\t';
        AppendInt(out, lunarDay);
        out += leap ? "\t1\t" : "\t0\t";
    } else {
        out += "\t\t\t\t";
    }
    AppendInt(out, GetDayCycle(y, m, d));
    out += '\t';
    AppendInt(out, GetYearCycle(y, m, d));
    out += '\t';
    AppendInt(out, GetMonthCycle(y, m, d));
    out += '\t';
    if (ok)
        AppendInt(out, GetAnimal(lunarYear));
    out += '\t';
    AppendInt(out, GetConstellation(m, d));
    out += '\n';
}

class Converter {
public:
    // Handles one complete line (without its newline).
    void Line(std::string_view line, bool tooLong)
    {
        ++lineNumber_;
        int y = 0, m = 0, d = 0;
        if (tooLong || !ParseDate(line, y, m, d)) {
            Flush();
            std::fprintf(stderr, "tarnel-cal convert: line %lld: expected three integers Y M D\n",
                         lineNumber_);
            anyBad_ = true;
            return;
        }
        AppendFacts(out_, y, m, d);
        if (out_.size() >= kOutputFlushSize)
            Flush();
    }

    void Flush()
    {
        if (!out_.empty() && std::fwrite(out_.data(), 1, out_.size(), stdout) != out_.size())
            writeFailed_ = true;
        out_.clear();
    }

    bool AnyBad() const { return anyBad_; }
    bool WriteFailed() const { return writeFailed_; }

private:
    std::string out_;
    long long lineNumber_ = 0;
    bool anyBad_ = false;
    bool writeFailed_ = false;
};

int RunConvert(std::span<char* const> args)
{
    if (!args.empty()) {
        std::fprintf(stderr, "tarnel-cal convert: takes no arguments; give Y M D lines on standard input\n");
        return 2;
    }
    Converter converter;
    std::string pending; // the start of a line split across reads
    bool pendingTooLong = false;
    static char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        std::string_view chunk(buffer, got);
        for (auto newline = chunk.find('\n'); newline != std::string_view::npos;
             newline = chunk.find('\n')) {
            const std::string_view head = chunk.substr(0, newline);
            if (pending.empty() && !pendingTooLong) {
                converter.Line(head, head.size() > kMaxLineLength);
            } else {
                pendingTooLong = pendingTooLong || pending.size() + head.size() > kMaxLineLength;
                if (!pendingTooLong)
                    pending += head;
                converter.Line(pending, pendingTooLong);
                pending.clear();
                pendingTooLong = false;
            }
            chunk.remove_prefix(newline + 1);
        }
        pendingTooLong = pendingTooLong || pending.size() + chunk.size() > kMaxLineLength;
        if (pendingTooLong)
            pending.clear();
        else
            pending += chunk;
    }
    // A last line without a newline still counts; an empty remainder is just the end.
    if (!pending.empty() || pendingTooLong)
        converter.Line(pending, pendingTooLong);
    converter.Flush();
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "tarnel-cal convert: error reading standard input\n");
        return 1;
    }
    if (std::fflush(stdout) != 0 || converter.WriteFailed()) {
        std::fprintf(stderr, "tarnel-cal convert: error writing standard output\n");
        return 1;
    }
    return converter.AnyBad() ? 2 : 0;
}

const bool registered = RegisterCommand({
    "convert",
    "convert  < lines of \"Y M D\"",
    "Reads civil dates, one \"Y M D\" per line (signed integers separated by blanks;\n"
    "a Julian date up to 1582-10-04, Gregorian from 1582-10-15), and prints one\n"
    "tab-separated line per date:\n"
    "  y m d ok lunar_year lunar_month lunar_day leap day_cycle year_cycle\n"
    "  month_cycle animal constellation\n"
    "ok and leap are 1 or 0. Cycles are stem-branch indices 0-59 (0 = 甲子); the year\n"
    "cycle turns at 立春, the month cycle at each 节 (-1 for a month outside 1-12).\n"
    "animal 0-11 (0 = 鼠) is that of the lunar year; constellation 0-11 (0 = 白羊).\n"
    "Lunar dates exist for the years -849..2100: outside them, or for a month\n"
    "outside 1-12, ok is 0 and the lunar fields and animal are empty. The dropped\n"
    "days 1582-10-05..14 have lunar day -1. A line that is not three integers is\n"
    "reported on standard error with its line number and skipped; the exit status\n"
    "is then 2.",
    RunConvert,
});

} // namespace
} // namespace tarnel::cli
