// Several whole games in one process and one thread, each with its own engine and NetSession,
// their frames taking turns, through a real relay on loopback whose rooms' matches a host pool
// runs on the same thread: the games (`Client`) and the fixture that runs them, shared by the
// tests of games together in one room.
#pragma once

#include "content/register.h"
#include "engine/core/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/bots/bot_controller.h"
#include "game/bots/bot_tuning.h"
#include "game/bots/bots_manager.h"
#include "game/bots/player_names.h"
#include "game/match/bump.h"
#include "game/match/match.h"
#include "game/match/player.h"
#include "game/match/scene_controller.h"
#include "game/net/multiplayer_scene.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"
#include "game/progression/characters.h"
#include "game/progression/inventory.h"
#include "game/tools/headless_runner.h"
#include "game/tools/host_pool.h"
#include "game/tools/hosted_room.h"
#include "game/ui/room_notices.h"
#include "net_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace roomgames {

using game::net::NetSession;
using game::net::NetworkView;

/// One game: engine, runner and session, with its own nickname and fighter look.
struct Client {
    /// `webSocket`: the game reaches the relay's web port over a WebSocket, as the browser build does.
    Client(std::uint16_t relayPort, std::uint64_t seed, std::string nickname, int character,
           bool webSocket = false)
        : nick(std::move(nickname)) {
        engine.GetRandom().Seed(seed);
        game::SetUpHeadlessEngine(engine);
        content::RegisterAll(engine);
        runner = std::make_unique<game::HeadlessRunner>(engine, game::HeadlessOptions{});
        booted = runner->Boot();
        session = &NetSession::Of(engine);
        game::net::RelayAddress address;
        address.port = relayPort;
        address.embeddedDefault = false;
        address.webSocket = webSocket;
        session->SetRelay(address);
        engine::EngineScope scope(engine);
        if (!booted || !game::Game::Instance || !game::Inventory::Instance || !game::Characters::Instance)
            return;
        game::Inventory::Instance->SetChosenPlayerNickName(nick);
        game::Characters::Instance->SetChosenCharacterIndex(character);
        game::Characters::Instance->SetChosenStyleIndex(0);
        look = game::Characters::Instance->GetPlayerTemplate();
        game::Game::Instance->SetChosenSceneMode(game::Game::MULTIPLAYER_SCENE);
    }
    ~Client() { engine.Shutdown(); }

    void GoOnline() {
        engine::EngineScope scope(engine);
        engine.Scenes().Load(game::Game::SEARCHING_PLAYERS);
    }
    engine::SceneObject* Own() {
        engine::EngineScope scope(engine);
        return game::Game::Instance ? game::Game::Instance->Player() : nullptr;
    }
    NetworkView* OwnView() {
        engine::SceneObject* o = Own();
        return o ? o->GetComponent<NetworkView>() : nullptr;
    }
    bool InArena() {
        const engine::Scene* s = engine.Scenes().ActiveScene();
        NetworkView* v = OwnView();
        return s && s->Name().rfind("Level", 0) == 0 && v && v->ViewID() != netservice::kNoView &&
               !session->LevelLoading();
    }
    std::string Label() {
        auto* o = engine.FindObject("PlayersCount");
        auto* t = o ? o->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->GetText() : "<none>";
    }
    game::SceneController* Referee() { return engine.FindObjectOfType<game::SceneController>(); }
    /// This client's copy of the object of view `id`, or null.
    engine::SceneObject* Copy(netservice::ViewId id) {
        NetworkView* v = session->FindView(id);
        return v ? &v->Object() : nullptr;
    }
    std::vector<NetworkView*> Bots() {
        std::vector<NetworkView*> out;
        for (game::BotController* b : engine.FindObjectsOfType<game::BotController>())
            if (auto* v = b->Object().GetComponent<NetworkView>(); v && v->ViewID() != netservice::kNoView)
                out.push_back(v);
        return out;
    }

