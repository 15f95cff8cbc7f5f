// The relay executable as an operated cluster node: a node killed outright leaves the directory
// within its time to live and its clients match again elsewhere; SIGTERM drains the node and it
// exits 0 once its rooms are done; the metrics page is valid Prometheus text.
#include "net_harness.h"
#include "processes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <map>
#include <netinet/in.h>
#include <regex>
#include <set>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using namespace nettest;

// Shared by both kinds of node in these tests: the executable reads it from its environment and
// the server inside the test gets it through its settings. The two must agree for the nodes to
// work as one cluster.
constexpr const char* kSecret = "exe-test-cluster-secret-42";

// A relay executable on a free UDP port, in the cluster of `redis`.
struct NodeProcess {
    // Picked before the process starts, because the same number goes into the listening port, the
    // advertised address and Id.
    std::uint16_t port = FreePort(SOCK_DGRAM);
    std::unique_ptr<ChildProcess> proc;
    int metricsPort = 0;
    // Starts the executable and returns only after it has announced both its listening socket and
    // its metrics port, so a test can connect straight away.
    NodeProcess(const RedisServer& redis, std::vector<std::string> extra = {}) {
        // The heartbeat of 200 ms fits five times into the time to live of 1000 ms, so one late
        // beat does not drop a live node, while a dead one is gone after about a second. Metrics
        // port 0 lets the system choose; the real number is read from the output.
        std::vector<std::string> args = {"--port",           std::to_string(port),
                                         "--cluster",        redis.Url(),
                                         "--advertise",      "127.0.0.1:" + std::to_string(port),
                                         "--cluster-ttl-ms", "1000",
                                         "--heartbeat-ms",   "200",
                                         "--metrics-port",   "0"};
        // A test's own options come after the common ones.
        args.insert(args.end(), extra.begin(), extra.end());
        proc = std::make_unique<ChildProcess>(
            SPLASH_RELAY_EXE, args,
            std::vector<std::string>{std::string("SPLASHBRAWL_CLUSTER_SECRET=") + kSecret});
        proc->LineWith("listening on");
        metricsPort = AnnouncedPort(proc->LineWith("metrics on"));
    }
    // Has to stay the same text as the advertised address, since the directory's records name the
    // node by it.
    std::string Id() const { return "127.0.0.1:" + std::to_string(port); }
};

// GET path from 127.0.0.1:port; returns the status line's code and the body.
std::pair<int, std::string> HttpGet(int port, const std::string& path) {
    // Each call opens its own connection and reads until the server closes it, which the
    // Connection: close header asks for; no content length is looked at. If the connection fails
    // or gives no complete header, the result is code 0 with an empty body, so callers can simply
    // poll.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string all;
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        std::string req = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (write(fd, req.data(), req.size()) == static_cast<ssize_t>(req.size())) {
            char buf[4096];
            // A single read may bring only part of the reply, so the pieces are joined until read
            // returns 0 at the end or a negative value on an error.
            for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
                all.append(buf, static_cast<std::size_t>(n));
        }
    }
    close(fd);
    // The code follows the first space: in "HTTP/1.1 200 OK" that space is at 8, and the three
    // characters from 9 on are 200. The body begins four characters after the start of the blank
    // line's "\r\n\r\n".
    auto sp = all.find(' ');
    auto body = all.find("\r\n\r\n");
    if (sp == std::string::npos || body == std::string::npos)
        return {0, ""};
    return {std::stoi(all.substr(sp + 1, 3)), all.substr(body + 4)};
}

TEST(ClusterNode, AKilledNodeLeavesTheDirectoryWithinItsTimeToLiveAndItsClientsMatchAgain) {
    RedisServer redis;
    ASSERT_TRUE(redis.Running());
    // This node is a separate process because it has to be killed; the survivor runs inside the
    // test, in the harness.
    NodeProcess doomed(redis);
    ServerSettings survivorCfg = Harness::TestSettings();
    survivorCfg.port = FreePort(SOCK_DGRAM);
    survivorCfg.advertise = "127.0.0.1:" + std::to_string(survivorCfg.port);
    survivorCfg.webPort = -1; // UDP clients only
    survivorCfg.clusterUrl = redis.Url();
    survivorCfg.clusterSecret = kSecret;
    survivorCfg.heartbeatMs = 200;
    Harness h(survivorCfg);

    TestClient a;
    h.Add(a);
    ClientSettings cfg = h.ClientCfg();
    // Takes the harness's client settings and changes only the port, so the client starts out on
    // the node that will die.
    cfg.port = doomed.port;
    a->Connect(cfg);
    ASSERT_TRUE(h.PumpUntil([&] { return a->IsConnected(); }));
    a->CreateRoom("lost", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }, 5000));
    std::string roomKey = "sb:room:3:1.3:lost";
    // rfind with position 0 asks whether the record begins with the node's id, which shows that
    // the room is registered to this node.
    ASSERT_TRUE(h.PumpUntil([&] { return redis.Command({"GET", roomKey}).rfind(doomed.Id(), 0) == 0; }));

    // SIGKILL cannot be caught, so the node has no chance to remove its records; they can only go
    // by running out.
    doomed.proc->Signal(SIGKILL);
    auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(h.PumpUntil([&] { return redis.Command({"GET", roomKey}) == "(nil)"; }, 3000));
    ASSERT_TRUE(h.PumpUntil(
        [&] {
            return redis.Command({"GET", "sb:node:" + doomed.Id()}) == "(nil)";
        },
        3000));
    // Measures the time for both records together. The waits above allow 3 s each, but the records
    // must be gone within 2 s: the time to live of 1 s and some slack.
    EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::milliseconds(2000));
    // The dead node sends no goodbye, so the client has to notice the loss by itself before it can
    // connect anew.
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.disconnected.empty(); }, 5000));

    // Matching again on the surviving node: no open room anywhere, so a new one.
    ASSERT_TRUE(a->Connect(h.ClientCfg()));
    ASSERT_TRUE(h.PumpUntil([&] { return a->IsConnected(); }));
    a->JoinRandomRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.joinFailed.empty(); }));
    // The search finds nothing, so the dead node's room is no longer offered to anyone.
    EXPECT_EQ(a.rec.joinFailed.back().second, JoinError::NoOpenRoom);
    // The old name is free again, because the record that held it has expired.
    a->CreateRoom("lost", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
}

