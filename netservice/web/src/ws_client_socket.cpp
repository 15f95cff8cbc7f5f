// Native WebSocket client socket: non-blocking connect, the opening handshake, masked frames out,
// checked frames in.
#include "netservice/web/ws_client_socket.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace netservice::web {

namespace {
// Checked after each read that has not found the end, so response_ can exceed this by up to one
// 1024-byte read.
constexpr std::size_t kMaxResponseHeader = 8192;
constexpr std::uint16_t kAbnormal = close_code::Abnormal;
} // namespace

WsClientSocket::WsClientSocket(std::size_t maxMessageBytes)
    : maxMessage_(maxMessageBytes), reader_(maxMessageBytes, false), maskSeed_(std::random_device{}()) {}

WsClientSocket::~WsClientSocket() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Drops any earlier connection with its unread messages, then starts a new one. True means only
// that the connect has begun; Poll() completes it and the handshake. The name lookup blocks, and
// only the first address it returns is tried. On false the socket stays Closed.
bool WsClientSocket::Open(const std::string& host, std::uint16_t port, const std::string& path) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    state_ = State::Closed;
    closeCode_ = 0;
    out_.clear();
    outSent_ = 0;
    inbox_.clear();
    response_.clear();
    reader_ = FrameReader(maxMessage_, false);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &res) != 0 || !res)
        return false;
    int fd = ::socket(res->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        freeaddrinfo(res);
        return false;
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int r = ::connect(fd, res->ai_addr, res->ai_addrlen);
    freeaddrinfo(res);
    if (r != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    state_ = State::Connecting;

    std::uint8_t key[16];
    std::mt19937 rng(maskSeed_++);
    for (auto& b : key)
        b = static_cast<std::uint8_t>(rng());
    std::string keyText = Base64(key);
    // Kept for ReadHandshake(), which compares it with the server's answer.
    expectedAccept_ = AcceptKey(keyText);
    // A colon marks an IPv6 literal, which needs brackets to keep it apart from the port: "::1"
    // with port 8080 gives "[::1]:8080".
    std::string hostHeader = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    request_ = "GET " + path + " HTTP/1.1\r\nHost: " + hostHeader + ":" + std::to_string(port) +
               "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: " + keyText +
               "\r\nSec-WebSocket-Version: 13\r\n\r\n";
    // The request only waits here; Poll() sends it once the connect is through. Send() refuses
    // until the state is Open, so no message can get ahead of it.
    out_.assign(request_.begin(), request_.end());
    return true;
}

// The first code recorded wins, so a later failure does not hide why the connection ended.
// Repeated calls are harmless because fd_ is already -1. inbox_ is kept: Receive() still hands out
// what arrived before the end.
void WsClientSocket::Fail(std::uint16_t code) {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    state_ = State::Closed;
    if (closeCode_ == 0)
        closeCode_ = code;
}

// Sends until out_ is empty or the kernel's buffer is full; the rest waits for the next call. It
// may end in Fail(), so callers have to look at state_ afterwards.
void WsClientSocket::FlushOut() {
    while (fd_ >= 0 && outSent_ < out_.size()) {
        ssize_t n = ::send(fd_, out_.data() + outSent_, out_.size() - outSent_, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            if (errno == EINTR)
                continue;
            return Fail(kAbnormal);
        }
        outSent_ += static_cast<std::size_t>(n);
    }
    if (outSent_ == out_.size()) {
        out_.clear();
        // Erasing the front moves all that remains, so it waits until more than 65536 bytes are
        // sent. With 70000 of 200000 sent, the last 130000 move to the front.
        outSent_ = 0;
    } else if (outSent_ > (1 << 16)) {
        out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(outSent_));
        outSent_ = 0;
    }
}

void WsClientSocket::Poll() {
    if (state_ == State::Connecting) {
        pollfd p{fd_, POLLOUT, 0};
        if (::poll(&p, 1, 0) <= 0)
            return;
        // Writable means only that the connect is over; SO_ERROR tells whether it succeeded.
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
            return Fail(kAbnormal);
        state_ = State::Handshaking;
    }
    if (state_ == State::Closed)
        return;
    // The first flush sends the request or leftovers. The reads follow in this order because the
    // handshake may open the socket and bring frames with it, and the last flush sends the answers
    // they caused. A failure on the way sets Closed, which skips the remaining steps.
    FlushOut();
    if (state_ == State::Handshaking)
        ReadHandshake();
    if (state_ == State::Open || state_ == State::Closing)
        ReadFrames();
    FlushOut();
}

