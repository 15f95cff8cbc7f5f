// Relay server: the loop over its doors, connection admission and limits, sending, and the
// public RelayServer wrapper. Room logic lives in rooms.cpp.
#include "server_internal.h"

#include "enet_door.h"
#include "netservice/wire/log_internal.h"
#include "web_door.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>

namespace netservice {
namespace detail {

namespace {
// Monotonic time, so changes to the wall clock cannot move it. Its zero point is arbitrary; only
// differences between two readings mean anything.
std::uint64_t SteadyNs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}
} // namespace

// Token bucket: each allowed event costs one token, and tokens come back at `rate` per second up
// to `burst`. With a rate of 20, a call 100 ms after the last one adds 2 tokens. A `lastMs` of 0
// marks an unused bucket, which starts full, so callers must not pass 0 as the time.
bool Bucket::Take(std::uint64_t nowMs, double rate, double burst) {
    if (lastMs == 0) {
        tokens = burst;
    } else if (nowMs > lastMs) {
        tokens = std::min(burst, tokens + static_cast<double>(nowMs - lastMs) * rate / 1000.0);
    }
    // Moves forward even when the call is refused, so no stretch of time is credited twice; a
    // partial token stays in `tokens`.
    lastMs = nowMs;
    if (tokens < 1.0)
        return false;
    tokens -= 1.0;
    return true;
}

Member* Room::FindMember(PlayerId id) {
    for (auto& m : members)
        if (m.id == id)
            return &m;
    return nullptr;
}

// Counts players who are active now. The host is a member too but is left out here and in
// `PlayerCount`, which also counts inactive members.
int Room::ActiveCount() const {
    int n = 0;
    for (const auto& m : members)
        n += m.Active() && !m.host ? 1 : 0;
    return n;
}

int Room::PlayerCount() const {
    int n = 0;
    for (const auto& m : members)
        n += m.host ? 0 : 1;
    return n;
}

namespace {
// 127.0.0.0/8, ::1, and IPv4 loopback mapped into IPv6.
bool IsLoopback(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) != 1)
        return false;
    if (IN6_IS_ADDR_LOOPBACK(&v6))
        return true;
    // A mapped address ::ffff:a.b.c.d keeps its IPv4 octets in bytes 12 to 15, so byte 12 is the
    // one that must be 127.
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

// Clamps before the cast: a setting of -1 converted directly would become a huge unsigned limit
// instead of the floor.
std::size_t AtLeast(int v, int lo) {
    return static_cast<std::size_t>(std::max(v, lo));
}

WireLimits LimitsFrom(const ServerSettings& s) {
    WireLimits l;
    l.maxNameBytes = AtLeast(s.maxNameBytes, 1);
    l.maxStringBytes = AtLeast(s.maxStringBytes, 1);
    l.maxValues = AtLeast(s.maxArgs, 0);
    l.maxArrayItems = AtLeast(s.maxArrayItems, 0);
    l.maxPayloadBytes = AtLeast(s.maxPayloadBytes, 0);
    l.maxViewsPerObject = AtLeast(s.maxViewsPerObject, 1);
    l.maxPlayers = AtLeast(s.maxRoomCapacity, 1);
    return l;
}
} // namespace

// `decoder_` is built from `limits_`, so `limits_` must stay declared ahead of it in the class;
// members initialize in declaration order, not in the order listed here.
Server::Server(const ServerSettings& s)
    : cfg_(s), limits_(LimitsFrom(s)), decoder_(limits_), startNs_(SteadyNs()), rng_(std::random_device{}()) {
    if (!cfg_.clusterUrl.empty())
        dir_ = std::make_unique<DirectoryWorker>(cfg_.clusterUrl, cfg_.advertise, cfg_.clusterTtlMs,
                                                 cfg_.directoryTimeoutMs);
}

Server::~Server() {
    Shutdown();
}

// The added 1 keeps the result above 0, which `Bucket` reads as never used. 2.5 ms after
// construction this returns 3.
std::uint64_t Server::NowMs() const {
    return (SteadyNs() - startNs_) / 1000000 + 1;
}
double Server::NowSeconds() const {
    return static_cast<double>(SteadyNs() - startNs_) * 1e-9;
}

// Shortest cluster secret accepted: 16 bytes.
constexpr std::size_t kMinSecretBytes = 16;

