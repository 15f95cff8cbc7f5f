// Presentation benchmarks.
//
// 1. UI frame: a store-like menu (a header, nine item cards with a picture, a name, a price and a
//    buy button, a tab row of toggles in a group, a nickname field and a loading bar: about 60 UI
//    objects) with the pointer moving over it every frame, laid out, hit-tested and painted
//    through a painter that only counts. The baseline, in the same run, is the least any per-frame
//    UI pass has to do: the same engine frame plus one walk over the menu's objects reading each
//    one's rectangle. Median microseconds per frame and the ratio.
// 2. Audio start-up: building the audio system (silent device) with the long clips made on the
//    worker thread, against making every clip before returning. Milliseconds and the ratio.
#include "content/sounds.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "measure.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

namespace ui = engine::ui;
using engine::Vec2;

class CountingPainter : public ui::Painter {
public:
    size_t ops = 0;
    void FillRect(const ui::Rect&, const ui::Color&, float) override { ++ops; }
    void StrokeRect(const ui::Rect&, const ui::Color&, float, float) override { ++ops; }
    void FillCircle(Vec2, float, const ui::Color&) override { ++ops; }
    void StrokeCircle(Vec2, float, const ui::Color&, float) override { ++ops; }
    void FillConvex(const Vec2*, int, const ui::Color&) override { ++ops; }
    void Polyline(const Vec2*, int, const ui::Color&, float, bool) override { ++ops; }
    void Texture(const ui::Rect&, uint64_t, Vec2, Vec2, const ui::Color&) override { ++ops; }
    void Text(const ui::Rect&, std::string_view text, const ui::TextStyle&) override {
        ops += text.size() > 0;
    }
    Vec2 MeasureText(std::string_view text, float size) const override {
        return ui::EstimateTextSize(text, size);
    }
    void PushClip(const ui::Rect&) override {}
    void PopClip() override {}
};

engine::SceneObject& Rect(engine::Engine& e, engine::SceneObject& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto& o = e.CreateObject("Rect", &parent);
    o.AddComponent<ui::RectTransform>().Place(anchor, pos, size);
    return o;
}

/// About 60 UI objects laid out like the store screen.
void BuildMenu(engine::Engine& e) {
    auto& root = e.CreateObject("Menu");
    root.AddComponent<ui::Canvas>();
    auto& header = Rect(e, root, {0.5f, 0.0f}, {0, 20}, {1200, 90});
    header.AddComponent<ui::Image>().picture = ui::Picture::Rounded(0.3f);
    Rect(e, header, {0.5f, 0.5f}, {0, 0}, {600, 80}).AddComponent<ui::Text>().text = "STORE";
    auto& tabs = Rect(e, root, {0.5f, 0.0f}, {0, 120}, {900, 100});
    auto& group = tabs.AddComponent<ui::ToggleGroup>();
    for (int i = 0; i < 3; ++i) {
        auto& tab = Rect(e, tabs, {0.0f, 0.0f}, {float(i) * 300.0f, 0}, {280, 100});
        tab.AddComponent<ui::Image>().picture = ui::Picture::Rounded();
        tab.AddComponent<ui::Toggle>().SetGroup(&group);
        Rect(e, tab, {0.5f, 0.5f}, {0, 0}, {260, 60}).AddComponent<ui::Text>().text = "TAB";
    }
    for (int i = 0; i < 9; ++i) {
        auto& card = Rect(e, root, {0.0f, 0.0f},
                          {40.0f + float(i % 5) * 245.0f, 240.0f + float(i / 5) * 230.0f}, {230, 220});
        card.AddComponent<ui::Image>().picture = ui::Picture::Rounded(0.12f);
        Rect(e, card, {0.5f, 0.0f}, {0, 10}, {120, 100}).AddComponent<ui::Image>().picture =
            ui::Picture::Icon(ui::Shape::Star);
        Rect(e, card, {0.5f, 0.0f}, {0, 110}, {200, 40}).AddComponent<ui::Text>().text = "GORILLA";
        auto& buy = Rect(e, card, {0.5f, 1.0f}, {0, -10}, {180, 50});
        buy.AddComponent<ui::Image>().picture = ui::Picture::Rounded(0.5f);
        buy.AddComponent<ui::Button>();
        Rect(e, buy, {0.5f, 0.5f}, {0, 0}, {160, 40}).AddComponent<ui::Text>().text = "40";
    }
    auto& nick = Rect(e, root, {0.5f, 1.0f}, {-300, -20}, {400, 60});
    nick.AddComponent<ui::Image>();
    nick.AddComponent<ui::InputField>().SetTextWithoutNotify("Mammoth");
    Rect(e, root, {0.5f, 1.0f}, {250, -30}, {400, 40}).AddComponent<ui::LoadingBar>().SetFill(0.6f);
}

