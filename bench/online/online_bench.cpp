// Online benchmark. In one run: a relay on loopback that hosts its room's match (a HostPool whose
// frames this program steps itself, 50 a second, noting after each where every fighter is on the
// host and when on the relay's shared clock: the host's truth), three headless game clients in
// processes of their own (this program with --client) that meet through it in one arena with the
// host's two bots, each behind a counting UDP forwarder (the third's link shaped as a poor
// connection: 40 +- 10 ms each way, 2% of the datagrams lost either way), then a single-player
// match of the same arena (this program with --single) as the baseline of the frame cost. Each
// client writes a trace: its frame costs, every frame where each fighter is on its screen on the
// shared clock, and the size of every correction the host's state made to its own predicted
// fighter. From these and the host's truth the parent gives four figures:
//   online_kib_per_client_s  bytes a client sends and receives per second (the largest of the three)
//   online_sync_error_cm     mean distance between another's fighter as a clean-linked client shows
//                            it and where the host had it 0.15 s earlier (the interpolation delay)
//   own_correction_p95_cm    95th percentile of the corrections of the own fighter on the shaped link
//   online_frame_ratio       a client's median frame cost against the single-player median (the
//                            largest of the three)
// Both kinds of run are paced at the wall clock, as a player's game is.
#include "content/arenas.h"
#include "content/register.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/app/game.h"
#include "game/match/character.h"
#include "game/match/net_rules.h"
#include "game/match/scene_controller.h"
#include "game/net/own_prediction.h"
#include "game/netview/net_session.h"
#include "game/netview/network_view.h"
#include "game/tools/headless_runner.h"
#include "game/tools/host_pool.h"
#include "game/tools/hosted_room.h"
#include "game/tools/online_runner.h"
#include "game/tools/paced_frames.h"
#include "measure.h"
#include "netservice/relay/server.h"
#include "udp_meter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = bench::Clock;

constexpr int kClients = 3;
constexpr int kShaped = kClients - 1;        // the client behind the poor link
constexpr double kInterpolationDelay = 0.15; // seconds, as the remote copies are shown
constexpr double kTruthGap = 0.1;            // seconds: host samples further apart are no match
constexpr double kBumpCorrection = 0.5;      // metres: a correction this large is taken as a bump's
constexpr const char* kHostSecret = "online-bench-host-secret";
const bench::UdpMeter::Shaping kPoorLink{40.0, 20.0, 0.02};

int64_t SteadyNs(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
Clock::time_point FromSteadyNs(int64_t ns) {
    return Clock::time_point(std::chrono::nanoseconds(ns));
}

std::vector<float> ArenaRadii() {
    std::vector<float> radii;
    for (const auto& a : content::kArenas)
        radii.push_back(a.radius);
    return radii;
}

// ---------------------------------------------------------------------------------------------
// The trace of one game process
// ---------------------------------------------------------------------------------------------

/// One fighter as one client showed it at the end of a frame.
struct Sighting {
    netservice::ViewId view = 0;
    bool mine = false;
    bool alive = true;
    double t = 0.0; ///< shared clock, seconds
    engine::Vec3 pos{0.0f};
};

/// One correction the host's state made to the own predicted fighter.
struct Correction {
    int64_t atNs = 0; ///< steady clock
    double metres = 0.0;
};

struct Trace {
    int arena = -1;
    bool hosted = false;
    int fighters = 0; ///< fighters in the arena when the window opened
    std::string room;
    int64_t windowStartNs = 0, windowEndNs = 0;
    std::vector<double> frameSeconds;
    std::vector<Sighting> sightings;
    std::vector<Correction> corrections;

    double WindowSeconds() const { return static_cast<double>(windowEndNs - windowStartNs) * 1e-9; }

    void Write(const std::string& path) const {
        std::ofstream out(path);
        out << "arena " << arena << "\nhosted " << hosted << "\nfighters " << fighters << "\nroom "
            << (room.empty() ? "-" : room) << "\nwindow " << windowStartNs << ' ' << windowEndNs << '\n';
        out.precision(9);
        for (double f : frameSeconds)
            out << "frame " << f << '\n';
        for (const Sighting& s : sightings)
            out << "pos " << s.view << ' ' << s.mine << ' ' << s.alive << ' ' << s.t << ' ' << s.pos.x << ' '
                << s.pos.y << ' ' << s.pos.z << '\n';
        for (const Correction& c : corrections)
            out << "corr " << c.atNs << ' ' << c.metres << '\n';
    }

    static std::optional<Trace> Read(const std::string& path) {
        std::ifstream in(path);
        if (!in)
            return std::nullopt;
        Trace t;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind;
            words >> kind;
            if (kind == "arena")
                words >> t.arena;
            else if (kind == "hosted")
                words >> t.hosted;
            else if (kind == "fighters")
                words >> t.fighters;
            else if (kind == "room")
                words >> t.room;
            else if (kind == "window")
                words >> t.windowStartNs >> t.windowEndNs;
            else if (kind == "frame") {
                double f = 0.0;
                words >> f;
                t.frameSeconds.push_back(f);
            } else if (kind == "pos") {
                Sighting s;
                words >> s.view >> s.mine >> s.alive >> s.t >> s.pos.x >> s.pos.y >> s.pos.z;
                t.sightings.push_back(s);
            } else if (kind == "corr") {
                Correction c;
                words >> c.atNs >> c.metres;
                t.corrections.push_back(c);
            }
        }
        return t;
    }
};

