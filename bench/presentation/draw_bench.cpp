// UI drawing under Xvfb with Mesa's software renderer: frames of an empty scene with a match HUD
// (coin and XP counters with icons, a boost icon, five name labels following moving points, a
// kill label, the joystick under a dragging finger) drawn through Dear ImGui, against the same
// empty frames without the UI, in the same run. Median and 95th percentile milliseconds.
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"
#include "engine/ui/ui.h"
#include "measure.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

namespace ui = engine::ui;
using engine::Vec2;

bench::Spread Measure(engine::Engine& e, int frames) {
    std::vector<double> times;
    for (int i = 0; i < frames; ++i) {
        // The finger circles, so the joystick and labels redraw in new places every frame.
        const float a = float(i) * 0.1f;
        e.GetInput().PointerMove({640.0f + 40.0f * std::cos(a), 560.0f + 40.0f * std::sin(a)});
        const auto start = bench::Clock::now();
        e.Frame(1.0f / 60.0f);
        times.push_back(bench::MsSince(start));
    }
    return bench::SpreadOf(times);
}

engine::SceneObject& Box(engine::Engine& e, engine::SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& o = e.CreateObject("Box", &parent);
    o.AddComponent<ui::RectTransform>().Place(anchor, pos, size);
    return o;
}

ui::Text& Label(engine::Engine& e, engine::SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size,
                const char* text) {
    auto& t = Box(e, parent, anchor, pos, size).AddComponent<ui::Text>();
    t.text = text;
    t.fontSize = 40.0f;
    t.outlineWidth = 3.0f;
    return t;
}

void BuildHud(engine::Engine& e) {
    auto& root = e.CreateObject("Hud");
    root.AddComponent<ui::Canvas>();
    auto& coin = Box(e, root, {0, 0}, {20, 20}, {56, 56}).AddComponent<ui::Image>();
    coin.picture = ui::Picture::Icon(ui::Shape::Coin);
    coin.color = ui::ColorFromBytes(255, 200, 50);
    Label(e, root, {0, 0}, {90, 20}, {200, 56}, "100").alignment = ui::TextAlign::MiddleLeft;
    Box(e, root, {0, 0}, {20, 90}, {56, 56}).AddComponent<ui::Image>().picture =
        ui::Picture::Icon(ui::Shape::Star);
    Label(e, root, {0, 0}, {90, 90}, {200, 56}, "10").alignment = ui::TextAlign::MiddleLeft;
    Box(e, root, {1, 0}, {-20, 20}, {70, 70}).AddComponent<ui::Image>().picture =
        ui::Picture::Icon(ui::Shape::Ring);
    Label(e, root, {0.5f, 0.3f}, {0, 0}, {300, 90}, "+1").fontSize = 60.0f;
    const char* names[] = {"Mammoth", "Lobster", "Highlander", "Mastodon", "Gecko"};
    for (int i = 0; i < 5; ++i) {
        auto& name = Box(e, root, {0, 0}, {0, 0}, {240, 40});
        auto& t = name.AddComponent<ui::Text>();
        t.text = names[i];
        t.fontSize = 30.0f;
        t.outlineWidth = 2.0f;
        auto& follow = name.AddComponent<ui::WorldLabel>();
        follow.worldPosition = {float(i - 2) * 2.0f, 2.5f, 6.0f};
    }
    e.CreateObject("Joystick").AddComponent<ui::Joystick>();
}

} // namespace

int main() {
    engine::Engine e;
    engine::render::WindowOptions options;
    options.vsync = false;
    auto& window = e.AddSystem<engine::render::WindowSystem>(options);
    if (!window.Open()) {
        std::fprintf(stderr, "bench_presentation_draw: no display (run it under xvfb-run)\n");
        return 1;
    }
    e.AddSystem<engine::render::RenderSystem>(&window);
    auto& uiSystem = e.AddSystem<ui::UiSystem>();
    e.Scenes().Register("BenchEmpty", [](engine::Engine& eng, engine::Scene&) {
        eng.CreateObject("Camera").AddComponent<engine::render::Camera>();
    });
    e.Scenes().LoadNow("BenchEmpty");
    e.Frames(5, 1.0f / 60.0f);
    const int frames = 300;
    const bench::Spread bare = Measure(e, frames);

    BuildHud(e);
    e.GetInput().PointerDown({640.0f, 560.0f}); // a finger on the joystick
    e.Frames(5, 1.0f / 60.0f);
    if (!uiSystem.HasWindow()) {
        std::fprintf(stderr, "bench_presentation_draw: the UI did not attach to the window\n");
        return 1;
    }
    const bench::Spread hud = Measure(e, frames);
    std::printf("frame with the match HUD: median %.2f ms, p95 %.2f ms; without the UI: median %.2f ms, p95 "
                "%.2f ms\n",
                hud.median, hud.p95, bare.median, bare.p95);
    bench::Figure("ui_draw_ms_median", hud.median, "ms", 2);
    bench::Figure("ui_draw_ms_p95", hud.p95, "ms", 2);
    bench::Figure("ui_draw_ratio", bench::Ratio(hud.median, bare.median), "x", 2);
    e.Shutdown();
    return 0;
}
