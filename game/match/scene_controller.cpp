// The match referee.
#include "game/match/scene_controller.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/ads.h"
#include "engine/ui/joystick.h"
#include "engine/ui/text.h"
#include "game/app/game.h"
#include "game/app/sound_manager.h"
#include "game/base/config.h"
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
// The end of a match is decided, shown and left here. Where this client decides, OnCharacterDead
// counts the living on the roster and crowns the last one; a player in a hosted room waits for
// OnVictoryClaim or OnRoomFinished instead. Victory and GameOver then choose the screens, and
// AutoLeaveRoom counts down to the way out. Three flags keep these steps from repeating:
// winnerDetected for the result, m_MenuRequested for the scene change and autoLeavingIsRunning for
// the countdown.
constexpr engine::KeyCode kDebugVictoryKey = 'v';
} // namespace

void SceneController::OnCreate() {
    m_Match = &Match::Make(Object());
}

Match& SceneController::GetMatch() {
    // Makes the match on demand, so a call that comes before OnCreate still gets a valid
    // reference.
    if (!m_Match)
        m_Match = &Match::Make(Object());
    return *m_Match;
}

Roster& SceneController::AllWarriors() {
    return GetMatch().Fighters();
}

void SceneController::AllWarriorsAdd(engine::SceneObject& warrior) {
    // A fighter without a Player component is listed as a bot.
    AllWarriors().Add(warrior, warrior.GetComponent<Player>() == nullptr);
}

void SceneController::AllWarriorsRemove(engine::SceneObject& warrior) {
    AllWarriors().Remove(warrior);
}

void SceneController::OnFirstTick() {
    const engine::Templates& templates = GetEngine().GetTemplates();
    // A path with no loaded template is stored as "", which VictoryEffect_delayed skips.
    for (size_t i = 0; i < victoryEffects.size(); ++i)
        victoryEffects[i] = templates.Has(kVictoryEffectPaths[i]) ? kVictoryEffectPaths[i] : "";
    // A room match whose connection drops does not wait for a room that is gone: it says so and
    // goes back to the menu, with everything earned so far kept in the inventory.
    net::NetSession* session = net::NetSession::Find(GetEngine());
    if (!session)
        return;
    m_DisconnectHandler = session->disconnected.Add([this](netservice::DisconnectCause) {
        // The flags leave out a drop that comes while the arena is already on its way to the menu,
        // and one that OnFrameTick has already noticed as silence.
        if (GetMatch().InRoom() && !m_MenuRequested && !m_ConnectionLost)
            StartRoutine(ConnectionLost());
    });
    m_PropertyHandler = session->roomPropertyChanged.Add([this](const std::string& key, const std::string&) {
        // Only the key is tested; the property's value is not looked at.
        if (key == match::kFinishedProperty && match::PlaysHostedRoom(GetEngine()))
            OnRoomFinished();
    });
}

void SceneController::OnDestroy() {
    // The handlers capture this object, so they must be taken off before it goes, or a later event
    // would call into a destroyed referee. The match may already be gone, and a handler of 0 means
    // GameOver never subscribed.
    if (Match* match = m_Match.Get(); match && m_RosterHandler != 0)
        match->Fighters().changed.Remove(m_RosterHandler);
    m_RosterHandler = 0;
    if (net::NetSession* session = net::NetSession::Find(GetEngine())) {
        session->disconnected.Remove(m_DisconnectHandler);
        session->roomPropertyChanged.Remove(m_PropertyHandler);
    }
    m_DisconnectHandler = m_PropertyHandler = 0;
}

void SceneController::OnFrameTick() {
    if (DebugKeyPressed(GetEngine(), kDebugVictoryKey))
        Victory(true);
    // A relay that says nothing for a second, once the host's stream has begun, has lost this
    // player: no result is waited for.
    if (match::PlaysHostedRoom(GetEngine()) && GetMatch().HostHeard() && !m_MenuRequested &&
        !m_ConnectionLost)
        if (net::NetSession* session = GetMatch().Session();
            session && session->SecondsSinceReceive() > kSilenceSeconds)
            StartRoutine(ConnectionLost());
}