/// Opens a measuring window `warmup` seconds after `live` first holds and closes it after
/// `window` seconds or when `live` stops holding; the app quits `linger` seconds later.
class Window {
public:
    Window(double warmup, double window, double linger)
        : m_Warmup(warmup), m_Window(window), m_Linger(linger) {}

    enum class Phase { Before, Open, Closed };
    /// Called once a frame; returns the phase for this frame.
    Phase Step(bool live, engine::Engine& eng, Trace& trace) {
        const auto now = Clock::now();
        if (!m_Arrived && live) {
            m_Arrived = true;
            m_Arrival = now;
        }
        if (!m_Arrived)
            return Phase::Before;
        const double since = std::chrono::duration<double>(now - m_Arrival).count();
        if (trace.windowStartNs == 0) {
            if (since < m_Warmup)
                return Phase::Before;
            trace.windowStartNs = SteadyNs(now);
        }
        if (trace.windowEndNs == 0 && (!live || since >= m_Warmup + m_Window))
            trace.windowEndNs = SteadyNs(now);
        if (trace.windowEndNs == 0)
            return Phase::Open;
        if (static_cast<double>(SteadyNs(now) - trace.windowEndNs) * 1e-9 >= m_Linger && !eng.QuitRequested())
            eng.Quit();
        return Phase::Closed;
    }

private:
    double m_Warmup, m_Window, m_Linger;
    bool m_Arrived = false;
    Clock::time_point m_Arrival;
};

/// The match is under way: the referee stands and has not decided.
bool MatchRunning(const engine::Engine& eng) {
    const game::SceneController* referee = eng.FindObjectOfType<game::SceneController>();
    return referee && !referee->winnerDetected;
}

// ---------------------------------------------------------------------------------------------
// The two kinds of child process
// ---------------------------------------------------------------------------------------------

struct ChildArgs {
    std::string relay, nick, trace;
    int arena = 0;
    uint64_t seed = 1;
    double warmup = 1.0, window = 20.0, linger = 3.0;
};

