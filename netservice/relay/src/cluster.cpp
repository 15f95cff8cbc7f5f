// Relay server, cluster mode: the node's heartbeat in the directory, room records, least-loaded
// placement of new rooms, redirects with sealed tickets, redeeming them, and draining.
#include "server_internal.h"

#include "netservice/wire/log_internal.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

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
    return {dir_->NodeId(),  r.version,         r.name, r.options.open, r.options.visible,
            r.PlayerCount(), r.options.capacity};
}

void Server::PublishRoom(const Room& r) {
    dir_->Publish(RecordOf(r));
}

void Server::UnpublishRoom(const Room& r) {
    dir_->Remove(r.version, r.name);
}

void Server::LeaveCluster() {
    // A clean stop leaves the directory at once instead of waiting for the records to expire.
    if (dir_->Up())
        for (const auto& [key, r] : rooms_)
            UnpublishRoom(*r);
    dir_->Stop();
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
    // While the last heartbeat is still out (Redis is slow or hung), the next one waits for it.
    if (dir_->HeartbeatOut() ||
        (!force && nowMs - lastHeartbeatMs_ < static_cast<std::uint64_t>(std::max(50, cfg_.heartbeatMs))))
        return;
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
    if (!dir_->Heartbeat(self, std::move(records),
                         [this](bool ok, const std::vector<std::string>& conflicts) {
                             if (ok)
                                 placedSince_.clear();
                             for (const auto& name : conflicts)
                                 Log(LogLevel::Warn, "relay: room '", name,
                                     "' is held by another node in the directory; it keeps running here but "
                                     "is not listed");
                         }))
        return;
    lastHeartbeatMs_ = nowMs;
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

void Server::Redirect(Session& s, const NodeRecord& node, Ticket t, bool counted) {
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
    if (!counted)
        ++placedSince_[node.id];
}

Session* Server::AnswerFor(std::uint32_t sessionId) {
    auto it = sessions_.find(sessionId);
    if (it == sessions_.end())
        return nullptr;
    Session& s = *it->second;
    s.askingDirectory = false;
    // A client that went, or got into a room meanwhile, has no use for the answer.
    return s.closing || s.room ? nullptr : &s;
}

bool Server::RedirectRandomJoin(Session& s) {
    if (s.askingDirectory) {
        JoinFailed(s, JoinKind::Random, JoinError::AlreadyInRoom);
        return true;
    }
    if (dir_->Away())
        return false;
    std::uint32_t id = s.id;
    std::string version = s.version;
    bool asked = dir_->Ask([this, id, version](Directory& d) -> DirectoryWorker::Done {
        auto open = std::make_shared<std::vector<RoomRecord>>();
        auto holders = std::make_shared<std::vector<NodeRecord>>();
        bool ok = d.FindOpenRooms(version, *open, *holders);
        return [this, id, ok, open, holders] {
            Session* s = AnswerFor(id);
            if (!s)
                return;
            if (ok && !open->empty()) {
                std::uniform_int_distribution<std::size_t> pick(0, open->size() - 1);
                const RoomRecord& room = (*open)[pick(rng_)];
                for (const auto& n : *holders)
                    if (n.id == room.node) {
                        Ticket t;
                        t.kind = JoinKind::Random;
                        t.room = room.name;
                        return Redirect(*s, n, std::move(t));
                    }
            }
            JoinFailed(*s, JoinKind::Random, JoinError::NoOpenRoom);
        };
    });
    s.askingDirectory = asked;
    return asked;
}

bool Server::RedirectNamedJoin(Session& s, const std::string& name) {
    if (s.askingDirectory) {
        JoinFailed(s, JoinKind::Named, JoinError::AlreadyInRoom);
        return true;
    }
    if (dir_->Away())
        return false;
    std::uint32_t id = s.id;
    std::string version = s.version;
    // The holder's address comes from the nodes the last heartbeat listed (as live as the
    // directory's own records, which outlive a dead node by their time to live); only a node that
    // joined since is read from the directory, a second round trip.
    bool asked =
        dir_->Ask([this, id, version, name, nodes = dir_->Nodes()](Directory& d) -> DirectoryWorker::Done {
            RoomRecord room;
            NodeRecord holder;
            bool found = false;
            auto listed = [&] {
                auto it = std::find_if(nodes.begin(), nodes.end(),
                                       [&](const NodeRecord& n) { return n.id == room.node; });
                if (it != nodes.end())
                    holder = *it;
                return it != nodes.end();
            };
            bool ok = d.FindRoom(version, name, room, found) && found && room.node != d.NodeId() &&
                      (listed() || d.LiveNode(room.node, holder));
            return [this, id, ok, name, holder] {
                Session* s = AnswerFor(id);
                if (!s)
                    return;
                if (!ok)
                    return JoinFailed(*s, JoinKind::Named, JoinError::RoomNotFound);
                Ticket t;
                t.kind = JoinKind::Named;
                t.room = name;
                Redirect(*s, holder, std::move(t));
            };
        });
    s.askingDirectory = asked;
    return asked;
}

bool Server::PlaceNewRoom(Session& s, const std::string& requested, bool generated, const RoomOptions& o) {
    // A name that cannot be reserved is refused, as a taken one is: two rooms of one name on
    // two nodes would each hold half of the players looking for it. The client picks another
    // name and tries again.
    if (s.askingDirectory || dir_->Away()) {
        JoinFailed(s, JoinKind::Create, s.askingDirectory ? JoinError::AlreadyInRoom : JoinError::RoomExists);
        return true;
    }
    const NodeRecord* target = LeastLoadedNode();
    if (!target && draining_) {
        JoinFailed(s, JoinKind::Create, JoinError::TooManyRooms);
        return true;
    }
    // Before the first heartbeat has listed any node, this node takes the room.
    bool here = !target || target->id == dir_->NodeId();
    NodeRecord node = here ? NodeRecord{dir_->NodeId(), cfg_.advertise} : *target;
    std::vector<std::string> names{requested};
    if (generated)
        for (int i = 1; i < kNameTries; ++i)
            names.push_back("room-" + std::to_string(nextRoomName_++));
    // A name reserved for another node holds until its ticket expires; the target then renews
    // the record as its own.
    int ttl = here ? cfg_.clusterTtlMs : cfg_.ticketTtlMs + cfg_.clusterTtlMs;
    // Counted at once, so that the creations asked for meanwhile spread over the nodes too.
    if (!here)
        ++placedSince_[node.id];
    std::uint32_t id = s.id;
    std::string version = s.version;
    int capacity = o.capacity;
    bool asked = dir_->Ask([=, this](Directory& d) -> DirectoryWorker::Done {
        Directory::Reserve result = Directory::Reserve::Taken;
        std::string name;
        for (const auto& candidate : names) {
            name = candidate;
            result = d.ReserveRoom({node.id, version, name, false, false, 0, capacity}, ttl);
            if (result != Directory::Reserve::Taken)
                break;
        }
        return [=, this] {
            Session* s = AnswerFor(id);
            bool reserved = result == Directory::Reserve::Reserved;
            if (!s || !reserved) {
                if (reserved && here)
                    dir_->Remove(version, name); // nobody to create it for
                if (s)
                    JoinFailed(*s, JoinKind::Create, JoinError::RoomExists);
                return;
            }
            if (!here) {
                Ticket t;
                t.kind = JoinKind::Create;
                t.room = name;
                t.options = o;
                return Redirect(*s, node, std::move(t), true);
            }
            // This node's state may have changed while the directory answered.
            if (rooms_.count(LocalRoomKey(version, name)))
                return JoinFailed(*s, JoinKind::Create, JoinError::RoomExists);
            if (draining_ || static_cast<int>(rooms_.size()) >= cfg_.maxRooms) {
                dir_->Remove(version, name);
                return JoinFailed(*s, JoinKind::Create, JoinError::TooManyRooms);
            }
            CreateLocalRoom(*s, name, o);
        };
    });
    if (!asked)
        JoinFailed(s, JoinKind::Create, JoinError::RoomExists);
    s.askingDirectory = asked;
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
    if (r.PlayerCount() >= r.options.capacity)
        return fail(JoinError::RoomFull);
    AddMember(r, s);
}

} // namespace netservice::detail
