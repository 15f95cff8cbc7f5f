// The match referee.
#include "game/match/scene_controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/ads.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/base/config.h"
#include "game/match/bump.h"
#include "game/match/character.h"
#include "game/match/debug_keys.h"
#include "game/match/follow_target.h"
#include "game/match/match.h"
#include "game/match/match_services.h"
#include "game/match/match_tuning.h"
#include "game/match/net_rules.h"
#include "game/match/player.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"
#include "game/progression/inventory.h"

namespace game {

namespace {
// Runs the end of a match: it counts the living, crowns a winner, shows the end screens, pays the
// reward and goes back to the menu. Deaths arrive at OnCharacterDead, which counts by itself in
// single-player and hands room matches to JudgeRoomMatch, as OnVictoryClaim does with claims. Both
// paths end in Crown or BackToMenu. The flags winnerDetected, m_JoinedTooLate and m_MenuRequested
// keep a decided or abandoned match from being judged again.
constexpr engine::KeyCode kDebugVictoryKey = 'v';
constexpr engine::KeyCode kDebugTakeBotsKey = 't'; // in a room: ask for every bot's view
} // namespace

void SceneController::OnCreate() {
    m_Match = &Match::Make(Object());
}

// Makes the match on demand, so a caller that gets here while m_Match is still empty receives a
// valid reference too.
Match& SceneController::GetMatch() {
    if (!m_Match)
        m_Match = &Match::Make(Object());
    return *m_Match;
}

Roster& SceneController::AllWarriors() {
    return GetMatch().Fighters();
}

// A warrior without a Player component is listed as a bot, so that component must be on the object
// before this call.
void SceneController::AllWarriorsAdd(engine::SceneObject& warrior) {
    AllWarriors().Add(warrior, warrior.GetComponent<Player>() == nullptr);
}

void SceneController::AllWarriorsRemove(engine::SceneObject& warrior) {
    AllWarriors().Remove(warrior);
}

// Effect paths whose template is not loaded become empty strings, which VictoryEffect_delayed
// skips. The disconnect handler is added here and its id kept for OnDestroy.
void SceneController::OnFirstTick() {
    const engine::Templates& templates = GetEngine().GetTemplates();
    for (size_t i = 0; i < victoryEffects.size(); ++i)
        victoryEffects[i] = templates.Has(kVictoryEffectPaths[i]) ? kVictoryEffectPaths[i] : "";
    // A room match whose connection drops does not wait for a room that is gone: it says so and
    // goes back to the menu, with everything earned so far kept in the inventory.
    if (net::NetSession* session = net::NetSession::Find(GetEngine()))
        m_DisconnectHandler = session->disconnected.Add([this](netservice::DisconnectCause) {
            // A disconnect that follows a requested return to the menu is expected and brings no
            // notice.
            if (GetMatch().InRoom() && !m_MenuRequested)
                StartRoutine(ConnectionLost());
        });
}

// The handler captures `this`, so it has to be taken off the session before this object goes; an
// id of 0 means none was added.
void SceneController::OnDestroy() {
    if (m_DisconnectHandler != 0)
        if (net::NetSession* session = net::NetSession::Find(GetEngine()))
            session->disconnected.Remove(m_DisconnectHandler);
    m_DisconnectHandler = 0;
}

void SceneController::OnFrameTick() {
    // A claim's grace or the lone fighter's wait can run out without any death or message, so the
    // verdict is asked again each frame while it waits.
    if (!winnerDetected && m_Verdict.Waiting())
        JudgeRoomMatch();
    if (DebugKeyPressed(GetEngine(), kDebugVictoryKey))
        Victory(true);
    if (GetMatch().InRoom() && DebugKeyPressed(GetEngine(), kDebugTakeBotsKey))
        for (Bump* bump : GetEngine().FindObjectsOfType<Bump>()) {
            net::NetworkView* view = match::ViewOf(bump->Object());
            if (bump->isBot && view && !view->IsMine())
                view->RequestOwnership();
        }
}

void SceneController::OnCharacterDead() {
    if (winnerDetected)
        return;
    Roster& warriors = AllWarriors();
    // Entries of vanished fighters go before the count, since one still marked alive would be
    // counted as living and leave lastLiving null. One error is logged for each entry dropped.
    for (int gone = warriors.Prune(); gone > 0; --gone)
        engine::LogError(Describe() + " OnCharacterDead() null warrior found ");
    if (GetMatch().InRoom()) {
        JudgeRoomMatch();
        return;
    }
    int living = 0;
    engine::SceneObject* lastLiving = nullptr;
    for (const RosterEntry& warrior : warriors)
        if (warrior.alive) {
            ++living;
            lastLiving = warrior.fighter.Get();
        }
    if (living == 0) {
        engine::LogError(Describe() + " OnCharacterDead() NO alive warrior found ");
        BackToMenu();
        return;
    }
    // With three warriors and two of them dead, living is 1 and the one left is crowned; with two
    // or more living the match goes on.
    if (living == 1)
        Crown(*lastLiving);
}

void SceneController::OnVictoryClaim(Character& claimant) {
    if (winnerDetected || m_JoinedTooLate) {
        // A claim for the fighter already crowned here merely confirms the result, so only other
        // claims are logged.
        if (!claimant.isWinner)
            engine::LogWarning(Describe() + " Victory claim for " + claimant.Object().Name() +
                               " ignored: the match has been decided here");
        return;
    }
    m_Verdict.Claim(claimant.Object(), GetEngine().GetTime().Now());
    // Judged at once, so a claimant that is already the last one alive is crowned within this
    // call; otherwise OnFrameTick asks again during the grace.
    JudgeRoomMatch();
}

void SceneController::JudgeRoomMatch() {
    // A draw leaves winnerDetected false, so m_MenuRequested is what stops further judging after
    // it.
    if (winnerDetected || m_JoinedTooLate || m_MenuRequested)
        return;
    const RoomVerdict::Outcome outcome =
        m_Verdict.Decide(AllWarriors(), GetEngine().GetTime().Now(),
                         [](const engine::SceneObject& fighter) { return net::IsMine(fighter); });
    if (!outcome.ignoredClaim.empty())
        engine::LogWarning(Describe() + " Victory claim ignored: " + outcome.ignoredClaim);
    switch (outcome.decision) {
    case RoomVerdict::Decision::Crown:
        Crown(*outcome.winner);
        break;
    case RoomVerdict::Decision::Draw:
        engine::LogError(Describe() + " OnCharacterDead() NO alive warrior found ");
        BackToMenu();
        break;
    case RoomVerdict::Decision::None:
        break;
    }
}

void SceneController::Crown(engine::SceneObject& winner) {
    // Set before Victory() runs, so that a death or claim reported from within it cannot start a
    // second decision.
    winnerDetected = true;
    if (Character* character = winner.GetComponent<Character>())
        character->Victory();
}

// An unassigned screen counts as inactive.
bool SceneController::IsActive(const engine::ObjectRef& screen) {
    return screen && screen->ActiveSelf();
}

// An active game-over screen holds back the victory screen, vibration and effects, but the camera
// target is still switched off and a room still gets its automatic exit. showLabel decides only
// about the reward.
void SceneController::Victory(bool showLabel) {
    engine::Engine& eng = GetEngine();
    FollowTarget* follow = match::CameraFollow(eng);
    if (!IsActive(gameoverScreen)) {
        if (victoryScreen)
            victoryScreen->SetActive(true);
        match::Vibrate(eng, HapticKind::Success);
        if (follow)
            follow->MoveTowardVinner();
        StartRoutine(VictoryEffect_delayed());
    }
    if (follow)
        follow->SetActive(false);
    if (GetMatch().InRoom() && !autoLeavingIsRunning)
        StartRoutine(AutoLeaveRoom());
    // The reward is for this client's own fighter's victory, once a match.
    if (Inventory* rewards = GetMatch().Rewards(); showLabel && rewards && rewardsPaid == 0) {
        rewards->AddCoins(Config::COINS_ON_VICTORY);
        rewards->AddXP(Config::XP_ON_VICTORY);
        // Counting the payment keeps a repeated Victory(true) from adding coins and XP again.
        ++rewardsPaid;
    }
}

void SceneController::Victory() {
    engine::LogError(Describe() + " Victory() not implemented");
}

// A victory screen already showing stays in front: the game-over screen is then not opened, though
// the vibration, the room exit and the advert roll still take place.
void SceneController::GameOver() {
    if (!IsActive(victoryScreen) && gameoverScreen)
        gameoverScreen->SetActive(true);
    match::Vibrate(GetEngine(), HapticKind::Failure);
    if (GetMatch().InRoom() && !autoLeavingIsRunning)
        StartRoutine(AutoLeaveRoom());
    // An advert after about every second lost match; it waits until the scoreboard is gone.
    const int roll = GetEngine().GetRandom().Range(0, 2);
    if (engine::ads::AdService* ads = engine::ads::AdService::Instance(); roll == 0 && ads)
        ads->ShowWhenFree();
}

void SceneController::OnRoomJoinedAfterFinish() {
    // From here on claims and verdicts are ignored on this client, which only waits to leave.
    m_JoinedTooLate = true;
    // Nobody else is sent into a decided match (its winner's client closed the room already,
    // unless this join overtook that).
    if (net::NetSession* session = GetMatch().Session())
        session->SetRoomOpen(false);
    if (tooLateScreen)
        tooLateScreen->SetActive(true);
    if (FollowTarget* follow = match::CameraFollow(GetEngine()))
        follow->SetActive(false);
    if (!autoLeavingIsRunning)
        StartRoutine(AutoLeaveRoom());
}

// In a room the button leads back to the menu; only a single-player match is played again
// directly.
void SceneController::ContinueOnClick() {
    if (GetMatch().InRoom())
        BackToMenu();
    else if (Game::Instance)
        Game::Instance->PlayAgain();
}

void SceneController::LeaveOnJoinedTooLate() {
    BackToMenu();
}

void SceneController::BackToMenu() {
    // Fighters that fall in the same frame each end in a count that finds nobody alive; the menu
    // is loaded for the first of them only, not once per count.
    if (m_MenuRequested)
        return;
    m_MenuRequested = true;
    ResetScreens();
    // In a room, the room is left on the way back (single-player has none).
    if (net::NetSession* session = GetMatch().Session())
        session->LeaveRoom();
    // The room is left before this load, while the match that gives access to the session is still
    // there.
    GetEngine().Scenes().Load(Game::MAIN_SCENE, engine::LoadMode::Replace);
    if (SoundManager::Instance)
        SoundManager::Instance->PlayMenu();
}

void SceneController::ResetScreens() {
    for (engine::ObjectRef* screen : {&victoryScreen, &gameoverScreen, &tooLateScreen})
        if (*screen)
            (*screen)->SetActive(false);
}

// autoLeavingIsRunning keeps Victory, GameOver and OnRoomJoinedAfterFinish from starting a second
// countdown. If the player leaves by button first, the BackToMenu here returns early on
// m_MenuRequested.
engine::Routine SceneController::AutoLeaveRoom() {
    autoLeavingIsRunning = true;
    co_await engine::WaitSeconds(match_tuning::kAutoLeaveDelay);
    BackToMenu();
    autoLeavingIsRunning = false;
}

// The notice is raised before the wait so that it can be read before the scene changes.
engine::Routine SceneController::ConnectionLost() {
    GetMatch().notice.Raise(kConnectionLostText);
    co_await engine::WaitSeconds(match_tuning::kConnectionLostDelay);
    // GameOver may have left an advert waiting for a free moment; it is cancelled before the menu
    // loads.
    if (engine::ads::AdService* ads = engine::ads::AdService::Instance())
        ads->CancelWaiting();
    BackToMenu();
}

engine::Routine SceneController::VictoryEffect_delayed() {
    co_await engine::WaitSeconds(match_tuning::kVictoryEffectDelay);
    // Looked up after the delay, because the own fighter may be gone by then; without one no
    // effect is created.
    engine::SceneObject* player = GetMatch().OwnFighter();
    if (!player)
        co_return;
    for (const std::string& path : victoryEffects) {
        if (path.empty())
            continue;
        engine::SceneObject* fx = GetEngine().Instantiate(path, player);
        if (!fx)
            continue;
        // Each effect is a child of the player, so zero position and identity rotation align it
        // with the fighter. Its local scale is taken from the referee's own object, not from the
        // player.
        fx->SetLocalPosition(engine::Vec3(0.0f));
        fx->SetLocalRotation(engine::IdentityQuat());
        fx->SetLocalScale(Object().LocalScale());
    }
}

} // namespace game
