// Engine core benchmark.
//  1. A frame with 10,000 components that have a frame tick, against a plain loop making the same
//     virtual call (OnFrameTick) on the same 10,000 components, measured in the same run: the ratio
//     is the engine's per-frame overhead (tick-list walk, readiness checks, the other frame stages).
//  2. 10,000 routines each waiting one frame: nanoseconds per resumption.
// Each figure is the median of several repetitions.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "measure.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kCount = 10000;
constexpr int kFrames = 200;
constexpr int kRepeats = 7;

volatile uint64_t g_sink = 0;

struct Ticker : engine::Component {
    uint64_t value = 0;
    void OnFrameTick() override { value += 3; }
};

struct TickTimes {
    double engineNs;
    double plainNs;
};

// Both loops run on the same components in the same process, alternating, so the memory layout
// and cache state are the same for both.
TickTimes TimeTicks() {
    engine::Engine e;
    std::vector<engine::Component*> components;
    for (int i = 0; i < kCount; ++i)
        components.push_back(&e.CreateObject("T").AddComponent<Ticker>());
    e.Frame(0.0f); // first ticks
    TickTimes t{};
    auto start = bench::Clock::now();
    for (int f = 0; f < kFrames; ++f)
        e.Frame(0.0f); // zero time: no physics steps, only the frame stages
    t.engineNs = bench::NsSince(start) / kFrames;
    start = bench::Clock::now();
    for (int f = 0; f < kFrames; ++f)
        for (engine::Component* c : components)
            c->OnFrameTick();
    t.plainNs = bench::NsSince(start) / kFrames;
    g_sink = g_sink + static_cast<Ticker*>(components[0])->value;
    return t;
}

struct Host : engine::Component {};

engine::Routine EveryFrame(uint64_t& counter) {
    for (;;) {
        co_await engine::NextFrame();
        ++counter;
    }
}

double TimeRoutineResume() {
    engine::Engine e;
    auto& host = e.CreateObject("H").AddComponent<Host>();
    uint64_t counter = 0;
    for (int i = 0; i < kCount; ++i)
        host.StartRoutine(EveryFrame(counter));
    e.Frame(0.0f);
    counter = 0;
    const auto start = bench::Clock::now();
    for (int f = 0; f < kFrames; ++f)
        e.Frame(0.0f);
    return bench::NsSince(start) / static_cast<double>(counter);
}

} // namespace

int main() {
    engine::SetLogLevel(engine::LogLevel::Error);
    std::vector<double> engineNs, plainNs, routineNs;
    for (int r = 0; r < kRepeats; ++r) {
        const TickTimes t = TimeTicks();
        plainNs.push_back(t.plainNs);
        engineNs.push_back(t.engineNs);
        routineNs.push_back(TimeRoutineResume());
    }
    const double eng = bench::Median(engineNs), plain = bench::Median(plainNs),
                 routine = bench::Median(routineNs);
    std::printf("frame with %d ticking components: %.1f us (plain virtual loop: %.1f us)\n", kCount,
                eng / 1000.0, plain / 1000.0);
    std::printf("routine resume: %.1f ns each (%d routines waiting one frame)\n", routine, kCount);
    bench::Figure("engine_tick_ratio", bench::Ratio(eng, plain), "x", 2);
    bench::Figure("routine_resume_ns", routine, "ns", 1);
    return 0;
}
