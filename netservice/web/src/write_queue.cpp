// A WebSocket's write queue: coalescing, accounting and non-blocking gathered writes.
#include "write_queue.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <sys/uio.h>
#include <utility>

namespace netservice::web {

namespace {
constexpr std::size_t kMaxIov = 64; // entries handed to one write

// Built on the first call and then shared, so each ping entry is one more reference to the same
// bytes. SetPing(), PushClose() and Fill() all go through here, which keeps the size counted equal
// to the size written.
SharedFrame PingFrame() {
    static const SharedFrame ping = [] {
        std::vector<std::uint8_t> f;
        AppendFrame(f, Opcode::Ping, {});
        return std::make_shared<const std::vector<std::uint8_t>>(std::move(f));
    }();
    return ping;
}
} // namespace

void WriteQueue::Push(SharedFrame frame) {
    if (closeQueued_)
        return;
    touched_ = true;
    // The size is read before the move empties the pointer. A 10-byte frame adds 10 + 96 = 106.
    bytes_ += frame->size() + kEntryOverhead;
    pending_.push_back(std::move(frame));
}

void WriteQueue::PushSample(std::uint64_t key, SharedFrame frame) {
    if (closeQueued_)
        return;
    touched_ = true;
    for (auto& [k, f] : samples_)
        if (k == key) {
            // The overhead was counted when the key was first queued, so only the sizes are
            // exchanged: a 50-byte sample over a 40-byte one takes its share from 136 to 146. A
            // sample already moved to batch_ is not found here, and the new one waits as an entry
            // of its own.
            bytes_ = bytes_ - f->size() + frame->size();
            f = std::move(frame);
            return;
        }
    bytes_ += frame->size() + kEntryOverhead;
    samples_.emplace_back(key, std::move(frame));
}

void WriteQueue::SetPong(std::span<const std::uint8_t> payload) {
    // A 125-byte payload and its 2-byte header just fill the 127 bytes of pong_.
    if (closeQueued_ || payload.size() > 125)
        return;
    std::vector<std::uint8_t> f;
    AppendFrame(f, Opcode::Pong, payload);
    // Size 0 means no pong waits; the overhead is added once, however often the pong is replaced.
    if (pongSize_ == 0)
        bytes_ += kEntryOverhead;
    bytes_ = bytes_ - pongSize_ + f.size();
    std::copy(f.begin(), f.end(), pong_.begin());
    pongSize_ = f.size();
}

void WriteQueue::SetPing() {
    if (closeQueued_ || pingDue_)
        return;
    pingDue_ = true;
    bytes_ += PingFrame()->size() + kEntryOverhead;
}

void WriteQueue::PushClose(std::uint16_t code, std::string_view reason) {
    if (closeQueued_)
        return;
    // Only what still waits is dropped and uncounted. Whatever Fill() has moved to batch_ is still
    // written, ahead of the close frame.
    for (auto& [k, f] : samples_)
        bytes_ -= f->size() + kEntryOverhead;
    samples_.clear();
    if (pongSize_ > 0)
        bytes_ -= pongSize_ + kEntryOverhead;
    pongSize_ = 0;
    if (pingDue_)
        bytes_ -= PingFrame()->size() + kEntryOverhead;
    pingDue_ = false;
    std::vector<std::uint8_t> f;
    AppendFrame(f, Opcode::Close, ClosePayload(code, reason));
    Push(std::make_shared<const std::vector<std::uint8_t>>(std::move(f)));
    // Set after Push(), which would otherwise refuse the close frame itself.
    closeQueued_ = true;
}

// Call only when batch_ is fully written, since it is cleared first. bytes_ stays as it is:
// entries only change place.
bool WriteQueue::Fill() {
    batch_.clear();
    head_ = headSent_ = 0;
    // The reliable frames in order (the close frame last), then the answer to the latest ping, our
    // own ping and the latest samples.
    for (auto& f : pending_)
        batch_.push_back(std::move(f));
    pending_.clear();
    if (pongSize_ > 0)
        batch_.push_back(
            std::make_shared<const std::vector<std::uint8_t>>(pong_.begin(), pong_.begin() + pongSize_));
    if (pingDue_)
        batch_.push_back(PingFrame());
    pongSize_ = 0;
    pingDue_ = false;
    for (auto& [k, f] : samples_)
        batch_.push_back(std::move(f));
    // The moved-from pointers are null, and PushSample() would dereference them if they stayed.
    samples_.clear();
    return !batch_.empty();
}

void WriteQueue::Trim() {
    // Only a queue that took nothing since the last call gives its storage back: a busy one would
    // only grow it again.
    if (std::exchange(touched_, false) || !Drained())
        return;
    std::vector<SharedFrame>().swap(pending_);
    std::vector<SharedFrame>().swap(batch_);
    std::vector<std::pair<std::uint64_t, SharedFrame>>().swap(samples_);
    head_ = headSent_ = 0;
}

WriteQueue::Io WriteQueue::WriteTo(int fd) {
    for (;;) {
        if (head_ == batch_.size() && !Fill())
            return Io::Drained;
        iovec iov[kMaxIov];
        std::size_t n = 0, offered = 0;
        for (std::size_t i = head_; i < batch_.size() && n < kMaxIov; ++i, ++n) {
            // Only the first entry can be partly written.
            std::size_t skip = i == head_ ? headSent_ : 0;
            iov[n] = {const_cast<std::uint8_t*>(batch_[i]->data()) + skip, batch_[i]->size() - skip};
            offered += iov[n].iov_len;
        }
        msghdr msg{};
        msg.msg_iov = iov;
        msg.msg_iovlen = n;
        ssize_t sent = ::sendmsg(fd, &msg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            return errno == EAGAIN || errno == EWOULDBLOCK ? Io::Blocked : Io::Failed;
        }
        auto left = static_cast<std::size_t>(sent);
        bool partial = left < offered;
        bytes_ -= left;
        // Retires what the kernel took. With entries of 100 and 50 bytes and 120 sent, the first
        // is released, headSent_ becomes 20, and bytes_ falls by 120 + 96 = 216.
        while (left > 0) {
            std::size_t rest = batch_[head_]->size() - headSent_;
            if (left < rest) {
                headSent_ += left;
                break;
            }
            left -= rest;
            bytes_ -= kEntryOverhead;
            batch_[head_++].reset();
            headSent_ = 0;
        }
        if (partial)
            return Io::Blocked; // the kernel took only part
    }
}

// closeQueued_ stays set, so a queue that was given its close frame still takes nothing.
void WriteQueue::Clear() {
    pending_.clear();
    samples_.clear();
    batch_.clear();
    pongSize_ = 0;
    pingDue_ = false;
    head_ = headSent_ = 0;
    bytes_ = 0;
}

} // namespace netservice::web