// An incomplete answer stays in response_ and the state stays Handshaking, so the next Poll()
// carries on from there.
void WsClientSocket::ReadHandshake() {
    char buf[1024];
    std::size_t end = std::string::npos;
    while (end == std::string::npos) {
        ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n == 0)
            return Fail(kAbnormal);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            if (errno == EINTR)
                continue;
            return Fail(kAbnormal);
        }
        response_.append(buf, static_cast<std::size_t>(n));
        end = response_.find("\r\n\r\n");
        if (end == std::string::npos && response_.size() > kMaxResponseHeader)
            return Fail(close_code::ProtocolError);
    }
    // Frames the server sent right behind its answer go to the frame reader.
    std::string_view rest = std::string_view(response_).substr(end + 4);
    auto room = reader_.Space(rest.size());
    if (room.size() < rest.size())
        return Fail(close_code::ProtocolError);
    // Copied before response_ is cut below, because rest points into it.
    std::memcpy(room.data(), rest.data(), rest.size());
    reader_.Commit(rest.size());
    // Keeps the last header's line end, so the search for the end of the accept value finds one
    // even when that header comes last.
    response_.resize(end + 2);
    // The status must be 101 and the accept key ours.
    bool ok = response_.starts_with("HTTP/1.1 101");
    // Header names ignore case, but the Base64 value does not. The lowered copy only locates the
    // header; the value is taken from response_ at the same offset.
    std::string lower = response_;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto at = lower.find("\r\nsec-websocket-accept:");
    if (ok && at != std::string::npos) {
        // 23 is the length of the searched text, line break and colon included. An empty value
        // stops at the line end and compares unequal.
        auto start = response_.find_first_not_of(" \t", at + 23);
        auto stop = response_.find("\r\n", start);
        ok = start != std::string::npos && response_.substr(start, stop - start) == expectedAccept_;
    } else {
        ok = false;
    }
    if (!ok)
        return Fail(close_code::ProtocolError);
    state_ = State::Open;
}

// Handles every complete frame the reader holds. True means it needs more bytes; false means the
// connection has been closed and must not be read again.
bool WsClientSocket::TakeFrames() {
    Frame f;
    for (;;) {
        auto st = reader_.Next(f);
        if (st == FrameReader::Status::NeedMore)
            return true;
        if (st == FrameReader::Status::Refused) {
            Queue(Opcode::Close, ClosePayload(reader_.CloseCode(), "refused frame"));
            // Fail() closes the descriptor, so the close frame gets its one chance to leave here.
            FlushOut();
            Fail(reader_.CloseCode());
            return false;
        }
        switch (f.op) {
        case Opcode::Binary:
            // Messages that arrive after our own Close() are dropped.
            if (state_ == State::Open)
                inbox_.emplace_back(f.payload.begin(), f.payload.end());
            break;
        case Opcode::Ping:
            Queue(Opcode::Pong, f.payload);
            break;
        case Opcode::Close: {
            // A code no server may send is a protocol error, and is answered as one.
            CloseInfo info = ParseClose(f.payload);
            // In Closing our close frame is already queued, and a second must not follow.
            if (state_ == State::Open)
                Queue(Opcode::Close, ClosePayload(AnswerTo(info), {}));
            FlushOut();
            closeCode_ = info.valid ? info.code : close_code::ProtocolError;
            Fail(closeCode_);
            return false;
        }
        default:
            break;
        }
    }
}

void WsClientSocket::ReadFrames() {
    // Frames are taken before the first read, since the handshake may have left some in the
    // reader.
    while (TakeFrames()) {
        auto room = reader_.Space(65536);
        ssize_t n = ::recv(fd_, room.data(), room.size(), 0);
        if (n == 0)
            return Fail(kAbnormal);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            if (errno == EINTR)
                continue;
            return Fail(kAbnormal);
        }
        reader_.Commit(static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < room.size()) {
            TakeFrames(); // the kernel had no more: the next Poll() reads on
            return;
        }
    }
}

// Clients must mask their frames, so each one steps maskSeed_ for a new mask. This only appends to
// out_; the caller flushes.
void WsClientSocket::Queue(Opcode op, std::span<const std::uint8_t> payload) {
    std::uint8_t mask[4];
    std::uint32_t m = maskSeed_ = maskSeed_ * 1664525u + 1013904223u;
    std::memcpy(mask, &m, 4);
    AppendFrame(out_, op, payload, mask);
}

// True means the message was queued and the connection still stands, not that it was delivered.
bool WsClientSocket::Send(std::span<const std::uint8_t> message) {
    if (state_ != State::Open)
        return false;
    Queue(Opcode::Binary, message);
    FlushOut();
    return state_ == State::Open;
}

// Adds no header and no mask; the bytes go out exactly as given.
void WsClientSocket::SendRaw(std::span<const std::uint8_t> bytes) {
    if (state_ != State::Open)
        return;
    out_.insert(out_.end(), bytes.begin(), bytes.end());
    FlushOut();
}

bool WsClientSocket::Receive(std::vector<std::uint8_t>& message) {
    if (inbox_.empty())
        return false;
    message = std::move(inbox_.front());
    inbox_.pop_front();
    return true;
}

void WsClientSocket::Close(std::uint16_t code, std::string_view reason) {
    // Without an open connection there is nobody to tell: the socket closes at once, and the
    // caller's code is not used. A second call while Closing therefore ends the wait for the
    // server's answer.
    if (state_ != State::Open) {
        Fail(close_code::Normal);
        return;
    }
    Queue(Opcode::Close, ClosePayload(code, reason));
    // Set before the flush, whose failure sets Closed; the other order would overwrite that.
    state_ = State::Closing;
    FlushOut();
}

void WsClientSocket::Abort() {
    if (fd_ >= 0) {
        // A reset, not an orderly end: the server sees the connection vanish.
        linger l{1, 0};
        // Must come before Fail(), as the option takes effect when the descriptor is closed.
        setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    }
    Fail(kAbnormal);
}

} // namespace netservice::web
