// The store carousels: what each tab lists, what its items cost, who owns them and what a sale adds
// to the inventory. The item the store shows is remembered in the catalogue's CharacterIndex and
// StyleIndex, which only say what the store shows, not what the player plays.
#include "game/ui/shop_categories.h"

#include "game/progression/characters.h"
#include "game/progression/inventory.h"

#include <iterator>
#include <span>

namespace game {

namespace {

Characters* Catalogue() {
    return Characters::Instance.Get();
}
Inventory* Owned() {
    return Inventory::Instance.Get();
}

/// Prices in coins. Every item shows in its own colours; one not owned carries a lock and its
/// price (with its buy button), one owned says OWNED instead of a price.
class StorePolicy : public CarouselPolicy {
public:
    explicit StorePolicy(std::span<const int32_t> prices) : m_prices(prices) {}

    CarouselOffer Offer(int32_t index, bool owned) const override {
        CarouselOffer offer;
        offer.locked = !owned;
        offer.description = Description(index);
        if (owned) {
            offer.price = Shop::kOwned;
            offer.priceIconShown = false;
        } else if (!Offered()) {
            offer.price = NotOfferedText();
            offer.priceIconShown = false;
        } else if (Priced(index)) {
            offer.price = std::to_string(m_prices[index]);
            offer.priceIconShown = true;
        }
        offer.actionShown = !owned && Offered();
        return offer;
    }
    bool ForSale() const override { return true; }

protected:
    bool Priced(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(m_prices.size()); }
    /// Takes the price of `index` from the coins; false when the coins do not suffice.
    bool Charge(Inventory& inventory, int32_t index) const { return inventory.RemoveCoins(m_prices[index]); }
    /// Whether the items are on offer at all.
    virtual bool Offered() const { return true; }
    /// What the price line says while the items are not on offer.
    virtual std::string NotOfferedText() const { return ""; }
    /// The line under the price; none leaves it empty.
    virtual std::optional<std::string> Description(int32_t) const { return std::nullopt; }

private:
    std::span<const int32_t> m_prices;
};

class CharacterSale final : public StorePolicy {
public:
    CharacterSale() : StorePolicy(ShopCategoryCharacter::kPrices) {}

    std::optional<int32_t> StartIndex() const override {
        return Catalogue() ? std::optional(Catalogue()->CharacterIndex()) : std::nullopt;
    }
    void Stepped(int32_t index) override { Store(index); }
    void Select(int32_t index, bool) override { Store(index); }
    bool IsOwned(int32_t index) override { return Owned() && Owned()->IsCharacterAvailable(index); }
    /// The character comes with its normal style.
    bool Sell(int32_t index) override {
        Inventory* inventory = Owned();
        if (!inventory || !Priced(index) || !Charge(*inventory, index))
            return false;
        inventory->AddCharacter(index, 0);
        return true;
    }
    bool CheersOnSale() const override { return true; }

private:
    static void Store(int32_t index) {
        if (Catalogue())
            Catalogue()->SetCharacterIndex(index);
    }
};

/// The styles of the character the store shows (Characters::CharacterIndex).
class SkinSale final : public StorePolicy {
public:
    SkinSale() : StorePolicy(ShopCategorySkin::kPrices) {}

    void Stepped(int32_t index) override { Store(index); }
    void Select(int32_t index, bool) override { Store(index); }
    bool IsOwned(int32_t index) override { return Owned() && Owned()->IsSkinAvailable(Character(), index); }
    bool Sell(int32_t index) override {
        Inventory* inventory = Owned();
        if (!inventory || !Catalogue() || !Priced(index))
            return false;
        const int32_t character = Character();
        if (!inventory->IsCharacterAvailable(character) || !Charge(*inventory, index))
            return false;
        inventory->AddSkin(character, index);
        return true;
    }
    bool CheersOnSale() const override { return true; }

private:
    bool Offered() const override { return Owned() && Owned()->IsCharacterAvailable(Character()); }
    /// The styles of a fighter not owned come after the fighter.
    std::string NotOfferedText() const override {
        const int32_t c = Character();
        const char* name = c >= 0 && c < Characters::kCharacterCount ? Characters::characterNames[c] : "";
        return std::string("BUY ") + name + " FIRST";
    }
    static int32_t Character() { return Catalogue() ? Catalogue()->CharacterIndex() : 0; }
    static void Store(int32_t index) {
        if (Catalogue())
            Catalogue()->SetStyleIndex(index);
    }
};

class BoostSale final : public StorePolicy {
public:
    BoostSale() : StorePolicy(ShopCategoryBoost::kPrices) {}

    bool IsOwned(int32_t index) override { return Owned() && Owned()->IsBoostAvailable(index); }
    bool Sell(int32_t index) override {
        Inventory* inventory = Owned();
        if (!inventory || !Priced(index) || inventory->IsBoostAvailable(index) || !Charge(*inventory, index))
            return false;
        inventory->AddBoost(index);
        return true;
    }

private:
    std::optional<std::string> Description(int32_t index) const override {
        if (index < 0 || index >= static_cast<int32_t>(std::size(ShopCategoryBoost::kDescriptions)))
            return std::nullopt;
        return ShopCategoryBoost::kDescriptions[index];
    }
};

constexpr const char* kBoostNames[] = {"boost", "power punch"};

std::vector<CarouselItem> CatalogueCharacters() {
    return Catalogue() ? ListItems(Catalogue()->GetDefaultCharacters(), Characters::characterNames)
                       : std::vector<CarouselItem>{};
}

std::vector<CarouselItem> ShownCharacterStyles() {
    return Catalogue() ? ListItems(Catalogue()->GetActualCharacterSet(), Characters::skinNames)
                       : std::vector<CarouselItem>{};
}

} // namespace

ShopCategoryCharacter::ShopCategoryCharacter()
    : Carousel({CatalogueCharacters, {}}, std::make_unique<CharacterSale>(), CarouselStand::Fighter) {}

ShopCategorySkin::ShopCategorySkin()
    : Carousel({ShownCharacterStyles, {}}, std::make_unique<SkinSale>(), CarouselStand::Fighter) {}

ShopCategoryBoost::ShopCategoryBoost()
    : Carousel({[this] { return ListItems(templates, kBoostNames); }, {}}, std::make_unique<BoostSale>(),
               CarouselStand::Fighter) {}

} // namespace game
