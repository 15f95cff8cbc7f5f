// splashbrawl-relay: the multiplayer relay server. Every limit of the server is a command-line
// setting; --help lists them with their defaults.
#include "netservice/log.h"
#include "netservice/server.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) {
    g_stop = true;
}
} // namespace

int main(int argc, char** argv) {
    netservice::ServerSettings s;
    std::string logLevel = "info";
    int statsSeconds = 0;

    CLI::App app{"Splashbrawl multiplayer relay server"};
    app.option_defaults()->always_capture_default();
    app.add_option("--bind", s.bindAddress, "Address to listen on");
    app.add_option("--port", s.port, "UDP port to listen on (0 picks a free one)");
    app.add_option("--log-level", logLevel, "debug, info, warn or error")
        ->check(CLI::IsMember({"debug", "info", "warn", "error"}));
    app.add_option("--stats-interval", statsSeconds, "Seconds between statistics lines (0: none)");

    auto* conn = "Connections";
    app.add_option("--max-clients", s.maxClients, "Connected clients at most")->group(conn);
    app.add_option("--listen-sockets", s.listenSockets, "Sockets sharing the port (0: as needed)")
        ->group(conn);
    app.add_option("--max-peers-per-address", s.maxPeersPerAddress, "Connections from one IP address")
        ->group(conn);
    app.add_option("--max-connects-per-second", s.maxConnectsPerSecond, "New connections per second")
        ->group(conn);
    app.add_option("--max-connects-per-address-per-second", s.maxConnectsPerAddressPerSecond,
                   "New connections per second from one address")
        ->group(conn);
    app.add_option("--peer-timeout-ms", s.peerTimeoutMs, "Drop a peer that does not answer for this long")
        ->group(conn);
    app.add_option("--socket-buffer-bytes", s.socketBufferBytes, "Kernel buffer of each listening socket")
        ->group(conn);
    app.add_option("--handshake-timeout-ms", s.handshakeTimeoutMs, "Time a new connection has to say hello")
        ->group(conn);

    auto* lim = "Message limits";
    app.add_option("--max-message-bytes", s.maxMessageBytes, "Largest incoming message")->group(lim);
    app.add_option("--max-waiting-data-bytes", s.maxWaitingDataBytes, "Undelivered bytes per peer")
        ->group(lim);
    app.add_option("--max-name-bytes", s.maxNameBytes, "Room, template, call, level, key, version")
        ->group(lim);
    app.add_option("--max-string-bytes", s.maxStringBytes, "String arguments and property values")
        ->group(lim);
    app.add_option("--max-args", s.maxArgs, "Arguments of a call or items of instantiation data")->group(lim);
    app.add_option("--max-array-items", s.maxArrayItems, "Items of one array argument")->group(lim);
    app.add_option("--max-payload-bytes", s.maxPayloadBytes, "One state-stream payload")->group(lim);
    app.add_option("--max-views-per-object", s.maxViewsPerObject, "Network views of one object")->group(lim);
    app.add_option("--max-messages-per-second", s.maxMessagesPerSecond, "Per client (bursts of twice that)")
        ->group(lim);
    app.add_option("--max-violations", s.maxViolations, "Invalid messages per window before a disconnect")
        ->group(lim);
    app.add_option("--violation-window-ms", s.violationWindowMs, "Window for counting invalid messages")
        ->group(lim);

    auto* rooms = "Rooms";
    app.add_option("--max-rooms", s.maxRooms, "Rooms on the server")->group(rooms);
    app.add_option("--max-rooms-per-client", s.maxRoomsPerClient, "Existing rooms created by one client")
        ->group(rooms);
    app.add_option("--max-room-capacity", s.maxRoomCapacity, "Players per room")->group(rooms);
    app.add_option("--max-buffered-per-room", s.maxBufferedPerRoom, "Buffered calls and creations per room")
        ->group(rooms);
    app.add_option("--max-buffered-per-client", s.maxBufferedPerClient, "Of those, sent by one client")
        ->group(rooms);
    app.add_option("--max-properties-per-room", s.maxPropertiesPerRoom, "Room properties")->group(rooms);
    app.add_option("--max-empty-room-ttl-ms", s.maxEmptyRoomTtlMs, "Cap on a room's empty time to live")
        ->group(rooms);
    app.add_option("--max-player-ttl-ms", s.maxPlayerTtlMs, "Cap on a room's dropped-player time to live")
        ->group(rooms);

    CLI11_PARSE(app, argc, argv);

    netservice::LogLevel minLevel = logLevel == "debug"   ? netservice::LogLevel::Debug
                                    : logLevel == "warn"  ? netservice::LogLevel::Warn
                                    : logLevel == "error" ? netservice::LogLevel::Error
                                                          : netservice::LogLevel::Info;
    netservice::SetLogCallback([minLevel](netservice::LogLevel level, std::string_view text) {
        if (level >= minLevel)
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    });

    netservice::RelayServer server(s);
    if (!server.Start())
        return 1;
    std::printf("splashbrawl-relay listening on %s:%u\n", s.bindAddress.c_str(), server.Port());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    auto nextStats = std::chrono::steady_clock::now() + std::chrono::seconds(statsSeconds);
    while (!g_stop) {
        server.Poll(5);
        if (statsSeconds > 0 && std::chrono::steady_clock::now() >= nextStats) {
            nextStats += std::chrono::seconds(statsSeconds);
            auto st = server.Stats();
            std::printf("clients %zu rooms %zu in %llu out %llu rejected %llu kicked %llu refused %llu\n",
                        st.clients, st.rooms, static_cast<unsigned long long>(st.messagesIn),
                        static_cast<unsigned long long>(st.messagesOut),
                        static_cast<unsigned long long>(st.rejectedTotal),
                        static_cast<unsigned long long>(st.disconnectedForAbuse),
                        static_cast<unsigned long long>(st.connectsRefused));
            std::fflush(stdout);
        }
    }
    server.Stop();
    std::printf("splashbrawl-relay stopped\n");
    return 0;
}
