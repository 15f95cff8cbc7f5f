// Relay server, cluster mode: the node's heartbeat in the directory, room records, least-loaded
// placement of new rooms, redirects with sealed tickets, redeeming them, and draining.
#include "server_internal.h"

#include "netservice/wire/log_internal.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace netservice::detail {

namespace {
std::string NonceKey(const Ticket& t) {
    std::string s;
    char b[3];
    for (auto c : t.nonce) {
        std::snprintf(b, sizeof b, "%02x", c);
        s += b;
    }
    return s;
}

bool SplitAddress(const std::string& address, std::string& host, std::uint16_t& port) {
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    int p = 0;
    try {
        p = std::stoi(address.substr(colon + 1));
    } catch (...) {
        return false;
    }
    if (p <= 0 || p > 65535)
        return false;
    host = address.substr(0, colon);
    port = static_cast<std::uint16_t>(p);
    return true;
}

// Tries at most this many generated names before giving up on a name-less creation.
constexpr int kNameTries = 8;
} // namespace

RoomRecord Server::RecordOf(const Room& r) const {
    return {dir_->NodeId(),    r.version,         r.name,
            r.options.open,    r.options.visible, static_cast<int>(r.members.size()),
            r.options.capacity};
}

void Server::PublishRoom(const Room& r) {
    dir_->PublishRoom(RecordOf(r));
}

void Server::UnpublishRoom(const Room& r) {
    dir_->RemoveRoom(r.version, r.name);
}

void Server::ClusterTick(std::uint64_t nowMs, bool force) {
    if (drainRequested_ && !draining_) {
        draining_ = true;
        force = true;
        Log(LogLevel::Info, "relay: draining: no new rooms; ", rooms_.size(), " running room",
            rooms_.size() == 1 ? "" : "s", " go on");
    }
    if (!Clustered())
        return;
    if (!force && nowMs - lastHeartbeatMs_ < static_cast<std::uint64_t>(std::max(50, cfg_.heartbeatMs)))
        return;
    lastHeartbeatMs_ = nowMs;
    NodeRecord self{dir_->NodeId(),
                    cfg_.advertise,
                    static_cast<int>(sessions_.size()),
                    static_cast<int>(rooms_.size()),
                    draining_,
                    webPort_ != 0 ? cfg_.advertiseWeb : std::string()};
    std::vector<RoomRecord> records;
    records.reserve(rooms_.size());
    for (const auto& [key, r] : rooms_)
        records.push_back(RecordOf(*r));
    std::vector<std::string> conflicts;
    if (dir_->Heartbeat(self, records, &conflicts))
        placedSince_.clear();
    for (const auto& name : conflicts)
        Log(LogLevel::Warn, "relay: room '", name,
            "' is held by another node in the directory; it keeps running here but is not listed");
    std::uint64_t wall = WallMs();
    std::erase_if(usedNonces_, [&](const auto& n) { return n.second < wall; });
}

const NodeRecord* Server::LeastLoadedNode() const {
    const NodeRecord* best = nullptr;
    int bestLoad = std::numeric_limits<int>::max();
    for (const auto& n : dir_->Nodes()) {
        bool self = n.id == dir_->NodeId();
        if (self ? draining_ : n.draining)
            continue;
        // This node's own count is live (less the client asking); the others' are as of their
        // last heartbeat plus the clients sent to them since.
        int load = self ? std::max(0, static_cast<int>(sessions_.size()) - 1) : n.clients;
        auto placed = placedSince_.find(n.id);
        if (!self && placed != placedSince_.end())
            load += placed->second;
        if (load < bestLoad || (load == bestLoad && self)) {
            best = &n;
            bestLoad = load;
        }
    }
    return best;
}

void Server::Redirect(Session& s, const NodeRecord& node, Ticket t) {
    std::string host;
    std::uint16_t port = 0;
    // A WebSocket client goes to the node's web port; a node without one cannot take it.
    if (!SplitAddress(s.web ? node.webAddress : node.address, host, port))
        return JoinFailed(s, t.kind,
                          t.kind == JoinKind::Random ? JoinError::NoOpenRoom : JoinError::RoomNotFound);
    t.node = node.id;
    t.version = s.version;
    t.expiresMs = WallMs() + static_cast<std::uint64_t>(std::max(100, cfg_.ticketTtlMs));
    std::vector<std::uint8_t> sealed = SealTicket(t, cfg_.clusterSecret);
    Send(s, msg::Redirect{host, port, t.kind, sealed});
    ++stats_.redirects;
    ++placedSince_[node.id];
}

