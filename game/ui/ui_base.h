// Base of the menu widgets and carousels: the feedback every menu button gives when pressed, a
// click sound and (while vibrations are on) a medium haptic pulse.
#pragma once

#include "engine/core/component.h"

namespace game {

class UIBase : public engine::Component {
public:
    /// The click sound (played when `forcedPlay` or the sound setting is on), then ButtonVibrate().
    void ButtonSfx(bool forcedPlay);
    void ButtonSfx() { ButtonSfx(false); }
    /// One medium-impact pulse while Game's vibration setting is on.
    void ButtonVibrate();
};

} // namespace game
