// A native WebSocket client socket (non-blocking POSIX TCP): what a browser's WebSocket object is,
// for the client library's WebSocket transport on the desktop, the benchmarks and the tests. Poll()
// moves it along (connect, opening handshake, reading); it never blocks except for resolving a
// host name. Only binary messages are spoken; the server's frames are checked like the server
// checks ours.
#pragma once

#include "netservice/web/ws_frame.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace netservice::web {

class WsClientSocket {
public:
    enum class State { Closed, Connecting, Handshaking, Open, Closing };

    explicit WsClientSocket(std::size_t maxMessageBytes = 1 << 20);
    ~WsClientSocket();
    WsClientSocket(const WsClientSocket&) = delete;
    WsClientSocket& operator=(const WsClientSocket&) = delete;

    // Starts connecting to ws://host:port/path. False when the host does not resolve or no socket
    // can be made; the state is then Closed.
    bool Open(const std::string& host, std::uint16_t port, const std::string& path = "/relay");
    // Connects, handshakes, sends what is waiting and reads what has arrived.
    void Poll();
    State GetState() const { return state_; }

    // Queues one binary message (masked, as a client must). False unless open.
    bool Send(std::span<const std::uint8_t> message);
    // Queues bytes exactly as given, after the handshake (for testing the server's checks).
    void SendRaw(std::span<const std::uint8_t> bytes);
    // The next received message, if any.
    bool Receive(std::vector<std::uint8_t>& message);
    // Bytes handed to Send() that the kernel has not taken yet (a browser's bufferedAmount).
    std::size_t BufferedAmount() const { return out_.size() - outSent_; }

    // Says goodbye with a close frame; the state is Closed once the server answers (or at once
    // when not open).
    void Close(std::uint16_t code = close_code::Normal, std::string_view reason = {});
    // Drops the TCP connection without a close frame, as a vanished tab or network does.
    void Abort();
    // The server's close code once closed (1006 when the connection ended without one).
    std::uint16_t CloseCode() const { return closeCode_; }
    // The socket's descriptor while not Closed, for waiting on it; -1 otherwise.
    int Fd() const { return fd_; }

private:
    void Fail(std::uint16_t code);
    void FlushOut();
    void ReadHandshake();
    void ReadFrames();
    bool TakeFrames(); // false once closed
    void Queue(Opcode op, std::span<const std::uint8_t> payload);

    std::size_t maxMessage_;
    int fd_ = -1;
    State state_ = State::Closed;
    std::string request_;
    std::string expectedAccept_;
    std::string response_;
    std::vector<std::uint8_t> out_;
    std::size_t outSent_ = 0;
    FrameReader reader_;
    std::deque<std::vector<std::uint8_t>> inbox_;
    std::uint16_t closeCode_ = 0;
    std::uint32_t maskSeed_;
};

} // namespace netservice::web
