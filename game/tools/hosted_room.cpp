// One room's match on the server.
#include "game/tools/hosted_room.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/app/game.h"
#include "game/base/config.h"
#include "game/bots/player_names.h"
#include "game/match/net_rules.h"
#include "game/netview/net_session.h"
#include "game/progression/playgrounds.h"
#include "game/tools/headless_runner.h"

namespace game {

namespace {
/// Snapshots of the match a second: what the players interpolate between.
constexpr double kSnapshotsPerSecond = 15.0;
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
    if (!m_LevelAsked && now >= m_LoadAt) {
        m_LevelAsked = true;
        const int count =
            Playgrounds::Instance ? static_cast<int>(Playgrounds::Instance->playgrounds.size()) : 0;
        if (count > 0)
            session.LoadLevel(std::string(Game::kLevelPrefix) +
                              std::to_string(m_Engine->GetRandom().Range(0, count)));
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
    } else if (now > m_Settings.longestSeconds && !m_TimedOut) {
        // Far longer than any match: it ends with nobody crowned, and the players go back.
        m_TimedOut = true;
        engine::LogWarning("HostedRoom: a match ran past its longest time and ends undecided");
        session.SetRoomProperty(match::kFinishedProperty, match::kFinishedValue);
        session.SetRoomOpen(false);
    }
}

} // namespace game
