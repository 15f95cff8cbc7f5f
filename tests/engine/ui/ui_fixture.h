// A headless engine with the UI system, a 1280 x 720 screen and one canvas at scale 1, plus
// helpers that add rectangles and widgets to it.
#pragma once

#include "engine/ui/ui.h"
#include "support/harness.h"

#include <gtest/gtest.h>

namespace uitest {

using engine::SceneObject;
using engine::Vec2;
namespace ui = engine::ui;

class UiFixture : public ::testing::Test {
protected:
    UiFixture() : ui(h.engine.AddSystem<ui::UiSystem>()), canvasObject(h.engine.CreateObject("Canvas")) {
        canvas = &canvasObject.AddComponent<ui::Canvas>();
    }

    /// A child rectangle pinned by its centre anchor/pivot at `center` (screen pixels at scale 1).
    SceneObject& Box(SceneObject& parent, const char* name, Vec2 center, Vec2 size) {
        SceneObject& o = h.engine.CreateObject(name, &parent);
        o.AddComponent<ui::RectTransform>().Place({0.0f, 0.0f}, center - size * 0.5f, size);
        return o;
    }
    SceneObject& Box(const char* name, Vec2 center, Vec2 size) {
        return Box(canvasObject, name, center, size);
    }

    ui::Button& MakeButton(const char* name, Vec2 center, Vec2 size = {200.0f, 80.0f}) {
        SceneObject& o = Box(name, center, size);
        o.AddComponent<ui::Image>();
        return o.AddComponent<ui::Button>();
    }

    /// Runs the creation hooks and one frame.
    void Settle() { h.Step(1); }

    test::Harness h;
    ui::UiSystem& ui;
    SceneObject& canvasObject;
    ui::Canvas* canvas = nullptr;
};

} // namespace uitest
