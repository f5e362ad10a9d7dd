// tarnel-cal era FROM TO: the era-year text of every year in a range.
#include "command.h"

#include "annotations/era_table.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace tarnel::cli
{
namespace
{

// A '+' is removed only before a digit, so "+1948" parses while "+-3" and "+" fail. Trailing
// characters or overflow make the parse fail.
bool ParseYear(std::string_view text, int& year)
{
    if (text.size() > 1 && text.front() == '+' && text[1] >= '0' && text[1] <= '9')
        text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), year);
    return error == std::errc() && end == text.data() + text.size();
}

int RunEra(std::span<char* const> args)
{
    int from = 0;
    int to = 0;
    // Exactly two arguments are required. FROM greater than TO is accepted and prints nothing,
    // with status 0.
    if (args.size() != 2 || !ParseYear(args[0], from) || !ParseYear(args[1], to)) {
        std::fprintf(stderr, "Usage: tarnel-cal era FROM TO   (two integer years, 1 BC = 0)\n");
        return 2;
    }
    std::string out;
    // A 64-bit counter, so that TO = INT_MAX ends the loop.
    for (long long year = from; year <= to; ++year) {
        out += std::to_string(year);
        out += '\t';
        // year never leaves from..to, both ints, so the narrowing cast keeps its value.
        out += EraYearText(static_cast<int>(year));
        out += '\n';
        // Output is flushed in pieces of about 64 KiB, so memory stays bounded even for a range of
        // billions of years.
        if (out.size() >= 1 << 16) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    // Writes what is left after the last full piece. The flush result decides between status 0 and
    // 1.
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tarnel-cal era: cannot write the output\n");
        return 1;
    }
    return 0;
}

const bool registered =
    RegisterCommand({"era", "era FROM TO",
                     "Prints \"year<TAB>era-year text\" for every year from FROM to TO, e.g.\n"
                     "1948 -> [近、现代]中华民国  民国37年. Years are astronomical (1 BC = 0,\n"
                     "2 BC = -1); the table covers -2069 to 1948, other years get an empty text.",
                     RunEra});

} // namespace
} // namespace tarnel::cli
