// The arena carousel: the six arenas as 3D previews, stepped like the store's carousels. Arenas
// are not bought: each unlocks by itself once the XP total is above its threshold. A locked arena
// shows a dark preview and its XP progress ("10 / 200"); an unlocked one its own colours, a tick
// and the play button, and showing it makes it the arena to play.
#pragma once

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::ui {
class Button;
class Text;
} // namespace engine::ui
namespace engine::render {
class MeshRenderer;
}

namespace game {

class PlaygroundCategoryBase : public UIBase {
public:
    using Template = std::string;

    engine::ObjectRef presentationHolder;
    engine::Ref<engine::ui::Button> buttonPrevious;
    engine::Ref<engine::ui::Button> buttonNext;
    engine::Ref<engine::ui::Text> nameLabel;
    /// Shows the XP progress of a locked arena.
    engine::Ref<engine::ui::Text> priceLabel;
    /// The play button; its parent carries an animator with the triggers "True" and "False".
    engine::ObjectRef playButton;
    engine::ObjectRef checkedIcon;
    bool canAnimate = false;
    int32_t itemIndex = 0;
    std::vector<std::string> names;
    /// XP thresholds by arena ID.
    std::vector<int32_t> prices;
    bool isSpawning = false;
    std::vector<Template> items;
    engine::ObjectRef instance;
    bool isBought = false;
    bool isActive = false;
    bool canRotate = false;
    float currentRotationSpeed = 10.0f;
    float maxRotationSpeed = 2000.0f;
    float rotationTime = 30.0f;
    bool turnUp = true;
    engine::Ref<engine::render::MeshRenderer> instanceRenderer;

    /// Pitch of a placed preview, degrees.
    static constexpr float kPreviewPitch = -90.0f;

    /// Uniform preview scale of an arena in this carousel (arena 0's for any other index).
    static float GetDisplaySize(int32_t index);

    void OnFirstTick() override;
    virtual void Initialize();
    virtual void OnGet();
    virtual void Next();
    virtual void Previous();
    virtual void CheckInventory();
    virtual void UpdateUI(bool bought);
    virtual void SetInstantceToSpawn();
    virtual void UpdateUI() {}
    /// true: the arena's own material colour; false: its dark one.
    virtual void Saturate(bool flag);
    virtual void UpdateData();
    virtual void StoreData();

    void OnActiveStateChange();
    bool IsActiveOnInit();
    void InitializeItems(const std::vector<Template>& list) { items = list; }
    void OnFrameTick() override;
    void OnRotatingEnd();
    void UpdateInstance();
    void SpawnLatest();
    void SpawnInstance();
    void SetInstancePosition();
    engine::Routine In();
    void SoftReset();

    int32_t ItemCount() const { return static_cast<int32_t>(items.size()); }

protected:
    void CreateInstance(const Template& path);
    void Step(int direction);

    /// Heading of the spinning preview about the vertical axis, degrees.
    float m_SpinYaw = 0.0f;
};

} // namespace game
