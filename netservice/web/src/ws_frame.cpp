// WebSocket framing: handshake key, frame writing, and the bounded frame reader.
#include "netservice/web/ws_frame.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>

namespace netservice::web {

namespace {
// RFC 6455 fixes this text; a client checks our answer against it, so a single changed character
// makes every handshake fail.
constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
constexpr std::size_t kMaxHeaderBytes = 14; // 2 + 8 (64-bit length) + 4 (mask)
constexpr std::size_t kMaxControlPayload = 125;
constexpr std::size_t kInitialBytes = 4096; // a frame reader's first buffer
} // namespace

std::string Base64(std::span<const std::uint8_t> bytes) {
    // Every 3 bytes, or part of 3, become 4 characters, and EVP_EncodeBlock also writes a closing
    // NUL, hence the extra byte. A 20-byte SHA-1 digest needs 4 * 7 + 1 = 29 bytes; the resize
    // below then cuts the string to 28.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                            static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(std::max(0, n)));
    return out;
}

std::string AcceptKey(std::string_view clientKey) {
    std::string joined(clientKey);
    joined += kGuid;
    std::uint8_t digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
    return Base64(digest);
}

// Appends one complete frame and leaves what out already holds alone. A null mask writes the
// payload as it is; otherwise mask must point to 4 bytes. The payload must not lie inside out,
// because growing out can move its storage.
void AppendFrame(std::vector<std::uint8_t>& out, Opcode op, std::span<const std::uint8_t> payload,
                 const std::uint8_t* mask) {
    out.push_back(static_cast<std::uint8_t>(0x80 | static_cast<std::uint8_t>(op)));
    std::uint8_t maskBit = mask ? 0x80 : 0;
    std::size_t n = payload.size();
    // The length takes the shortest form, high byte first: 125 fits in the second byte, 300
    // becomes 126, 0x01, 0x2C, and 70000 becomes 127 and eight bytes ending in 0x01, 0x11, 0x70.
    if (n < 126) {
        out.push_back(static_cast<std::uint8_t>(maskBit | n));
    } else if (n <= 0xffff) {
        out.push_back(maskBit | 126);
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(n));
    } else {
        out.push_back(maskBit | 127);
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(n) >> shift));
    }
    if (!mask) {
        out.insert(out.end(), payload.begin(), payload.end());
        return;
    }
    out.insert(out.end(), mask, mask + 4);
    std::size_t start = out.size();
    out.resize(start + n);
    for (std::size_t i = 0; i < n; ++i)
        out[start + i] = payload[i] ^ mask[i & 3];
}

std::vector<std::uint8_t> ClosePayload(std::uint16_t code, std::string_view reason) {
    // A control frame holds at most 125 bytes and the code takes two, so a reason keeps at most
    // its first 123.
    reason = reason.substr(0, kMaxControlPayload - 2);
    std::vector<std::uint8_t> p(2 + reason.size());
    p[0] = static_cast<std::uint8_t>(code >> 8);
    p[1] = static_cast<std::uint8_t>(code);
    std::copy(reason.begin(), reason.end(), p.begin() + 2);
    return p;
}

