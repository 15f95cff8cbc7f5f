// Base of the arena scene controllers, the component on every arena's object "Scene": the arena's
// half of the load sequence. The director runs Init() once the arena is loaded, StartScene() from
// the match-start job and FinishScene() before another arena is played. It brings the joystick.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/app/play_mode.h"

namespace game {

class Scene : public engine::Component {
public:
    /// Resource path of the on-screen joystick template.
    static constexpr const char* kJoystickTemplate = "Joystick";

    /// The joystick created by LoadJoystick().
    engine::ObjectRef m_JoystickGO;

    /// The play mode this controller plays its arena in; the director removes the controllers of
    /// the other mode before it starts the arena.
    virtual PlayMode Mode() const = 0;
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