bool Server::RedirectRandomJoin(Session& s) {
    std::vector<RoomRecord> open;
    std::vector<NodeRecord> holders;
    if (!dir_->FindOpenRooms(s.version, open, holders) || open.empty())
        return false;
    std::uniform_int_distribution<std::size_t> pick(0, open.size() - 1);
    const RoomRecord& room = open[pick(rng_)];
    for (const auto& n : holders)
        if (n.id == room.node) {
            Ticket t;
            t.kind = JoinKind::Random;
            t.room = room.name;
            Redirect(s, n, std::move(t));
            return true;
        }
    return false;
}

bool Server::RedirectNamedJoin(Session& s, const std::string& name) {
    RoomRecord room;
    NodeRecord holder;
    bool found = false;
    if (!dir_->FindRoom(s.version, name, room, found) || !found || room.node == dir_->NodeId() ||
        !dir_->LiveNode(room.node, holder))
        return false;
    Ticket t;
    t.kind = JoinKind::Named;
    t.room = name;
    Redirect(s, holder, std::move(t));
    return true;
}

bool Server::PlaceNewRoom(Session& s, const std::string& requested, bool generated, const RoomOptions& o) {
    if (!dir_->Up())
        return false; // the directory is away: the room is made here, unique on this node only
    const NodeRecord* target = LeastLoadedNode();
    if (!target && draining_) {
        JoinFailed(s, JoinKind::Create, JoinError::TooManyRooms);
        return true;
    }
    // Before the first heartbeat has listed any node, this node takes the room.
    bool here = !target || target->id == dir_->NodeId();
    std::string targetId = here ? dir_->NodeId() : target->id;
    std::string name = requested;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        RoomRecord reservation{targetId, s.version, name, false, false, 0, o.capacity};
        // A name reserved for another node holds until its ticket expires; the target then
        // renews the record as its own.
        int ttl = here ? cfg_.clusterTtlMs : cfg_.ticketTtlMs + cfg_.clusterTtlMs;
        switch (dir_->ReserveRoom(reservation, ttl)) {
        case Directory::Reserve::Down:
            return false;
        case Directory::Reserve::Taken:
            if (!generated) {
                JoinFailed(s, JoinKind::Create, JoinError::RoomExists);
                return true;
            }
            name = "room-" + std::to_string(nextRoomName_++);
            continue;
        case Directory::Reserve::Reserved:
            if (here) {
                CreateLocalRoom(s, name, o);
            } else {
                Ticket t;
                t.kind = JoinKind::Create;
                t.room = name;
                t.options = o;
                Redirect(s, *target, std::move(t));
            }
            return true;
        }
    }
    JoinFailed(s, JoinKind::Create, JoinError::RoomExists);
    return true;
}

void Server::On(Session& s, const msg::JoinTicket& m) {
    Ticket t;
    TicketStatus st =
        Clustered() ? OpenTicket(m.ticket, cfg_.clusterSecret, WallMs(), t) : TicketStatus::Forged;
    std::string nonce = NonceKey(t);
    bool ok = st == TicketStatus::Ok && t.node == dir_->NodeId() && t.version == s.version &&
              !usedNonces_.count(nonce);
    if (!ok) {
        Refuse(s, Reject::BadTicket);
        return JoinFailed(s, st == TicketStatus::Ok ? t.kind : JoinKind::Named, JoinError::BadTicket);
    }
    usedNonces_.emplace(nonce, t.expiresMs);
    if (s.room)
        return JoinFailed(s, t.kind, JoinError::AlreadyInRoom);
    auto it = rooms_.find(LocalRoomKey(s.version, t.room));
    if (t.kind == JoinKind::Create) {
        RoomOptions o = t.options;
        if (!ResolveOptions(o))
            return JoinFailed(s, JoinKind::Create, JoinError::InvalidOptions);
        if (it != rooms_.end())
            return JoinFailed(s, JoinKind::Create, JoinError::RoomExists);
        if (draining_ || static_cast<int>(rooms_.size()) >= cfg_.maxRooms)
            return JoinFailed(s, JoinKind::Create, JoinError::TooManyRooms);
        return CreateLocalRoom(s, t.room, o);
    }
    // A join: the room's own checks, as for a client that asked this node directly. A random
    // join that lost its room meanwhile hears that no room was open, so it simply tries again.
    bool random = t.kind == JoinKind::Random;
    auto fail = [&](JoinError e) { JoinFailed(s, t.kind, random ? JoinError::NoOpenRoom : e); };
    if (it == rooms_.end())
        return fail(JoinError::RoomNotFound);
    Room& r = *it->second;
    if (!r.options.open || (random && !r.options.visible))
        return fail(JoinError::RoomClosed);
    if (static_cast<int>(r.members.size()) >= r.options.capacity)
        return fail(JoinError::RoomFull);
    AddMember(r, s);
}

} // namespace netservice::detail
