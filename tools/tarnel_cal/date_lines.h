// Line-oriented input shared by the commands that read "Y M D" lines from
// standard input (convert, annotate): parsing, error reporting with line
// numbers, buffered output and the exit status.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace tarnel::cli
{

// Appends the output line(s) of one date to `out` and returns an empty text,
// or returns why the date is refused (the line is then reported and skipped).
using DateLineHandler = std::function<std::string(int y, int m, int d, std::string& out)>;

// Reads standard input to its end. A line that is not three signed decimal
// integers separated by blanks, or that the handler refuses, is reported on
// standard error as "tarnel-cal COMMAND: line N: reason" and skipped.
// Returns the exit status: 0, 2 when any line was reported, 1 when standard
// input or output failed. Extra arguments are refused with status 2.
int RunDateLines(std::string_view command, std::span<char* const> args,
                 const DateLineHandler& handle);

} // namespace tarnel::cli
