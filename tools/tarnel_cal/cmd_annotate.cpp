// tarnel-cal annotate: the texts of the day record for each "Y M D" line.
#include "command.h"

#include "annotations/chn_cal.h"
#include "annotations/day_serial.h"

#include <charconv>
#include <cstdio>
#include <initializer_list>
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
    if (s.size() > 1 && s.front() == '+' && s[1] >= '0' && s[1] <= '9')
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

// Lines longer than this cannot hold three 32-bit integers and blanks of any
// sensible width; they are reported and skipped without being stored whole.
constexpr std::size_t kMaxLineLength = 4096;
constexpr std::size_t kOutputFlushSize = 1 << 16;

class Annotator {
public:
    // Handles one complete line (without its newline).
    void Line(std::string_view line, bool tooLong)
    {
        ++lineNumber_;
        int y = 0;
        int m = 0;
        int d = 0;
        if (tooLong || !ParseYmd(line, y, m, d)) {
            Bad("expected three integers Y M D");
            return;
        }
        // A day serial names real days only: 2023 2 30 would silently become
        // 2 March.
        if (d < 1 || d > GregorianDaysInMonth(y, m)) {
            Bad(std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d) +
                " is not a date");
            return;
        }
        TChnCal record;
        record.SetDate(EncodeDate(y, m, d));
        out_ += std::to_string(y);
        out_ += '\t';
        out_ += std::to_string(m);
        out_ += '\t';
        out_ += std::to_string(d);
        for (const std::string* field :
             {&record.LunarYearText, &record.YearStemBranch, &record.MonthStemBranch,
              &record.DayStemBranch, &record.Animal, &record.LunarMonthName, &record.LunarDayName,
              &record.Constellation, &record.Holiday, &record.CnHoliday, &record.SolarTerm,
              &record.EraText}) {
            out_ += '\t';
            out_ += *field;
        }
        out_ += '\n';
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
    void Bad(const std::string& what)
    {
        Flush(); // keeps the error next to the output of the lines before it
        std::fflush(stdout);
        std::fprintf(stderr, "tarnel-cal annotate: line %lld: %s\n", lineNumber_, what.c_str());
        anyBad_ = true;
    }

    std::string out_;
    long long lineNumber_ = 0;
    bool anyBad_ = false;
    bool writeFailed_ = false;
};

int RunAnnotate(std::span<char* const> args)
{
    if (!args.empty()) {
        std::fprintf(stderr, "tarnel-cal annotate: takes no arguments; give Y M D lines on standard input\n");
        return 2;
    }
    Annotator annotator;
    std::string line;
    bool tooLong = false;
    bool inLine = false; // some bytes of an unfinished line were read
    int c = 0;
    while ((c = std::getchar()) != EOF) {
        if (c == '\n') {
            annotator.Line(line, tooLong);
            line.clear();
            tooLong = false;
            inLine = false;
            continue;
        }
        inLine = true;
        if (line.size() < kMaxLineLength)
            line += static_cast<char>(c);
        else
            tooLong = true;
    }
    // A last line without a newline still counts; nothing after the last newline is just the end.
    if (inLine)
        annotator.Line(line, tooLong);
    annotator.Flush();
    if (std::ferror(stdin)) {
        std::fprintf(stderr, "tarnel-cal annotate: error reading standard input\n");
        return 1;
    }
    if (std::fflush(stdout) != 0 || annotator.WriteFailed()) {
        std::fprintf(stderr, "tarnel-cal annotate: error writing standard output\n");
        return 1;
    }
    return annotator.AnyBad() ? 2 : 0;
}

const bool registered = RegisterCommand(
    {"annotate", "annotate  < lines of Y M D",
     "For each line \"Y M D\" (a proleptic Gregorian date) prints the texts of the day\n"
     "record at midnight of that date, tab-separated:\n"
     "y m d LunarYearText YearStemBranch MonthStemBranch DayStemBranch Animal\n"
     "LunarMonthName LunarDayName Constellation Holiday CnHoliday SolarTerm EraText\n"
     "(empty fields empty; all empty for years the lunar calendar does not cover).\n"
     "A line that is not three integers, or names no date (2023 2 30), is reported\n"
     "with its number on standard error and skipped; the exit status is then 2.",
     RunAnnotate});

} // namespace
} // namespace tarnel::cli