/// One online client: the real flow of `--online-matches 1`, measured while its arena runs.
int RunClient(const ChildArgs& a) {
    const auto relay = game::net::ParseRelayAddress(a.relay);
    if (!relay)
        return 2;
    Trace trace;
    Window window(a.warmup, a.window, a.linger);
    bool arrived = false;
    game::OnlineOptions options;
    options.seed = a.seed;
    options.relay = *relay;
    options.nick = a.nick;
    options.arenaRadii = ArenaRadii();
    options.onFrame = [&](engine::Engine& eng, double frameSeconds) {
        const engine::EngineScope current(eng); // the singletons below are the engine's own
        game::net::NetSession* session = game::net::NetSession::Find(eng);
        engine::SceneObject* own = game::Game::Instance ? game::Game::Instance->Player() : nullptr;
        const auto* ownView = own ? own->GetComponent<game::net::NetworkView>() : nullptr;
        // From the own fighter's arrival until the match is decided (the own fighter may drown
        // before: the others' copies still play on this client's screen).
        arrived = arrived || (ownView && ownView->ViewID() != netservice::kNoView);
        // Every correction of the own fighter, on the steady clock (the parent keeps the window's).
        if (auto* prediction = own ? own->GetComponent<game::OwnPrediction>() : nullptr;
            prediction && !prediction->onCorrection)
            prediction->onCorrection = [&trace](float metres) {
                trace.corrections.push_back({SteadyNs(Clock::now()), static_cast<double>(metres)});
            };
        const bool live = arrived && session && session->InRoom() && MatchRunning(eng);
        const bool opening = trace.windowStartNs == 0;
        if (window.Step(live, eng, trace) != Window::Phase::Open)
            return;
        const auto fighters = eng.FindObjectsOfType<game::Character>();
        if (opening) {
            trace.arena = game::Game::Instance->ChosenPlaygroundID();
            const engine::Scene* active = eng.Scenes().ActiveScene();
            if (active && active->Name().rfind(game::Game::kLevelPrefix, 0) == 0)
                trace.arena = std::atoi(active->Name().c_str() + std::strlen(game::Game::kLevelPrefix));
            trace.hosted = session->RoomHosted();
            trace.room = session->RoomName();
            trace.fighters = static_cast<int>(fighters.size());
        }
        trace.frameSeconds.push_back(frameSeconds);
        const double t = session->Time();
        for (game::Character* c : fighters) {
            const auto* view = c->Object().GetComponent<game::net::NetworkView>();
            if (view && view->ViewID() != netservice::kNoView)
                trace.sightings.push_back({view->ViewID(), game::match::IsOwnFighter(c->Object()),
                                           !c->IsDead(), t, c->Object().Position()});
        }
    };
    std::ostringstream lines;
    const int rc = game::RunOnlineMatches(options, content::RegisterAll, lines);
    std::cout << lines.str();
    trace.Write(a.trace);
    return trace.windowStartNs != 0 ? 0 : (rc != 0 ? rc : 1);
}

/// The baseline: a single-player match of the same arena, paced and measured the same way.
int RunSingle(const ChildArgs& a) {
    engine::SetLogLevel(engine::LogLevel::Warning);
    engine::Engine eng;
    eng.GetRandom().Seed(a.seed);
    game::SetUpHeadlessEngine(eng);
    content::RegisterAll(eng);
    game::HeadlessOptions boot;
    boot.arenaRadii = ArenaRadii();
    game::HeadlessRunner runner(eng, boot);
    Trace trace;
    trace.arena = a.arena;
    if (!runner.Boot() || !runner.StartMatch(a.arena, true))
        return 1;
    Window window(a.warmup, a.window, 0.0);
    game::PacedFrames frames(eng);
    frames.onFrame = [&](double frameSeconds) {
        if (window.Step(MatchRunning(eng), eng, trace) != Window::Phase::Open)
            return;
        if (trace.fighters == 0)
            trace.fighters = static_cast<int>(eng.FindObjectsOfType<game::Character>().size());
        trace.frameSeconds.push_back(frameSeconds);
    };
    frames.Until([] { return false; }, a.warmup + a.window + 5.0);
    trace.Write(a.trace);
    eng.Shutdown();
    return trace.frameSeconds.empty() ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// The parent: relay, forwarders, children, figures
// ---------------------------------------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    std::string trace, log;
};

