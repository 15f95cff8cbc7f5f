// The building blocks of the menu scenes: the canvas, the 3D stage with its camera, pedestal and
// model holder, buttons with labels and icons, texts, tabs and the screen title bar. Every element
// is placed twice, for a portrait and a landscape screen (see game::OrientationLayout).
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/color.h"
#include "engine/ui/image.h"
#include "game/ui/orientation_layout.h"

#include <string>

namespace engine {
class Engine;
namespace ui {
class Button;
class Text;
class ToggleGroup;
} // namespace ui
} // namespace engine

namespace content::menus {

using game::Placement;

/// Shorthand for a placement pinned to an anchor.
inline Placement At(float ax, float ay, float x, float y, float w, float h) {
    return Placement::At({ax, ay}, {x, y}, {w, h});
}

namespace palette {
inline constexpr engine::ui::Color kInk = engine::ui::ColorFromBytes(34, 40, 74);
inline constexpr engine::ui::Color kSun = engine::ui::ColorFromBytes(255, 196, 40);
inline constexpr engine::ui::Color kSky = engine::ui::ColorFromBytes(64, 170, 255);
inline constexpr engine::ui::Color kLeaf = engine::ui::ColorFromBytes(88, 204, 96);
inline constexpr engine::ui::Color kCoral = engine::ui::ColorFromBytes(255, 112, 102);
inline constexpr engine::ui::Color kGrape = engine::ui::ColorFromBytes(150, 110, 235);
inline constexpr engine::ui::Color kPanel = engine::ui::ColorFromBytes(22, 36, 84, 170);
inline constexpr engine::ui::Color kCream = engine::ui::ColorFromBytes(255, 248, 228);
} // namespace palette

/// The screen-space canvas every menu draws in (reference 1280 x 720, matched between width and
/// height, so one canvas unit is one pixel on a 1280 x 720 or 720 x 1280 screen).
engine::SceneObject& MakeCanvas(engine::Engine& engine, const std::string& name);

/// Adds a RectTransform placed per orientation.
engine::SceneObject& Placed(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                            const Placement& portrait, const Placement& landscape);
/// The same placement in both orientations.
engine::SceneObject& Placed(engine::Engine& engine, engine::SceneObject& parent, const std::string& name,
                            const Placement& both);
/// Fills the parent rectangle.
engine::SceneObject& Filled(engine::Engine& engine, engine::SceneObject& parent, const std::string& name);

engine::ui::Text& AddText(engine::SceneObject& object, const std::string& text, float size,
                          const engine::ui::Color& color = engine::ui::kWhite, float outline = 3.0f);
engine::ui::Image& AddPanel(engine::SceneObject& object, const engine::ui::Color& color,
                            float rounding = 0.22f, float outline = 0.0f);

/// A rounded button with a label (and an icon before it when `icon` is not Rect). Its label is the
/// child "Label".
engine::ui::Button& MakeButton(engine::Engine& engine, engine::SceneObject& object, const std::string& label,
                               const engine::ui::Color& color, float fontSize,
                               engine::ui::Shape icon = engine::ui::Shape::Rect);
/// A round button showing only an icon.
engine::ui::Button& MakeIconButton(engine::Engine& engine, engine::SceneObject& object,
                                   engine::ui::Shape icon, const engine::ui::Color& color);

/// A tab of a tab row: toggle of `group`, background image, label and the tab look.
engine::SceneObject& MakeTab(engine::Engine& engine, engine::SceneObject& row, const std::string& name,
                             const std::string& label, engine::ui::ToggleGroup& group, bool on,
                             const Placement& portrait, const Placement& landscape);

/// The title of a screen, top centre, below the coin and XP counters.
engine::ui::Text& MakeTitle(engine::Engine& engine, engine::SceneObject& canvas, const std::string& title);
/// The back button to the main menu, bottom left, carrying BackToMenu.
engine::ui::Button& MakeBackButton(engine::Engine& engine, engine::SceneObject& canvas);

/// The 3D stage: the menu camera (with game::MenuStage), a pedestal and the model holder standing on
/// it at `holderPosition`. Returns the holder.
struct Stage {
    engine::SceneObject* camera = nullptr;
    engine::SceneObject* holder = nullptr;
};
Stage MakeStage(engine::Engine& engine, const engine::Vec3& holderPosition, float distance, float elevation,
                float keepWidth, bool pedestal = true);

/// Frames the stage for a carousel screen: the model left of centre on a landscape screen (the
/// item's details stand on the right), a little lower than centre on both.
void FrameModelLeft(const Stage& stage);

} // namespace content::menus
