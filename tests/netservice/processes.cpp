// Child processes for the end-to-end relay tests (see processes.h).
#include "processes.h"

#include "netservice/cluster/redis_command.h"
#include <hiredis/hiredis.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace nettest {

// Forks helper programs, reads their stdout through a pipe and reaps them, and builds the start,
// stop and command round trip of a Redis server on that. A port is found by binding to port 0 and
// reading back the kernel's choice; closing the socket frees it again, so the number is not
// reserved. RedisServer picks its port once, so a restart listens at the same address, and it
// counts as started when a PING over a fresh connection is answered. A child's pid_ becomes -1
// once it is reaped, which keeps later calls from signalling or waiting for it again.
std::uint16_t FreePort(int socketType) {
    int fd = socket(AF_INET, socketType, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    std::uint16_t port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

ChildProcess::ChildProcess(const std::string& exe, std::vector<std::string> args,
                           std::vector<std::string> env) {
    int fds[2];
    if (pipe(fds) != 0)
        return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        // putenv stores the pointer and makes no copy; env lives in this frame until execvp
        // replaces the process, so the strings last long enough.
        for (auto& e : env)
            putenv(e.data());
        std::vector<char*> argv;
        std::string path = exe;
        argv.push_back(path.data());
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execvp(path.c_str(), argv.data());
        // Reached only when execvp fails. _exit skips the atexit handlers and stdio buffers
        // inherited from the parent, and 127 is the shell's code for a command that could not be
        // run.
        _exit(127);
    }
    // As long as the parent held its own write end, reads from out_ would not reach end of file
    // after the child's exit.
    close(fds[1]);
    out_ = fdopen(fds[0], "r");
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0)
        Signal(SIGKILL);
    if (out_)
        std::fclose(out_);
}

// The newline stays in the result, so a blank line is "\n" and only the end of output is "". A
// line over 1023 characters comes back in pieces.
std::string ChildProcess::Line() {
    char buf[1024];
    return out_ && std::fgets(buf, sizeof buf, out_) ? std::string(buf) : std::string();
}

std::string ChildProcess::LineWith(const std::string& text) {
    for (std::string l = Line(); !l.empty(); l = Line())
        if (l.find(text) != std::string::npos)
            return l;
    return {};
}

int ChildProcess::Signal(int sig) {
    int status = 0;
    if (pid_ > 0) {
        kill(pid_, sig);
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    return status;
}

// The child is looked at before the clock, so a timeout of 0 still makes one check. Once the child
// has been reaped the loop is skipped and status stays untouched.
bool ChildProcess::WaitExit(int timeoutMs, int& status) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pid_ > 0) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

int AnnouncedPort(const std::string& line) {
    auto colon = line.rfind(':');
    if (colon == std::string::npos)
        return 0;
    try {
        return std::stoi(line.substr(colon + 1));
    } catch (...) {
        return 0;
    }
}

RedisServer::RedisServer() : port_(FreePort(SOCK_STREAM)) {
    Start();
}

RedisServer::~RedisServer() {
    Stop();
}

void RedisServer::Pause() {
    if (proc_)
        kill(proc_->Pid(), SIGSTOP);
}

void RedisServer::Resume() {
    if (proc_)
        kill(proc_->Pid(), SIGCONT);
}

void RedisServer::Stop() {
    if (proc_) {
        Resume(); // a hung server would not see the SIGTERM
        proc_->Signal(SIGTERM);
        delete proc_;
        proc_ = nullptr;
    }
}

bool RedisServer::Start() {
    // Ends a server that still runs, since the new one needs the same port.
    Stop();
    proc_ = new ChildProcess("redis-server", {"--port", std::to_string(port_), "--bind", "127.0.0.1",
                                              "--save", "", "--appendonly", "no", "--loglevel", "warning"});
    // Ready once it answers.
    for (int i = 0; i < 200; ++i) {
        if (Command({"PING"}) == "PONG")
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Leaves proc_ null, which is what Running() reports as a failed start.
    Stop();
    return false;
}

std::string RedisServer::Command(const std::vector<std::string>& args) const {
    timeval tv{0, 200000};
    redisContext* c = redisConnectWithTimeout("127.0.0.1", port_, tv);
    // A failed connection usually still yields a context that carries the error, and that has to
    // be freed too.
    if (!c || c->err) {
        if (c)
            redisFree(c);
        return "(down)";
    }
    auto* r = netservice::detail::RedisCommand(c, args);
    std::string out = "(down)";
    if (r) {
        switch (r->type) {
        case REDIS_REPLY_STRING:
        case REDIS_REPLY_STATUS:
        case REDIS_REPLY_ERROR:
            out.assign(r->str, r->len);
            break;
        case REDIS_REPLY_INTEGER:
            out = std::to_string(r->integer);
            break;
        case REDIS_REPLY_ARRAY:
            out.clear();
            for (std::size_t i = 0; i < r->elements; ++i)
                out += (i ? "\n" : "") +
                       std::string(r->element[i]->str ? r->element[i]->str : "", r->element[i]->len);
            break;
        default:
            out = "(nil)";
        }
        freeReplyObject(r);
    }
    redisFree(c);
    return out;
}

} // namespace nettest