TEST(ClusterNode, SigtermDrainsTheNodeWhichExitsZeroOnceItsRoomsAreDone) {
    RedisServer redis;
    ASSERT_TRUE(redis.Running());
    // The limit of 20 s is far above the 300 ms pause and the 3 s exit wait below, so the exit is
    // meant to come from the last room ending and not from the limit.
    NodeProcess node(redis, {"--drain-seconds", "20"});
    ASSERT_GT(node.metricsPort, 0);
    ServerSettings otherCfg = Harness::TestSettings();
    otherCfg.port = FreePort(SOCK_DGRAM);
    otherCfg.advertise = "127.0.0.1:" + std::to_string(otherCfg.port);
    otherCfg.webPort = -1; // UDP clients only
    otherCfg.clusterUrl = redis.Url();
    otherCfg.clusterSecret = kSecret;
    otherCfg.heartbeatMs = 200;
    Harness h(otherCfg);

    TestClient a, b;
    h.Add(a);
    h.Add(b);
    ClientSettings cfg = h.ClientCfg();
    cfg.port = node.port;
    a->Connect(cfg);
    ASSERT_TRUE(h.PumpUntil([&] { return a->IsConnected(); }));
    a->CreateRoom("running", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }, 5000));
    // Seen healthy first, so that the 503 below is a change brought about by the signal.
    EXPECT_EQ(HttpGet(node.metricsPort, "/healthz").first, 200);

    kill(node.proc->Pid(), SIGTERM);
    // The node still answers while it drains, but with 503, which tells a health check to send no
    // new clients.
    ASSERT_TRUE(h.PumpUntil([&] { return HttpGet(node.metricsPort, "/healthz").first == 503; }, 3000));
    std::string record = redis.Command({"GET", "sb:node:" + node.Id()});
    // The last character of the node's record is its draining mark, by which the other nodes can
    // tell.
    EXPECT_EQ(record.substr(record.size() - 1), "1") << "marked draining in the directory";
    // The running room goes on; a new room asked of the draining node goes to the other node.
    b->Connect(cfg);
    ASSERT_TRUE(h.PumpUntil([&] { return b->IsConnected(); }));
    b->CreateRoom("fresh", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom(); }, 5000));
    // Counts only the rooms of the server inside the test. The room of `a` is on the draining
    // node, so the one room here must be the one `b` asked for.
    EXPECT_EQ(h.server.Stats().rooms, 1u);
    int status = -1;
    h.PumpFor(300);
    // A wait of 0 only looks whether the process has ended, without blocking, so the same call can
    // serve as the polled condition further down.
    EXPECT_FALSE(node.proc->WaitExit(0, status)) << "a room is still running";
    EXPECT_TRUE(a->InRoom());

    a->LeaveRoom();
    // The harness keeps pumping while it polls; without that the client's leave message would not
    // go out and the node would keep its room.
    ASSERT_TRUE(h.PumpUntil([&] { return node.proc->WaitExit(0, status); }, 3000));
    // The exit code means something only after a normal exit, so WIFEXITED is asked first; a node
    // ended by the signal itself would fail here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Checks the text exposition format: comments are HELP or TYPE of a named family, every sample
