// splashbrawl-relay: the multiplayer relay server. Every limit of the server is a command-line
// setting; --help lists them with their defaults. The node hosts its rooms' matches on
// --host-threads threads of its own (the game's match code, headless): the hosts connect over
// loopback and prove a secret made at start. With --cluster the node joins a cluster around a
// Redis directory; --metrics-port serves Prometheus metrics and a health check; SIGTERM drains
// the node for up to --drain-seconds before it exits, SIGINT stops it at once.
#include "metrics_http.h"
#include "netservice/relay/metrics.h"
#include "netservice/relay/server.h"
#include "netservice/wire/log.h"

#include <CLI/CLI.hpp>

#if SPLASH_RELAY_HOSTS
#include "content/register.h"
#include "engine/core/log.h"
#include "game/tools/host_pool.h"
#endif

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace {
// Set by the signal handlers and read by the loop in main. The handlers only store into these
// atomics, because a signal handler must not print, lock or call into the server. g_stop ends the
// loop; g_drain asks it to start a drain, which the loop then carries out itself.
std::atomic<bool> g_stop{false};
std::atomic<bool> g_drain{false};
void OnInterrupt(int) {
    g_stop = true;
}
// A second SIGTERM changes nothing, since the loop acts on g_drain once. A SIGINT during a drain
// still ends the loop at once through g_stop.
void OnTerminate(int) {
    g_drain = true;
}

// The cluster secret: from a file (trailing newline dropped) or the environment, never from
// the command line, where other users of the machine could read it.
bool ReadSecret(const std::string& file, std::string& out) {
    // A named file takes precedence, and the environment is then not consulted at all, even when
    // the file cannot be read.
    if (!file.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (!in)
            return false;
        std::ostringstream s;
        s << in.rdbuf();
        out = s.str();
        // Strips every line ending at the end, so a file holding "abc\r\n" gives "abc". Spaces and
        // tabs stay part of the secret. The empty() test comes first because back() on an empty
        // string is undefined.
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return true;
    }
    // An unset variable leaves out as the caller passed it and still returns true; false means
    // only that the named file could not be opened.
    if (const char* env = std::getenv("SPLASHBRAWL_CLUSTER_SECRET"))
        out = env;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // The options below write straight into these fields, so a setting that is not given on the
    // command line keeps the default of ServerSettings.
    netservice::ServerSettings s;
    std::string logLevel = "info";
    int statsSeconds = 0;
    int drainSeconds = 0;
    // Negative means no metrics endpoint. Zero is a real request (any free port), which is why the
    // tests below are for >= 0 and not for > 0.
    int metricsPort = -1;
    std::string metricsBind = "127.0.0.1";
    std::string secretFile;
    int hostThreads = 2;

    CLI::App app{"Splashbrawl multiplayer relay server"};
    // Must stand before the add_option calls: an option takes over these defaults when it is
    // created. It makes --help print the value each variable holds at that moment.
    app.option_defaults()->always_capture_default();
    app.add_option("--bind", s.bindAddress, "Address to listen on");
    app.add_option("--port", s.port, "UDP port to listen on (0 picks a free one)");
    app.add_option("--web-port", s.webPort,
                   "TCP port serving the browser build and WebSockets on /relay (0 picks one; -1: none)");
    app.add_option("--web-root", s.webRoot, "Folder of the browser build to serve on the web port");
    // The check leaves only these four words, so the fallback to Info further down is reached by
    // "info" alone.
    app.add_option("--log-level", logLevel, "debug, info, warn or error")
        ->check(CLI::IsMember({"debug", "info", "warn", "error"}));
    app.add_option("--stats-interval", statsSeconds, "Seconds between statistics lines (0: none)");
    // The option exists in every build so that command lines stay interchangeable, but its value
    // is used only where SPLASH_RELAY_HOSTS is set.
    app.add_option("--host-threads", hostThreads, "Threads hosting the rooms' matches")
        ->check(CLI::Range(1, 64));

    // The group names only sort the options under headings in --help; they have no effect on
    // parsing.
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

    auto* cluster = "Cluster and operation";
    app.add_option("--cluster", s.clusterUrl, "Join the cluster whose directory is redis://HOST:PORT")
        ->group(cluster);
    app.add_option("--advertise", s.advertise, "HOST:PORT other nodes send clients to (cluster mode)")
        ->group(cluster);
    app.add_option("--advertise-web", s.advertiseWeb,
                   "HOST:PORT of this node's web port, where WebSocket clients are sent (cluster mode; "
                   "default: the --advertise host and the web port)")
        ->group(cluster);
    app.add_option("--cluster-secret-file", secretFile,
                   "File holding the cluster's shared secret (else $SPLASHBRAWL_CLUSTER_SECRET)")
        ->group(cluster);
    app.add_option("--cluster-ttl-ms", s.clusterTtlMs, "Time to live of the node's and its rooms' records")
        ->group(cluster);
    app.add_option("--heartbeat-ms", s.heartbeatMs, "How often the records are renewed")->group(cluster);
    app.add_option("--ticket-ttl-ms", s.ticketTtlMs, "How long a redirect ticket may be redeemed")
        ->group(cluster);
    app.add_option("--directory-timeout-ms", s.directoryTimeoutMs, "Timeout of one directory call")
        ->group(cluster);
    app.add_option("--metrics-port", metricsPort,
                   "Serve /metrics and /healthz on this TCP port (0: any free)")
        ->group(cluster);
    app.add_option("--metrics-bind", metricsBind, "Address of the metrics endpoint")->group(cluster);
    app.add_option("--drain-seconds", drainSeconds,
                   "On SIGTERM, let running rooms finish for up to this long")
        ->group(cluster);

    // Returns from main on --help or a bad argument. Nothing has been opened or started yet, so
    // there is nothing to undo.
    CLI11_PARSE(app, argc, argv);
    // The secret is read only in cluster mode. Without --cluster the && stops early, and a wrong
    // --cluster-secret-file goes unnoticed.
    if (!s.clusterUrl.empty() && !ReadSecret(secretFile, s.clusterSecret)) {
        std::fprintf(stderr, "splashbrawl-relay: cannot read the cluster secret file\n");
        return 1;
    }

    netservice::LogLevel minLevel = logLevel == "debug"   ? netservice::LogLevel::Debug
                                    : logLevel == "warn"  ? netservice::LogLevel::Warn
                                    : logLevel == "error" ? netservice::LogLevel::Error
                                                          : netservice::LogLevel::Info;
    // Installed before the server is built, so its messages are filtered from the beginning. The
    // level is captured by value. The comparison relies on the LogLevel values rising with
    // severity. A string_view need not end in a zero byte, so the length is passed to %.*s
    // explicitly.
    netservice::SetLogCallback([minLevel](netservice::LogLevel level, std::string_view text) {
        if (level >= minLevel)
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    });

#if SPLASH_RELAY_HOSTS
    // The game's own log (the hosts' engines) goes to stderr at the same level.
    engine::SetLogLevel(minLevel == netservice::LogLevel::Debug  ? engine::LogLevel::Debug
                        : minLevel == netservice::LogLevel::Info ? engine::LogLevel::Info
                        : minLevel == netservice::LogLevel::Warn ? engine::LogLevel::Warning
                                                                 : engine::LogLevel::Error);
    // Every room's match runs here, decided by the game's own code: players only steer.
    // The secret the node's hosts prove: made fresh at every start, known only to this process.
    s.hostSecret = netservice::NewHostSecret();
    // An empty secret is how NewHostSecret reports failure. Going on would leave the hosts with
    // nothing to prove, so the program ends before any socket is opened.
    if (s.hostSecret.empty()) {
        std::fprintf(stderr, "splashbrawl-relay: no random source for the hosts' secret\n");
        return 1;
    }
    game::HostPoolSettings hostSettings;
    // The pool and the server must hold the same secret: the hosts present it and the server
    // compares. It is therefore put into s before the server is constructed from s.
    hostSettings.hostSecret = s.hostSecret;
    hostSettings.threads = hostThreads;
    // Declared before the server so that it is destroyed after it: the server is handed only a raw
    // pointer to the pool, and this unique_ptr stays the owner.
    auto hosts = std::make_unique<game::HostPool>(hostSettings, content::RegisterAll);
#endif
    netservice::RelayServer server(s);
#if SPLASH_RELAY_HOSTS
    // Set before Start, so the provider is in place by the time the first client can create a
    // room.
    server.SetHostProvider(hosts.get());
#endif
    // The server starts before the pool because the hosts connect to it, and with --port 0 the
    // port number is known only once it is bound.
    if (!server.Start())
        return 1;
#if SPLASH_RELAY_HOSTS
    hosts->SetRelayPort(server.Port());
    hosts->Start();
#endif
    // Prints the port really in use, not the requested one, so a caller that passed --port 0 can
    // read it here.
    std::printf("splashbrawl-relay listening on %s:%u\n", s.bindAddress.c_str(), server.Port());
    if (server.WebPort() != 0)
        std::printf("splashbrawl-relay web port on %s:%u\n", s.bindAddress.c_str(), server.WebPort());
    MetricsHttp metrics;
    if (metricsPort >= 0) {
        // An endpoint that was asked for but cannot be bound is fatal; the relay does not carry on
        // without its metrics.
        if (!metrics.Start(metricsBind, metricsPort)) {
            std::fprintf(stderr, "splashbrawl-relay: cannot serve metrics on %s:%d\n", metricsBind.c_str(),
                         metricsPort);
            return 1;
        }
        std::printf("splashbrawl-relay metrics on %s:%d\n", metricsBind.c_str(), metrics.Port());
    }
    // Output to a pipe or file is buffered in blocks, so without this flush a script waiting for
    // the port lines might not see them for a long time.
    std::fflush(stdout);
    // Until here both signals keep their default action and end the process at once; from here on
    // they only set flags for the loop.
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnTerminate);

    using Clock = std::chrono::steady_clock;
    // With --stats-interval 0 this is already due, so the statistics branch also has to test
    // statsSeconds > 0.
    auto nextStats = Clock::now() + std::chrono::seconds(statsSeconds);
    // Due at once: the first pass of the loop publishes, so /metrics has text without waiting a
    // second.
    auto nextMetrics = Clock::now();
    auto lastMetrics = Clock::now();
    netservice::ServerStats previous = server.Stats();
    bool draining = false;
    Clock::time_point drainDeadline;
    while (!g_stop) {
        // This thread drives the server. The flags are looked at between calls, so a signal takes
        // effect after the current Poll returns.
        server.Poll(5);
        auto now = Clock::now();
        // The local flag makes this happen once. Otherwise every pass would begin the drain again
        // and push the deadline further away.
        if (g_drain && !draining) {
            draining = true;
            server.BeginDrain();
            // With 30 the deadline lies 30 s after this pass. With 0 or a negative value it equals
            // now, so the test below ends the loop in this same pass.
            drainDeadline = now + std::chrono::seconds(std::max(0, drainSeconds));
        }
        if (draining) {
            // Done once no room has a connected member, or at the deadline.
            auto st = server.Stats();
            // A count of 0 active rooms is believed only when the same statistics also report
            // draining. The deadline holds regardless, so a room that never empties cannot keep
            // the process alive.
            if ((st.draining && st.activeRooms == 0) || now >= drainDeadline)
                break;
        }
        if (metricsPort >= 0 && now >= nextMetrics) {
            // Counted from now, so a late pass shifts the schedule and missed seconds are not made
            // up.
            nextMetrics = now + std::chrono::seconds(1);
            netservice::MetricsSample m;
            m.stats = server.Stats();
            double dt = std::chrono::duration<double>(now - lastMetrics).count();
            if (dt > 0) {
                // The counters are running totals, so the rate is their growth over the time that
                // really passed: 600 more messages in 1.2 s give 500 per second. The dt test
                // avoids a division by zero.
                m.messagesInPerSecond = static_cast<double>(m.stats.messagesIn - previous.messagesIn) / dt;
                m.messagesOutPerSecond = static_cast<double>(m.stats.messagesOut - previous.messagesOut) / dt;
            }
            m.residentBytes = netservice::ResidentBytes();
            // The totals and their time move on together; the next rate would be wrong if only one
            // of them did.
            previous = m.stats;
            lastMetrics = now;
            std::string text = netservice::PrometheusText(m);
#if SPLASH_RELAY_HOSTS
            text += game::HostPool::MetricsText(hosts->Stats());
#endif
            // A draining node is published as unhealthy, so /healthz answers 503 while rooms
            // finish and a load balancer can stop sending clients.
            metrics.Publish(text, !m.stats.draining);
        }
        if (statsSeconds > 0 && now >= nextStats) {
            // Added to the planned time, unlike the metrics above, so lines keep their rhythm:
            // with an interval of 10, a line due at 10 and printed at 10.3 is followed by one at
            // 20.
            nextStats += std::chrono::seconds(statsSeconds);
            auto st = server.Stats();
            // The in and out figures are totals, not rates. The casts match %llu whatever integer
            // type the counters have.
            std::printf(
                "clients %zu rooms %zu in %llu out %llu rejected %llu kicked %llu refused %llu web %zu\n",
                st.clients, st.rooms, static_cast<unsigned long long>(st.messagesIn),
                static_cast<unsigned long long>(st.messagesOut),
                static_cast<unsigned long long>(st.rejectedTotal),
                static_cast<unsigned long long>(st.disconnectedForAbuse),
                static_cast<unsigned long long>(st.connectsRefused), st.webClients);
            std::fflush(stdout);
        }
    }
    metrics.Stop();
    // The server stops before the pool because it still holds the raw pointer given to
    // SetHostProvider.
    server.Stop();
#if SPLASH_RELAY_HOSTS
    hosts->Stop();
#endif
    std::printf("splashbrawl-relay stopped\n");
    return 0;
}