void SceneController::OnCharacterDead() {
    if (winnerDetected)
        return;
    Roster& warriors = AllWarriors();
    // Pruning must come before the count. An entry whose fighter no longer exists could still read
    // as alive, and if it were the only one, lastLiving would be null when Crown dereferences it.
    for (int gone = warriors.Prune(); gone > 0; --gone)
        engine::LogError(Describe() + " OnCharacterDead() null warrior found ");
    // A player of a hosted room waits for the host's word.
    if (match::PlaysHostedRoom(GetEngine()))
        return;
    int living = 0;
    engine::SceneObject* lastLiving = nullptr;
    for (const RosterEntry& warrior : warriors)
        if (warrior.alive) {
            ++living;
            lastLiving = warrior.fighter.Get();
        }
    // With three entries and one alive, that one is crowned; with two alive the match simply goes
    // on. Zero is handled below, differently for a room's host and for single-player.
    if (living == 1) {
        Crown(*lastLiving);
        return;
    }
    if (living > 0)
        return;
    if (match::IsRoomHost(GetEngine())) {
        // The last fighters fell together: the match is over with nobody to crown.
        engine::LogInfo(Describe() + " the match ended with nobody standing");
        winnerDetected = true;
        if (net::NetSession* session = GetMatch().Session()) {
            // The players' referees hear this property in OnRoomFinished. With winnerDetected set
            // first, a further death on the host returns early and does not send it again.
            session->SetRoomProperty(match::kFinishedProperty, match::kFinishedValue);
            session->SetRoomOpen(false);
        }
        return;
    }
    engine::LogError(Describe() + " OnCharacterDead() NO alive warrior found ");
    BackToMenu();
}

void SceneController::OnVictoryClaim(Character& winner) {
    if (winnerDetected || m_JoinedTooLate || m_ConnectionLost) {
        // A repeated claim for the fighter already crowned is dropped silently; only a claim for
        // another fighter is logged.
        if (!winner.isWinner)
            engine::LogWarning(Describe() + " Victory of " + winner.Object().Name() +
                               " ignored: the match has ended here");
        return;
    }
    Crown(winner.Object());
}

void SceneController::ShowLostMatch() {
    if (watchingScreen)
        watchingScreen->SetActive(false);
    // A victory screen that is already up is not covered by the game-over screen.
    if (gameoverScreen && !IsActive(victoryScreen))
        gameoverScreen->SetActive(true);
}

void SceneController::WatchSomeoneStanding() {
    // Cleared first, so that m_Watched stays null when nobody else is standing, and the camera is
    // then left as it is.
    m_Watched = nullptr;
    for (const RosterEntry& entry : AllWarriors())
        if (engine::SceneObject* fighter = entry.fighter.Get(); fighter && entry.alive && !entry.own) {
            m_Watched = *fighter;
            break;
        }
    engine::SceneObject* rig = match::CameraRig(GetEngine());
    FollowTarget* follow = match::CameraFollow(GetEngine());
    if (!m_Watched || !rig || !follow)
        return;
    rig->SendMessage("OnPlayerSpawn", m_Watched.Get());
    follow->SetActive(true);
}

void SceneController::OnRoomFinished() {
    // A claim handled earlier has already set winnerDetected, so the code below runs only when the
    // property arrives with no winner named here. The match then ends as lost for this player.
    if (winnerDetected || m_JoinedTooLate || m_ConnectionLost || m_MenuRequested)
        return;
    winnerDetected = true;
    SetMatchFinished(true);
    ShowLostMatch();
    NameRematch();
    if (!autoLeavingIsRunning)
        StartRoutine(AutoLeaveRoom());
}

void SceneController::Crown(engine::SceneObject& winner) {
    // Set before the fighter's Victory runs, so a death or claim that arrives from then on cannot
    // crown a second one.
    winnerDetected = true;
    if (Character* character = winner.GetComponent<Character>())
        character->Victory();
}

bool SceneController::IsActive(const engine::ObjectRef& screen) {
    return screen && screen->ActiveSelf();
}

