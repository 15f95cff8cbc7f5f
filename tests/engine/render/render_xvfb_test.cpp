// Under a real display (Xvfb + Mesa's software GL): the game renders an arena, and a fighter is
// drawn exactly where the main camera's world-to-screen puts it, and nowhere else. This is a
// pixel test against the same scene without the fighter, not a golden image.
#include "content/register.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

Image LoadPng(const std::string& path) {
    Image img;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &img.width, &img.height, &channels, 3);
    if (data) {
        img.rgb.assign(data, data + size_t(img.width) * size_t(img.height) * 3);
        stbi_image_free(data);
    }
    return img;
}

int Difference(const unsigned char* a, const unsigned char* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

std::string TempPng(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("splash_render_" + name + ".png")).string();
}

class XvfbRender : public ::testing::Test {
protected:
    void SetUp() override {
        engine::render::WindowOptions options;
        options.width = 640;
        options.height = 360;
        options.vsync = false;
        window = &engine.AddSystem<engine::render::WindowSystem>(options);
        ASSERT_TRUE(window->Open()) << "no display: run this test under xvfb-run";
        engine.AddSystem<engine::render::RenderSystem>(window);
        content::RegisterAll(engine);
    }
    void TearDown() override { engine.Shutdown(); }

    /// Renders a frame without advancing time (so the water does not move) and reads it back.
    Image Capture(const std::string& name) {
        const std::string path = TempPng(name);
        window->RequestScreenshot(path);
        engine.Frame(0.0f);
        EXPECT_TRUE(window->ScreenshotWritten());
        Image img = LoadPng(path);
        std::remove(path.c_str());
        return img;
    }

    engine::Engine engine;
    engine::render::WindowSystem* window = nullptr;
};

TEST_F(XvfbRender, FighterAppearsWhereWorldToScreenPutsItAndNowhereElse) {
    engine.Scenes().LoadNow("Level0");
    // Only the arena itself: the match would spawn its own fighters, and drifting specks would
    // differ between the two frames.
    for (const char* name : {"Scene", "Ambience"})
        if (auto* object = engine.FindObject(name))
            object->SetActive(false);
    const Vec3 spots[] = {{3.0f, 0.0f, 2.0f}, {-4.0f, 0.0f, -2.0f}, {0.0f, 0.0f, 5.0f}};
    for (const Vec3& spot : spots) {
        engine::SceneObject* fighter = engine.Instantiate("Characters/BEAR_Normal", spot,
                                                          engine::QuatFromEuler(Vec3(0.0f, 180.0f, 0.0f)));
        ASSERT_NE(fighter, nullptr);
        engine.Frame(0.0f); // creation hooks and first ticks
        fighter->GetComponent<engine::anim::Animator>()->Play("Idle");
        Image with = Capture("with");
        fighter->SetActive(false);
        Image without = Capture("without");
        ASSERT_EQ(with.width, 640);
        ASSERT_EQ(with.height, 360);
        ASSERT_EQ(without.width, 640);

        engine::render::Camera* camera = engine::render::Camera::Main(engine);
        ASSERT_NE(camera, nullptr);
        const Vec3 body = camera->WorldToScreen(spot + Vec3(0.0f, 0.8f, 0.0f));
        const Vec3 head = camera->WorldToScreen(spot + Vec3(0.0f, 1.55f, 0.0f));
        ASSERT_GT(body.z, 0.0f);
        for (const Vec3& p : {body, head}) {
            ASSERT_TRUE(p.x >= 0 && p.x < 640 && p.y >= 0 && p.y < 360);
            EXPECT_GT(Difference(with.At(int(p.x), int(p.y)), without.At(int(p.x), int(p.y))), 60)
                << "nothing drawn at (" << p.x << ", " << p.y << ") for the fighter at " << spot.x << ", "
                << spot.z;
        }
        // Every changed pixel lies near the projected fighter (model, outline and blob shadow).
        const float reach = std::abs(body.y - head.y) * 2.2f + 6.0f;
        int changed = 0, far = 0;
        for (int y = 0; y < 360; ++y)
            for (int x = 0; x < 640; ++x)
                if (Difference(with.At(x, y), without.At(x, y)) > 24) {
                    ++changed;
                    if (std::abs(float(x) - body.x) > reach || std::abs(float(y) - body.y) > reach)
                        ++far;
                }
        EXPECT_GT(changed, 200) << "the fighter covers too few pixels";
        EXPECT_EQ(far, 0) << "pixels changed away from where the fighter should be";
        engine.DestroyImmediate(*fighter);
    }
}

TEST(XvfbGame, RendersAnArenaToAPng) {
    // The arena opened directly goes through the loading screen first; 60 frames are past it.
    const std::string path = TempPng("level0");
    std::remove(path.c_str());
    const std::string command = std::string("\"") + SPLASHBRAWL_EXE +
                                "\" --scene Level0 --frames 60 --screenshot \"" + path +
                                "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    Image img = LoadPng(path);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);
    // The island's grass and the sea both fill a good part of the picture.
    int grass = 0, sea = 0;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4) {
            const unsigned char* c = img.At(x, y);
            if (c[1] > c[0] + 30 && c[1] > c[2] + 30)
                ++grass;
            else if (c[2] > c[0] + 60 && c[2] > 150)
                ++sea;
        }
    const int samples = (img.width / 4) * (img.height / 4);
    EXPECT_GT(grass, samples / 10);
    EXPECT_GT(sea, samples / 10);
    std::remove(path.c_str());
}

} // namespace
