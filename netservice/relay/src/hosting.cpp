// Relay server, hosted matches: the host's proof of the node's secret, a host taking its room,
// and what players send for their room's host (steering and profile).
#include "server_internal.h"

#include "netservice/wire/log_internal.h"

#include <algorithm>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

namespace netservice {

namespace {
// What the proof covers besides the user id, so that it is no other HMAC of the same secret.
constexpr char kHostTag[] = "splashbrawl-host\n";
} // namespace

std::vector<std::uint8_t> HostProof(const std::string& secret, const std::string& userId) {
    std::string data = kHostTag + userId;
    std::vector<std::uint8_t> out(EVP_MAX_MD_SIZE);
    unsigned int len = 0;
    HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data(), &len);
    out.resize(len);
    return out;
}

std::string NewHostSecret() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string secret;
    for (unsigned char b : bytes) {
        secret += kHex[b >> 4];
        secret += kHex[b & 0xfu];
    }
    return secret;
}

namespace detail {

bool Server::IsRoomHost(const Session& s) {
    return s.room && s.player != kNoPlayer && s.room->host == s.player;
}

bool Server::PlayerRefused(Session& s) {
    if (!s.room || !s.room->hosted || IsRoomHost(s))
        return false;
    Refuse(s, Reject::HostOnly);
    return true;
}

void Server::AskForHost(Room& r) {
    if (!r.hosted || !provider_ || r.host != kNoPlayer || r.hostAsked || r.PlayerCount() == 0)
        return;
    r.hostAsked = true;
    provider_->HostRoom(r.version, r.name);
}

void Server::SendProfileToHost(Room& r, const Member& mem) {
    Member* host = r.host != kNoPlayer ? r.FindMember(r.host) : nullptr;
    if (host && host->session && mem.hasProfile && !mem.host)
        Send(*host->session, msg::PlayerProfile{mem.id, mem.nickname, mem.look});
}

void Server::TakeProfile(Room& r, Session& s, Member& mem) {
    if (!s.hasProfile)
        return SendProfileToHost(r, mem); // a rejoining player keeps the profile it had
    mem.hasProfile = true;
    mem.nickname = s.nickname;
    mem.look = s.look;
    SendProfileToHost(r, mem);
}

// The proof is checked, never logged; any fault (no provider or secret, a second hello, a proof
// for another user id or under another secret) leaves the connection a player.
void Server::On(Session& s, const msg::HostHello& m) {
    bool first = !s.hostHelloSeen;
    s.hostHelloSeen = true;
    bool ok = first && provider_ && !cfg_.hostSecret.empty() && !s.room;
    if (ok) {
        std::vector<std::uint8_t> want = HostProof(cfg_.hostSecret, s.userId);
        ok = m.proof.size() == want.size() && CRYPTO_memcmp(m.proof.data(), want.data(), want.size()) == 0;
    }
    if (!ok)
        return Refuse(s, Reject::HostOnly);
    s.host = true;
    ++hostSessions_;
    Log(LogLevel::Info, "relay: client ", s.id, " is a match host");
}

void Server::On(Session& s, const msg::HostRoom& m) {
    if (!s.host) {
        Refuse(s, Reject::HostOnly);
        return JoinFailed(s, JoinKind::Named, JoinError::RoomNotFound);
    }
    if (s.room)
        return JoinFailed(s, JoinKind::Named, JoinError::AlreadyInRoom);
    auto it = rooms_.find(LocalRoomKey(s.version, m.name));
    if (it == rooms_.end() || !it->second->hosted || it->second->host != kNoPlayer ||
        it->second->nextPlayer > kMaxPlayerId)
        return JoinFailed(s, JoinKind::Named, JoinError::RoomNotFound);
    Room& r = *it->second;
    Member mem;
    mem.id = r.nextPlayer++;
    mem.session = &s;
    mem.userId = s.userId;
    mem.host = true; // no rejoin token: a host that drops is replaced, not waited for
    r.members.push_back(mem);
    r.host = mem.id;
    r.hostAsked = false;
    s.room = &r;
    s.player = mem.id;
    r.master = mem.id;
    Log(LogLevel::Debug, "relay: room '", r.name, "' hosted by client ", s.id);
    SendRoomState(r, s, r.members.back());
    for (const auto& other : r.members)
        SendProfileToHost(r, other);
    Broadcast(r, msg::MasterChanged{mem.id}, &s);
}

void Server::On(Session& s, const msg::Steer& m) {
    Room* r = s.room;
    Member* mem = r ? r->FindMember(s.player) : nullptr;
    if (!r || !r->hosted || !mem || mem->session != &s || mem->host)
        return Refuse(s, Reject::HostOnly);
    Member* host = r->host != kNoPlayer ? r->FindMember(r->host) : nullptr;
    if (!host || !host->session)
        return; // between hosts: steering is only ever current, so it is dropped
    Payload p = Encoded(msg::PlayerSteer{mem->id, m.viewId, m.tick, m.inputs, m.boost}, false);
    SendPayload(*host->session, kChannelStream, p);
}

void Server::On(Session& s, const msg::Profile& m) {
    s.hasProfile = true;
    s.nickname = m.nickname;
    s.look = m.look;
    Member* mem = s.room ? s.room->FindMember(s.player) : nullptr;
    if (mem && mem->session == &s)
        TakeProfile(*s.room, s, *mem);
}

PlayerId Server::Leader(const Room& r) {
    PlayerId lead = kNoPlayer;
    for (const auto& m : r.members)
        if (!m.host && m.Active() && (lead == kNoPlayer || m.id < lead))
            lead = m.id;
    return lead;
}

// Only a friends' room (hosted and unlisted) waits for its leader; the property is the relay's
// to set, as players may set none in a hosted room, so the host can trust who started it.
void Server::On(Session& s, const msg::StartMatch&) {
    Room* r = s.room;
    Member* mem = r ? r->FindMember(s.player) : nullptr;
    if (!r || !mem || mem->session != &s)
        return Refuse(s, Reject::NotInRoom);
    if (!r->hosted || r->options.visible || mem->host || Leader(*r) != mem->id || r->ActiveCount() < 2)
        return Refuse(s, Reject::NotMaster);
    auto it = std::find_if(r->properties.begin(), r->properties.end(),
                           [](const auto& p) { return p.first == kStartMatchProperty; });
    if (it != r->properties.end() && it->second == kStartMatchValue)
        return; // started already
    if (it != r->properties.end())
        it->second = kStartMatchValue;
    else if (static_cast<int>(r->properties.size()) >= cfg_.maxPropertiesPerRoom)
        return Refuse(s, Reject::PropertyLimit);
    else
        r->properties.emplace_back(kStartMatchProperty, kStartMatchValue);
    Broadcast(*r, msg::PropertyChanged{kStartMatchProperty, kStartMatchValue, mem->id}, nullptr);
}

} // namespace detail
} // namespace netservice
