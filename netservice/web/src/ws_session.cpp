// A WebSocket session of the web port: reading and checking frames, the write queue, pings, the
// close handshake and backpressure.
#include "ws_session.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

namespace netservice::web {

namespace {
constexpr std::uint64_t kCloseGraceMs = 1000; // a closing socket's time to take and answer our close
constexpr int kReadRounds = 4;                // reads of one socket per readiness, so none hogs the loop
} // namespace

WsSession::WsSession(SocketId id, const WebSettings& cfg, WebStats& stats, SocketHandler& handler,
                     std::uint64_t nowMs)
    : id_(id), cfg_(cfg), stats_(stats), handler_(handler), reader_(cfg.maxMessageBytes, true),
      lastHeardMs_(nowMs), lastPingMs_(nowMs) {}

bool WsSession::WantsRead() const {
    if (finished_ || peerClosed_)
        return false;
    // Closing, we still read for the peer's answer; open, only while the queue drains.
    return phase_ != Phase::Open || queue_.Bytes() <= cfg_.maxQueuedBytes / 2;
}

void WsSession::MarkFinished() {
    finished_ = true;
    queue_.Clear();
}

bool WsSession::Send(const SharedFrame& frame, std::uint64_t streamKey) {
    if (phase_ != Phase::Open || finished_)
        return true;
    if (streamKey != 0)
        queue_.PushSample(streamKey, frame);
    else
        queue_.Push(frame);
    return queue_.Bytes() <= cfg_.maxQueuedBytes;
}

void WsSession::Close(std::uint16_t code, std::string_view reason, std::uint64_t nowMs) {
    if (phase_ != Phase::Open || finished_)
        return;
    phase_ = Phase::Closing;
    closeDeadlineMs_ = nowMs + kCloseGraceMs;
    queue_.PushClose(code, reason);
}

WsSession::Step WsSession::Feed(std::span<std::uint8_t> bytes, std::uint64_t nowMs) {
    while (!bytes.empty() && !finished_ && !discarding_ && !peerClosed_) {
        if (!reader_.Holding()) {
            // Whole frames are taken where they were read; only a partial one is kept.
            Frame f;
            auto st = reader_.NextIn(bytes, f);
            if (st != FrameReader::Status::NeedMore) {
                if (OnFrame(st, f, nowMs) == Step::End)
                    return Step::End;
                continue;
            }
        }
        auto room = reader_.Space(bytes.size());
        if (room.empty())
            return Step::End; // cannot happen: the reader holds one largest frame
        std::memcpy(room.data(), bytes.data(), room.size());
        reader_.Commit(room.size());
        bytes = bytes.subspan(room.size());
        Frame f;
        for (;;) {
            auto st = reader_.Next(f);
            if (st == FrameReader::Status::NeedMore)
                break;
            if (OnFrame(st, f, nowMs) == Step::End)
                return Step::End;
            if (finished_ || discarding_ || peerClosed_)
                break;
        }
    }
    return finished_ ? Step::End : Step::Go;
}

WsSession::Step WsSession::OnReadable(int fd, std::span<std::uint8_t> scratch, std::uint64_t nowMs) {
    for (int round = 0; round < kReadRounds && WantsRead(); ++round) {
        ssize_t n = ::recv(fd, scratch.data(), scratch.size(), 0);
        if (n == 0)
            return Step::End; // the peer is gone, or shut its side: no more frames can come
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            return Step::End;
        }
        lastHeardMs_ = nowMs;
        if (!discarding_ && Feed(scratch.first(static_cast<std::size_t>(n)), nowMs) == Step::End)
            return Step::End;
        if (static_cast<std::size_t>(n) < scratch.size())
            break;
    }
    reader_.Trim();
    return finished_ ? Step::End : Step::Go;
}

WsSession::Step WsSession::OnFrame(FrameReader::Status st, const Frame& f, std::uint64_t nowMs) {
    if (st == FrameReader::Status::Refused) {
        if (phase_ == Phase::Open) {
            ++stats_.framesRefused;
            end_ = SocketEnd::Refused;
            Close(reader_.CloseCode(), "refused frame", nowMs);
        }
        // What still comes is read and dropped, so the close frame reaches the peer.
        discarding_ = true;
        return Step::Go;
    }
    if (phase_ != Phase::Open) {
        // Waiting for the peer's answer to our close; anything else is ignored.
        if (f.op != Opcode::Close)
            return Step::Go;
        peerClosed_ = true;
        return queue_.CloseWritten() ? Step::End : Step::Go;
    }
    switch (f.op) {
    case Opcode::Binary:
        handler_.OnSocketMessage(id_, f.payload);
        break;
    case Opcode::Ping:
        queue_.SetPong(f.payload); // only the latest ping is answered
        handler_.OnSocketControl(id_);
        break;
    case Opcode::Pong:
        handler_.OnSocketControl(id_); // proves the peer is there; counted like a message
        break;
    case Opcode::Close: {
        CloseInfo info = ParseClose(f.payload);
        peerClosed_ = true;
        if (!info.valid) {
            ++stats_.framesRefused;
            end_ = SocketEnd::Refused;
        } else if (info.code == close_code::Normal) {
            end_ = SocketEnd::Quit;
        }
        Close(AnswerTo(info), {}, nowMs);
        break;
    }
    default:
        break;
    }
    return finished_ ? Step::End : Step::Go;
}

WsSession::Step WsSession::Write(int fd, std::uint64_t nowMs) {
    if (finished_)
        return Step::End;
    bool wasBlocked = blocked_;
    std::size_t before = queue_.Bytes();
    auto io = queue_.WriteTo(fd);
    if (io == WriteQueue::Io::Failed)
        return Step::End;
    // A socket whose full buffer drains is a reader that is there, even if it says nothing.
    if (wasBlocked && queue_.Bytes() < before)
        lastHeardMs_ = nowMs;
    blocked_ = io == WriteQueue::Io::Blocked;
    if (queue_.CloseWritten()) {
        if (peerClosed_)
            return Step::End;
        if (!shutSent_) {
            // Our close frame is out: stop sending and wait briefly for the peer's.
            shutSent_ = true;
            ::shutdown(fd, SHUT_WR);
        }
    }
    return Step::Go;
}

WsSession::Step WsSession::Tick(std::uint64_t nowMs) {
    if (finished_)
        return Step::End;
    if (phase_ != Phase::Open)
        return nowMs > closeDeadlineMs_ ? Step::End : Step::Go;
    queue_.Trim();
    auto timeout = static_cast<std::uint64_t>(std::max(100, cfg_.peerTimeoutMs));
    std::uint64_t quiet = nowMs - std::min(nowMs, lastHeardMs_);
    if (quiet > timeout) {
        ++stats_.peerTimeouts;
        return Step::End;
    }
    // A quiet socket is asked for a sign of life (browsers answer pings by themselves).
    if (quiet > timeout / 3 && nowMs - lastPingMs_ > timeout / 3) {
        lastPingMs_ = nowMs;
        queue_.SetPing();
    }
    return Step::Go;
}

} // namespace netservice::web
