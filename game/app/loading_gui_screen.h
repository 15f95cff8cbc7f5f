// The component of the "Loading" scene that owns the loading bar; the load pipeline moves the bar
// through SetLoadingProgress once the screen has been hooked to it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine::ui {
class LoadingBar;
}

namespace game {

class LoadingGuiScreen : public engine::Component {
public:
    engine::Ref<engine::ui::LoadingBar> LoadingBar;

    /// Sets the bar's fill fraction (0..1).
    void SetLoadingProgress(float progress);
};

} // namespace game
