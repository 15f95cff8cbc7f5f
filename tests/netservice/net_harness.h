// Test harness for the networking service: a relay server on a free loopback port (UDP and web
// port), clients that record every callback, a raw peer (ENet or WebSocket) that speaks the wire
// protocol by hand (to send what a well-behaved client never would), and a pump that services them
// all until a condition holds. Clients and raw peers take either transport, so a test runs over
// both and mixes them in one room.
#pragma once

#include "netservice/client/client.h"
#include "netservice/relay/server.h"
#include "netservice/wire/protocol.h"

#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace netservice::web {
class WsClientSocket;
}

namespace nettest {

using namespace netservice;

// The name of a transport, for parameterised test names.
std::string TransportName(TransportKind t);

struct RpcRecord {
    ViewId view;
    std::string name;
    Values args;
    PlayerId sender;
};

struct StreamRecord {
    ViewId view;
    double sendTime;
    Values values;
};

// What a room's host heard of a player's steering or profile.
struct SteerRecord {
    PlayerId player;
    ViewId view;
    std::uint32_t tick;
    std::vector<std::uint8_t> inputs;
    bool boost;
};
struct ProfileRecord {
    PlayerId player;
    std::string nickname, look;
};

// Records every callback; `order` keeps a short line per room event in arrival order.
struct Recorder : Listener {
    int connected = 0;
    std::vector<DisconnectCause> connectFailed, disconnected;
    int joined = 0, leftRoom = 0;
    std::vector<std::pair<JoinKind, JoinError>> joinFailed;
    std::vector<Player> entered, left, inactive;
    std::vector<PlayerId> masters;
    std::vector<std::string> levels;
    std::vector<ObjectInfo> created, destroyed;
    std::vector<RpcRecord> rpcs;
    std::vector<StreamRecord> streams;
    std::vector<std::pair<ViewId, PlayerId>> ownershipRequests;
    struct Transfer {
        ViewId view;
        PlayerId newOwner, oldOwner;
    };
    std::vector<Transfer> transfers;
    std::vector<std::pair<std::string, std::string>> properties;
    std::vector<SteerRecord> steers;
    std::vector<ProfileRecord> profiles;
    std::vector<std::string> order;