void SceneController::Victory(bool showLabel) {
    engine::Engine& eng = GetEngine();
    if (match::IsRoomHost(eng))
        return; // the host shows nothing and pays nobody: the players' games do
    FollowTarget* follow = match::CameraFollow(eng);
    // In a room, showLabel tells this client's own win from another player's. In the second
    // branch, a game-over screen that is already up keeps the victory screen, the vibration and
    // the effects from starting.
    if (GetMatch().InRoom() && !showLabel) {
        // Another player's fighter won: the end screen of a lost match, once the host named it.
        ShowLostMatch();
    } else if (!IsActive(gameoverScreen)) {
        if (victoryScreen)
            victoryScreen->SetActive(true);
        match::Vibrate(eng, HapticKind::Success);
        if (follow)
            follow->MoveTowardVinner();
        StartRoutine(VictoryEffect_delayed());
    }
    if (follow)
        follow->SetActive(false);
    NameRematch();
    if (GetMatch().InRoom() && !autoLeavingIsRunning)
        StartRoutine(AutoLeaveRoom());
    // The reward is for this client's own fighter's victory, once a match.
    if (Inventory* rewards = GetMatch().Rewards();
        showLabel && rewards && rewardsPaid == 0 && !m_ConnectionLost) {
        rewards->AddCoins(Config::COINS_ON_VICTORY);
        rewards->AddXP(Config::XP_ON_VICTORY);
        // Counted so that a second call, for instance from the debug key, pays nothing more.
        ++rewardsPaid;
    }
}

void SceneController::Victory() {
    engine::LogError(Describe() + " Victory() not implemented");
}

void SceneController::GameOver() {
    if (match::IsRoomHost(GetEngine()))
        return;
    match::Vibrate(GetEngine(), HapticKind::Failure);
    // A player who falls after the result is known skips the watching and gets the ordinary
    // game-over screen below.
    if (match::PlaysHostedRoom(GetEngine()) && !winnerDetected) {
        // Out while the others play on: the player watches until the host names the winner.
        if (watchingScreen && !IsActive(victoryScreen))
            watchingScreen->SetActive(true);
        // Nothing left to steer: the stick gives its place to LEAVE.
        for (engine::ui::Joystick* stick : GetEngine().FindObjectsOfType<engine::ui::Joystick>())
            stick->Object().SetActive(false);
        WatchSomeoneStanding();
        // The handler is added once even if GameOver runs again, and OnDestroy takes it off.
        if (m_RosterHandler == 0)
            m_RosterHandler = AllWarriors().changed.Add([this](const RosterEntry& entry) {
                // Reacts only to the watched fighter: its entry turning dead, or its object gone,
                // in which case both Get() calls give null and compare equal. A kill credited to
                // the watched fighter, or the fall of somebody else, leaves the camera where it
                // is.
                if (!winnerDetected && (!entry.alive || !m_Watched) && entry.fighter.Get() == m_Watched.Get())
                    WatchSomeoneStanding();
            });
        return;
    }
    if (!IsActive(victoryScreen) && gameoverScreen)
        gameoverScreen->SetActive(true);
    if (GetMatch().InRoom() && !autoLeavingIsRunning)
        StartRoutine(AutoLeaveRoom());
    // An advert after about every second lost match; it waits until the scoreboard is gone.
    const int roll = GetEngine().GetRandom().Range(0, 2);
    if (engine::ads::AdService* ads = engine::ads::AdService::Instance(); roll == 0 && ads)
        ads->ShowWhenFree();
}

void SceneController::OnRoomJoinedAfterFinish() {
    // From here on OnVictoryClaim and OnRoomFinished return early, so a late result cannot put
    // another end screen over this one.
    m_JoinedTooLate = true;
    if (tooLateScreen)
        tooLateScreen->SetActive(true);
    if (FollowTarget* follow = match::CameraFollow(GetEngine()))
        follow->SetActive(false);
    if (!autoLeavingIsRunning)
        StartRoutine(AutoLeaveRoom());
}

void SceneController::ContinueOnClick() {
    // A friends' room is kept for a rematch, any other room is left, and single-player starts
    // again at once.
    if (match::PlaysFriendsRoom(GetEngine()))
        BackToLobby();
    else if (GetMatch().InRoom())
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
    // Set before the room is left, so a disconnect heard after this point is not taken for a lost
    // connection.
    m_MenuRequested = true;
    ResetScreens();
    // In a room, the room is left on the way back (single-player has none).
    if (net::NetSession* session = GetMatch().Session())
        session->LeaveRoom();
    GetEngine().Scenes().Load(Game::MAIN_SCENE, engine::LoadMode::Replace);
    if (SoundManager::Instance)
        SoundManager::Instance->PlayMenu();
}

