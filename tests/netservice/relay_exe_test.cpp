// End to end: the splashbrawl-relay executable starts on loopback, lists its settings, and real
// clients meet in a room through it.
#include "net_harness.h"
#include "processes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>

namespace {
using namespace nettest;

struct RelayProcess : ChildProcess {
    explicit RelayProcess(std::vector<std::string> args) : ChildProcess(SPLASH_RELAY_EXE, std::move(args)) {}
    int Stop() { return Signal(SIGTERM); }
};

TEST(RelayExecutable, HelpListsTheSettingsAndLimits) {
    RelayProcess p({"--help"});
    std::string all, line;
    while (!(line = p.Line()).empty())
        all += line;
    for (const char* opt :
         {"--bind", "--port", "--max-message-bytes", "--max-waiting-data-bytes", "--max-peers-per-address",
          "--max-connects-per-second", "--max-messages-per-second", "--max-buffered-per-room",
          "--max-buffered-per-client", "--max-rooms-per-client", "--max-string-bytes", "--max-args",
          "--peer-timeout-ms"})
        EXPECT_NE(all.find(opt), std::string::npos) << opt;
}

TEST(RelayExecutable, ClientsMeetInARoomThroughTheRunningRelay) {
    RelayProcess p({"--bind", "127.0.0.1", "--port", "0"});
    std::string first = p.Line(); // "splashbrawl-relay listening on 127.0.0.1:PORT"
    auto colon = first.rfind(':');
    ASSERT_NE(colon, std::string::npos) << first;
    int port = std::stoi(first.substr(colon + 1));
    ASSERT_GT(port, 0);

    Harness h; // its own server is not used here
    TestClient a, b;
    h.Add(a);
    h.Add(b);
    ClientSettings cfg = h.ClientCfg();
    cfg.port = static_cast<std::uint16_t>(port);
    a->Connect(cfg);
    b->Connect(cfg);
    ASSERT_TRUE(h.PumpUntil([&] { return a->IsConnected() && b->IsConnected(); }));
    a->CreateRoom("abc", GameRoomOptions());
    ASSERT_TRUE(h.PumpUntil([&] { return a->InRoom(); }));
    b->JoinRandomRoom();
    ASSERT_TRUE(h.PumpUntil([&] { return b->InRoom() && a->Players().size() == 2; }));
    int status = p.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(h.PumpUntil([&] { return !a.rec.disconnected.empty(); }));
    EXPECT_EQ(a.rec.disconnected[0], DisconnectCause::ServerShutdown);
}

} // namespace
