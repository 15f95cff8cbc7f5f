// The character selection carousels: the same stepping, delayed swap, spin and model placement as
// the store's, over owned items only, so there is no price, no buy button, no owned icon and no
// greying. The items are counted in purchased indices (positions in the inventory's owned lists).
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

namespace game {

class CharacterCategoryBase : public UIBase {
public:
    enum class Tabs { Character = 0, Skin = 1, Boost = 2 };
    using Template = std::string;

    engine::ObjectRef characterParent;
    engine::Ref<engine::ui::Button> buttonPrevious;
    engine::Ref<engine::ui::Button> buttonNext;
    engine::Ref<engine::ui::Text> nameLabel;
    bool canAnimate = false;
    int32_t itemIndex = 0;
    bool isSpawning = false;
    /// The owned items: templates (character carousel) or style IDs (style carousel), one of the two.
    std::vector<Template> items;
    std::vector<int32_t> itemIds;
    engine::ObjectRef instance;
    bool isActive = false;
    std::vector<Template> characterSet;
    bool canRotate = false;
    float currentRotationSpeed = 10.0f;
    float maxRotationSpeed = 2000.0f;
    float rotationTime = 30.0f;
    bool turnUp = true;

    void OnFirstTick() override;
    virtual void Initialize();
    virtual void OnGet() {}
    virtual void Next();
    virtual void Previous();
    virtual void SetInstantceToSpawn() {}
    virtual void UpdateUI() {}
    virtual void UpdateData() {}
    virtual void StoreData() {}

    void OnActiveStateChange();
    bool IsActiveOnInit();
    void InitializeItems(const std::vector<int32_t>& styleIds);
    void InitializeItems(const std::vector<Template>& templates);
    void OnFrameTick() override;
    void OnRotatingEnd();
    void UpdateInstance();
    /// The chosen character in the chosen style.
    void SpawnLatest();
    void SpawnInstance();
    void SetInstancePosition();
    engine::Routine In();
    void SoftReset();

    int32_t ItemCount() const { return static_cast<int32_t>(items.empty() ? itemIds.size() : items.size()); }

protected:
    void CreateInstance(const Template& path);
    void Step(int direction);
};

} // namespace game