    engine::Engine engine;
    std::unique_ptr<game::HeadlessRunner> runner;
    NetSession* session = nullptr;
    std::string nick, look;
    bool booted = false;
    bool frozen = false; // its frames stop, as a game whose connection went dead
};

/// The object carries the fighter model `look`, shown.
inline bool Wears(const engine::SceneObject& o, const std::string& look) {
    for (size_t i = 0; i < o.ChildCount(); ++i)
        if (const engine::SceneObject* c = o.Child(i); c->TemplateName() == look && c->ActiveSelf())
            return true;
    return false;
}

/// The lines of a game's room notices.
inline std::vector<std::string> Notices(Client& c) {
    const auto* notices = c.engine.FindObjectOfType<game::RoomNotices>();
    return notices ? notices->Lines() : std::vector<std::string>{};
}
inline bool Says(Client& c, const std::string& line) {
    const std::vector<std::string> lines = Notices(c);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
inline bool OnMenu(Client& c) {
    const engine::Scene* active = c.engine.Scenes().ActiveScene();
    return active && active->Name() == game::Game::MAIN_SCENE;
}

inline std::string SceneName(Client& c) {
    const engine::Scene* s = c.engine.Scenes().ActiveScene();
    return s ? s->Name() : "<none>";
}
inline int Coins(Client& c) {
    engine::EngineScope scope(c.engine);
    return game::Inventory::Instance->Coins();
}
inline int XP(Client& c) {
    engine::EngineScope scope(c.engine);
    return game::Inventory::Instance->XP();
}

inline float Distance(const engine::Vec3& a, const engine::Vec3& b) {
    const engine::Vec3 d = a - b;
    return std::sqrt(d.x * d.x + d.z * d.z);
}

/// The relay's settings for the room games: hosted rooms, whose hosts prove kHostSecret.
inline constexpr const char* kHostSecret = "room-games-host-secret";
inline netservice::ServerSettings HostedRelaySettings() {
    netservice::ServerSettings s = nettest::Harness::TestSettings();
    s.hostSecret = kHostSecret;
    return s;
}
inline game::HostPoolSettings StepByStepHosts() {
    game::HostPoolSettings s;
    s.hostSecret = kHostSecret;
    s.threads = 0; // the fixture runs the host's frames between the games' own
    return s;
}

class RoomGames : public ::testing::Test {
protected:
    game::HostPool hosts{StepByStepHosts(), content::RegisterAll};
    nettest::Harness relay{HostedRelaySettings(), &hosts};
    std::vector<std::unique_ptr<Client>> clients;

    RoomGames() { hosts.SetRelayPort(relay.server.Port()); }

    Client& Add(const std::string& nick, int character, bool webSocket = false) {
        const std::uint16_t port = webSocket                               ? relay.server.WebPort()
                                   : clients.empty() && firstGamePort != 0 ? firstGamePort
                                                                           : relay.server.Port();
        clients.push_back(std::make_unique<Client>(port, 10 + clients.size(), nick, character, webSocket));
        return *clients.back();
    }
    /// Frames of every live game in turn (and the relay) until `pred` holds, for at most `ms`.
    /// In the arena the rounds keep to the wall clock, one frame's time each, as a real game's
    /// frames do: the relay's shared clock, which stamps the state streams, runs on it too. Own
    /// fighters are held still from the moment they arrive: unsteered, they would drive into the sea.
    bool Pump(const std::function<bool()>& pred, int ms = 10000) {
        using Clock = std::chrono::steady_clock;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        const auto frame = std::chrono::microseconds(static_cast<int>(game::kHeadlessFrameTime * 1e6f));
        auto next = Clock::now();
        while (Clock::now() < end) {
            relay.PumpOnce();
            hosts.Step();
            for (auto& c : clients)
                if (c && !c->frozen)
                    c->runner->Frame();
            HoldOwnFighters();
            if (botsHeld)
                HoldBots(true);
            if (pred())
                return true;
            next += frame;
            if ((paced || AnyInArena()) && next > Clock::now())
                std::this_thread::sleep_until(next);
            else
                next = Clock::now();
        }
        return pred();
    }
    /// A game plays in an arena: from then on frames keep to the wall clock (a game's steering and
    /// the relay's rate limits are per second of real time).
    bool AnyInArena() {
        for (auto& c : clients)
            if (c && !c->frozen)
                if (const engine::Scene* s = c->engine.Scenes().ActiveScene();
                    s && s->Name().rfind("Level", 0) == 0)
                    return true;
        return false;
    }
    /// Frames for `seconds` of game time; false when the games' clock stalls.
    [[nodiscard]] bool PlayFor(double seconds) {
        Client& any = *First();
        const double end = any.engine.GetTime().Now() + seconds;
        return Pump([&] { return any.engine.GetTime().Now() >= end; },
                    static_cast<int>(seconds * 2000.0) + 2000);
    }
    /// Every fighter of the players stands still, on the host and in each player's prediction,
    /// while `holdPlayers` is set: unsteered, they would drive into the sea.
    void HoldOwnFighters() {
        if (!holdPlayers)
            return;
        const auto hold = [](engine::Engine& e) {
            for (game::Player* p : e.FindObjectsOfType<game::Player>()) {
                p->fMax = 0.0f;
                p->f = 0.0f;
            }
        };
        for (game::HostedRoom* room : hosts.Rooms())
            hold(room->Engine());
        for (auto& c : clients)
            if (c)
                hold(c->engine);
    }
    bool holdPlayers = true;
    /// The host's engine of the room `client` plays in, or null.
    engine::Engine* HostOf(Client& client) {
        for (game::HostedRoom* room : hosts.Rooms())
            if (room->Room() == client.session->RoomName())
                return &room->Engine();
        return nullptr;
    }
    /// The host's object of view `id` in the room of `client`, or null.
    engine::SceneObject* HostCopy(Client& client, netservice::ViewId id) {
        engine::Engine* host = HostOf(client);
        NetSession* session = host ? NetSession::Find(*host) : nullptr;
        NetworkView* v = session ? session->FindView(id) : nullptr;
        return v ? &v->Object() : nullptr;
    }
    /// The host's referee of the room `client` plays in, or null.
    game::SceneController* HostReferee(Client& client) {
        engine::Engine* host = HostOf(client);
        return host ? host->FindObjectOfType<game::SceneController>() : nullptr;
    }
    /// The host's fighter of player `player` in the room of `client`, or null.
    engine::SceneObject* HostFighterOf(Client& client, netservice::PlayerId player) {
        engine::Engine* host = HostOf(client);
        auto* scene = host ? host->FindObjectOfType<game::MultiplayerScene>() : nullptr;
        return scene ? scene->FighterOf(player) : nullptr;
    }
    /// The view of the fighter the host made for `player` in the room of `client`.
    netservice::ViewId HostFighterView(Client& client, netservice::PlayerId player) {
        engine::SceneObject* f = HostFighterOf(client, player);
        NetworkView* v = f ? f->GetComponent<NetworkView>() : nullptr;
        return v ? v->ViewID() : netservice::kNoView;
    }
    /// The fighter the host's simulation left standing alone (null while several or none stand).
    engine::SceneObject* HostSurvivor(Client& client) {
        game::SceneController* referee = HostReferee(client);
        engine::SceneObject* last = nullptr;
        int living = 0;
        if (referee)
            for (const game::RosterEntry& e : referee->AllWarriors())
                if (e.alive && e.fighter) {
                    ++living;
                    last = e.fighter.Get();
                }
        return living == 1 ? last : nullptr;
    }
    /// The version the games go online with (that of their search scene): a bare relay client
    /// that joins them says it.
    std::string OnlineVersion() {
        Client* c = First();
        return "1." + std::to_string(c->engine.Scenes().BuildIndexOf(game::Game::SEARCHING_PLAYERS));
    }
    /// A bare relay client joins the room of `client` as one more player (the host makes it a
    /// fighter as for any player); it tells `nickname` and `look` first when given.
    bool JoinAsPlayer(nettest::TestClient& peer, Client& client, const std::string& nickname = {},
                      const std::string& look = {}) {
        if (!relay.Connect(peer, OnlineVersion()))
            return false;
        if (!nickname.empty())
            peer->SendProfile(nickname, look);
        if (!peer->JoinRandomRoom())
            return false;
        return Pump([&] { return peer.rec.joined == 1; }) && peer->RoomName() == client.session->RoomName();
    }
    bool paced = false; // the matchmaking before the arena runs unpaced, for speed
    /// Where the first game reaches the relay over ENet when not at the relay's own port (a proxy).
    std::uint16_t firstGamePort = 0;
    Client* First() {
        for (auto& c : clients)
            if (c)
                return c.get();
        return nullptr;
    }
    bool All(const std::function<bool(Client&)>& pred) {
        for (auto& c : clients)
            if (c && !pred(*c))
                return false;
        return true;
    }

    /// `n` games go online: the first alone (it makes the room), the others once it is in; all
    /// reach the arena the room's host loads. Checks the count label on the way. Own fighters stand still.
    /// With `webSocketFirst` the first game (the one that made the room) plays over a WebSocket, the
    /// others on ENet.
    void MeetInArena(int n, bool webSocketFirst = false) {
        const char* nicks[] = {"Ann", "Bob", "Cyd", "Dee"};
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(Add(nicks[i], i, webSocketFirst && i == 0).booted);
        clients[0]->GoOnline();
        ASSERT_TRUE(Pump([&] { return clients[0]->session->InRoom(); }));
        for (int i = 1; i < n; ++i)
            clients[i]->GoOnline();
        ASSERT_TRUE(Pump([&] { return All([&](Client& c) { return c.session->PlayerCount() == n; }); }));
        const std::string label = std::to_string(n) + " / 4";
        // (On a slow link the last game may come as the arena loads: it sees no search screen.)
        EXPECT_TRUE(
            Pump([&] { return All([&](Client& c) { return c.Label() == label || c.InArena(); }); }, 3000))
            << clients[0]->Label() << " in " << SceneName(*clients[0]);
        ASSERT_TRUE(Pump([&] { return All([](Client& c) { return c.InArena(); }); }))
            << SceneName(*clients[0]) << " / " << SceneName(*clients.back());
        paced = true;
        HoldBots(true);
        ASSERT_TRUE(PlayFor(1.0)); // the others' fighters and the bots arrive
        HoldBots(true);
    }
    /// Bots stop (or go on) steering where they are driven, so that no fighter is pushed into the
    /// water while a test looks elsewhere. They are held from the moment the host makes them
    /// (the unpaced matchmaking would give them seconds of play before the last game arrives).
    void HoldBots(bool hold) {
        botsHeld = hold;
        for (game::HostedRoom* room : hosts.Rooms())
            for (game::BotController* bot : room->Engine().FindObjectsOfType<game::BotController>()) {
                if (hold && bot->vMax > 0.0f)
                    heldSpeeds[bot] = bot->vMax;
                bot->vMax = hold ? 0.0f : (heldSpeeds.count(bot) ? heldSpeeds[bot] : bot->vMax);
            }
    }
    std::map<game::BotController*, float> heldSpeeds;
    bool botsHeld = true;

    /// The host drowns the fighter of `view`; its copies go with it.
    void Drown(netservice::ViewId view) {
        for (game::HostedRoom* room : hosts.Rooms()) {
            NetSession* session = NetSession::Find(room->Engine());
            NetworkView* v = session ? session->FindView(view) : nullptr;
            if (!v)
                continue;
            engine::EngineScope scope(room->Engine());
            if (auto* p = v->Object().GetComponent<game::Player>())
                p->OnDeathAreaEnter();
            else if (auto* b = v->Object().GetComponent<game::BotController>())
                b->OnDeathAreaEnter();
            return;
        }
        ADD_FAILURE() << "no host has view " << view;
    }
};

} // namespace roomgames
