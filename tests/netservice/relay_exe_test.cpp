// End to end: the splashbrawl-relay executable starts on loopback, lists its settings, and real
// clients meet in a room through it, on UDP and through its web port, which also serves the page.
#include "net_harness.h"
#include "processes.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using namespace nettest;

// Starts the relay executable as a child process, reads what it prints, and lets clients meet in a
// room through it. Port 0 on the command line lets the relay choose its ports, so each test first
// takes them from the announcement lines and only then connects. The clients are pumped by a
// Harness in the test process, while the relay runs by itself. A test that connects clients ends
// by sending SIGTERM, checking for exit code 0 and pumping a client until it reports the shutdown.
struct RelayProcess : ChildProcess {
    explicit RelayProcess(std::vector<std::string> args) : ChildProcess(SPLASH_RELAY_EXE, std::move(args)) {}
    int Stop() { return Signal(SIGTERM); }
};

TEST(RelayExecutable, HelpListsTheSettingsAndLimits) {
    RelayProcess p({"--help"});
    std::string all, line;
    // Line keeps the newline, so blank lines within the help text do not end the loop; only the
    // end of output does.
    while (!(line = p.Line()).empty())
        all += line;
    for (const char* opt :
         {"--bind", "--port", "--max-message-bytes", "--max-waiting-data-bytes", "--max-peers-per-address",
          "--max-connects-per-second", "--max-messages-per-second", "--max-buffered-per-room",
          "--max-buffered-per-client", "--max-rooms-per-client", "--max-string-bytes", "--max-args",
          "--peer-timeout-ms", "--web-port", "--web-root", "--advertise-web"})
        EXPECT_NE(all.find(opt), std::string::npos) << opt;
}

TEST(RelayExecutable, ClientsMeetInARoomThroughTheRunningRelay) {
    RelayProcess p({"--bind", "127.0.0.1", "--port", "0"});
    std::string first = p.Line(); // "splashbrawl-relay listening on 127.0.0.1:PORT"
    auto colon = first.rfind(':');
    // A relay that failed to start gives an empty line, which stops the test here before stoi
    // could throw.
    ASSERT_NE(colon, std::string::npos) << first;
    int port = std::stoi(first.substr(colon + 1));
    ASSERT_GT(port, 0);

    Harness h; // its own server is not used here
    TestClient a, b;
    h.Add(a);
    h.Add(b);
    ClientSettings cfg = h.ClientCfg();
    // The harness's settings are kept except for the port, which now leads to the child process.
    cfg.port = static_cast<std::uint16_t>(port);
    a->Connect(cfg);
    b->Connect(cfg);
    ASSERT_TRUE(h.PumpUntil([&] { return a->IsConnected() && b->IsConnected(); }));
    a->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    // The room has to exist by now, or the random join could be told that there is none.
    b->JoinRandomRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom() && a->Players().size() == 2; }));
    int status = p.Stop();
    // A process ended by an unhandled SIGTERM fails WIFEXITED, so this shows that the relay
    // catches the signal and exits by itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Stop has already waited for the exit, so the cause must come from something the relay sent
    // while shutting down.
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.disconnected.empty(); }));
    EXPECT_EQ(a.rec.disconnected[0], DisconnectCause::ServerShutdown);
}

// A blocking HTTP GET on loopback; the whole response, or empty.
std::string HttpGet(int port, const std::string& target) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval tv{3, 0};
    // With this limit a server that goes silent ends the read loop after three seconds instead of
    // blocking the test.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    std::string got;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
        // "Connection: close" asks the server to hang up after the response. The loop below relies
        // on that, as it reads until the connection ends and parses no length.
        std::string req = "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
        ::send(fd, req.data(), req.size(), 0);
        char buf[4096];
        ssize_t n;
        while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0)
            got.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return got;
}

TEST(RelayExecutable, ItsWebPortServesThePageAndTakesWebSocketClientsIntoItsRooms) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes running at the same time out of each other's
    // directory.
    fs::path root = fs::temp_directory_path() / ("splash_relay_web_" + std::to_string(getpid()));
    fs::create_directories(root);
    // The temporary stream closes at the end of this statement, so the page is fully written
    // before the relay starts.
    std::ofstream(root / "index.html") << "<title>Splashbrawl</title>";
    RelayProcess p({"--bind", "127.0.0.1", "--port", "0", "--web-port", "0", "--web-root", root.string()});
    // LineWith discards the lines it passes over, so the two ports have to be asked for in the
    // order they are printed.
    int port = AnnouncedPort(p.LineWith("listening on"));
    int webPort = AnnouncedPort(p.LineWith("web port on"));
    ASSERT_GT(port, 0);
    ASSERT_GT(webPort, 0);

    std::string page = HttpGet(webPort, "/");
    // Searching backwards from position 0 can only match at the start, so this checks the status
    // line and not some later text.
    EXPECT_EQ(page.rfind("HTTP/1.1 200", 0), 0u) << page;
    EXPECT_NE(page.find("<title>Splashbrawl</title>"), std::string::npos);

    Harness h; // its own server is not used here
    TestClient udp, web;
    ASSERT_TRUE(h.ConnectTo(udp, port));
    // Both clients reach the same process, one through each port, so the join below shows that the
    // two transports share their rooms.
    ASSERT_TRUE(h.ConnectTo(web, webPort, TransportKind::WebSocket));
    udp->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return udp->InRoom(); }));
    web->JoinRandomRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return web->InRoom() && udp->Players().size() == 2; }));
    int status = p.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(h.PumpUntil([&] { return !web.rec.disconnected.empty(); }));
    EXPECT_EQ(web.rec.disconnected[0], DisconnectCause::ServerShutdown);
    fs::remove_all(root);
}

} // namespace
