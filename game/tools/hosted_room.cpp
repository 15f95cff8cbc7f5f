// One room's match on the server.
#include "game/tools/hosted_room.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/app/game.h"
#include "game/base/config.h"
#include "game/bots/player_names.h"
#include "game/match/match_tuning.h"
#include "game/match/net_rules.h"
#include "game/net/friends_room.h"
#include "game/netview/net_checks.h"
#include "game/netview/net_session.h"
#include "game/progression/characters.h"
#include "game/progression/playgrounds.h"
#include "game/tools/headless_runner.h"
#include "netservice/wire/protocol.h"

#include <algorithm>

namespace game {

namespace {
/// Snapshots of the match a second: what the players interpolate between.
constexpr double kSnapshotsPerSecond = 15.0;
/// After a friends' match, the lobby comes this long after the players' own count to it ended.
constexpr double kLobbyAfterEndSeconds = 1.0;
} // namespace

HostedRoom::HostedRoom(HostedRoomSettings settings, const RegisterContent& registerContent)
    : m_Settings(std::move(settings)), m_Engine(std::make_unique<engine::Engine>()) {
    engine::Engine& eng = *m_Engine;
    engine::EngineScope scope(eng);
    eng.GetRandom().Seed(m_Settings.seed);
    SetUpHeadlessEngine(eng);
    registerContent(eng);
    m_Runner = std::make_unique<HeadlessRunner>(eng, HeadlessOptions{});
    if (!m_Runner->Boot() || !Game::Instance) {
        engine::LogError("HostedRoom: the start-up scene did not bring up the director");
        m_Done = true;
        return;
    }
    Game::Instance->SetChosenSceneMode(Game::MULTIPLAYER_SCENE);
    net::NetSession& session = net::NetSession::Of(eng);
    net::RelayAddress relay;
    relay.host = m_Settings.relayHost;
    relay.port = m_Settings.relayPort;
    relay.embeddedDefault = false;
    session.SetRelay(relay);
    session.SetSendRate(kSnapshotsPerSecond);
    session.SetStreamsAtFrameEnd(true); // each snapshot stamped with the time of its frame
    session.SetAutomaticallySyncScene(true);
    session.HostRoomOnConnect(m_Settings.hostSecret, m_Settings.room);
    m_Handlers[0] = session.joinedRoom.Add([this] {
        m_Joined = true;
        m_Friends = !net::NetSession::Of(*m_Engine).GetClient().CurrentRoomOptions().visible;
        // The players search for the same time before the arena comes.
        m_LoadAt = m_Engine->GetTime().Now() + Config::MP_SEARCHING_PLAYERS_TIME;
    });
    m_Handlers[1] = session.leftRoom.Add([this] { Finish(); });
    m_Handlers[2] = session.disconnected.Add([this](netservice::DisconnectCause) { Finish(); });
    m_Handlers[3] = session.connectFailed.Add([this](netservice::DisconnectCause) { Finish(); });
    if (!session.Connect(m_Settings.version))
        Finish();
}

HostedRoom::~HostedRoom() {
    if (!m_Engine)
        return;
    engine::EngineScope scope(*m_Engine);
    if (net::NetSession* session = net::NetSession::Find(*m_Engine)) {
        session->joinedRoom.Remove(m_Handlers[0]);
        session->leftRoom.Remove(m_Handlers[1]);
        session->disconnected.Remove(m_Handlers[2]);
        session->connectFailed.Remove(m_Handlers[3]);
    }
    m_Runner.reset();
    m_Engine->Shutdown();
}

void HostedRoom::Finish() {
    m_Done = true;
}

void HostedRoom::QuietArena() {
    const engine::Scene* active = m_Engine->Scenes().ActiveScene();
    if (!active || active == m_QuietScene || active->Name().rfind(Game::kLevelPrefix, 0) != 0)
        return;
    m_QuietScene = active;
    // Nobody looks at the host's screen: placing the labels over the fighters took a tenth of
    // its frame. Nothing of the match reads them.
    for (PlayerNames* names : m_Engine->FindObjectsOfType<PlayerNames>())
        names->SetEnabled(false);
}

void HostedRoom::LoadArena() {
    m_LevelAsked = true;
    m_TimedOut = false;
    m_MatchSince = m_Engine->GetTime().Now();
    const int count = Playgrounds::Instance ? static_cast<int>(Playgrounds::Instance->playgrounds.size()) : 0;
    if (count > 0)
        net::NetSession::Of(*m_Engine).LoadLevel(std::string(Game::kLevelPrefix) +
                                                 std::to_string(m_Engine->GetRandom().Range(0, count)));
}

void HostedRoom::PublishLobby() {
    // One property per place, in player order, written only when it changes.
    net::NetSession& session = net::NetSession::Of(*m_Engine);
    std::vector<netservice::PlayerId> ids;
    for (const netservice::Player& p : session.Players())
        if (!p.inactive)
            ids.push_back(p.id);
    std::sort(ids.begin(), ids.end());
    for (int slot = 0; slot < Config::PLAYERS_COUNT; ++slot) {
        std::string value;
        if (slot < static_cast<int>(ids.size())) {
            const net::PlayerProfile* profile = session.ProfileOf(ids[slot]);
            net::LobbyEntry entry;
            entry.player = ids[slot];
            entry.nickname = profile ? net::CleanNickname(profile->nickname) : std::string();
            if (profile && Characters::Instance)
                entry.look = Characters::Instance->GetTemplateByName(profile->look);
            value = net::EncodeLobbyEntry(entry);
        }
        const std::string key = net::LobbyProperty(slot);
        if (session.RoomProperty(key).value_or(std::string()) != value)
            session.SetRoomProperty(key, value);
    }
}

void HostedRoom::BackToLobby() {
    // The group goes back to the same room's lobby: the arena goes (and with it, on the relay,
    // the match's objects), the match's marks are cleared, and the room opens again.
    net::NetSession& session = net::NetSession::Of(*m_Engine);
    m_LobbyAt = -1.0;
    m_LevelAsked = false;
    session.LoadLevel(match::kFriendsLobbyScene);
    session.SetRoomProperty(match::kFinishedProperty, "");
    session.SetRoomProperty(netservice::kStartMatchProperty, "");
    session.SetRoomOpen(true);
}

void HostedRoom::Frame() {
    if (m_Done)
        return;
    m_Runner->Frame();
    engine::EngineScope scope(*m_Engine);
    QuietArena();
    net::NetSession& session = net::NetSession::Of(*m_Engine);
    const double now = m_Engine->GetTime().Now();
    if (!m_Joined) {
        if (now > m_Settings.emptySeconds) // the room never took this host
            Finish();
        return;
    }
    if (m_Friends) {
        // A friends' room: its leader's START (set by the relay, never by a player) loads the
        // arena; the end of a match takes the group back to the lobby.
        PublishLobby();
        const auto start = session.RoomProperty(netservice::kStartMatchProperty);
        if (!m_LevelAsked && start == std::string(netservice::kStartMatchValue) && session.PlayerCount() > 0)
            LoadArena();
        const auto finished = session.RoomProperty(match::kFinishedProperty);
        if (m_LevelAsked && m_LobbyAt < 0.0 && finished == std::string(match::kFinishedValue))
            m_LobbyAt = now + match_tuning::kAutoLeaveDelay + kLobbyAfterEndSeconds;
        if (m_LobbyAt >= 0.0 && now >= m_LobbyAt)
            BackToLobby();
    } else if (!m_LevelAsked && now >= m_LoadAt) {
        LoadArena();
    }
    if (session.PlayerCount() == 0) {
        if (m_EmptySince < 0.0)
            m_EmptySince = now;
    } else {
        m_EmptySince = -1.0;
    }
    if (m_EmptySince >= 0.0 && now - m_EmptySince > m_Settings.emptySeconds) {
        session.LeaveRoom();
        Finish();
    } else if (m_LevelAsked && now - m_MatchSince > m_Settings.longestSeconds && !m_TimedOut) {
        // Far longer than any match: it ends with nobody crowned, and the players go back.
        m_TimedOut = true;
        engine::LogWarning("HostedRoom: a match ran past its longest time and ends undecided");
        session.SetRoomProperty(match::kFinishedProperty, match::kFinishedValue);
        session.SetRoomOpen(false);
    }
}

} // namespace game