// Non-empty `doors_` means running, so a repeated call succeeds without doing anything. The
// cluster settings are checked before a door opens, and every failure leaves `doors_` empty.
bool Server::Start() {
    if (!doors_.empty())
        return true;
    if (Clustered()) {
        // The last colon separates the port, so colons inside an IPv6 host stay with the host: in
        // "[::1]:7777" it is at index 5.
        auto colon = cfg_.advertise.rfind(':');
        if (!dir_->Valid()) {
            Log(LogLevel::Error, "relay: cluster url must be redis://HOST:PORT");
            return false;
        }
        if (colon == std::string::npos || colon == 0 || colon + 1 == cfg_.advertise.size() ||
            cfg_.advertise.find('\n') != std::string::npos) {
            Log(LogLevel::Error, "relay: cluster mode needs --advertise HOST:PORT");
            return false;
        }
        if (cfg_.clusterSecret.size() < kMinSecretBytes) {
            Log(LogLevel::Error, "relay: cluster mode needs a shared secret of at least ", kMinSecretBytes,
                " bytes");
            return false;
        }
        if (!cfg_.advertiseWeb.empty() && (cfg_.advertiseWeb.rfind(':') == std::string::npos ||
                                           cfg_.advertiseWeb.find('\n') != std::string::npos)) {
            Log(LogLevel::Error, "relay: --advertise-web must be HOST:PORT");
            return false;
        }
    }
    // The door learns here whether a host provider is set, so the provider has to be in place
    // before `Start`.
    auto door = OpenEnetDoor(cfg_, provider_ != nullptr, port_);
    if (!door)
        return false;
    doors_.push_back(std::move(door));
    // A negative web port leaves the WebSocket door out; 0 still opens one.
    if (cfg_.webPort >= 0) {
        auto web = OpenWebDoor(cfg_, webPort_);
        if (!web) {
            // The first door is already open; dropping it keeps a failed start from looking like a
            // running server.
            doors_.clear();
            return false;
        }
        doors_.push_back(std::move(web));
        // Unless told otherwise, WebSocket clients are sent to the advertised host's web port.
        if (Clustered() && cfg_.advertiseWeb.empty())
            cfg_.advertiseWeb =
                cfg_.advertise.substr(0, cfg_.advertise.rfind(':')) + ":" + std::to_string(webPort_);
    }
    // Comes last so that the doors are open and `advertiseWeb` is filled in before the node is
    // announced.
    ClusterTick(NowMs(), true); // registers the node at once
    return true;
}

// Order matters: the cluster is left while rooms and sessions still exist, connections are closed
// and flushed while their doors exist, and the doors go last because sessions hold raw pointers to
// connections. A second call finds no doors and returns.
void Server::Shutdown() {
    if (doors_.empty())
        return;
    if (Clustered())
        LeaveCluster();
    for (auto& [id, s] : sessions_)
        if (s->conn)
            s->conn->CloseNow(DisconnectCause::ServerShutdown);
    for (auto& d : doors_)
        d->Flush();
    sessions_.clear();
    webSessions_ = 0;
    rooms_.clear();
    doors_.clear();
}

// One turn of the loop. Everything here runs on the calling thread without locks, except
// publishing the snapshot. A timeout of 0 or less skips the wait and only handles what is ready.
void Server::Poll(int timeoutMs) {
    if (doors_.empty())
        return;
    if (timeoutMs > 0) {
        waitFds_.clear();
        for (const auto& d : doors_)
            d->AddWaitFds(waitFds_);
        // Lets the directory worker end the wait early instead of leaving its results until the
        // timeout.
        if (Clustered() && dir_->WakeFd() >= 0)
            waitFds_.push_back({dir_->WakeFd(), POLLIN, 0});
        ::poll(waitFds_.data(), waitFds_.size(), timeoutMs);
    }
    for (auto& d : doors_)
        d->Service(*this);
    // Runs before the flush, so messages sent in response to directory results can leave in this
    // same turn.
    if (Clustered())
        dir_->Deliver();
    for (auto& d : doors_)
        d->Flush();
    Timers();
    // Other threads read only `snapshot_`, so the lock covers this copy and the loop can change
    // `stats_` freely elsewhere.
    std::lock_guard lock(snapshotMutex_);
    // The running counters are copied first; the current values below then overwrite their fields.
    // `sessions_` includes host connections, so 10 sessions with 2 hosts report 8 clients.
    snapshot_ = stats_;
    snapshot_.clients = sessions_.size() - hostSessions_;
    snapshot_.hostConnections = hostSessions_;
    snapshot_.webClients = webSessions_;
    snapshot_.rooms = rooms_.size();
    snapshot_.activeRooms = static_cast<std::size_t>(std::count_if(
        rooms_.begin(), rooms_.end(), [](const auto& r) { return r.second->ActiveCount() > 0; }));
    snapshot_.hostedRooms = static_cast<std::size_t>(std::count_if(
        rooms_.begin(), rooms_.end(), [](const auto& r) { return r.second->host != kNoPlayer; }));
    snapshot_.clustered = Clustered();
    snapshot_.directoryUp = Clustered() && dir_->Up();
    snapshot_.directoryErrors = Clustered() ? dir_->Errors() : 0;
    snapshot_.draining = draining_;
    for (const auto& d : doors_)
        d->AddStats(snapshot_);
}

