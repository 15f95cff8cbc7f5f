// Everything the player has earned or chosen: coins, XP, owned characters with their owned styles,
// owned boosts and arenas, and the nickname. Loaded from the preference store at the first tick
// (together with the three settings, handed over through ProgressEvents, and the selection indices
// of Characters). Saved at pause, at quit, and at the end of every frame in which the player
// changed anything: a payment, purchase, unlock or reward, a setting, the chosen fighter or style,
// the nickname (at most one write per frame). A damaged stored value costs only that value; the
// loaded file is kept as a copy before anything is repaired. New balances are raised as
// ProgressEvents for the HUD.
#pragma once

#include "engine/core/component.h"
#include "engine/core/instance.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/progression/progress_events.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Prefs;
}

namespace game {

/// One owned character with the general IDs of its owned styles, in acquisition order.
class CharacterData {
public:
    explicit CharacterData(int32_t characterID) : characterID(characterID) {}

    /// Appends the style unless it is already owned.
    void AddSkin(int32_t skinID);
    bool HasSkin(int32_t skinID) const;
    /// A copy of the style list, in order.
    std::vector<int32_t> GetSkins() const { return skins; }

    int32_t characterID;
    std::vector<int32_t> skins;
};

class Inventory : public engine::Component {
public:
    static inline engine::EngineInstance<Inventory> Instance;

    /// Catalogue sizes that bound the stored general IDs.
    static constexpr int32_t kBoostCount = 2;
    /// The boost a match spends on the player's first hit, the one the HUD's icon stands for.
    static constexpr int32_t kMatchBoost = 0;
    static constexpr int32_t kPlaygroundCount = 6;
    static constexpr const char* kDefaultNick = "YOUR NICK";
    /// Most code points of the nickname: the field's limit, also applied to a stored nickname.
    static constexpr int kNickCharacterLimit = 16;
    static constexpr const char* kObtainedCharactersCount = "ObtainedCharactersCount";
    static constexpr const char* kObtainedCharactersIDs = "ObtainedCharactersIDs";
    static constexpr const char* kObtainedCharacterSkins = "ObtainedCharacterSkins";

    /// General IDs, in acquisition order, without duplicates.
    std::vector<int32_t> boosts;
    std::vector<int32_t> playgrounds;
    /// Owned characters in acquisition order (a deque, so entries never move in memory).
    std::deque<CharacterData> charactersAndSkins;

    // --- properties ----------------------------------------------------------------------------
    int32_t Coins() const { return _coins; }
    /// Stores the balance and raises it (the HUD shows it).
    void SetCoins(int32_t value);
    int32_t XP() const { return _xp; }
    void SetXP(int32_t value);
    const std::string& ChosenPlayerNickName() const { return _chosenPlayerNickName; }
    void SetChosenPlayerNickName(std::string value) { _chosenPlayerNickName = std::move(value); }

    // --- coins, XP, boosts ---------------------------------------------------------------------
    void AddCoins(int32_t value);
    /// False when the balance is below `value` (a log line, and ProgressEvents::CoinsRefused for
    /// the store's message); a balance equal to it is enough.
    bool RemoveCoins(int32_t value);
    void AddXP(int32_t value);
    bool AddBoost(int32_t id);
    /// Removes the boost if owned and hides the boost icon in every case.
    void RemoveBoost(int32_t id);
    bool IsBoostAvailable(int32_t id) const;

    // --- characters and styles -----------------------------------------------------------------
    void AddCharacter(int32_t characterID, int32_t skinID);
    void AddSkin(int32_t characterID, int32_t skinID);
    bool IsCharacterAvailable(int32_t characterID) const;
    bool IsSkinAvailable(int32_t characterID, int32_t skinID) const;
    CharacterData* GetPurchasedCharacterSet(int32_t characterID);
    const CharacterData* GetPurchasedCharacterSet(int32_t characterID) const;
    std::vector<int32_t> GetPurchasedCharactersIDs() const;
    /// The character's live style list; null (with a log line) when it is not owned.
    const std::vector<int32_t>* GetPurchasedSkinsIDs(int32_t characterID) const;
    /// Position in the owned list; 0 when not owned.
    int32_t Character_generalToPurchasedID(int32_t generalID) const;
    /// General ID at an owned position (the first owned character for a position outside the list).
    int32_t Character_purchasedToGeneralID(int32_t purchasedID) const;
    /// Position in the character's owned styles; 0 when not owned.
    int32_t Skin_generalToPurchasedIndex(int32_t characterID, int32_t skinID) const;

    // --- arenas --------------------------------------------------------------------------------
    bool AddPlayground(int32_t id);
    void RemovePlayground(int32_t id);
    bool IsPlaygroundAvailable(int32_t id) const;
    /// Unlocks arena `id` when XP is strictly above `price`; whether it is owned afterwards.
    bool IsPlaygroundAvailable(int32_t id, int32_t price);

    // --- stored form ---------------------------------------------------------------------------
    void GetStoredValues();
    void StoreValues();
    /// Calls `processingMethod` with each element of the integer array under the key, in order.
    void ProcessStoredData(std::string_view storedKeyword,
                           const std::function<bool(int32_t)>& processingMethod);
    /// Writes the stored characters and their styles to the log (debug level), for developers.
    void LogPrefs() const;
    void Dev_ResetValues();

    void OnCreate() override;
    void OnFirstTick() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;
    void OnDestroy() override;

private:
    /// What the player sets outside the inventory (the settings, asked for through
    /// ProgressEvents; the selection indices) and the nickname; a difference from the last save is
    /// a change to save.
    struct Choices {
        std::optional<Settings> settings; // none while nobody holds the settings
        int32_t shownCharacter = 0, shownStyle = 0, chosenCharacter = 0, chosenStyle = 0;
        std::string nick;
        bool operator==(const Choices&) const;
    };
    Choices CurrentChoices() const;
    /// Saves at the end of every frame that changed something.
    engine::Routine SaveChangesAtFrameEnd();
    void RequestSave();
    void SetBoostIcon(bool visible);
    struct Dropped; // stored entries the load could not use, for one log line
    /// A stored list of IDs of a catalogue; none when the value is damaged.
    std::optional<std::vector<int32_t>> ReadStoredArray(engine::Prefs& prefs, std::string_view key,
                                                        int32_t catalogueSize, Dropped& dropped);
    void LoadCharacters(engine::Prefs& prefs, Dropped& dropped);
    void LoadSelection(const engine::Prefs& prefs, Dropped& dropped);

    int32_t _coins = 0;
    int32_t _xp = 0;
    std::string _chosenPlayerNickName;
    bool m_duplicate = false;
    bool m_Loaded = false;
    bool m_Loading = false; // changes made by the load itself ask for no save
    bool m_SavePending = false;
    Choices m_SavedChoices;
    int64_t m_FlushedFrame = -1; // FrameCount() during the frame whose changes were last flushed
};

} // namespace game
