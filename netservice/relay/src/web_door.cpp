// The relay's web door: WebSocket sockets of the web port as connections. A message is one binary
// WebSocket message; its frame is built once and shared by every socket it goes to. A socket that
// falls behind gets the latest state-stream sample of each view instead of a backlog.
#include "web_door.h"

#include "netservice/web/web_server.h"
#include "netservice/web/ws_frame.h"
#include "netservice/wire/log_internal.h"
#include "netservice/wire/protocol.h"
#include "netservice/wire/stream_view.h"

#include <algorithm>
#include <unordered_map>

namespace netservice::detail {

namespace {

// The key under which a stream message's latest sample waits: its view, never 0; 0 (not held)
// when the bytes do not read as a stream message.
std::uint64_t StreamKey(std::span<const std::uint8_t> b) {
    auto view = StreamViewOf(b);
    return view ? (static_cast<std::uint32_t>(*view) | (std::uint64_t{1} << 32)) : 0;
}

// The channel a message would take on ENet, for the server's bookkeeping.
std::uint8_t ChannelOf(std::span<const std::uint8_t> b) {
    if (b.size() < kHeaderSize)
        return kChannelReliable;
    auto type = static_cast<MsgType>(b[3]);
    return type == MsgType::Stream ? kChannelStream
           : type == MsgType::Ping ? kChannelClock
                                   : kChannelReliable;
}

std::uint16_t CloseCodeOf(DisconnectCause cause) {
    return static_cast<std::uint16_t>(web::close_code::AppBase + static_cast<std::uint32_t>(cause));
}

class WebDoor;

class WebConnection final : public Connection {
public:
    WebConnection(web::WebServer& server, web::SocketId id, std::string address)
        : server_(server), id_(id), address_(std::move(address)) {}

    bool Send(std::uint8_t channel, Payload& payload) override {
        web::SharedFrame& frame = payload.Frame();
        if (!frame)
            frame = web::WebServer::MakeFrame(payload.Bytes());
        server_.Send(id_, frame, channel == kChannelStream ? StreamKey(payload.Bytes()) : 0);
        return true;
    }
    void Close(DisconnectCause cause) override { server_.Close(id_, CloseCodeOf(cause), ToString(cause)); }
    void CloseNow(DisconnectCause cause) override {
        session = nullptr;
        silent = true;
        server_.Close(id_, CloseCodeOf(cause), ToString(cause));
    }
    std::string PeerAddress() const override { return address_; }
    ConnectionKind Kind() const override { return ConnectionKind::WebSocket; }

    bool silent = false; // closed at once: the server hears nothing more of it

private:
    web::WebServer& server_;
    web::SocketId id_;
    std::string address_;
};

class WebDoor final : public Door, web::SocketHandler {
public:
    explicit WebDoor(web::WebSettings s) : server_(std::move(s), *this) {}
    ~WebDoor() override { server_.Shutdown(CloseCodeOf(DisconnectCause::ServerShutdown), "server stopped"); }

    bool Start() { return server_.Start(); }
    std::uint16_t Port() const { return server_.Port(); }

    void AddWaitFds(std::vector<pollfd>& fds) const override { server_.AddWaitFds(fds); }
    void Service(ConnectionEvents& events) override {
        events_ = &events;
        server_.Poll();
        events_ = nullptr;
    }
    void Flush() override { server_.Flush(); }
    void AddStats(ServerStats& s) const override {
        web::WebStats w = server_.Stats();
        s.webRequests = w.httpRequests;
        s.webFilesServed = w.filesServed;
        s.webFramesRefused = w.framesRefused;
        s.webHandshakeTimeouts = w.handshakeTimeouts;
        s.webConnectsRefused = w.connectionsRefused;
    }

private:
    // The web server calls these from Poll() only, inside Service(); events_ is checked all the same.
    void OnSocketOpen(web::SocketId id, const std::string& address) override {
        auto& c = conns_[id];
        c = std::make_unique<WebConnection>(server_, id, address);
        // A WebSocket announces no protocol version when it opens: the hello's header carries it.
        if (events_)
            events_->OnConnect(*c, kProtocolVersion);
    }
    void OnSocketMessage(web::SocketId id, std::span<const std::uint8_t> message) override {
        auto it = conns_.find(id);
        if (!events_ || it == conns_.end() || it->second->silent)
            return;
        Payload p(message, true);
        events_->OnReceive(*it->second, ChannelOf(message), p);
    }
    void OnSocketControl(web::SocketId id) override {
        auto it = conns_.find(id);
        if (events_ && it != conns_.end() && !it->second->silent)
            events_->OnControl(*it->second);
    }
    void OnSocketClosed(web::SocketId id, web::SocketEnd how) override {
        auto it = conns_.find(id);
        if (it == conns_.end())
            return;
        if (events_ && !it->second->silent)
            events_->OnDisconnect(*it->second, how == web::SocketEnd::Quit      ? DisconnectCause::ClientQuit
                                               : how == web::SocketEnd::Refused ? DisconnectCause::BadInput
                                                                                : DisconnectCause::None);
        conns_.erase(it);
    }

    mutable web::WebServer server_;
    std::unordered_map<web::SocketId, std::unique_ptr<WebConnection>> conns_;
    ConnectionEvents* events_ = nullptr;
};

} // namespace

std::unique_ptr<Door> OpenWebDoor(const ServerSettings& cfg, std::uint16_t& boundPort) {
    web::WebSettings w;
    w.bindAddress = cfg.bindAddress;
    w.port = static_cast<std::uint16_t>(std::clamp(cfg.webPort, 0, 65535));
    w.webRoot = cfg.webRoot;
    // As on ENet, a message a little over the limit still arrives, to be refused and counted as too
    // large; a frame past that closes the socket.
    w.maxMessageBytes = static_cast<std::size_t>(std::max(256, cfg.maxMessageBytes) + 1024);
    // What ENet lets wait for one peer, with room for a room's worth of traffic in flight.
    w.maxQueuedBytes = std::max<std::size_t>(
        1 << 16, 64 * static_cast<std::size_t>(std::max(1024, cfg.maxWaitingDataBytes)));
    w.handshakeTimeoutMs = cfg.handshakeTimeoutMs;
    w.peerTimeoutMs = cfg.peerTimeoutMs;
    // The web server keeps this within the descriptors the process has, less a reserve.
    w.maxConnections = cfg.maxClients + 64;
    // A page load opens a few connections of its own besides the game's socket.
    w.maxConnectionsPerAddress = std::max(1, cfg.maxPeersPerAddress) + 8;
    auto door = std::make_unique<WebDoor>(w);
    if (!door->Start()) {
        Log(LogLevel::Error, "relay: cannot open the web port on ", cfg.bindAddress, ":", cfg.webPort);
        return nullptr;
    }
    boundPort = door->Port();
    Log(LogLevel::Info, "relay: web port on ", cfg.bindAddress, ":", boundPort,
        cfg.webRoot.empty() ? std::string(" (no web root)") : " serving " + cfg.webRoot);
    return door;
}

} // namespace netservice::detail
