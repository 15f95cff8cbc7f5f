// Base of the arena scene controllers, the component on every arena's object "Scene": the arena's
// half of the load sequence. The director runs Init() once the arena is loaded, StartScene() from
// the match-start job and FinishScene() before another arena is played. It brings the joystick.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class Scene : public engine::Component {
public:
    /// Resource path of the on-screen joystick template.
    static constexpr const char* kJoystickTemplate = "Joystick";

    /// The joystick created by LoadJoystick().
    engine::ObjectRef m_JoystickGO;

    /// LoadJoystick(), then one frame.
    virtual engine::Routine Init();
    /// One frame.
    virtual engine::Routine StartScene();
    /// One frame.
    virtual engine::Routine FinishScene();
    /// Creates a copy of the "Joystick" template.
    void LoadJoystick();
};

} // namespace game
