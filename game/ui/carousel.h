// The menu carousel: one item at a time shown as a 3D model on a holder, with its name, stepped to
// the next or previous item (wrapping around) with a spin and a delayed model swap. Every carousel
// of the menus is this component, given
//   - an item source: what items there are and which template shows item i, read afresh each time
//     the carousel starts;
//   - a policy: what the shown item costs and whether it is owned (coins, XP locks, or everything
//     owned), how an item not owned looks, what a purchase does, and what a step selects;
//   - a stand: how the model is placed and spun (an upright fighter or a lying arena preview).
// The tabs of a screen share its labels and buttons: the carousel of the selected tab binds them
// when it starts.
//
// States: idle until its tab is selected; then Idle <-> Spinning (steps refused while the spin and
// its delayed swap run, only when canAnimate); a tab turning off resets the carousel.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_tuning.h"

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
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

/// One item of a carousel.
struct CarouselItem {
    /// Resource path of the template that shows the item ("" shows nothing).
    std::string model;
    /// Display name; "" when the lookup found none (logged when the item is shown).
    std::string name;
    /// Uniform local scale of the shown model.
    float scale = 0.3f;
};

/// Builds the items of parallel lists: model i with name i (none past the end of `names`).
template <typename Names>
std::vector<CarouselItem> ListItems(const std::vector<std::string>& models, const Names& names) {
    std::vector<CarouselItem> items(models.size());
    for (size_t i = 0; i < models.size(); ++i) {
        items[i].model = models[i];
        if (i < std::size(names))
            items[i].name = names[i];
    }
    return items;
}

/// What a carousel shows.
struct CarouselSource {
    /// The items, read when the carousel starts.
    std::function<std::vector<CarouselItem>()> items;
    /// The model shown when the carousel starts on item `index`; unset: that item's own model.
    std::function<std::string(int32_t index)> startModel;
};

/// What the price label and the action button show for one item.
struct CarouselOffer {
    /// Price label text; none leaves the label as it is.
    std::optional<std::string> price;
    /// Whether the price label's object is shown; none leaves it as it is.
    std::optional<bool> priceShown;
    /// Whether the icon before the price (a coin, a star) is shown; none leaves it as it is.
    std::optional<bool> priceIconShown;
    /// Whether the lock on the name plate is shown (an item for sale not yet owned).
    bool locked = false;
    /// A line about the item under its price; none clears the line.
    std::optional<std::string> description;
    /// Whether the action button (buy, or play) is shown.
    bool actionShown = false;
};

/// Price and ownership of the items, and what showing or stepping onto an item selects. Indices
/// are positions in the carousel's items. The defaults describe a carousel of owned items that
/// sells nothing and selects nothing.
class CarouselPolicy {
public:
    virtual ~CarouselPolicy() = default;

    // --- what a step selects
    /// The item the carousel starts on; none keeps the current index.
    virtual std::optional<int32_t> StartIndex() const { return std::nullopt; }
    /// A step moved onto `index`; runs before the model is swapped, so the swap sees the choice.
    virtual void Stepped(int32_t /*index*/) {}
    /// `index` is shown and placed (at the start, after each swap and after a purchase).
    virtual void Select(int32_t /*index*/, bool /*owned*/) {}

    // --- price and ownership
    /// Whether the item is owned (or unlocked); may unlock it.
    virtual bool IsOwned(int32_t /*index*/) { return true; }
    virtual CarouselOffer Offer(int32_t /*index*/, bool /*owned*/) const { return {}; }
    /// The "_Color" of the model: `owned` false darkens it, true gives its look back; `own` is the
    /// colour the model had when it was darkened. None: models are never darkened.
    virtual std::optional<engine::Vec4> Color(int32_t /*index*/, bool /*owned*/,
                                              const engine::Vec4& /*own*/) const {
        return std::nullopt;
    }

