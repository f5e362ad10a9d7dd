// Starts loopback_server.py on 127.0.0.1 at a free port for one test and
// stops it again. The tests that include this define TARNEL_PYTHON3 and
// TARNEL_LOOPBACK_SERVER (paths) on their command line.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace tarnel::testing
{

class LoopbackServer
{
  public:
    // Serves the files of `root`; with `hang` it accepts every request and
    // never answers.
    explicit LoopbackServer(const std::string& root, bool hang = false)
    {
        // Loopback must never go through a proxy the environment may name.
        ::setenv("no_proxy", "127.0.0.1,localhost", 1);
        ::setenv("NO_PROXY", "127.0.0.1,localhost", 1);
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        pid_ = ::fork();
        if (pid_ < 0)
            throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            std::vector<const char*> argv{TARNEL_PYTHON3, TARNEL_LOOPBACK_SERVER, "--root",
                                          root.c_str()};
            if (hang)
                argv.push_back("--hang");
            argv.push_back(nullptr);
            ::execv(TARNEL_PYTHON3, const_cast<char* const*>(argv.data()));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string line;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            line.push_back(c);
        ::close(fds[0]);
        port_ = std::atoi(line.c_str());
        if (port_ <= 0) {
            Stop();
            throw std::runtime_error("loopback server did not start");
        }
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    // "http://127.0.0.1:PORT/" followed by `path`.
    [[nodiscard]] std::string Url(const std::string& path = "") const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
    }

    void Stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

  private:
    pid_t pid_ = -1;
    int port_ = 0;
};

} // namespace tarnel::testing