ServerStats Server::Snapshot() const {
    std::lock_guard lock(snapshotMutex_);
    return snapshot_;
}

// Admits a connection or closes it at once. A session is created only after every check passes, so
// a refused connection has none and `OnDisconnect` has no counters to undo for it.
void Server::OnConnect(Connection& c, std::uint32_t protocolVersion) {
    std::uint64_t now = NowMs();
    auto refuse = [&](DisconnectCause cause) {
        ++stats_.connectsRefused;
        c.CloseNow(cause);
    };
    if (protocolVersion != kProtocolVersion)
        return refuse(DisconnectCause::ProtocolMismatch);
    std::string addr = c.PeerAddress();
    // A node that hosts matches has one loopback connection per hosted room: this machine is
    // held to the server's own limits only.
    bool local = provider_ && IsLoopback(addr);
    // The burst is one second's worth, but at least 1, since a bucket that holds less than a whole
    // token could never admit anyone. A connection refused by a later check has still spent this
    // server-wide token.
    if (!connectBucket_.Take(now, cfg_.maxConnectsPerSecond, std::max(1, cfg_.maxConnectsPerSecond)))
        return refuse(DisconnectCause::ConnectFlood);
    if (!local && !connectBuckets_[addr].Take(now, cfg_.maxConnectsPerAddressPerSecond,
                                              std::max(1, cfg_.maxConnectsPerAddressPerSecond)))
        return refuse(DisconnectCause::ConnectFlood);
    if (static_cast<int>(sessions_.size()) >= cfg_.maxClients)
        return refuse(DisconnectCause::ServerFull);
    int& perAddr = perAddress_[addr];
    if (!local && perAddr >= cfg_.maxPeersPerAddress)
        return refuse(DisconnectCause::TooManyFromAddress);
    // Paired with the decrement in `OnDisconnect`; count only connections that get a session.
    ++perAddr;
    auto s = std::make_unique<Session>();
    s->id = nextSession_++;
    s->conn = &c;
    s->web = c.Kind() == ConnectionKind::WebSocket;
    webSessions_ += s->web ? 1 : 0;
    s->address = addr;
    s->connectedMs = now;
    c.session = s.get();
    Log(LogLevel::Debug, "relay: client ", s->id, " connected");
    // Reading `s->id` beside the move is fine: `std::move` is only a cast, and the pointer is
    // taken inside `emplace`. The session itself does not move, so `c.session` stays valid.
    sessions_.emplace(s->id, std::move(s));
}

// Ends a session, whether the peer left, the link dropped or the server closed it. The link
// between connection and session is cut on both sides first, so `SendPayload` skips this session
// while its room is being told.
void Server::OnDisconnect(Connection& c, DisconnectCause cause) {
    Session* s = c.session;
    c.session = nullptr;
    if (!s)
        return;
    s->conn = nullptr;
    bool quit = cause == DisconnectCause::ClientQuit;
    // A WebSocket the web port closed for a refused frame is kicked as for invalid messages: it
    // leaves its room for good.
    bool refused = s->web && cause == DisconnectCause::BadInput && !s->closing;
    if (refused)
        ++stats_.disconnectedForAbuse;
    // The flag is true only for an unexpected loss. A quit, a refused frame or a session already
    // being closed leaves the room for good.
    if (s->room)
        LeaveRoom(*s, !quit && !refused && !s->closing);
    Log(LogLevel::Debug, "relay: client ", s->id, quit ? " quit" : " dropped");
    auto it = perAddress_.find(s->address);
    if (it != perAddress_.end() && --it->second <= 0)
        perAddress_.erase(it);
    webSessions_ -= s->web ? 1 : 0;
    hostSessions_ -= s->host ? 1 : 0;
    // Destroys the session, so nothing after this may use `s`.
    sessions_.erase(s->id);
}