Child Spawn(const std::string& self, const std::vector<std::string>& args, const std::string& dir,
            const std::string& name) {
    Child c;
    c.trace = dir + "/" + name + ".trace";
    c.log = dir + "/" + name + ".log";
    std::vector<std::string> all = {self};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--trace", c.trace});
    std::vector<char*> argv;
    for (auto& s : all)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, c.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawn(&c.pid, self.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return c;
}

/// Waits for every child until `deadline`; the ones still running then are killed.
void WaitAll(std::vector<Child>& children, double seconds) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (Child& c : children) {
        while (c.pid > 0) {
            int status = 0;
            const pid_t done = waitpid(c.pid, &status, WNOHANG);
            if (done == c.pid || done < 0) {
                if (done == c.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
                    std::fprintf(stderr, "online bench: %s ended with status %d (see %s)\n", c.trace.c_str(),
                                 status, c.log.c_str());
                c.pid = -1;
            } else if (Clock::now() > deadline) {
                std::fprintf(stderr, "online bench: %s still ran at the deadline; stopped\n", c.log.c_str());
                kill(c.pid, SIGKILL);
                waitpid(c.pid, nullptr, 0);
                c.pid = -1;
            } else
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The host's truth
// ---------------------------------------------------------------------------------------------

/// Where the host had one fighter after one of its frames.
struct HostSample {
    double t = 0.0; ///< shared clock, seconds
    engine::Vec3 pos{0.0f};
    bool alive = true;
};
using TruthKey = std::pair<std::string, netservice::ViewId>; // room, view
using Truth = std::map<TruthKey, std::vector<HostSample>>;   // each in shared-clock order

/// Runs the pool's frames 50 times a second on a thread of its own until Stop(), noting after
/// each where every fighter of every room is; the rooms end on this thread too.
class SteppedHost {
public:
    explicit SteppedHost(const game::HostPoolSettings& settings)
        : m_Pool(std::make_unique<game::HostPool>(settings, content::RegisterAll)) {}
    game::HostPool& Pool() { return *m_Pool; }
    void Start() {
        m_Thread = std::thread([this] { Run(); });
    }
    /// Stops stepping; the rooms end once Release() says the relay has stopped.
    void Stop() { m_Stepping = false; }
    void Release() {
        m_Released = true;
        if (m_Thread.joinable())
            m_Thread.join();
    }
    /// Valid after Release().
    const Truth& Samples() const { return m_Truth; }

private:
    void Run() {
        const auto frame = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(game::kHeadlessFrameTime));
        auto next = Clock::now();
        while (m_Stepping) {
            m_Pool->Step();
            for (game::HostedRoom* room : m_Pool->Rooms()) {
                engine::Engine& eng = room->Engine();
                const engine::EngineScope current(eng);
                const game::net::NetSession* session = game::net::NetSession::Find(eng);
                if (!session || !session->InRoom())
                    continue;
                const double t = session->Time();
                for (game::Character* c : eng.FindObjectsOfType<game::Character>()) {
                    const auto* view = c->Object().GetComponent<game::net::NetworkView>();
                    if (view && view->ViewID() != netservice::kNoView)
                        m_Truth[{room->Room(), view->ViewID()}].push_back(
                            {t, c->Object().Position(), !c->IsDead()});
                }
            }
            next += frame;
            if (next > Clock::now())
                std::this_thread::sleep_until(next);
            else
                next = Clock::now();
        }
        while (!m_Released)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        m_Pool.reset();
    }

    std::unique_ptr<game::HostPool> m_Pool;
    std::thread m_Thread;
    std::atomic<bool> m_Stepping{true}, m_Released{false};
    Truth m_Truth;
};

/// The host's fighter at shared time `t`, between the two frames around it (none when the host
/// did not note it then, or it was not alive in either frame).
std::optional<engine::Vec3> TruthAt(const std::vector<HostSample>& list, double t) {
    const auto after =
        std::upper_bound(list.begin(), list.end(), t, [](double v, const HostSample& s) { return v < s.t; });
    if (after == list.begin() || after == list.end())
        return std::nullopt;
    const HostSample& b = *after;
    const HostSample& a = *std::prev(after);
    if (b.t - a.t > kTruthGap || !a.alive || !b.alive)
        return std::nullopt;
    const double f = b.t > a.t ? (t - a.t) / (b.t - a.t) : 0.0;
    return glm::mix(a.pos, b.pos, static_cast<float>(f));
}

/// Distances, in metres, between others' fighters as a client showed them (alive there) and where
/// the host had them `delay` seconds earlier on the shared clock.
struct SyncError {
    double mean = 0.0, p95 = 0.0;
    std::size_t samples = 0;
};

SyncError MeasureSyncError(const Trace& trace, const Truth& truth, double delay) {
    std::vector<double> errors;
    for (const Sighting& s : trace.sightings) {
        if (s.mine || !s.alive)
            continue;
        const auto it = truth.find({trace.room, s.view});
        if (it == truth.end())
            continue;
        if (const auto host = TruthAt(it->second, s.t - delay))
            errors.push_back(glm::length(s.pos - *host));
    }
    SyncError e;
    e.samples = errors.size();
    if (errors.empty())
        return e;
    double sum = 0.0;
    for (double d : errors)
        sum += d;
    e.mean = sum / static_cast<double>(errors.size());
    e.p95 = bench::Percentile(errors, 0.95);
    return e;
}

/// The mean speed, m/s, of the living fighters on the host.
double HostSpeed(const Truth& truth) {
    double travelled = 0.0, time = 0.0;
    for (const auto& [key, list] : truth)
        for (std::size_t i = 1; i < list.size(); ++i)
            if (const double dt = list[i].t - list[i - 1].t;
                dt > 0.0 && dt < kTruthGap && list[i].alive && list[i - 1].alive) {
                travelled += glm::length(list[i].pos - list[i - 1].pos);
                time += dt;
            }
    return time > 0.0 ? travelled / time : 0.0;
}

/// A client's corrections of its own fighter within its window, in centimetres.
std::vector<double> CorrectionsCm(const Trace& t) {
    std::vector<double> cm;
    for (const Correction& c : t.corrections)
        if (c.atNs >= t.windowStartNs && c.atNs < t.windowEndNs)
            cm.push_back(c.metres * 100.0);
    return cm;
}

std::optional<std::string> Arg(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::string(argv[i + 1]);
    return std::nullopt;
}

bool Flag(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

/// What one client measured over all rounds.
struct ClientTotals {
    double bytesIn = 0.0, bytesOut = 0.0, countIn = 0.0, countOut = 0.0, seconds = 0.0;
    double syncSum = 0.0, laterSum = 0.0, syncP95 = 0.0; // metres
    std::size_t syncSamples = 0, laterSamples = 0;
    std::vector<double> correctionsCm, frameSeconds;
    int arena = -1; // of the first round
};

/// One round: a fresh hosting relay, fresh forwarders and three fresh games that play one match;
/// adds what each client measured to `totals`. False when a game measured nothing.
bool RunRound(const std::string& self, const std::string& dir, double windowSeconds, int round,
              ClientTotals (&totals)[kClients]) {
    static const char* nicks[kClients] = {"Ann", "Bob", "Cat"};
    netservice::ServerSettings settings;
    settings.port = 0;
    settings.hostSecret = kHostSecret;
    game::HostPoolSettings hostSettings;
    hostSettings.hostSecret = kHostSecret;
    hostSettings.threads = 0; // stepped here, so that its truth can be noted after each frame
    SteppedHost host(hostSettings);
    netservice::RelayServer relay(settings);
    relay.SetHostProvider(&host.Pool());
    if (!relay.Start()) {
        std::fprintf(stderr, "online bench: the relay did not start\n");
        return false;
    }
    host.Pool().SetRelayPort(relay.Port());
    host.Start();
    relay.RunOnThread();
    bench::UdpMeter meter(relay.Port(), kClients);
    if (!meter.Ok()) {
        std::fprintf(stderr, "online bench: the forwarders' sockets did not open\n");
        host.Stop();
        relay.Stop();
        host.Release();
        return false;
    }
    meter.SetShaping(kShaped, kPoorLink);
    meter.Start();
    std::vector<Child> clients;
    for (int i = 0; i < kClients; ++i)
        clients.push_back(
            Spawn(self,
                  {"--client", "--relay", "127.0.0.1:" + std::to_string(meter.Port(i)), "--nick", nicks[i],
                   "--seed", std::to_string(11 + i + 10 * round), "--window", std::to_string(windowSeconds)},
                  dir, nicks[i] + std::to_string(round)));
    WaitAll(clients, 90.0 + windowSeconds);
    meter.Stop();
    host.Stop();
    relay.Stop();
    host.Release();
    const Truth& truth = host.Samples();

    bool ok = true;
    std::string room;
    for (int i = 0; i < kClients; ++i) {
        const Child& c = clients[static_cast<std::size_t>(i)];
        const auto t = Trace::Read(c.trace);
        if (!t || t->windowStartNs == 0 || t->windowEndNs <= t->windowStartNs) {
            std::fprintf(stderr, "online bench: %s measured nothing (see %s)\n", c.trace.c_str(),
                         c.log.c_str());
            ok = false;
            continue;
        }
        if (i == 0)
            room = t->room;
        else if (t->room != room)
            std::fprintf(stderr, "online bench: the clients of round %d did not meet in one room\n", round);
        const double speed = HostSpeed(truth);
        std::printf(
            "round %d, client %s%s: room %s, arena %d, %s, %d fighters, %.1f s measured, %zu frames; the "
            "host's fighters moved at %.2f m/s\n",
            round, nicks[i], i == kShaped ? " (poor link)" : "", t->room.c_str(), t->arena,
            t->hosted ? "hosted" : "NOT hosted", t->fighters, t->WindowSeconds(), t->frameSeconds.size(),
            speed);
        std::ifstream log(c.log);
        for (std::string line; std::getline(log, line);)
            if (line.rfind("online 0 ", 0) == 0)
                std::printf("round %d, client %s: %s\n", round, nicks[i], line.c_str());
        ClientTotals& total = totals[i];
        if (total.arena < 0)
            total.arena = t->arena;
        const auto from = FromSteadyNs(t->windowStartNs), to = FromSteadyNs(t->windowEndNs);
        total.bytesIn += static_cast<double>(meter.BytesReceived(i, from, to));
        total.bytesOut += static_cast<double>(meter.BytesSent(i, from, to));
        total.countIn += static_cast<double>(meter.DatagramsReceived(i, from, to));
        total.countOut += static_cast<double>(meter.DatagramsSent(i, from, to));
        total.seconds += t->WindowSeconds();
        const SyncError e = MeasureSyncError(*t, truth, kInterpolationDelay);
        const SyncError later = MeasureSyncError(*t, truth, kInterpolationDelay + game::kHeadlessFrameTime);
        total.syncSum += e.mean * static_cast<double>(e.samples);
        total.syncSamples += e.samples;
        total.laterSum += later.mean * static_cast<double>(later.samples);
        total.laterSamples += later.samples;
        total.syncP95 = std::max(total.syncP95, e.p95);
        const std::vector<double> cm = CorrectionsCm(*t);
        total.correctionsCm.insert(total.correctionsCm.end(), cm.begin(), cm.end());
        total.frameSeconds.insert(total.frameSeconds.end(), t->frameSeconds.begin(), t->frameSeconds.end());
    }
    return ok;
}

int RunParent(const std::string& self, double windowSeconds, int rounds) {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("online_bench." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string window = std::to_string(windowSeconds);
    const char* nicks[kClients] = {"Ann", "Bob", "Cat"};
    ClientTotals totals[kClients];
    for (int round = 0; round < rounds; ++round)
        if (!RunRound(self, dir, windowSeconds, round, totals))
            return 1;
    const int arena = totals[0].arena;

    // Bytes sent and received per client per second, over each client's own windows.
    double worstKib = 0.0;
    for (int i = 0; i < kClients; ++i) {
        const ClientTotals& t = totals[i];
        const double kib = (t.bytesIn + t.bytesOut) / 1024.0 / t.seconds;
        std::printf(
            "client %s: %.2f KiB/s in all over %.1f s; received %.2f KiB/s in %.1f datagrams/s (%.0f bytes "
            "each), sent %.2f KiB/s in %.1f datagrams/s (%.0f bytes each)\n",
            nicks[i], kib, t.seconds, t.bytesIn / 1024.0 / t.seconds, t.countIn / t.seconds,
            t.countIn > 0 ? t.bytesIn / t.countIn : 0.0, t.bytesOut / 1024.0 / t.seconds,
            t.countOut / t.seconds, t.countOut > 0 ? t.bytesOut / t.countOut : 0.0);
        worstKib = std::max(worstKib, kib);
    }

    // Others' fighters against the host's truth: the clean-linked clients give the figure.
    double syncSum = 0.0;
    std::size_t syncSamples = 0;
    for (int i = 0; i < kClients; ++i) {
        const ClientTotals& t = totals[i];
        std::printf(
            "client %s%s: others' fighters against the host %.2f s earlier: mean %.2f cm, p95 %.2f cm (the "
            "largest of its rounds; %zu sightings); against the host one frame (%.0f ms) earlier still: "
            "mean %.2f cm\n",
            nicks[i], i == kShaped ? " (poor link)" : "", kInterpolationDelay,
            t.syncSamples > 0 ? t.syncSum / static_cast<double>(t.syncSamples) * 100.0 : 0.0,
            t.syncP95 * 100.0, t.syncSamples, game::kHeadlessFrameTime * 1e3,
            t.laterSamples > 0 ? t.laterSum / static_cast<double>(t.laterSamples) * 100.0 : 0.0);
        if (i != kShaped) {
            syncSum += t.syncSum;
            syncSamples += t.syncSamples;
        }
    }
    const double syncCm = syncSamples > 0 ? syncSum / static_cast<double>(syncSamples) * 100.0 : 0.0;

    // Corrections of the own fighter: the poor link gives the figure, the clean ones the baseline.
    double ownP95 = 0.0;
    for (int i = 0; i < kClients; ++i) {
        const std::vector<double>& cm = totals[i].correctionsCm;
        const auto bumps =
            std::count_if(cm.begin(), cm.end(), [](double v) { return v > kBumpCorrection * 100.0; });
        std::vector<double> calm;
        std::copy_if(cm.begin(), cm.end(), std::back_inserter(calm),
                     [](double v) { return v <= kBumpCorrection * 100.0; });
        const double p95 = bench::Percentile(cm, 0.95);
        std::printf(
            "client %s%s: %zu corrections of the own fighter, median %.2f cm, p95 %.2f cm, max %.2f cm; "
            "%ld over %.0f cm (bumps, %.1f%%), p95 of the rest %.2f cm\n",
            nicks[i], i == kShaped ? " (poor link)" : "", cm.size(), bench::Median(cm), p95,
            cm.empty() ? 0.0 : *std::max_element(cm.begin(), cm.end()), static_cast<long>(bumps),
            kBumpCorrection * 100.0,
            cm.empty() ? 0.0 : 100.0 * static_cast<double>(bumps) / static_cast<double>(cm.size()),
            bench::Percentile(calm, 0.95));
        if (i == kShaped)
            ownP95 = p95;
    }

    // The baseline: the first round's arena alone, after the online run.
    std::vector<Child> single = {
        Spawn(self, {"--single", std::to_string(arena), "--seed", "11", "--window", window}, dir, "single")};
    WaitAll(single, 60.0 + windowSeconds);
    const auto base = Trace::Read(single[0].trace);
    if (!base || base->frameSeconds.empty()) {
        std::fprintf(stderr, "online bench: the single-player baseline measured nothing (see %s)\n",
                     single[0].log.c_str());
        return 1;
    }
    const bench::Spread baseSpread = bench::SpreadOf(base->frameSeconds);
    std::printf("single-player arena %d: %d fighters, frame median %.3f ms, p95 %.3f ms (%zu frames)\n",
                arena, base->fighters, baseSpread.median * 1e3, baseSpread.p95 * 1e3,
                base->frameSeconds.size());
    double worstRatio = 0.0;
    for (int i = 0; i < kClients; ++i) {
        const bench::Spread s = bench::SpreadOf(totals[i].frameSeconds);
        const double ratio = bench::Ratio(s.median, baseSpread.median);
        std::printf("client %s: frame median %.3f ms, p95 %.3f ms, %.2f x single-player\n", nicks[i],
                    s.median * 1e3, s.p95 * 1e3, ratio);
        worstRatio = std::max(worstRatio, ratio);
    }

    bench::Figure("online_kib_per_client_s", worstKib, "KiB/s", 2);
    bench::Figure("online_sync_error_cm", syncCm, "cm", 2);
    bench::Figure("own_correction_p95_cm", ownP95, "cm", 2);
    bench::Figure("online_frame_ratio", worstRatio, "x", 2);
    std::filesystem::remove_all(dir);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    ChildArgs a;
    a.relay = Arg(argc, argv, "--relay").value_or("");
    a.nick = Arg(argc, argv, "--nick").value_or("");
    a.trace = Arg(argc, argv, "--trace").value_or("");
    a.arena = std::atoi(Arg(argc, argv, "--single").value_or("0").c_str());
    a.seed = std::strtoull(Arg(argc, argv, "--seed").value_or("1").c_str(), nullptr, 10);
    a.window = std::atof(Arg(argc, argv, "--window").value_or("20").c_str());
    if (Flag(argc, argv, "--client"))
        return RunClient(a);
    if (Flag(argc, argv, "--single"))
        return RunSingle(a);
    engine::SetLogLevel(engine::LogLevel::Warning);
    const int rounds = std::max(1, std::atoi(Arg(argc, argv, "--rounds").value_or("3").c_str()));
    return RunParent(std::filesystem::read_symlink("/proc/self/exe").string(), a.window, rounds);
}
