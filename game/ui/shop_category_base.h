// The store carousels: one item at a time shown as a 3D model under `instanceHolder`, with its
// name and price, step buttons that move to the next or previous item (wrapping around) with a
// spin, a model greyed while its item is not owned, and a get button that buys the shown item.
// The three tabs of the store (characters, styles, boosts) each carry one carousel and share the
// screen's labels and buttons: the carousel of the selected tab binds them when it initialises.
//
// States: idle until its tab is selected; then Idle <-> Spinning (steps refused while the spin and
// its delayed swap run, only when canAnimate); a tab turning off resets the carousel.
#pragma once

#include "engine/core/math.h"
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

class ShopCategoryBase : public UIBase {
public:
    enum class Tabs { Character = 0, Skin = 1, Boost = 2 };
    /// An object template, named by its resource path.
    using Template = std::string;

    /// Tint of a model whose item is not owned ("#323232FF").
    static constexpr engine::Vec4 kGreyColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    /// Uniform scale of a shown model.
    static constexpr float kModelScale = 0.3f;

    engine::ObjectRef instanceHolder;
    engine::Ref<engine::ui::Button> buttonPrevious;
    engine::Ref<engine::ui::Button> buttonNext;
    engine::Ref<engine::ui::Text> nameLabel;
    engine::Ref<engine::ui::Text> priceLabel;
    /// The buy button; its parent carries an animator with the triggers "True" and "False".
    engine::ObjectRef getButton;
    engine::ObjectRef checkedIcon;
    /// Stepping plays the spin (true) or swaps the model at once (false).
    bool canAnimate = false;
    int32_t itemIndex = 0;
    std::vector<std::string> names;
    std::vector<int32_t> prices;
    std::vector<Template> items;
    engine::ObjectRef instance;
    bool isBought = false;
    bool isActive = false;
    bool isSpawning = false;
    bool canRotate = false;
    float currentRotationSpeed = 10.0f; // degrees per second
    float maxRotationSpeed = 2000.0f;   // degrees per second
    float rotationTime = 30.0f;
    bool turnUp = true;
    engine::Vec4 colorDefault{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::render::MeshRenderer> instanceRenderer;

    void OnFirstTick() override;
    virtual void Initialize();
    /// Finishes a purchase: the model's own colours, the owned look, the click, StoreData().
    virtual void OnGet();
    virtual void Next();
    virtual void Previous();
    virtual void SpawnLatest();
    virtual void SetInstantceToSpawn() {}
    virtual void CheckInventory();
    virtual void UpdateUI(bool bought, bool forcedHiddenGetButton);
    /// false greys the model (saving its tint), true gives its tint back.
    virtual void Saturate(bool flag);
    virtual void UpdateData();
    virtual void StoreData() {}

    /// Bound to the tab toggle's change: initialises on selection, resets on deselection.
    void OnActiveStateChange();
    bool IsActiveOnInit();
    void InitializeItems(const std::vector<Template>& list) { items = list; }
    /// The spin.
    void OnFrameTick() override;
    void OnRotatingEnd();
    void UpdateInstance();
    void SpawnInstance();
    void SetInstancePosition();
    engine::Routine In();
    void SoftReset();

    /// Number of items (int32 for the index arithmetic).
    int32_t ItemCount() const { return static_cast<int32_t>(items.size()); }

protected:
    /// Creates a copy of `path` and makes it the shown model (none for an empty path).
    void CreateInstance(const Template& path);
    /// Fires "onBuy0", "onBuy1" or "onBuy2", drawn uniformly, on the model's animator.
    void FireOnBuy();
    /// Steps by `direction` (+1 or -1) if the carousel is live.
    void Step(int direction);
};

} // namespace game