// belongs to a family with a TYPE given before it, names and labels are well formed, values are
// numbers, and no series repeats.
std::string PrometheusProblems(const std::string& text, std::set<std::string>& families) {
    // The patterns are static because building a regex is slow, and they are needed for every line
    // of the page.
    static const std::regex help(R"(^# HELP ([a-zA-Z_:][a-zA-Z0-9_:]*) .*$)");
    static const std::regex type(
        R"(^# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|histogram|summary|untyped)$)");
    // Group 1 is the name and group 2 the whole label block, empty if there is none. The pattern
    // ends at the value, so a line with a timestamp after it is reported.
    static const std::regex sample(
        R"(^([a-zA-Z_:][a-zA-Z0-9_:]*)(\{([a-zA-Z_][a-zA-Z0-9_]*="([^"\\]|\\.)*"(,[a-zA-Z_][a-zA-Z0-9_]*="([^"\\]|\\.)*")*)?\})? ([-+]?([0-9]*\.?[0-9]+([eE][-+]?[0-9]+)?|NaN|Inf))$)");
    std::istringstream in(text);
    std::string line;
    std::set<std::string> series;
    std::smatch m;
    // Checked ahead of the loop because getline returns a last line without its newline just the
    // same, and the lack would go unnoticed.
    if (text.empty() || text.back() != '\n')
        return "the page must end with a newline";
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        // The order of the branches matters: TYPE and HELP lines are taken out first, so a line
        // starting with # that gets past them is a comment of another kind.
        if (std::regex_match(line, m, type)) {
            // The set belongs to the caller, who uses it afterwards to look for the families it
            // expects. It should come in empty, or the first TYPE of a family already in it counts
            // as a repeat.
            if (!families.insert(m[1]).second)
                return "TYPE given twice: " + line;
        } else if (std::regex_match(line, m, help)) {
        } else if (line[0] == '#') {
            return "unknown comment: " + line;
        } else if (std::regex_match(line, m, sample)) {
            if (!families.count(m[1]))
                return "sample before its TYPE: " + line;
            // A series is its name with its label text: x{a="1"} and x{a="2"} may stand side by
            // side, but either of them twice is an error.
            if (!series.insert(std::string(m[1]) + std::string(m[2])).second)
                return "series repeated: " + line;
        } else {
            return "not a sample: " + line;
        }
    }
    // An empty result means that no problem was found.
    return "";
}

TEST(ClusterNode, TheMetricsPageIsPrometheusTextWithTheNodesCounters) {
    // A node on its own, without a cluster. All three ports are 0, so the system picks free ones
    // and the test reads them from the lines the node prints.
    ChildProcess relay(SPLASH_RELAY_EXE, {"--port", "0", "--web-port", "0", "--metrics-port", "0"});
    int port = AnnouncedPort(relay.LineWith("listening on"));
    int webPort = AnnouncedPort(relay.LineWith("web port on"));
    int metricsPort = AnnouncedPort(relay.LineWith("metrics on"));
    ASSERT_GT(port, 0);
    ASSERT_GT(webPort, 0);
    ASSERT_GT(metricsPort, 0);
    Harness h;
    TestClient a, web;
    ASSERT_TRUE(h.ConnectTo(a, port));
    // One client comes over WebSocket and one over the default transport, so that the total and
    // the web count differ below.
    ASSERT_TRUE(h.ConnectTo(web, webPort, TransportKind::WebSocket));
    a->CreateRoom("m", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    // The page is refreshed once a second.
    std::string page;
    ASSERT_TRUE(h.PumpUntil(
        [&] {
            auto [code, body] = HttpGet(metricsPort, "/metrics");
            // Kept outside the condition, so that a failed wait prints the last page that was
            // fetched.
            page = body;
            // The newline belongs to the search text: without it a count of 10 would match as
            // well.
            return code == 200 && body.find("splashbrawl_relay_rooms 1\n") != std::string::npos;
        },
        4000))
        << page;
    std::set<std::string> families;
    EXPECT_EQ(PrometheusProblems(page, families), "") << page;
    for (const char* f :
         {"splashbrawl_relay_clients", "splashbrawl_relay_rooms", "splashbrawl_relay_messages_in_per_second",
          "splashbrawl_relay_messages_out_per_second", "splashbrawl_relay_refused_messages_total",
          "splashbrawl_relay_redirects_total", "splashbrawl_relay_directory_errors_total",
          "splashbrawl_relay_resident_memory_bytes", "splashbrawl_relay_web_clients",
          "splashbrawl_relay_web_frames_refused_total", "splashbrawl_relay_web_handshake_timeouts_total"})
        EXPECT_TRUE(families.count(f)) << f;
    // The series is there with the value 0 before anything has been refused, so a reader of the
    // page sees the counter from the start.
    EXPECT_NE(page.find("splashbrawl_relay_refused_messages_total{cause=\"rate_limited\"} 0"),
              std::string::npos);
    // Both clients are in the total of 2, and the next check finds the WebSocket one again in its
    // own count of 1.
    EXPECT_NE(page.find("splashbrawl_relay_clients 2\n"), std::string::npos);
    EXPECT_NE(page.find("splashbrawl_relay_web_clients 1\n"), std::string::npos); // counted apart
    auto [code, body] = HttpGet(metricsPort, "/healthz");
    EXPECT_EQ(code, 200);
    EXPECT_EQ(body, "ok\n");
}

} // namespace