// Leaves the room for good and asks the connection to close. The session stays in `sessions_`
// until `OnDisconnect`; meanwhile `closing` makes incoming messages, further sends and repeated
// kicks do nothing.
void Server::Kick(Session& s, DisconnectCause cause) {
    if (s.closing)
        return;
    Log(LogLevel::Info, "relay: disconnecting client ", s.id, ": ", ToString(cause));
    if (s.room)
        LeaveRoom(s, false);
    s.closing = true;
    s.conn->Close(cause);
}

void Server::Refuse(Session& s, Reject why) {
    ++stats_.rejected[why];
    ++stats_.rejectedTotal;
    std::uint64_t now = NowMs();
    // Violations are counted per window, which restarts at the first refusal after the old one has
    // run out. With `maxViolations` at 10, the eleventh refusal inside one window disconnects the
    // client.
    if (now - s.violationWindowMs > static_cast<std::uint64_t>(cfg_.violationWindowMs)) {
        s.violationWindowMs = now;
        s.violations = 0;
    }
    if (++s.violations > cfg_.maxViolations) {
        ++stats_.disconnectedForAbuse;
        Kick(s, DisconnectCause::BadInput);
    }
}

void Server::OnReceive(Connection& c, std::uint8_t channel, Payload& message) {
    Session* s = c.session;
    if (!s || s->closing)
        return;
    ++stats_.messagesIn;
    // Charged before the size check and decoding, so messages that turn out to be bad use up the
    // budget too. The burst is two seconds' worth: a limit of 50 per second allows 100 at once.
    if (!s->rate.Take(NowMs(), cfg_.maxMessagesPerSecond, 2.0 * cfg_.maxMessagesPerSecond))
        return Refuse(*s, Reject::RateLimited);
    if (message.Bytes().size() > static_cast<std::size_t>(cfg_.maxMessageBytes))
        return Refuse(*s, Reject::TooLarge);
    DecodeStatus st = decoder_.Decode(message.Bytes(), scratch_);
    if (st != DecodeStatus::Ok) {
        // Before the hello, a version mismatch closes the connection with its own cause, so the
        // client can learn why. After it, the same status is just a malformed message.
        if (st == DecodeStatus::BadVersion && !s->helloDone)
            return Kick(*s, DisconnectCause::ProtocolMismatch);
        return Refuse(*s, st == DecodeStatus::LimitExceeded ? Reject::TooLarge : Reject::Malformed);
    }
    MsgType type = TypeOf(scratch_);
    if (!IsClientToServer(type))
        return Refuse(*s, Reject::WrongDirection);
    if (!s->helloDone && type != MsgType::Hello) {
        // Counts the rejection, and may already kick for too many violations; the next call then
        // returns early because `closing` is set.
        Refuse(*s, Reject::WrongDirection);
        return Kick(*s, DisconnectCause::BadInput);
    }
    (void)channel;
    // `scratch_` is overwritten by the next message, so a handler must copy whatever it keeps. The
    // undecoded payload goes along so that it can be relayed without encoding it again.
    Handle(*s, scratch_, message);
}

void Server::OnControl(Connection& c) {
    // A transport's pings and pongs take from the same budget as messages.
    Session* s = c.session;
    if (s && !s->closing &&
        !s->rate.Take(NowMs(), cfg_.maxMessagesPerSecond, 2.0 * cfg_.maxMessagesPerSecond))
        Refuse(*s, Reject::RateLimited);
}

void Server::Timers() {
    std::uint64_t now = NowMs();
    // Limits this work to once per 50 ms, however often the loop turns.
    if (now - lastTimersMs_ < 50)
        return;
    lastTimersMs_ = now;
    // Late sessions are collected first because `Kick` runs room and connection code, which should
    // not happen while `sessions_` is being walked.
    std::vector<Session*> late;
    for (auto& [id, s] : sessions_)
        if (!s->helloDone && !s->closing &&
            now - s->connectedMs > static_cast<std::uint64_t>(cfg_.handshakeTimeoutMs))
            late.push_back(s.get());
    for (Session* s : late)
        Kick(*s, DisconnectCause::HandshakeTimeout);
    CheckRooms(now);
    ClusterTick(now, false);
    // Forget idle per-address connect buckets now and then.
    if (connectBuckets_.size() > 4096)
        connectBuckets_.clear();
}

Payload Server::Encoded(const Message& m, bool reliable) {
    buf_.clear();
    Encode(m, buf_);
    return Payload(buf_, reliable);
}

void Server::SendPayload(Session& s, std::uint8_t channel, Payload& p) {
    if (!s.conn || s.closing)
        return;
    // Only sends the connection accepted are counted.
    if (s.conn->Send(channel, p))
        ++stats_.messagesOut;
}

