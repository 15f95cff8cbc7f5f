// Headless online matches with the autopilot.
#include "game/tools/online_runner.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "game/app/friends_invite.h"
#include "game/app/game.h"
#include "game/match/character.h"
#include "game/match/match.h"
#include "game/match/net_rules.h"
#include "game/match/player.h"
#include "game/match/scene_controller.h"
#include "game/net/friends_lobby.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"
#include "game/progression/inventory.h"
#include "game/tools/autopilot.h"
#include "game/tools/headless_runner.h"
#include "game/tools/host_pool.h"
#include "game/tools/launcher.h"
#include "game/tools/paced_frames.h"
#include "game/tools/result_fields.h"
#include "game/tools/seconds_spread.h"
#include "game/ui/main_menu.h"
#include "game/ui/match_summary.h"

#include <chrono>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <utility>

namespace game {

namespace {

using Clock = PacedFrames::Clock;

/// Seconds the headless leader of a friends' room waits with its players in before START.
constexpr double kLeaderWaitSeconds = 5.0;

// A scene that is present while the loader is still busy does not count yet, so a wait on this
// ends only when loading has settled.
bool SceneLoaded(const engine::Engine& eng, const char* name) {
    return eng.Scenes().GetSceneByName(name) != nullptr && !eng.Scenes().Busy();
}

/// The own networked fighter, once the arena has spawned it.
engine::SceneObject* OwnFighter(engine::Engine& eng) {
    const Match* match = Match::Of(eng);
    engine::SceneObject* p = match ? match->OwnFighter() : nullptr;
    if (!p || !p->GetComponent<Player>())
        return nullptr;
    const auto* view = p->GetComponent<net::NetworkView>();
    return view && view->ViewID() != netservice::kNoView ? p : nullptr;
}

// Reads the number after the level prefix in the active scene's name: the prefix followed by 3
// gives 3. Outside a level it gives -1, which PlayOne treats as an arena of unknown radius.
int ArenaId(const engine::Engine& eng) {
    const engine::Scene* active = eng.Scenes().ActiveScene();
    const std::string prefix = Game::kLevelPrefix;
    // Searching backwards from position 0 can match only at the very start, so this tests whether
    // the name begins with the prefix.
    if (!active || active->Name().rfind(prefix, 0) != 0)
        return -1;
    return std::atoi(active->Name().c_str() + prefix.size());
}

/// The friends' lobby when it shows its room.
FriendsLobby* RoomLobby(engine::Engine& eng) {
    FriendsLobby* lobby =
        SceneLoaded(eng, match::kFriendsLobbyScene) ? eng.FindObjectOfType<FriendsLobby>() : nullptr;
    return lobby && lobby->GetState() == FriendsLobby::State::Lobby ? lobby : nullptr;
}

/// Into the friends' room's lobby (from the menu, or already there after a match), then its leader
/// starts once enough players are in. False when the room could not be joined or made.
bool EnterRoom(engine::Engine& eng, PacedFrames& frames, const OnlineOptions& options) {
    if (!RoomLobby(eng)) {
        FriendsInvite::Of(eng).Set(options.room, true);
        eng.Scenes().Load(match::kFriendsLobbyScene);
        frames.Until(
            [&] {
                FriendsLobby* lobby = SceneLoaded(eng, match::kFriendsLobbyScene)
                                          ? eng.FindObjectOfType<FriendsLobby>()
                                          : nullptr;
                return lobby && lobby->Settled();
            },
            options.arrivalTimeLimit);
        FriendsLobby* lobby = eng.FindObjectOfType<FriendsLobby>();
        if (!RoomLobby(eng)) {
            engine::LogWarning("Online matches: room " + options.room + ": " +
                               (lobby ? lobby->Message() : "-"));
            return false;
        }
    }
    return true;
}

OnlineResult PlayOne(engine::Engine& eng, PacedFrames& frames, const OnlineOptions& options, int index) {
    OnlineResult r;
    r.index = index;
    if (!options.room.empty()) {
        if (!EnterRoom(eng, frames, options))
            return r;
    } else {
        MainMenu* menu = eng.FindObjectOfType<MainMenu>();
        if (!menu || !menu->multiplayerButton || !menu->multiplayerButton->Click())
            return r;
    }
    const auto start = Clock::now();
    double fullSince = -1.0;
    frames.Until(
        [&] {
            // The leader presses START once the room has had its players for a few seconds, as a
            // person would (the others can look round the lobby meanwhile), and again every second
            // or so, should one go unanswered.
            const double now = eng.GetTime().UnscaledNow();
            const bool full = net::NetSession::Of(eng).PlayerCount() >= options.roomPlayers;
            fullSince = full ? (fullSince < 0.0 ? now : fullSince) : -1.0;
            if (FriendsLobby* lobby = RoomLobby(eng); lobby && lobby->CanStart() && full &&
                                                      now - fullSince >= kLeaderWaitSeconds &&
                                                      eng.GetTime().FrameCount() % 60 == 0)
                lobby->Start();
            return OwnFighter(eng) != nullptr || SceneLoaded(eng, Game::NOCONNECTION_SCENE) ||
                   (!options.room.empty() && SceneLoaded(eng, Game::MAIN_SCENE));
        },
        options.arrivalTimeLimit);
    engine::ObjectRef fighter = OwnFighter(eng);
    if (!fighter)
        return r;
    net::NetSession& session = net::NetSession::Of(eng);
    r.arrived = true;
    r.room = session.RoomName();
    r.arena = ArenaId(eng);
    r.players = session.PlayerCount();
    const bool known = r.arena >= 0 && static_cast<size_t>(r.arena) < options.arenaRadii.size();
    Autopilot::TakeOver(*fighter, known ? options.arenaRadii[static_cast<size_t>(r.arena)]
                                        : Autopilot::kDefaultEdgeRadius);
    // The others' fighters and the master's bots arrive within the first second.
    frames.Until([] { return false; }, 1.0);
    r.fighters = static_cast<int>(eng.FindObjectsOfType<Character>().size());

    engine::Ref<SceneController> referee = eng.FindObjectOfType<SceneController>();
    const auto tooLate = [&] {
        SceneController* s = referee.Get();
        return s && s->tooLateScreen && s->tooLateScreen->ActiveSelf();
    };
    // The scoreboard is read until its arena goes, so the lines are the last ones the player saw
    // (a player who fell early is back on the menu before the others have finished).
    const auto readBoard = [&] {
        if (const MatchSummary* summary = eng.FindObjectOfType<MatchSummary>())
            r.board = summary->Ranked();
    };
    frames.Until(
        [&] {
            readBoard();
            SceneController* s = referee.Get();
            return !s || s->winnerDetected || tooLate() || SceneLoaded(eng, Game::MAIN_SCENE);
        },
        options.matchTimeLimit);
    r.tooLate = tooLate();
    if (SceneController* s = referee.Get(); s && s->winnerDetected)
        for (const RosterEntry& w : s->AllWarriors())
            if (engine::SceneObject* o = w.fighter.Get();
                o && o->GetComponent<Character>() && o->GetComponent<Character>()->isWinner) {
                r.winner = w.nickname;
                r.mine = w.own;
            }
    // The end screen, then the automatic return to the menu (to the lobby in a friends' room);
    // a match nobody decided is left.
    if (!frames.Until(
            [&] {
                readBoard();
                return SceneLoaded(eng, Game::MAIN_SCENE) || (!options.room.empty() && RoomLobby(eng));
            },
            15.0)) {
        session.LeaveRoom();
        eng.Scenes().Load(Game::MAIN_SCENE);
        frames.Until([&] { return SceneLoaded(eng, Game::MAIN_SCENE); }, 5.0);
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return r;
}

} // namespace

// A match that never arrived gets a line too, with arena=-1, players=0, fighters=0 and
// seconds=0.0.
std::string FormatOnlineLine(const OnlineResult& r) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
    std::ostringstream out;
    out << "online " << r.index << " room=" << FieldValue(r.room) << " arena=" << r.arena
        << " players=" << r.players << " fighters=" << r.fighters << " winner=" << FieldValue(r.winner)
        << " mine=" << (r.mine ? 1 : 0) << " too_late=" << (r.tooLate ? 1 : 0) << " seconds=" << seconds;
    return out.str();
}

// The rank is just the place in the list plus one, so the entries must come in already ranked. An
// empty board gives no lines.
std::vector<std::string> FormatBoardLines(const std::vector<FighterEntry>& board) {
    std::vector<std::string> lines;
    for (size_t i = 0; i < board.size(); ++i) {
        const FighterEntry& f = board[i];
        std::ostringstream out;
        out << "board " << i + 1 << " name=" << FieldValue(f.nickname) << " you=" << (f.player ? 1 : 0)
            << " kills=" << f.kills << " out=" << (f.alive ? 0 : 1);
        lines.push_back(out.str());
    }
    return lines;
}

// Matches that never arrived count with 0 seconds: two of 80 and 100 seconds plus one such match
// have a median of 80, not 90.
std::string FormatOnlineSummary(const std::vector<OnlineResult>& results) {
    std::vector<double> secs;
    int wins = 0;
    for (const OnlineResult& r : results) {
        secs.push_back(r.seconds);
        wins += r.mine ? 1 : 0;
    }
    const SecondsSpread spread = SpreadOf(std::move(secs));
    char buf[160];
    std::snprintf(buf, sizeof buf, "online-summary matches=%zu wins=%d median_seconds=%.1f max_seconds=%.1f",
                  results.size(), wins, spread.median, spread.max);
    return buf;
}

int RunOnlineMatches(const OnlineOptions& options,
                     const std::function<void(engine::Engine&)>& registerContent, std::ostream& out) {
    engine::SetLogLevel(engine::LogLevel::Warning);
    engine::Engine eng;
    eng.GetRandom().Seed(options.seed);
    if (!options.prefsPath.empty())
        eng.GetPrefs().Open(options.prefsPath);
    SetUpHeadlessEngine(eng);
    registerContent(eng);
    net::NetSession::Of(eng).SetRelay(options.relay);
    HostEmbeddedMatches(eng, registerContent);
    HeadlessOptions boot;
    boot.arenaRadii = options.arenaRadii;
    HeadlessRunner runner(eng, boot);
    if (!runner.Boot()) {
        engine::LogError("Online matches: the start-up scene did not bring up the director");
        return 1;
    }
    if (!options.nick.empty() && Inventory::Instance)
        Inventory::Instance->SetChosenPlayerNickName(options.nick);
    PacedFrames frames(eng);
    if (options.onFrame)
        frames.onFrame = [&](double seconds) { options.onFrame(eng, seconds); };
    frames.Until([&] { return SceneLoaded(eng, Game::MAIN_SCENE) && eng.FindObjectOfType<MainMenu>(); },
                 10.0);
    std::vector<OnlineResult> results;
    bool allArrived = true;
    for (int i = 0; i < options.matches; ++i) {
        results.push_back(PlayOne(eng, frames, options, i));
        allArrived = allArrived && results.back().arrived;
        out << FormatOnlineLine(results.back()) << std::endl;
        for (const std::string& line : FormatBoardLines(results.back().board))
            out << line << std::endl;
        // Back on the menu (or the no-connection screen): give it its first frames.
        if (!options.room.empty() && RoomLobby(eng))
            continue; // the group's lobby: the next match is started from there
        frames.Until([&] { return eng.FindObjectOfType<MainMenu>() != nullptr; }, 10.0);
        if (!eng.FindObjectOfType<MainMenu>())
            if (SceneLoaded(eng, Game::NOCONNECTION_SCENE)) {
                eng.Scenes().Load(Game::MAIN_SCENE);
                frames.Until([&] { return eng.FindObjectOfType<MainMenu>() != nullptr; }, 5.0);
            }
    }
    out << FormatOnlineSummary(results) << std::endl;
    eng.NotifyAppPause(true); // the inventory's save point
    eng.Shutdown();
    return allArrived ? 0 : 1;
}

} // namespace game
