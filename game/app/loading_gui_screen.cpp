// Loading screen: forwards the load progress to its bar.
#include "game/app/loading_gui_screen.h"

#include "engine/ui/loading_bar.h"

namespace game {

void LoadingGuiScreen::SetLoadingProgress(float progress) {
    if (engine::ui::LoadingBar* bar = LoadingBar.Get())
        bar->SetFill(progress);
}

} // namespace game
