// A UI object that follows a point in the world: each frame, after the late ticks (so camera
// moves and shakes are included), the UI system projects the point through the main camera and
// moves the object's pivot onto it. Behind the camera the object's graphics are hidden.
//
//   auto& label = canvas.AddChild("Name") ... AddComponent<ui::Text>() ...;
//   auto& follow = labelObject.AddComponent<ui::WorldLabel>();
//   follow.target = character;           // or leave empty and set worldPosition
//   follow.offset = {0.0f, 2.5f, 0.0f};  // world units above the target
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine::ui {

class UiSystem;

class WorldLabel : public Component {
public:
    /// The object to follow; when empty, worldPosition is used.
    ObjectRef target;
    Vec3 worldPosition{0.0f};
    /// Added to the target's position, in world units.
    Vec3 offset{0.0f};
    /// Multiplies offset by the target's local y scale, so the label rises as the target grows.
    bool scaleOffsetWithTarget = false;

    /// Whether the point was in front of the camera at the last update.
    bool IsVisible() const { return m_visible; }
    /// The world point followed now.
    Vec3 Anchor() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class UiSystem;
    void Follow(const UiSystem& ui);
    bool m_visible = true;
};

} // namespace engine::ui
