// Drawing through Dear ImGui into a real window (under Xvfb with Mesa in CI; skipped without a
// display): widgets land on the pixels their layout gives, in their colours, on top of the frame.
#include "engine/render/window.h"
#include "ui_fixture.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <cstdlib>
#include <vector>

namespace uitest {
namespace {

/// Clears the frame to a known colour before the UI draws (the renderer's job in the game).
class ClearSystem : public engine::EngineSystem {
public:
    void OnRender(engine::Engine&) override {
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

/// Reads the frame back after the UI drew it, before it is presented.
class ReadBack : public engine::EngineSystem {
public:
    explicit ReadBack(engine::render::WindowSystem& w) : window(w) {}
    void OnRender(engine::Engine&) override {
        size = window.DrawableSize();
        pixels.assign(size_t(size.x * size.y * 4), 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    /// The colour at a window point (top-left origin, window coordinates).
    engine::Vec4 At(Vec2 p) const {
        const glm::ivec2 win = window.WindowSize();
        const int x = int(p.x * float(size.x) / float(win.x));
        const int y = size.y - 1 - int(p.y * float(size.y) / float(win.y));
        const uint8_t* px = &pixels[size_t((y * size.x + x) * 4)];
        return engine::Vec4(px[0], px[1], px[2], px[3]) / 255.0f;
    }
    engine::render::WindowSystem& window;
    glm::ivec2 size{0};
    std::vector<uint8_t> pixels;
};

/// A component with a debug window, as the multiplayer scene draws its join and leave notes.
class DebugNote : public engine::Component {
public:
    void OnDebugGui() override {
        ImGui::SetNextWindowPos(ImVec2(20, 300));
        ImGui::SetNextWindowSize(ImVec2(400, 30));
        ImGui::Begin("##note", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::Text("joined room : 7");
        ImGui::End();
        ++frames;
    }
    int frames = 0;
};

TEST(UiDrawing, WidgetsLandWhereTheirLayoutSaysInTheirColours) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display (ctest runs this under Xvfb)";
    test::Harness h;
    auto& window = h.engine.AddSystem<engine::render::WindowSystem>(
        engine::render::WindowOptions{.width = 960, .height = 540, .hidden = true, .vsync = false});
    if (!window.Open())
        GTEST_SKIP() << "no OpenGL 3.3 window";
    h.engine.AddSystem<ClearSystem>();
    auto& ui = h.engine.AddSystem<ui::UiSystem>();
    auto& read = h.engine.AddSystem<ReadBack>(window);

    // A 1280 x 720 layout on a 960 x 540 window: everything at three quarters.
    auto& canvasObject = h.engine.CreateObject("Canvas");
    canvasObject.AddComponent<ui::Canvas>();
    auto& red = h.engine.CreateObject("Red", &canvasObject);
    red.AddComponent<ui::RectTransform>().Place({0.0f, 0.0f}, {100, 100}, {200, 120});
    red.AddComponent<ui::Image>().color = ui::Color(1, 0, 0, 1);
    auto& bar = h.engine.CreateObject("Bar", &canvasObject);
    bar.AddComponent<ui::RectTransform>().Place({0.5f, 1.0f}, {0, -100}, {800, 60});
    auto& loading = bar.AddComponent<ui::LoadingBar>();
    loading.color = ui::Color(0, 0, 0, 1);
    loading.fillColor = ui::Color(0, 1, 0, 1);
    loading.SetFill(0.5f);
    auto& note = h.engine.CreateObject("Note").AddComponent<DebugNote>();
    h.Step(2);
    ASSERT_TRUE(ui.HasWindow());
    EXPECT_EQ(ui.ScreenSize(), Vec2(960, 540));

    auto isColor = [&](Vec2 p, engine::Vec3 c) {
        const engine::Vec4 got = read.At(p);
        return glm::distance(engine::Vec3(got), c) < 0.1f;
    };
    const ui::Rect r = red.GetComponent<ui::RectTransform>()->ScreenRect();
    EXPECT_EQ(r, (ui::Rect{{75, 75}, {225, 165}}));
    EXPECT_TRUE(isColor(r.Center(), {1, 0, 0}));
    EXPECT_TRUE(isColor(r.min + Vec2(4, 4), {1, 0, 0}));
    EXPECT_TRUE(isColor(r.max + Vec2(6, 6), {0, 0, 1})); // just outside: the cleared frame
    EXPECT_TRUE(isColor({700, 60}, {0, 0, 1}));

    // The bar fills its left half with green, the rest stays the background colour.
    const ui::Rect b = bar.GetComponent<ui::RectTransform>()->ScreenRect();
    const float y = b.Center().y;
    EXPECT_TRUE(isColor({b.min.x + b.Width() * 0.25f, y}, {0, 1, 0}));
    EXPECT_TRUE(isColor({b.min.x + b.Width() * 0.75f, y}, {0, 0, 0}));

    // The debug GUI ran inside the frame and its window covers its corner of the screen.
    EXPECT_EQ(note.frames, 2);
    EXPECT_FALSE(isColor({400, 305}, {0, 0, 1}));
    EXPECT_TRUE(isColor({400, 340}, {0, 0, 1}));
}

} // namespace
} // namespace uitest
