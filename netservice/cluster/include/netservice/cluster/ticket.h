// Redirect tickets: when a node sends a client to another node of the cluster, it hands the
// client a ticket naming the target node, the room, the kind of join (and a new room's options),
// an expiry and a random nonce, sealed with HMAC-SHA256 under the cluster's shared secret. The
// target node checks the seal, the expiry, that it is the named node and that the nonce is new,
// so a ticket cannot be forged, reused or sent to another node; the room's own checks (version,
// open, capacity) still run there.
#pragma once

#include "netservice/wire/types.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace netservice::detail {

struct Ticket {
    std::string node; // the node that may redeem it
    JoinKind kind = JoinKind::Random;
    std::string version;
    std::string room;
    RoomOptions options;         // of the room to create (kind Create)
    std::uint64_t expiresMs = 0; // wall clock, ms since the epoch
    std::array<std::uint8_t, 16> nonce{};
};

enum class TicketStatus { Ok, Malformed, Forged, Expired };

constexpr std::size_t kTicketMacBytes = 32;
constexpr std::size_t kMaxTicketBytes = 512;

// Fills ticket.nonce with random bytes and returns the sealed ticket.
std::vector<std::uint8_t> SealTicket(Ticket& ticket, const std::string& secret);
// Checks the seal and the expiry and reads the ticket. The nonce's novelty is the caller's check.
TicketStatus OpenTicket(std::span<const std::uint8_t> bytes, const std::string& secret, std::uint64_t nowMs,
                        Ticket& out);

// Wall clock in ms since the epoch (tickets travel between machines).
std::uint64_t WallMs();

} // namespace netservice::detail