void Server::Send(Session& s, const Message& m) {
    Payload p = Encoded(m, true);
    SendPayload(s, kChannelReliable, p);
}

// Encodes once and sends the same payload to every member with a session. Members who are
// disconnected but still listed are skipped; a null `except` leaves nobody out.
void Server::Broadcast(Room& r, const Message& m, const Session* except) {
    Payload p = Encoded(m, true);
    for (auto& mem : r.members)
        if (mem.session && mem.session != except)
            SendPayload(*mem.session, kChannelReliable, p);
}

void Server::ForwardStream(Room& r, const Session& from, Payload& message) {
    // Streams are unreliable; a client that sent one reliably gets it relayed unreliably.
    Payload unreliable(message.Bytes(), false);
    // A message that arrived unreliably is passed on as it is; only a reliable one needs the
    // repacked copy.
    Payload& p = message.Reliable() ? unreliable : message;
    for (auto& mem : r.members)
        if (mem.session && mem.session != &from)
            SendPayload(*mem.session, kChannelStream, p);
}

} // namespace detail

const char* RejectName(ServerStats::Reject r) {
    // There is no default label, so compilers can warn when a new reason lacks a name.
    // `RejectCount` and out-of-range values end up as "other".
    switch (r) {
    case ServerStats::Malformed:
        return "malformed";
    case ServerStats::TooLarge:
        return "too_large";
    case ServerStats::RateLimited:
        return "rate_limited";
    case ServerStats::NotInRoom:
        return "not_in_room";
    case ServerStats::NoSuchView:
        return "no_such_view";
    case ServerStats::NotOwner:
        return "not_owner";
    case ServerStats::NotMaster:
        return "not_master";
    case ServerStats::BadViewId:
        return "bad_view_id";
    case ServerStats::BufferFull:
        return "buffer_full";
    case ServerStats::BadTarget:
        return "bad_target";
    case ServerStats::PropertyLimit:
        return "property_limit";
    case ServerStats::WrongDirection:
        return "wrong_direction";
    case ServerStats::BadTicket:
        return "bad_ticket";
    case ServerStats::HostOnly:
        return "host_only";
    case ServerStats::RejectCount:
        break;
    }
    return "other";
}

// ---------------------------------------------------------------------------------------------
// RelayServer
// ---------------------------------------------------------------------------------------------

struct RelayServer::Impl {
    explicit Impl(const ServerSettings& s) : server(s) {}
    detail::Server server;
};

// `Impl` is built from the stored `settings_`, since the parameter has been moved from by then;
// `settings_` must therefore be declared before `impl_`.
RelayServer::RelayServer(ServerSettings settings)
    : settings_(std::move(settings)), impl_(std::make_unique<Impl>(settings_)) {}

// The thread must be joined before the members go: it uses `impl_`, and destroying a joinable
// `std::thread` terminates the program.
RelayServer::~RelayServer() {
    Stop();
}

bool RelayServer::Start() {
    return impl_->server.Start();
}
std::uint16_t RelayServer::Port() const {
    return impl_->server.Port();
}
std::uint16_t RelayServer::WebPort() const {
    return impl_->server.WebPort();
}
// For callers that drive the loop themselves. Do not combine it with `RunOnThread`, because the
// loop's state is not locked.
void RelayServer::Poll(int timeoutMs) {
    impl_->server.Poll(timeoutMs);
}

void RelayServer::RunOnThread() {
    // The exchange lets only the first caller start a thread. Call `Start` successfully
    // beforehand: without doors `Poll` returns at once and never waits.
    if (running_.exchange(true))
        return;
    thread_ = std::thread([this] {
        // Relaxed order is enough because the flag carries no other data; the join in `Stop` does
        // the synchronizing. The short poll timeout bounds how long an idle loop takes to notice
        // the stop.
        while (running_.load(std::memory_order_relaxed))
            impl_->server.Poll(2);
    });
}

// Joins before shutting down, since both the loop and `Shutdown` change sessions and rooms. It
// also works when no thread was started, or when called again.
void RelayServer::Stop() {
    running_ = false;
    if (thread_.joinable())
        thread_.join();
    impl_->server.Shutdown();
}

void RelayServer::SetHostProvider(MatchHostProvider* provider) {
    impl_->server.SetHostProvider(provider);
}

void RelayServer::BeginDrain() {
    impl_->server.BeginDrain();
}

// Returns a copy of what the last `Poll` published, so it can be called from another thread while
// the loop runs.
ServerStats RelayServer::Stats() const {
    return impl_->server.Snapshot();
}

} // namespace netservice
