// One HTTP connection of the web port until it ends or becomes a WebSocket: reading request heads
// (bounded), answering with the browser build's files (validators, precompressed copies, HEAD, 304)
// or a status, and the upgrade to a WebSocket. Request bodies are refused: the port takes none.
#pragma once

#include "netservice/web/web_server.h"

#include <cstdint>
#include <span>
#include <string>
#include <sys/types.h>

namespace netservice::web {

// Descriptors the port may hold: its connections and the files it is sending, together at most
// budget.
struct Descriptors {
    int budget = 0;
    int conns = 0;
    int files = 0;
    bool Room() const { return conns + files < budget; }
};

class HttpSession {
public:
    HttpSession(const WebSettings& cfg, WebStats& stats, Descriptors& fds, std::uint64_t nowMs);
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    enum class Step { Go, End, Upgrade }; // Upgrade: the 101 is out, the connection is a WebSocket now
    Step OnReadable(int fd, std::span<std::uint8_t> scratch, std::uint64_t nowMs);
    Step OnWritable(int fd, std::uint64_t nowMs);

    bool WantsRead() const { return state_ == State::Reading || state_ == State::Lingering; }
    bool WantsWrite() const { return state_ == State::Writing && blocked_; }
    // Past the time for a request (or, while sending, for progress).
    bool Expired(std::uint64_t nowMs) const { return nowMs > deadlineMs_; }
    bool AwaitingRequest() const { return state_ == State::Reading; }
    // What the client sent after its upgrade request (its first frames).
    std::string TakeLeftover();

private:
    enum class State { Reading, Writing, Lingering };
    struct Answer;
    Step Parse(int fd, std::uint64_t nowMs);
    void Respond(const Answer& a, std::uint64_t nowMs);
    Step WriteOut(int fd, std::uint64_t nowMs);
    void CloseFile();

    const WebSettings& cfg_;
    WebStats& stats_;
    Descriptors& fds_;
    State state_ = State::Reading;
    std::string in_;
    std::size_t scanFrom_ = 0; // where to look for the end of the head next
    std::string out_;          // the response's head (and a short body)
    std::size_t outSent_ = 0;
    int file_ = -1; // the file being sent
    off_t fileAt_ = 0;
    std::size_t fileLeft_ = 0;
    bool closeAfter_ = false;
    bool upgradeAfter_ = false;
    bool blocked_ = false;
    std::uint64_t deadlineMs_;
};

} // namespace netservice::web