CloseInfo ParseClose(std::span<const std::uint8_t> payload) {
    // An empty close payload is legal and means no code was given; a single byte cannot hold a
    // code and is a protocol error.
    if (payload.empty())
        return {close_code::NoStatus, true};
    if (payload.size() < 2)
        return {close_code::ProtocolError, false};
    auto code = static_cast<std::uint16_t>(payload[0] << 8 | payload[1]);
    bool valid =
        (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
    return {code, valid};
}

std::uint16_t AnswerTo(const CloseInfo& received) {
    if (!received.valid)
        return close_code::ProtocolError;
    // NoStatus only marks a missing code and may not be sent, so it is answered with Normal; other
    // valid codes are echoed.
    return received.code == close_code::NoStatus ? close_code::Normal : received.code;
}

void FrameReader::Trim() {
    if (begin_ == end_ && !buf_.empty()) {
        // Swapping with an empty vector gives the memory back, which clear() would not do. Payload
        // spans from Next die here.
        std::vector<std::uint8_t>().swap(buf_);
        begin_ = end_ = 0;
    }
}

void FrameReader::Compact() {
    if (begin_ == 0)
        return;
    std::memmove(buf_.data(), buf_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
}

// Returns room for up to n bytes after the unread ones, possibly less than asked. Moving or
// growing the buffer invalidates earlier spans, including payloads handed out by Next.
std::span<std::uint8_t> FrameReader::Space(std::size_t n) {
    // The buffer starts small and grows, up to one largest frame, only when a frame needs it: an
    // idle socket costs a few KiB, not its largest message.
    std::size_t capacity = std::max(max_, kMaxControlPayload) + kMaxHeaderBytes;
    if (end_ == buf_.size()) {
        // Taken bytes at the front are reclaimed before the buffer is allowed to grow.
        Compact();
        if (end_ == buf_.size() && buf_.size() < capacity)
            buf_.resize(std::min(capacity, std::max(kInitialBytes, 2 * buf_.size())));
    }
    return {buf_.data() + end_, std::min(n, buf_.size() - end_)};
}

void FrameReader::Commit(std::size_t n) {
    end_ = std::min(buf_.size(), end_ + n);
}

FrameReader::Status FrameReader::Refuse(std::uint16_t code) {
    // The code stays set, so every later Parse is refused too: after a bad frame the next boundary
    // cannot be relied on.
    closeCode_ = code;
    return Status::Refused;
}

FrameReader::Status FrameReader::Parse(std::uint8_t* p, std::size_t have, Frame& f, std::size_t& used) {
    if (closeCode_ != 0)
        return Status::Refused;
    if (have < 2)
        return Status::NeedMore;
    bool fin = p[0] & 0x80;
    auto op = static_cast<Opcode>(p[0] & 0x0f);
    bool masked = p[1] & 0x80;
    std::uint64_t len = p[1] & 0x7f;
    if (p[0] & 0x70)
        return Refuse(close_code::ProtocolError); // no extension was agreed
    if (masked != masked_)
        return Refuse(close_code::ProtocolError);
    bool control = static_cast<std::uint8_t>(op) & 0x08;
    switch (op) {
    case Opcode::Binary:
        break;
    case Opcode::Text:
        return Refuse(close_code::Unsupported);
    case Opcode::Continuation:
        return Refuse(close_code::Policy);
    case Opcode::Close:
    case Opcode::Ping:
    case Opcode::Pong:
        if (!fin || len > kMaxControlPayload)
            return Refuse(close_code::ProtocolError);
        break;
    default:
        return Refuse(close_code::ProtocolError);
    }
    if (!fin && !control)
        return Refuse(close_code::Policy); // the start of a fragmented message
    std::size_t header = 2;
    if (len == 126 || len == 127) {
        std::size_t extra = len == 126 ? 2 : 8;
        if (have < 2 + extra)
            return Status::NeedMore;
        len = 0;
        for (std::size_t i = 0; i < extra; ++i)
            len = (len << 8) | p[2 + i];
        header += extra;
    }
    // Checked on the header alone, before any payload is waited for. It also keeps the sum below
    // from overflowing.
    if (len > max_)
        return Refuse(close_code::TooBig);
    std::size_t maskAt = header;
    if (masked)
        header += 4;
    // Nothing has been changed up to here, so a partial frame can be parsed again from its start
    // once more bytes arrive.
    if (have < header + len)
        return Status::NeedMore;
    auto* payload = p + header;
    // Runs only on a whole frame, hence once per frame; a second XOR would bring the masked bytes
    // back.
    if (masked)
        for (std::size_t i = 0; i < len; ++i)
            payload[i] ^= p[maskAt + (i & 3)];
    f.op = op;
    f.payload = {payload, static_cast<std::size_t>(len)};
    used = header + static_cast<std::size_t>(len);
    return Status::Ok;
}

FrameReader::Status FrameReader::Next(Frame& f) {
    std::size_t used = 0;
    Status st = Parse(buf_.data() + begin_, end_ - begin_, f, used);
    if (st == Status::Ok) {
        begin_ += used;
        // Only the offsets are reset, so f.payload still points at intact bytes until the buffer
        // is next filled or trimmed.
        if (begin_ == end_)
            begin_ = end_ = 0;
    }
    return st;
}

// Parses in the caller's memory without copying and moves bytes past the frame taken. On NeedMore
// bytes is unchanged, so the caller can store the rest through Space and Commit.
FrameReader::Status FrameReader::NextIn(std::span<std::uint8_t>& bytes, Frame& f) {
    std::size_t used = 0;
    Status st = Parse(bytes.data(), bytes.size(), f, used);
    if (st == Status::Ok)
        bytes = bytes.subspan(used);
    return st;
}

} // namespace netservice::web
