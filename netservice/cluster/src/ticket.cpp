// Sealing and opening redirect tickets (see ticket.h): MessagePack fields followed by their
// HMAC-SHA256, checked in constant time before anything is parsed.
#include "netservice/cluster/ticket.h"

#include "netservice/wire/codec.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <chrono>
#include <random>

namespace netservice::detail {

namespace {
// Packs a join redirect into a byte string that any holder of the same secret can verify without a
// lookup. Sealing draws a fresh nonce, writes the fields in a fixed order and appends a MAC over
// them. Opening runs the other way: size, MAC, structure, field values and finally expiry, so
// unverified bytes never reach the parser. Both sides must agree on field order, field count and
// format number.
constexpr std::uint8_t kTicketFormat = 1;
// The format number, eleven values from the ticket and the nonce. A field added to SealTicket must
// be counted here and read in OpenTicket.
constexpr std::uint32_t kTicketFields = 13;

// SHA-256 produces 32 bytes and HMAC writes them all, so the array must hold at least that many.
std::array<std::uint8_t, kTicketMacBytes> Mac(std::span<const std::uint8_t> data, const std::string& secret) {
    std::array<std::uint8_t, kTicketMacBytes> out{};
    unsigned int len = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()), data.data(), data.size(), out.data(),
         &len);
    return out;
}

void RandomBytes(std::span<std::uint8_t> out) {
    if (RAND_bytes(out.data(), static_cast<int>(out.size())) == 1)
        return;
    std::random_device rd; // OpenSSL's generator failed: the system's entropy source instead
    for (auto& b : out)
        b = static_cast<std::uint8_t>(rd());
}
} // namespace

// Wall-clock time, because the expiry may be checked on a different machine from the one that set
// it.
std::uint64_t WallMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

// Overwrites t.nonce, so sealing the same ticket twice gives different bytes. The caller sets
// expiresMs beforehand.
std::vector<std::uint8_t> SealTicket(Ticket& t, const std::string& secret) {
    RandomBytes(t.nonce);
    std::vector<std::uint8_t> out;
    Writer w(out);
    w.Array(kTicketFields);
    w.Int(kTicketFormat);
    w.Str(t.node);
    w.Int(static_cast<int>(t.kind));
    w.Str(t.version);
    w.Str(t.room);
    w.Int(t.options.capacity);
    w.Bool(t.options.open);
    w.Bool(t.options.visible);
    w.Int(t.options.emptyRoomTtlMs);
    w.Int(t.options.playerTtlMs);
    w.Bool(t.options.publishUserId);
    w.Int(static_cast<std::int64_t>(t.expiresMs));
    w.Bin(t.nonce);
    // Computed before the MAC is appended, so it covers the fields only, the same range OpenTicket
    // checks.
    auto mac = Mac(out, secret);
    out.insert(out.end(), mac.begin(), mac.end());
    return out;
}

// Use t only when the result is Ok: a ticket found malformed halfway leaves it partly filled, and
// an expired one leaves it complete.
TicketStatus OpenTicket(std::span<const std::uint8_t> bytes, const std::string& secret, std::uint64_t nowMs,
                        Ticket& t) {
    if (bytes.size() <= kTicketMacBytes || bytes.size() > kMaxTicketBytes || secret.empty())
        return TicketStatus::Malformed;
    auto body = bytes.first(bytes.size() - kTicketMacBytes);
    auto mac = Mac(body, secret);
    if (CRYPTO_memcmp(mac.data(), bytes.data() + body.size(), kTicketMacBytes) != 0)
        return TicketStatus::Forged;
    // Sealed by a node of the cluster: well-formed unless the format moved on.
    msgpack::object_handle oh;
    try {
        oh = msgpack::unpack(reinterpret_cast<const char*>(body.data()), body.size());
    } catch (const std::exception&) {
        return TicketStatus::Malformed;
    }
    const msgpack::object& o = oh.get();
    if (o.type != msgpack::type::ARRAY || o.via.array.size != kTicketFields)
        return TicketStatus::Malformed;
    const msgpack::object* f = o.via.array.ptr;
    try {
        if (f[0].as<int>() != kTicketFormat)
            return TicketStatus::Malformed;
        t.node = f[1].as<std::string>();
        int kind = f[2].as<int>();
        // Checked before the cast, so t.kind never holds a number beyond the last join kind.
        if (kind < 0 || kind > static_cast<int>(JoinKind::Named))
            return TicketStatus::Malformed;
        t.kind = static_cast<JoinKind>(kind);
        t.version = f[3].as<std::string>();
        t.room = f[4].as<std::string>();
        t.options.capacity = f[5].as<int>();
        t.options.open = f[6].as<bool>();
        t.options.visible = f[7].as<bool>();
        t.options.emptyRoomTtlMs = f[8].as<int>();
        t.options.playerTtlMs = f[9].as<int>();
        t.options.publishUserId = f[10].as<bool>();
        t.expiresMs = f[11].as<std::uint64_t>();
        // The length must match exactly, since the copy below reads as many bytes as t.nonce
        // holds.
        if (f[12].type != msgpack::type::BIN || f[12].via.bin.size != t.nonce.size())
            return TicketStatus::Malformed;
        std::copy_n(reinterpret_cast<const std::uint8_t*>(f[12].via.bin.ptr), t.nonce.size(),
                    t.nonce.begin());
    } catch (const std::exception&) {
        return TicketStatus::Malformed;
    }
    // The expiry moment itself still counts as valid: with expiresMs 5000, 5000 is Ok and 5001 is
    // Expired.
    return nowMs > t.expiresMs ? TicketStatus::Expired : TicketStatus::Ok;
}

} // namespace netservice::detail
