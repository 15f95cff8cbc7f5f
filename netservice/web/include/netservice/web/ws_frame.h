// WebSocket framing (RFC 6455) shared by the relay's web port and the native WebSocket client:
// the opening handshake's accept key, writing frames, and a reader that takes frames apart and
// refuses what the relay does not speak. Both sides speak binary messages only, one frame each:
// text, fragmented and oversized frames are refused with a close code, as are broken headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace netservice::web {

enum class Opcode : std::uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

// Close codes the relay sends and understands.
namespace close_code {
constexpr std::uint16_t Normal = 1000;        // the client quit (or the server closed cleanly)
constexpr std::uint16_t GoingAway = 1001;     // a browser tab closed or navigated away
constexpr std::uint16_t ProtocolError = 1002; // a broken frame
constexpr std::uint16_t Unsupported = 1003;   // a text frame
constexpr std::uint16_t NoStatus = 1005;      // a close frame without a code (never sent)
constexpr std::uint16_t Abnormal = 1006;      // the connection ended without a close frame (never sent)
constexpr std::uint16_t Policy = 1008;        // a fragmented message
constexpr std::uint16_t TooBig = 1009;        // a message over the size limit
// The relay's own refusals and kicks: kAppBase + the disconnect cause.
constexpr std::uint16_t AppBase = 4000;
} // namespace close_code

// A received close frame's code. An empty payload gives NoStatus (valid); a one-byte payload and the
// codes no endpoint may send (below 1000, 1004-1006, 1015-2999, 5000 and up) are invalid: such a
// close is answered with ProtocolError, never echoed.
struct CloseInfo {
    std::uint16_t code = close_code::NoStatus;
    bool valid = true;
};
CloseInfo ParseClose(std::span<const std::uint8_t> payload);

// The code to answer a received close with: the same code, Normal for NoStatus, ProtocolError for
// an invalid one.
std::uint16_t AnswerTo(const CloseInfo& received);

// An encoded frame, shared by every socket it is sent to.
using SharedFrame = std::shared_ptr<const std::vector<std::uint8_t>>;

// Sec-WebSocket-Accept for a client's Sec-WebSocket-Key: base64(SHA-1(key + the RFC's GUID)).
std::string AcceptKey(std::string_view clientKey);

// Base64 of bytes (for a client's random Sec-WebSocket-Key).
std::string Base64(std::span<const std::uint8_t> bytes);

// Appends one final frame carrying payload. A client masks its frames (mask != nullptr); a server
// does not.
void AppendFrame(std::vector<std::uint8_t>& out, Opcode op, std::span<const std::uint8_t> payload,
                 const std::uint8_t* mask = nullptr);

// A close frame's payload: the code and a short reason (cut to fit a control frame).
std::vector<std::uint8_t> ClosePayload(std::uint16_t code, std::string_view reason);

// One frame taken out of the stream; payload points into the reader (or, from NextIn(), into the
// caller's bytes) and stays valid until the next call of Next() or Space().
struct Frame {
    Opcode op = Opcode::Binary;
    std::span<const std::uint8_t> payload;
};

// Collects received bytes and hands out whole frames. A reader on the server expects masked
// frames, one on the client unmasked ones. Memory is bounded: at most one frame's header and
// maxPayload bytes are ever kept, and the buffer grows to that only when a frame needs it.
class FrameReader {
public:
    enum class Status { NeedMore, Ok, Refused };

    FrameReader(std::size_t maxPayload, bool expectMasked) : max_(maxPayload), masked_(expectMasked) {}

    // Room for up to n more bytes, to be committed with Commit(). Read into it, then take frames
    // with Next() until NeedMore: the buffer holds one largest frame, so it always has room then.
    std::span<std::uint8_t> Space(std::size_t n);
    void Commit(std::size_t n);

    // The next whole frame (Ok), NeedMore, or Refused with the close code to send in closeCode.
    Status Next(Frame& f);
    // While no part of a frame is held (!Holding()): the next whole frame straight from bytes the
    // caller received, unmasked in place (the payload points into them); bytes then starts after
    // it. On NeedMore, what is left of bytes is a partial frame for Space()/Commit().
    Status NextIn(std::span<std::uint8_t>& bytes, Frame& f);
    bool Holding() const { return end_ > begin_; }
    std::uint16_t CloseCode() const { return closeCode_; }
    // Frees the buffer while it holds no part of a frame (an idle socket then costs no buffer).
    void Trim();

private:
    Status Parse(std::uint8_t* p, std::size_t have, Frame& f, std::size_t& used);
    Status Refuse(std::uint16_t code);
    void Compact();

    std::size_t max_;
    bool masked_;
    std::vector<std::uint8_t> buf_;
    std::size_t begin_ = 0; // start of unconsumed bytes
    std::size_t end_ = 0;   // end of received bytes
    std::uint16_t closeCode_ = 0;
};

} // namespace netservice::web
