// tarnel-cal: the calendar from the terminal, for people who script calendars.
#include "command.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace tarnel::cli
{
namespace
{
// A function-local static is built on first use, so it exists before any registration from another
// file's static initialiser runs.
std::vector<Command>& Registry()
{
    static std::vector<Command> commands;
    return commands;
}

void PrintHelp(std::FILE* out)
{
    // Sorts a copy, leaving registration order untouched; the empty name sorts first, so the
    // no-argument entry heads the help.
    std::vector<Command> commands = Registry();
    std::sort(commands.begin(), commands.end(),
              [](const Command& a, const Command& b) { return a.name < b.name; });
    std::fprintf(out, "Usage: tarnel-cal [COMMAND] [ARGUMENTS]\n"
                      "Chinese calendar facts from the terminal. Texts are UTF-8.\n\n");
    for (const Command& c : commands) {
        if (c.name.empty())
            std::fprintf(out, "  tarnel-cal\n");
        else
            std::fprintf(out, "  tarnel-cal %.*s\n", int(c.synopsis.size()), c.synopsis.data());
        std::string_view help = c.help;
        // Each help line is indented by six spaces; the last line needs no trailing newline.
        while (!help.empty()) {
            const auto end = help.find('\n');
            const std::string_view line = help.substr(0, end);
            std::fprintf(out, "      %.*s\n", int(line.size()), line.data());
            if (end == std::string_view::npos)
                break;
            help.remove_prefix(end + 1);
        }
        std::fputc('\n', out);
    }
}
} // namespace

bool RegisterCommand(const Command& command)
{
    Registry().push_back(command);
    return true;
}
} // namespace tarnel::cli

int main(int argc, char** argv)
{
    using namespace tarnel::cli;
    // With no arguments the name is empty and matches the command registered under "".
    const std::string_view first = argc > 1 ? std::string_view(argv[1]) : std::string_view();
    if (first == "--help" || first == "-h" || first == "help") {
        PrintHelp(stdout);
        return 0;
    }
    for (const Command& c : Registry()) {
        if (c.name == first) {
            // Skips the program name, plus the command name when there is one; with no arguments
            // the span is empty.
            const int skip = argc > 1 ? 2 : 1;
            return c.run(std::span<char* const>(argv + skip, argv + argc));
        }
    }
    // Unknown commands exit with 2, the same status as the other usage errors.
    std::fprintf(stderr, "tarnel-cal: unknown command '%.*s' (try --help)\n", int(first.size()),
                 first.data());
    return 2;
}