/// Median microseconds per frame over `rounds` rounds of `frames` frames.
double TimeFrames(engine::Engine& e, ui::UiSystem* uiSystem, int rounds, int frames) {
    CountingPainter painter;
    float sink = 0.0f;
    int step = 0;
    const double us = bench::MedianOfRuns(rounds, [&](int) {
        const auto start = bench::Clock::now();
        for (int f = 0; f < frames; ++f, ++step) {
            // The pointer sweeps over the cards, so hover and hit tests change every frame.
            e.GetInput().PointerMove({float((step * 37) % 1280), float(240 + (step * 13) % 440)});
            e.Frame(1.0f / 60.0f);
            if (uiSystem) {
                uiSystem->Paint(painter, 0.0); // what the render step draws with a window
            } else {
                e.ForEachObject([&](engine::SceneObject& o) {
                    if (const auto* r = o.GetComponent<ui::RectTransform>())
                        sink += r->sizeDelta.x + r->anchoredPosition.y;
                });
            }
        }
        return bench::UsSince(start) / frames;
    });
    if (uiSystem && painter.ops == 0)
        std::printf("warning: nothing was painted\n");
    if (!uiSystem && sink == 0.0f)
        std::printf("warning: the walk read nothing\n");
    return us;
}

double TimeAudioStartup(bool background, int rounds) {
    return bench::MedianOfRuns(rounds, [&](int) {
        const auto start = bench::Clock::now();
        engine::audio::AudioSystem system(
            engine::audio::AudioOptions{.silent = true, .background = background});
        // The game's six clips, as its start-up adds them.
        const std::vector<engine::audio::ClipRecipe> recipes = content::sounds::Recipes();
        system.AddClips(recipes);
        const double ms = bench::MsSince(start);
        system.WaitForClips(); // outside the timing
        return ms;
    });
}

} // namespace

int main() {
    double baseline = 0.0, withUi = 0.0;
    {
        engine::Engine e;
        BuildMenu(e);
        e.Frames(10, 1.0f / 60.0f);
        baseline = TimeFrames(e, nullptr, 15, 200);
    }
    {
        engine::Engine e;
        auto& uiSystem = e.AddSystem<ui::UiSystem>();
        BuildMenu(e);
        e.Frames(10, 1.0f / 60.0f);
        withUi = TimeFrames(e, &uiSystem, 15, 200);
    }
    std::printf("ui frame: %.2f us with the UI, %.2f us for the frame and one walk over its objects\n",
                withUi, baseline);
    bench::Figure("ui_frame_us", withUi, "us", 2);
    bench::Figure("ui_frame_ratio", bench::Ratio(withUi, baseline), "x", 2);

    const double startup = TimeAudioStartup(true, 5);
    const double everything = TimeAudioStartup(false, 5);
    std::printf("audio start-up: %.1f ms with the long clips in the background, %.1f ms making all first\n",
                startup, everything);
    bench::Figure("audio_startup_ms", startup, "ms", 1);
    bench::Figure("audio_startup_ratio", bench::Ratio(startup, everything), "x", 2);
    return 0;
}