    // --- selling
    /// A carousel for sale binds its action button to OnGet() and hides its step buttons when it
    /// has fewer than two items.
    virtual bool ForSale() const { return false; }
    /// Takes the price of `index`; false when the purchase is refused.
    virtual bool Sell(int32_t /*index*/) { return false; }
    /// Whether a sale fires "onBuy0", "onBuy1" or "onBuy2", drawn uniformly, on the model.
    virtual bool CheersOnSale() const { return false; }
};

/// How the shown model stands on the holder and spins.
enum class CarouselStand {
    /// Upright at yaw 180, spinning about its own vertical axis.
    Fighter,
    /// The same, with its collider switched off once placed.
    FighterWithoutCollider,
    /// Lying at pitch -90 at (0, 0.4, 0) with its second child hidden, spinning about the vertical.
    ArenaPreview,
};

class Carousel : public UIBase {
public:
    /// The object under which the shown model is placed.
    engine::ObjectRef instanceHolder;
    engine::Ref<engine::ui::Button> buttonPrevious;
    engine::Ref<engine::ui::Button> buttonNext;
    engine::Ref<engine::ui::Text> nameLabel;
    /// The price in coins, or the XP progress of a locked arena.
    engine::Ref<engine::ui::Text> priceLabel;
    /// Where a step on a list of one item says where more are found (`aloneHint`); none: nothing.
    engine::Ref<engine::ui::Text> hintLabel;
    std::string aloneHint;
    /// The action button: buy in the store, play on the arena screen. Its parent carries an
    /// animator with the triggers "True" and "False".
    engine::ObjectRef getButton;
    /// Shown when the item is owned.
    engine::ObjectRef checkedIcon;
    /// Shown when the offer says the item is locked (for sale, not owned).
    engine::ObjectRef lockIcon;
    /// The icon before the price.
    engine::ObjectRef priceIcon;
    /// A line about the shown item (what a boost does).
    engine::Ref<engine::ui::Text> descriptionLabel;
    /// Stepping plays the spin (true) or swaps the model at once (false).
    bool canAnimate = false;
    int32_t itemIndex = 0;
    std::vector<CarouselItem> items;
    engine::ObjectRef instance;
    bool isBought = false;
    bool isActive = false;
    bool isSpawning = false;
    bool canRotate = false;
    float currentRotationSpeed = ui_tuning::kRestRotationSpeed; // degrees per second
    float maxRotationSpeed = ui_tuning::kMaxRotationSpeed;      // degrees per second
    float rotationTime = ui_tuning::kRestRotationTime;
    bool turnUp = true;
    /// The model's own tint, saved when it is darkened.
    engine::Vec4 colorDefault{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::render::MeshRenderer> instanceRenderer;

    Carousel(CarouselSource source, std::unique_ptr<CarouselPolicy> policy, CarouselStand stand);

    void OnFirstTick() override;
    /// The spin.
    void OnFrameTick() override;

    /// Bound to the tab toggle's change: starts the carousel on selection, resets it on deselection.
    virtual void OnActiveStateChange();
    bool IsActiveOnInit();
    /// Reads the items, binds the shared buttons and shows the start item.
    void Initialize();
    void Next();
    void Previous();
    /// Buys the shown item, if the policy sells it.
    void OnGet();
    void SoftReset();
    void OnRotatingEnd();

    int32_t ItemCount() const { return static_cast<int32_t>(items.size()); }

protected:
    /// Creates the model of the shown item.
    virtual void SetInstantceToSpawn();

private:
    void Step(int direction);
    void UpdateInstance();
    engine::Routine In();
    void SpawnLatest();
    void SpawnInstance();
    void CreateInstance(const std::string& path);
    void SetInstancePosition();
    void CheckInventory();
    void UpdateUI(bool bought);
    /// false darkens the model (saving its tint), true gives its look back.
    void Saturate(bool flag);
    const CarouselItem* Shown() const;

    CarouselSource m_source;
    std::unique_ptr<CarouselPolicy> m_policy;
    CarouselStand m_stand;
    /// The pending delayed swap, stopped when the tab turns off.
    engine::RoutineHandle m_swap;
    /// Heading of a spinning arena preview about the vertical axis, degrees.
    float m_spinYaw = 0.0f;
};

} // namespace game