    void OnConnected() override { ++connected; }
    void OnConnectFailed(DisconnectCause c) override { connectFailed.push_back(c); }
    void OnDisconnected(DisconnectCause c) override { disconnected.push_back(c); }
    void OnJoinedRoom() override { ++joined, order.push_back("joined"); }
    void OnJoinFailed(JoinKind k, JoinError e) override { joinFailed.emplace_back(k, e); }
    void OnLeftRoom() override { ++leftRoom; }
    void OnPlayerEntered(const Player& p) override { entered.push_back(p); }
    void OnPlayerLeft(const Player& p) override { left.push_back(p); }
    void OnPlayerInactive(const Player& p) override { inactive.push_back(p); }
    void OnMasterClientSwitched(PlayerId p) override { masters.push_back(p); }
    void OnLevelLoadRequested(const std::string& l) override {
        levels.push_back(l), order.push_back("level " + l);
    }
    void OnObjectCreated(const ObjectInfo& o) override {
        created.push_back(o),
            order.push_back("created " + o.templateName + " " + std::to_string(o.viewIds[0]));
    }
    void OnObjectDestroyed(const ObjectInfo& o) override {
        destroyed.push_back(o), order.push_back("destroyed " + std::to_string(o.viewIds[0]));
    }
    void OnRpc(ViewId v, const std::string& n, const Values& a, PlayerId s) override {
        rpcs.push_back({v, n, a, s}), order.push_back("rpc " + n + " " + std::to_string(v));
    }
    void OnStreamSample(ViewId v, double t, StreamReader& r) override {
        StreamRecord rec{v, t, {}};
        Value x;
        while (r.Next(x))
            rec.values.push_back(x);
        streams.push_back(std::move(rec));
    }
    void OnOwnershipRequest(ViewId v, PlayerId r) override { ownershipRequests.emplace_back(v, r); }
    void OnOwnershipTransferred(ViewId v, PlayerId n, PlayerId o) override { transfers.push_back({v, n, o}); }
    void OnRoomPropertyChanged(const std::string& k, const std::string& v) override {
        properties.emplace_back(k, v), order.push_back("property " + k + "=" + v);
    }
    void OnPlayerSteer(PlayerId p, ViewId v, std::uint32_t tick, std::span<const std::uint8_t> in,
                       bool boost) override {
        steers.push_back({p, v, tick, {in.begin(), in.end()}, boost});
    }
    void OnPlayerProfile(PlayerId p, const std::string& nickname, const std::string& look) override {
        profiles.push_back({p, nickname, look});
    }
    int RpcCount(const std::string& name) const {
        int n = 0;
        for (const auto& r : rpcs)
            n += r.name == name ? 1 : 0;
        return n;
    }
};

// A client with its recorder.
struct TestClient {
    Client client;
    Recorder rec;
    TestClient() { client.SetListener(&rec); }
    Client* operator->() { return &client; }
};

// A hand-driven ENet or WebSocket connection to the relay.
class RawPeer {
public:
    explicit RawPeer(TransportKind transport = TransportKind::Enet);
    ~RawPeer(); // leaves without a goodbye if still connected
    TransportKind Transport() const { return transport_; }
    // Connects to the UDP or web port, with the given ENet connect data (the protocol version by
    // default; a WebSocket has none).
    void Connect(std::uint16_t port, std::uint32_t connectData = kProtocolVersion);
    void Send(const Message& m, std::uint8_t channel = kChannelReliable, bool reliable = true);
    void SendBytes(const std::vector<std::uint8_t>& bytes, std::uint8_t channel = kChannelReliable,
                   bool reliable = true);
    void Service();
    // Vanishes without telling the server (it must notice by time-out).
    void Drop();
    // WebSocket only: bytes as they stand, past the framing (hostile frames).
    void SendRawFrame(const std::vector<std::uint8_t>& bytes);
    // WebSocket only: a close frame with this code (1001: a browser tab closing), or a reset of the
    // TCP connection without one.
    void CloseSocket(std::uint16_t code);
    void ResetSocket();
    bool connected = false;           // connection established
    bool disconnected = false;        // the server ended the connection
    std::uint32_t disconnectData = 0; // ENet: the disconnect data; WebSocket: the close code less 4000
    std::uint16_t closeCode = 0;      // WebSocket: the server's close code
    std::vector<Message> received;    // decoded server messages (streams excluded); spans stay valid
    template <class T> int Count() const {
        int n = 0;
        for (const auto& m : received)
            n += std::holds_alternative<T>(m) ? 1 : 0;
        return n;
    }
    template <class T> const T* Last() const {
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (auto* p = std::get_if<T>(&*it))
                return p;
        return nullptr;
    }

private:
    TransportKind transport_;
    ENetHost* host_ = nullptr;
    ENetPeer* peer_ = nullptr;
    std::unique_ptr<web::WsClientSocket> ws_;
    bool frozen_ = false;                           // dropped: no longer serviced
    void Keep(std::span<const std::uint8_t> bytes); // decodes and records a received message
    Decoder decoder_;
    std::deque<std::vector<std::uint8_t>> bytes_; // what received messages' spans point into
};

// A relay on 127.0.0.1 with a free port, polled by Pump().
class Harness {
public:
    explicit Harness(ServerSettings s = TestSettings());
    // A relay that hosts matches: the provider hears of every new room.
    Harness(ServerSettings s, MatchHostProvider* provider);
    static ServerSettings TestSettings();

    ClientSettings ClientCfg(const std::string& version = "1.3",
                             TransportKind transport = TransportKind::Enet) const;
    // Services server, clients and raw peers once.
    void PumpOnce();
    // Pumps until pred() holds or timeoutMs passes; returns pred().
    bool PumpUntil(const std::function<bool()>& pred, int timeoutMs = 3000);
    // Pumps for a fixed time (to show that something does NOT happen).
    void PumpFor(int ms);

    void Add(TestClient& c) { clients_.push_back(&c); }
    // Another relay (a node of a cluster) to poll beside the harness's own server.
    void AddServer(RelayServer& s) { servers_.push_back(&s); }
    void Add(RawPeer& p) { raws_.push_back(&p); }
    // Adds, connects and waits for the welcome.
    bool Connect(TestClient& c, const std::string& version = "1.3");
    bool Connect(TestClient& c, TransportKind transport);
    // Adds and connects a client to a relay of another process listening on `port` (its UDP port,
    // or its web port for a WebSocket client); waits until it is connected.
    bool ConnectTo(TestClient& c, int port, TransportKind transport = TransportKind::Enet);
    // Adds a raw peer and starts connecting it to the port of its transport.
    void Dial(RawPeer& p, std::uint32_t connectData = kProtocolVersion);
    // Connects a raw peer and says hello with the version.
    bool ConnectRaw(RawPeer& p, const std::string& version = "1.3");

    RelayServer server;

private:
    std::vector<RelayServer*> servers_;
    std::vector<TestClient*> clients_;
    std::vector<RawPeer*> raws_;
};

// The room options the game's matchmaking uses.
RoomOptions GameRoomOptions();

} // namespace nettest
