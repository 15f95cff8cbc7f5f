// Menu building blocks (see menu_kit.h).
#include "menu_kit.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/water.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/ui/menu_buttons.h"
#include "game/ui/menu_stage.h"
#include "game/ui/toggle_tab_controller.h"

namespace content::menus {

namespace ui = engine::ui;
using engine::SceneObject;

namespace {
/// Coins are gold and stars are bright wherever they appear; other icons are white.
ui::Color IconTint(ui::Shape icon) {
    if (icon == ui::Shape::Coin)
        return ui::ColorFromBytes(255, 214, 70);
    if (icon == ui::Shape::Star)
        return ui::ColorFromBytes(255, 246, 190);
    return ui::kWhite;
}
} // namespace

// The canvas object gets no parent, so it stands at the root of the scene, and callers hang their
// elements below it with Placed and Filled.
SceneObject& MakeCanvas(engine::Engine& engine, const std::string& name) {
    SceneObject& root = engine.CreateObject(name);
    auto& canvas = root.AddComponent<ui::Canvas>();
    canvas.referenceResolution = {1280.0f, 720.0f};
    canvas.scaleMode = ui::CanvasScaleMode::FitReference;
    return root;
}

// The layout component keeps both placements, so the element can be laid out again when the
// orientation changes. Apply comes last because it needs the rectangle on the object and both
// placements filled in; callers get back an object that is already placed.
SceneObject& Placed(engine::Engine& engine, SceneObject& parent, const std::string& name,
                    const Placement& portrait, const Placement& landscape) {
    SceneObject& object = engine.CreateObject(name, &parent);
    object.AddComponent<ui::RectTransform>();
    auto& layout = object.AddComponent<game::OrientationLayout>();
    layout.portrait = portrait;
    layout.landscape = landscape;
    layout.Apply();
    return object;
}

SceneObject& Placed(engine::Engine& engine, SceneObject& parent, const std::string& name,
                    const Placement& both) {
    return Placed(engine, parent, name, both, both);
}

SceneObject& Filled(engine::Engine& engine, SceneObject& parent, const std::string& name) {
    SceneObject& object = engine.CreateObject(name, &parent);
    object.AddComponent<ui::RectTransform>().Stretch();
    return object;
}

ui::Text& AddText(SceneObject& object, const std::string& text, float size, const ui::Color& color,
                  float outline) {
    auto& label = object.AddComponent<ui::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.color = color;
    label.outlineWidth = outline;
    // The ink colour is rebuilt from its channels to give it an alpha of 0.9, so text outlines are
    // slightly softer than the panel outlines, which use kInk as it is.
    label.outlineColor = ui::Color(palette::kInk.r, palette::kInk.g, palette::kInk.b, 0.9f);
    return label;
}

ui::Image& AddPanel(SceneObject& object, const ui::Color& color, float rounding, float outline) {
    auto& image = object.AddComponent<ui::Image>();
    image.SetPicture(ui::Picture::Rounded(rounding));
    image.color = color;
    image.outlineWidth = outline;
    image.outlineColor = palette::kInk;
    return image;
}

// The caller places `object` first; this only dresses it. The background image and the Button
// share that object, while the label and the icon become its children. The icon's size and offset
// and the label's left inset scale with fontSize, so changing the font size keeps their
// proportions.
ui::Button& MakeButton(engine::Engine& engine, SceneObject& object, const std::string& label,
                       const ui::Color& color, float fontSize, ui::Shape icon) {
    AddPanel(object, color, 0.32f, 4.0f);
    auto& button = object.AddComponent<ui::Button>();
    SceneObject& text = Filled(engine, object, "Label");
    // Rect is the default argument and means "no icon" here, so a button cannot be given a
    // rectangle as its icon.
    const bool withIcon = icon != ui::Shape::Rect;
    if (withIcon)
        text.GetComponent<ui::RectTransform>()->Stretch(fontSize * 1.5f, 0.0f, 12.0f, 0.0f);
    AddText(text, label, fontSize);
    if (withIcon) {
        SceneObject& picture = engine.CreateObject("Icon", &object);
        // The offset and the size both follow the font: at 40 the icon is 42 units square, set 22
        // units in from the left edge, and the label's area starts at 60.
        picture.AddComponent<ui::RectTransform>().Place({0.0f, 0.5f}, {fontSize * 0.55f, 0.0f},
                                                        {fontSize * 1.05f, fontSize * 1.05f});
        auto& image = picture.AddComponent<ui::Image>();
        image.SetPicture(ui::Picture::Icon(icon, label));
        image.color = IconTint(icon);
        image.preserveAspect = true;
        // The icon lies over the button's face, so it must not take pointer hits; they have to
        // reach the image that carries the Button.
        image.raycastTarget = false;
        image.outlineWidth = 2.0f;
        image.outlineColor = palette::kInk;
    }
    return button;
}

ui::Button& MakeIconButton(engine::Engine& engine, SceneObject& object, ui::Shape icon,
                           const ui::Color& color) {
    auto& face = object.AddComponent<ui::Image>();
    face.SetPicture(ui::Picture::Icon(ui::Shape::Circle));
    face.color = color;
    face.outlineWidth = 4.0f;
    face.outlineColor = palette::kInk;
    auto& button = object.AddComponent<ui::Button>();
    SceneObject& picture = engine.CreateObject("Icon", &object);
    // The icon is inset by 22 units on each side, so a face 100 units wide leaves it 56. The
    // button therefore has to be larger than 44 units in both directions for the icon to show.
    picture.AddComponent<ui::RectTransform>().Stretch(22.0f, 22.0f, 22.0f, 22.0f);
    auto& image = picture.AddComponent<ui::Image>();
    // No tint is set here, unlike in MakeButton, so coins and stars do not get their IconTint
    // colours on round buttons.
    image.SetPicture(ui::Picture::Icon(icon));
    image.preserveAspect = true;
    image.raycastTarget = false;
    return button;
}

SceneObject& MakeTab(engine::Engine& engine, SceneObject& row, const std::string& name,
                     const std::string& label, ui::ToggleGroup& group, bool on, const Placement& portrait,
                     const Placement& landscape) {
    SceneObject& tab = Placed(engine, row, name, portrait, landscape);
    tab.GetComponent<game::OrientationLayout>()->keepHeight = true;
    auto& face = tab.AddComponent<ui::Image>();
    face.SetPicture(ui::Picture::Rounded(0.3f));
    face.outlineWidth = 4.0f;
    face.outlineColor = palette::kInk;
    auto& toggle = tab.AddComponent<ui::Toggle>();
    // The starting state is set silently and before the toggle joins the group, so building a row
    // of tabs does not raise change events while the scene is still being put together. The caller
    // must pass `on` as true for one tab of the group at most.
    toggle.SetIsOnWithoutNotify(on);
    toggle.SetGroup(&group);
    tab.AddComponent<game::ToggleTabController>();
    SceneObject& text = Filled(engine, tab, "Label");
    AddText(text, label, 34.0f, palette::kInk, 0.0f);
    return tab;
}

ui::Text& MakeTitle(engine::Engine& engine, SceneObject& canvas, const std::string& title) {
    // Offsets from the top anchor grow downwards: the title sits 170 units down in portrait and
    // only 30 in landscape.
    SceneObject& object = Placed(engine, canvas, "Title", At(0.5f, 0.0f, 0.0f, 170.0f, 660.0f, 90.0f),
                                 At(0.5f, 0.0f, 0.0f, 30.0f, 560.0f, 90.0f));
    return AddText(object, title, 72.0f, palette::kCream, 5.0f);
}

ui::Button& MakeBackButton(engine::Engine& engine, SceneObject& canvas) {
    SceneObject& object = Placed(engine, canvas, "BackButton", At(0.0f, 1.0f, 28.0f, -28.0f, 210.0f, 92.0f),
                                 At(0.0f, 1.0f, 28.0f, -28.0f, 210.0f, 92.0f));
    auto& button = MakeButton(engine, object, "BACK", palette::kCoral, 40.0f, ui::Shape::ArrowLeft);
    // BackToMenu lives on the button's own object, so the pointer it holds refers to a component
    // beside it.
    object.AddComponent<game::BackToMenu>().button = &button;
    return button;
}

// Camera, sea and holder are separate root objects, and so is the optional pedestal. The holder is
// created last, so the camera's framing gets its holder and target only at the end. The returned
// pointers refer to objects created through the engine; the caller does not delete them.
Stage MakeStage(engine::Engine& engine, const engine::Vec3& holderPosition, float distance, float elevation,
                float keepWidth, bool pedestal) {
    namespace render = engine::render;
    Stage stage;
    stage.camera = &engine.CreateObject("MenuCamera");
    auto& camera = stage.camera->AddComponent<render::Camera>();
    camera.SetFieldOfView(40.0f);
    camera.SetSky(render::Rgb(0x3b8cf0), render::Rgb(0xbfe8ff));
    camera.SetFog(30.0f, 90.0f);
    // MenuStage sits on the camera object itself. FrameModelLeft and scenes that adjust the
    // framing find it through stage.camera, so it has to stay there.
    auto& framing = stage.camera->AddComponent<game::MenuStage>();
    framing.distance = distance;
    framing.elevation = elevation;
    framing.keepWidth = keepWidth;

    if (pedestal) {
        render::MeshBuilder mb;
        // The parts are stacked downwards from the holder's height: the lower cylinder starts at
        // -0.26 and is 0.16 tall, ending at -0.1 where the upper one starts, and that one ends at
        // 0. The model thus stands exactly on the top face; changing one height means moving the
        // other part too.
        mb.Cylinder(engine::Vec3(0.0f, -0.1f, 0.0f), 0.36f, 0.33f, 0.1f, render::Rgb(0xfff3d6), 28);
        mb.Cylinder(engine::Vec3(0.0f, -0.26f, 0.0f), 0.22f, 0.36f, 0.16f, render::Rgb(0x6fcf5a), 28);
        mb.Torus(engine::Vec3(0.0f, -0.005f, 0.0f), 0.34f, 0.022f, render::Rgb(0xffc428), 28, 8);
        SceneObject& base = engine.CreateObject("Pedestal");
        base.SetPosition(holderPosition);
        render::Material material("Pedestal");
        material.SetOutlineWidth(0.01f);
        base.AddComponent<render::MeshRenderer>(mb.Build(), material);
    }
    // The sea far below, so the stage floats like the arenas do.
    SceneObject& sea = engine.CreateObject("Sea");
    // The sea follows the holder, so a holder at y = -3 puts the water at -4.6.
    sea.SetPosition(holderPosition + engine::Vec3(0.0f, -1.6f, 0.0f));
    render::WaterStyle water;
    water.waveHeight = 0.05f;
    water.waveSpeed = 0.6f;
    sea.AddComponent<render::WaterPlane>(90.0f, water);

    stage.holder = &engine.CreateObject("Holder");
    stage.holder->SetPosition(holderPosition);
    framing.holder = stage.holder;
    // The camera aims 0.3 above the model's feet by default. A scene may overwrite the target
    // afterwards, as the playground does for its holder at y = 0.4, where the default would be
    // 0.7.
    framing.target = holderPosition + engine::Vec3(0.0f, 0.3f, 0.0f);
    return stage;
}

// Works on a Stage returned by MakeStage, since it uses the camera and its MenuStage without a
// null test. Only framing values change, so it can follow any other adjustment of the stage.
void FrameModelLeft(const Stage& stage) {
    auto* framing = stage.camera->GetComponent<game::MenuStage>();
    framing->landscapeShift = -0.1f;
    framing->landscapeRise = -0.13f;
    framing->portraitRise = 0.05f;
}

} // namespace content::menus
