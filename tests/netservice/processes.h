// Child processes for the end-to-end relay tests: the splashbrawl-relay executable with its
// stdout readable line by line, and a redis-server on a free loopback port without persistence,
// started, hung and stopped by the test itself.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace nettest {

// A free port on 127.0.0.1 for the given socket type (SOCK_DGRAM or SOCK_STREAM).
std::uint16_t FreePort(int socketType);

class ChildProcess {
public:
    // Runs exe with args; its stdout is readable through Line().
    ChildProcess(const std::string& exe, std::vector<std::string> args, std::vector<std::string> env = {});
    ~ChildProcess(); // SIGKILLs what still runs
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    pid_t Pid() const { return pid_; }
    // The next line of stdout ("" at the end).
    std::string Line();
    // Reads lines until one contains `text`; returns it ("" when stdout ended first).
    std::string LineWith(const std::string& text);
    // Sends a signal and waits for the exit; returns the waitpid status.
    int Signal(int sig);
    // Waits up to timeoutMs (0: just looks) for the process to exit by itself; true with its status.
    bool WaitExit(int timeoutMs, int& status);

private:
    pid_t pid_ = -1;
    FILE* out_ = nullptr;
};

// The port a relay announced on its first line ("... listening on HOST:PORT"), or 0.
int AnnouncedPort(const std::string& line);

class RedisServer {
public:
    RedisServer();  // starts on a free port; Running() tells whether it answered
    ~RedisServer(); // stops it
    bool Running() const { return proc_ != nullptr; }
    std::uint16_t Port() const { return port_; }
    std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    void Stop();
    bool Start(); // (again) on the same port, empty
    // Hangs it (SIGSTOP): connections are still accepted by the kernel, nothing is answered.
    void Pause();
    void Resume(); // SIGCONT
    // Runs one command (arguments as given) and returns the reply as text: a string, an integer
    // in decimal, "(nil)", or the items of an array joined by '\n'.
    std::string Command(const std::vector<std::string>& args) const;

private:
    std::uint16_t port_ = 0;
    ChildProcess* proc_ = nullptr;
};

} // namespace nettest
