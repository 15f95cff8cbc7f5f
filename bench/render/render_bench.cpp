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
#include "measure.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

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

bench::Spread Measure(engine::Engine& e, int frames) {
    std::vector<double> times;
    times.reserve(size_t(frames));
    for (int i = 0; i < frames + 10; ++i) {
        const auto t0 = bench::Clock::now();
        e.Frame(1.0f / 60.0f);
        const double ms = bench::MsSince(t0);
        if (i >= 10) // warm-up frames upload meshes and fill the pools
            times.push_back(ms);
    }
    return bench::SpreadOf(times);
}

} // namespace

int main() {
    const auto start = bench::Clock::now();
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
    const double startup = bench::MsSince(start);

    const int frames = 300;
    const bench::Spread arena = Measure(e, frames);
    auto& render = *e.GetSystem<engine::render::RenderSystem>();
    const auto drawn = render.Stats();

    e.Scenes().Register("BenchEmpty", [](engine::Engine&, engine::Scene&) {});
    e.Scenes().LoadNow("BenchEmpty");
    const bench::Spread empty = Measure(e, frames);

    std::printf("arena, 5 fighters, particles: median %.2f ms, p95 %.2f ms (%d draw calls, %d meshes, %d "
                "particles)\n",
                arena.median, arena.p95, drawn.drawCalls, drawn.meshesDrawn, drawn.particles);
    std::printf("empty clear-and-swap:        median %.2f ms, p95 %.2f ms\n", empty.median, empty.p95);
    bench::Figure("frame_ms_median", arena.median, "ms", 2);
    bench::Figure("frame_ms_p95", arena.p95, "ms", 2);
    bench::Figure("frame_ratio", bench::Ratio(arena.median, empty.median), "x", 2);
    bench::Figure("startup_ms", startup, "ms", 1);
    e.Shutdown();
    return 0;
}
