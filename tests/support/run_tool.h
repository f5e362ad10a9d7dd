// Runs a program of the build (tarnel-cal above all) from a test as a user's
// shell would, but without a shell: arguments are passed as they are, the
// input is fed from a file, and standard output, standard error and the exit
// status come back separately. Tests that use it name the tool with
// tarnel_use_tarnel_cal(target) in CMake, which defines TARNEL_CAL.
#pragma once

#include "tests/support/scratch_files.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tarnel::testing
{

struct ToolRun {
    int status = -1; // the exit status; -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// An environment change for the run: a value sets the variable, none removes it.
struct EnvChange {
    std::string name;
    std::optional<std::string> value;
};

// "notes get 20120422" -> {"notes", "get", "20120422"}: for tables of
// arguments that hold no spaces of their own.
inline std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = text.find_first_not_of(' ', i);
        if (start == std::string_view::npos)
            break;
        const size_t end = std::min(text.find(' ', start), text.size());
        words.emplace_back(text.substr(start, end - start));
        i = end;
    }
    return words;
}

inline ToolRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input = {}, const std::vector<EnvChange>& env = {})
{
    // Files rather than pipes for the three streams: no deadlock whatever
    // the program reads or writes first.
    const TempFolder streams;
    WriteFile(streams.File("in"), input);
    const std::string inPath = streams.File("in");
    const std::string outPath = streams.File("out");
    const std::string errPath = streams.File("err");

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // The environment is made here, before the fork: the child only execs.
    std::vector<std::string> environment;
    for (char** e = ::environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        const bool changed = std::any_of(env.begin(), env.end(), [&](const EnvChange& c) {
            return entry.starts_with(c.name + "=");
        });
        if (!changed)
            environment.emplace_back(entry);
    }
    for (const EnvChange& change : env)
        if (change.value)
            environment.push_back(change.name + "=" + *change.value);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    ToolRun run;
    const pid_t pid = ::fork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        const int in = ::open(inPath.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(err, 2) < 0)
            ::_exit(127);
        ::execve(program.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    int raw = 0;
    while (::waitpid(pid, &raw, 0) < 0) {
        if (errno != EINTR)
            return run;
    }
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(outPath);
    run.err = ReadFile(errPath);
    return run;
}

#ifdef TARNEL_CAL
inline ToolRun RunTarnelCal(const std::vector<std::string>& args, const std::string& input = {},
                            const std::vector<EnvChange>& env = {})
{
    return RunProgram(TARNEL_CAL, args, input, env);
}
#endif

} // namespace tarnel::testing
