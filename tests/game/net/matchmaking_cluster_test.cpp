// Matchmaking against a relay cluster on loopback (two nodes around a redis-server the test
// starts, each hosting its rooms' matches on a host thread): the real game enters through one
// node and is sent to the other for its room. When that
// node dies while the game is back on the menu, the next search matches again through the node the
// game was started with instead of ending on the no-connection screen.
#include "content/register.h"
#include "game/app/game.h"
#include "game/net/matchmaking_manager.h"
#include "game/netview/net_session.h"
#include "game/tools/headless_runner.h"
#include "game/tools/host_pool.h"
#include "game/tools/launcher.h"
#include "net_harness.h"
#include "processes.h"
#include "support/harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/socket.h>
#include <thread>

namespace {

netservice::ServerSettings NodeSettings(const std::string& redisUrl) {
    netservice::ServerSettings s = nettest::Harness::TestSettings();
    s.port = nettest::FreePort(SOCK_DGRAM);
    s.advertise = "127.0.0.1:" + std::to_string(s.port);
    s.clusterUrl = redisUrl;
    s.clusterSecret = "matchmaking-cluster-secret-0123";
    s.clusterTtlMs = 1500;
    s.heartbeatMs = 200;
    s.hostSecret = "matchmaking-cluster-host-secret";
    return s;
}

/// A node's host pool: one thread of its own, started once the node listens on `port`.
std::unique_ptr<game::HostPool> NodeHosts(const netservice::ServerSettings& s) {
    game::HostPoolSettings settings;
    settings.hostSecret = s.hostSecret;
    settings.threads = 1;
    return std::make_unique<game::HostPool>(settings, content::RegisterAll);
}

class MatchmakingClusterTest : public ::testing::Test {
protected:
    nettest::RedisServer redis;
    std::unique_ptr<game::HostPool> entryHosts, otherHosts; // outlive their nodes
    std::unique_ptr<nettest::Harness> entry;                // the node the game is started with
    std::unique_ptr<netservice::RelayServer> other;
    bool otherAlive = true;
    test::Harness h;
    game::net::NetSession* session = nullptr;

    void SetUp() override {
        ASSERT_TRUE(redis.Running()) << "redis-server did not start";
        const netservice::ServerSettings entrySettings = NodeSettings(redis.Url());
        const netservice::ServerSettings otherSettings = NodeSettings(redis.Url());
        entryHosts = NodeHosts(entrySettings);
        otherHosts = NodeHosts(otherSettings);
        entry = std::make_unique<nettest::Harness>(entrySettings, entryHosts.get());
        other = std::make_unique<netservice::RelayServer>(otherSettings);
        other->SetHostProvider(otherHosts.get());
        ASSERT_TRUE(other->Start());
        entryHosts->SetRelayPort(entry->server.Port());
        otherHosts->SetRelayPort(other->Port());
        entryHosts->Start();
        otherHosts->Start();
        game::SetUpHeadlessEngine(h.engine);
        content::RegisterAll(h.engine);
        session = &game::net::NetSession::Of(h.engine);
        game::net::RelayAddress address;
        address.embeddedDefault = false;
        address.port = entry->server.Port();
        session->SetRelay(address);
        h.engine.Scenes().LoadNow(game::kStartupScene);
        ASSERT_TRUE(h.StepUntil([&] { return Loaded(game::Game::MAIN_SCENE); }, 200));
    }
    bool Loaded(const std::string& scene) const { return h.engine.Scenes().GetSceneByName(scene) != nullptr; }
    /// Frames of 20 ms with the nodes serviced in between, until done() or timeoutMs of real time.
    bool Run(const std::function<bool()>& done, int timeoutMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            entry->PumpOnce();
            if (otherAlive)
                other->Poll(0);
            h.Step();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }
    void TearDown() override {
        // The hosts' threads stop before the nodes they talk to go.
        for (auto* hosts : {entryHosts.get(), otherHosts.get()})
            if (hosts)
                hosts->Stop();
    }
    void GoOnline() {
        game::Game::Instance->SetChosenSceneMode(game::Game::MULTIPLAYER_SCENE);
        h.engine.Scenes().Load(game::Game::SEARCHING_PLAYERS);
        ASSERT_TRUE(
            Run([&] { return h.engine.FindObjectOfType<game::MatchmakingManager>() != nullptr; }, 5000));
    }
};

TEST_F(MatchmakingClusterTest, WhenTheNodeOfItsLastRoomDiedTheNextSearchMatchesThroughTheEntryNode) {
    // Two idle clients on the entry node make the other node the less loaded one, where new
    // rooms go.
    nettest::TestClient idle1, idle2;
    entry->Add(idle1);
    entry->Add(idle2);
    idle1->Connect(entry->ClientCfg());
    idle2->Connect(entry->ClientCfg());
    ASSERT_TRUE(Run([&] { return idle1->IsConnected() && idle2->IsConnected(); }, 3000));
    Run([] { return false; }, 500); // every node has seen the other in a heartbeat

    GoOnline();
    ASSERT_TRUE(Run([&] { return session->InRoom(); }, 10000));
    ASSERT_EQ(other->Stats().rooms, 1u) << "the room was placed on the other node";
    // Back on the menu, still connected to the other node; then that node dies without a word.
    session->LeaveRoom();
    h.engine.Scenes().Load(game::Game::MAIN_SCENE);
    ASSERT_TRUE(Run([&] { return h.engine.FindObjectOfType<game::MatchmakingManager>() == nullptr; }, 3000));
    otherAlive = false;

    GoOnline();
    ASSERT_TRUE(Run([&] { return session->InRoom() || Loaded(game::Game::NOCONNECTION_SCENE); }, 20000));
    EXPECT_FALSE(Loaded(game::Game::NOCONNECTION_SCENE));
    EXPECT_TRUE(session->InRoom());
    EXPECT_EQ(entry->server.Stats().rooms, 1u);
}

} // namespace