void SceneController::BackToLobby() {
    // After a lost connection there is no room to go back to, so this falls through to the menu as
    // well.
    if (!match::PlaysFriendsRoom(GetEngine()) || m_ConnectionLost)
        return BackToMenu();
    if (m_MenuRequested)
        return;
    m_MenuRequested = true;
    ResetScreens();
    // Unlike BackToMenu, nothing calls LeaveRoom here: the player is still in the room when the
    // lobby loads.
    GetEngine().Scenes().Load(match::kFriendsLobbyScene, engine::LoadMode::Replace);
    if (SoundManager::Instance)
        SoundManager::Instance->PlayMenu();
}

void SceneController::NameRematch() {
    if (!match::PlaysFriendsRoom(GetEngine()))
        return;
    // Each lookup may come back empty; a screen without a "Continue" object holding a "Label"
    // keeps its text.
    for (engine::ObjectRef* screen : {&victoryScreen, &gameoverScreen})
        if (engine::SceneObject* button = *screen ? (*screen)->FindChild("Continue") : nullptr)
            if (engine::SceneObject* label = button->FindChild("Label"))
                if (auto* text = label->GetComponent<engine::ui::Text>())
                    text->SetText("REMATCH");
}

void SceneController::ResetScreens() {
    for (engine::ObjectRef* screen : {&victoryScreen, &gameoverScreen, &tooLateScreen, &watchingScreen})
        if (*screen)
            (*screen)->SetActive(false);
}

std::string SceneController::CountdownText(int seconds) {
    return "MENU IN " + std::to_string(seconds);
}

std::string SceneController::LobbyCountdownText(int seconds) {
    return "LOBBY IN " + std::to_string(seconds);
}

void SceneController::ShowCountdown(int seconds) {
    const bool lobby = match::PlaysFriendsRoom(GetEngine());
    for (const engine::Ref<engine::ui::Text>& text : countdownTexts)
        if (engine::ui::Text* t = text.Get())
            t->SetText(seconds <= 0 ? std::string()
                       : lobby      ? LobbyCountdownText(seconds)
                                    : CountdownText(seconds));
}

engine::Routine SceneController::AutoLeaveRoom() {
    autoLeavingIsRunning = true;
    // The seconds are counted on the screen, from the moment the match ended here.
    const int whole = static_cast<int>(match_tuning::kAutoLeaveDelay);
    // Whole seconds are shown one by one and the fraction is waited out afterwards: a delay of 5.5
    // would show 5, 4, 3, 2, 1 for a second each, then keep the 1 for another half second.
    for (int left = whole; left > 0; --left) {
        ShowCountdown(left);
        co_await engine::WaitSeconds(1.0);
    }
    co_await engine::WaitSeconds(match_tuning::kAutoLeaveDelay - static_cast<float>(whole));
    ShowCountdown(0);
    // Outside a friends' room this goes on to BackToMenu, so one countdown serves both kinds of
    // room.
    BackToLobby();
    autoLeavingIsRunning = false;
}

engine::Routine SceneController::ConnectionLost() {
    // Set before the wait, because the arena keeps running during it: claims are ignored, Victory
    // pays no reward and OnFrameTick does not start this routine again.
    m_ConnectionLost = true;
    GetMatch().notice.Raise(kConnectionLostText);
    co_await engine::WaitSeconds(match_tuning::kConnectionLostDelay);
    // Drops an advert that GameOver may have queued, before the menu is loaded.
    if (engine::ads::AdService* ads = engine::ads::AdService::Instance())
        ads->CancelWaiting();
    BackToMenu();
}

engine::Routine SceneController::VictoryEffect_delayed() {
    co_await engine::WaitSeconds(match_tuning::kVictoryEffectDelay);
    // Looked up after the wait, since the fighter may have gone in the meantime.
    engine::SceneObject* player = GetMatch().OwnFighter();
    if (!player)
        co_return;
    for (const std::string& path : victoryEffects) {
        if (path.empty())
            continue;
        engine::SceneObject* fx = GetEngine().Instantiate(path, player);
        if (!fx)
            continue;
        fx->SetLocalPosition(engine::Vec3(0.0f));
        fx->SetLocalRotation(engine::IdentityQuat());
        // The scale comes from the referee's own object, not from the fighter the effect hangs on.
        fx->SetLocalScale(Object().LocalScale());
    }
}

} // namespace game
