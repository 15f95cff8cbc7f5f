// Renderer benchmark under Xvfb with Mesa's software GL at 1280x720: frame time of an arena with
// five running fighters and live particles, against a clear-and-swap of an empty frame in the
// same run, and the time from start-up to the first drawn frame of that arena. The arena's
// ambient specks drift, the winner's glow and confetti play, and each fighter's boost puff fires
// every 1.2 s.
#include "content/fighters.h"
#include "content/props.h"
#include "content/register.h"
#include "engine/core/engine.h"
#include "engine/render/particles.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// Runs a fighter round a circle, as fighters do in a match, and fires its boost puff now and
/// then as a bump would.
class Circler : public engine::Component {
public:
    float radius = 5.0f, speed = 0.8f, phase = 0.0f;
    engine::render::ParticleSystem* boost = nullptr;
    void OnFrameTick() override {
        const float dt = GetEngine().GetTime().DeltaTime();
        m_t += dt;
        float a = phase + m_t * speed;
        Object().SetPosition(engine::Vec3(std::cos(a) * radius, 0.0f, std::sin(a) * radius));
        Object().SetEulerAngles(engine::Vec3(0.0f, -glm::degrees(a), 0.0f));
        m_nextBoost -= dt;
        if (boost && m_nextBoost <= 0.0f) {
            boost->Play();
            m_nextBoost = 1.2f;
        }
    }

private:
    float m_t = 0.0f;
    float m_nextBoost = 0.0f;
};

void PopulateArena(engine::Engine& e) {
    for (int i = 0; i < 5; ++i) {
        const auto& path = content::kFighterTemplates[size_t(i * 2 % 9)][size_t(i % 4)];
        engine::SceneObject* f = e.Instantiate(path, engine::Vec3(0.0f), engine::IdentityQuat());
        auto& c = f->AddComponent<Circler>();
        c.radius = 2.0f + float(i) * 1.4f;
        c.phase = float(i) * 1.3f;
        engine::SceneObject* fx = e.Instantiate(content::kBoostEffect, f);
        fx->SetLocalPosition(engine::Vec3(0.0f, 1.0f, -0.2f));
        c.boost = fx->GetComponent<engine::render::ParticleSystem>();
    }
    e.Instantiate(content::kHealingEffect, engine::Vec3(0.0f), engine::IdentityQuat());
    e.Instantiate(content::kRainbowEffect, engine::Vec3(2.0f, 0.0f, 2.0f), engine::IdentityQuat());
}

struct Stats {
    double median, p95;
};

Stats Measure(engine::Engine& e, int frames) {
    std::vector<double> times;
    times.reserve(size_t(frames));
    for (int i = 0; i < frames + 10; ++i) {
        auto t0 = Clock::now();
        e.Frame(1.0f / 60.0f);
        double ms = Ms(Clock::now() - t0);
        if (i >= 10) // warm-up frames upload meshes and fill the pools
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[size_t(double(times.size() - 1) * 0.95)]};
}

} // namespace

int main() {
    const auto start = Clock::now();
    engine::Engine e;
    engine::render::WindowOptions options;
    options.vsync = false;
    auto& window = e.AddSystem<engine::render::WindowSystem>(options);
    if (!window.Open()) {
        std::fprintf(stderr, "bench_render: no display (run it under xvfb-run)\n");
        return 1;
    }
    e.AddSystem<engine::render::RenderSystem>(&window);
    content::RegisterAll(e);
    e.Scenes().LoadNow("Level0");
    // The arena's own match stays off: the camera keeps the framing of the whole island.
    if (engine::SceneObject* match = e.FindObject("Scene"))
        match->SetActive(false);
    PopulateArena(e);
    e.Frame(1.0f / 60.0f);
    const double startup = Ms(Clock::now() - start);

    const int frames = 300;
    const Stats arena = Measure(e, frames);
    auto& render = *e.GetSystem<engine::render::RenderSystem>();
    const auto drawn = render.Stats();

    e.Scenes().Register("BenchEmpty", [](engine::Engine&, engine::Scene&) {});
    e.Scenes().LoadNow("BenchEmpty");
    const Stats empty = Measure(e, frames);

    std::printf("arena, 5 fighters, particles: median %.2f ms, p95 %.2f ms (%d draw calls, %d meshes, %d "
                "particles)\n",
                arena.median, arena.p95, drawn.drawCalls, drawn.meshesDrawn, drawn.particles);
    std::printf("empty clear-and-swap:        median %.2f ms, p95 %.2f ms\n", empty.median, empty.p95);
    std::printf("FIGURE frame_ms_median %.2f ms\n", arena.median);
    std::printf("FIGURE frame_ms_p95 %.2f ms\n", arena.p95);
    std::printf("FIGURE frame_ratio %.2f x\n", arena.median / std::max(1e-6, empty.median));
    std::printf("FIGURE startup_ms %.1f ms\n", startup);
    e.Shutdown();
    return 0;
}
