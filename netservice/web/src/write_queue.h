// What waits to go out on one WebSocket: reliable frames in order, the latest sample of each state
// stream, the answer to the latest ping, a ping of our own, and last the close frame. Every entry
// is counted at its size plus a fixed overhead, so a cap on Bytes() bounds what a socket can hold
// in memory whatever the mix of entries.
#pragma once

#include "netservice/web/ws_frame.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace netservice::web {

class WriteQueue {
public:
    // What an entry costs beyond its bytes: the shared pointer, its control block, the vector and
    // the allocator's headers (bytes).
    static constexpr std::size_t kEntryOverhead = 96;

    // A frame that must arrive, after the ones queued before it.
    void Push(SharedFrame frame);
    // A state-stream sample (key != 0): replaces a waiting sample of the same key.
    void PushSample(std::uint64_t key, SharedFrame frame);
    // The answer to a ping: only the latest is kept (payload of at most 125 bytes).
    void SetPong(std::span<const std::uint8_t> payload);
    // A ping of our own (one at most waits).
    void SetPing();
    // The close frame, after the reliable frames: waiting samples, pongs and pings are dropped and
    // nothing more is taken.
    void PushClose(std::uint16_t code, std::string_view reason);

    bool CloseQueued() const { return closeQueued_; }
    // Everything, the close frame included, has been written.
    bool Drained() const { return Pending() == 0 && head_ == batch_.size(); }
    bool CloseWritten() const { return closeQueued_ && Drained(); }
    // Bytes waiting or partly written, each entry counted with its overhead.
    std::size_t Bytes() const { return bytes_; }
    // Entries waiting or partly written.
    std::size_t Entries() const { return Pending() + (batch_.size() - head_); }

    enum class Io { Drained, Blocked, Failed };
    // Writes as much as the socket takes, without waiting.
    Io WriteTo(int fd);
    // Forgets everything (the socket is gone).
    void Clear();
    // Frees the storage kept for the next batch when nothing waits and nothing was queued since the
    // last call (an idle socket then holds none).
    void Trim();

private:
    std::size_t Pending() const {
        return pending_.size() + samples_.size() + (pongSize_ > 0 ? 1 : 0) + (pingDue_ ? 1 : 0);
    }
    bool Fill(); // moves what waits into the batch; false when nothing waits

    std::vector<SharedFrame> pending_;                           // reliable, in order (close last)
    std::vector<std::pair<std::uint64_t, SharedFrame>> samples_; // latest sample per stream
    std::array<std::uint8_t, 127> pong_{};                       // the latest pong frame
    std::size_t pongSize_ = 0;
    bool pingDue_ = false;
    bool closeQueued_ = false;
    bool touched_ = false;           // something was queued since the last Trim()
    std::vector<SharedFrame> batch_; // being written
    std::size_t head_ = 0;           // first entry of batch_ not fully written
    std::size_t headSent_ = 0;       // bytes of batch_[head_] written
    std::size_t bytes_ = 0;
};

} // namespace netservice::web
