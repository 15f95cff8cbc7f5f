// End to end: the splashbrawl-relay executable starts on loopback, lists its settings, and real
// clients meet in a room through it.
#include "net_harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using namespace nettest;

// Runs the relay with arguments; stdout is readable through `out`.
struct RelayProcess {
    pid_t pid = -1;
    FILE* out = nullptr;
    explicit RelayProcess(std::vector<std::string> args) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            static std::string exe = SPLASH_RELAY_EXE;
            argv.push_back(exe.data());
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        out = fdopen(fds[0], "r");
    }
    std::string Line() {
        char buf[512];
        return out && std::fgets(buf, sizeof buf, out) ? std::string(buf) : std::string();
    }
    int Stop() {
        int status = 0;
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, &status, 0);
            pid = -1;
        }
        return status;
    }
    ~RelayProcess() {
        Stop();
        if (out)
            std::fclose(out);
    }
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
