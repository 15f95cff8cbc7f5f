// One WebSocket of the web port, from the finished upgrade to the end: frames in (checked, handed
// to the handler), the write queue out, pings and pongs, the close handshake, and backpressure: a
// socket whose queue is past half its cap is not read until it drains.
#pragma once

#include "netservice/web/web_server.h"
#include "netservice/web/ws_frame.h"
#include "write_queue.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace netservice::web {

class WsSession {
public:
    WsSession(SocketId id, const WebSettings& cfg, WebStats& stats, SocketHandler& handler,
              std::uint64_t nowMs);

    enum class Step { Go, End }; // End: the connection is to be finished, saying End()
    // Takes bytes already received (the ones that came right behind the upgrade request).
    // Frames are unmasked in place.
    Step Feed(std::span<std::uint8_t> bytes, std::uint64_t nowMs);
    // Reads what arrived, into scratch, and hands whole messages to the handler.
    Step OnReadable(int fd, std::span<std::uint8_t> scratch, std::uint64_t nowMs);
    // Writes what waits, as far as the socket takes it.
    Step Write(int fd, std::uint64_t nowMs);
    // The peer time-out and its pings, and the time a closing socket gets to answer.
    Step Tick(std::uint64_t nowMs);

    // Queues a frame (a sample of stream streamKey, when non-zero). False when the queue is now
    // over its cap.
    bool Send(const SharedFrame& frame, std::uint64_t streamKey);
    // Starts the close handshake with a code; nothing more is sent after it.
    void Close(std::uint16_t code, std::string_view reason, std::uint64_t nowMs);
    // The server has finished the connection: nothing more happens.
    void MarkFinished();

    bool Open() const { return phase_ == Phase::Open; }
    bool WantsRead() const;
    bool WantsWrite() const { return !finished_ && blocked_ && !queue_.Drained(); }
    // Something waits that the next flush should write.
    bool HasUnsent() const { return !finished_ && !blocked_ && !queue_.Drained(); }
    std::size_t Buffered() const { return queue_.Bytes(); }
    SocketEnd End() const { return end_; }

private:
    enum class Phase { Open, Closing };
    // One frame taken (Ok) or a refusal.
    Step OnFrame(FrameReader::Status st, const Frame& f, std::uint64_t nowMs);

    SocketId id_;
    const WebSettings& cfg_;
    WebStats& stats_;
    SocketHandler& handler_;
    FrameReader reader_;
    WriteQueue queue_;
    Phase phase_ = Phase::Open;
    SocketEnd end_ = SocketEnd::Dropped;
    bool finished_ = false;
    bool blocked_ = false;    // the last write left bytes the kernel had no room for
    bool peerClosed_ = false; // the peer's close frame came
    bool discarding_ = false; // after a refused frame nothing more can be parsed
    bool shutSent_ = false;   // our close frame is out and our side of the connection shut
    std::uint64_t lastHeardMs_;
    std::uint64_t lastPingMs_;
    std::uint64_t closeDeadlineMs_ = 0;
};

} // namespace netservice::web
