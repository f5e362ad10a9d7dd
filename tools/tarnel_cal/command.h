// The terminal tool's command registry. Every cmd_*.cpp registers one or more
// commands at static-initialisation time; main.cpp dispatches on the first
// argument and builds --help from the registered summaries.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tarnel::cli
{

struct Command {
    std::string_view name;                   // first word on the command line, "" = no arguments
    std::string_view synopsis;               // one usage line, e.g. "convert  < lines of Y M D"
    std::string_view help;                   // a few lines explaining input and output
    int (*run)(std::span<char* const> args); // args after the command name; returns exit status
};

// Returns true so that it can initialise a namespace-scope constant.
bool RegisterCommand(const Command& command);

} // namespace tarnel::cli
