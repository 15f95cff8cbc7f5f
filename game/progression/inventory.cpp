// Inventory: ownership operations, the progress events they raise (balances, boost icon), and the
// load and save of the whole progress through the preference store.
#include "game/progression/inventory.h"
#include "game/base/singleton.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/utf8.h"
#include "game/base/config.h"
#include "game/progression/characters.h"
#include "game/progression/prefs_array_codec.h"
#include "game/progression/progress_events.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace game {

namespace {
// Keeps the player's progress in memory and mirrors it to the preference store. OnFirstTick grants
// the defaults, then loads the stored lists through the same Add methods the game uses, with
// m_Loading holding back their save requests. After that an operation changes a member and calls
// RequestSave(), which as a rule just sets a flag; the end-of-frame routine does the write through
// StoreValues. The same routine also notices changed settings, selections and nickname by
// comparing snapshots. Stored entries that fail the checks are collected in a Dropped, reported
// together and repaired by a new save.
bool Contains(const std::vector<int32_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
using V = std::vector<int32_t>;

bool InRange(int32_t value, int32_t count) {
    return value >= 0 && value < count;
}
/// Coin and XP arithmetic stops at the ends of int32 instead of wrapping.
int32_t Saturate(int64_t value) {
    // The caller must widen to int64 before adding: 2147483000 + 1000 is 2147484000 there and
    // comes back as 2147483647, while the same sum in int32 would overflow before it got here.
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}
// LoadCharacters also probes these keys to find owned characters when the ID list is damaged, so
// changing their form would cut off styles already stored.
std::string SkinsKey(int32_t characterID) {
    return std::string(Inventory::kObtainedCharacterSkins) + std::to_string(characterID);
}
} // namespace

// --- CharacterData --------------------------------------------------------------------------------

void CharacterData::AddSkin(int32_t skinID) {
    if (!HasSkin(skinID))
        skins.push_back(skinID);
}

bool CharacterData::HasSkin(int32_t skinID) const {
    return Contains(skins, skinID);
}

// --- lifecycle ------------------------------------------------------------------------------------

void Inventory::OnCreate() {
    // An instance that fails the claim just remembers it; OnFirstTick, OnAppPause and OnAppQuit
    // test the flag, so a duplicate neither loads nor writes the store.
    m_duplicate = !ClaimSingleton(*this);
    if (m_duplicate)
        return;
}

// The load puts the selection indices into Characters::Instance and skips them without one, so the
// catalogue must exist by the time this runs. m_Loaded keeps a second call from loading again over
// newer progress.
void Inventory::OnFirstTick() {
    if (m_duplicate || m_Loaded)
        return;
    m_Loaded = true;
    // Owned even when the store holds data: the first character with its normal style, the
    // first arena.
    m_Loading = true;
    // The Add methods request a save; m_Loading swallows those requests, so the bare defaults
    // cannot replace the stored progress before it is read.
    AddCharacter(0, 0);
    AddPlayground(0);
    m_Loading = false;
    GetStoredValues();
    StartRoutine(SaveChangesAtFrameEnd());
}

engine::Routine Inventory::SaveChangesAtFrameEnd() {
    // The end of the frame comes after the UI, where settings, selections and the nickname change.
    for (;;) {
        co_await engine::EndOfFrame{};
        // Noted before the check: from here on RequestSave() sees that this frame's flush has run
        // and writes at once instead of leaving the change to the next frame.
        m_FlushedFrame = GetEngine().GetTime().FrameCount();
        // Operations announce their change through m_SavePending; settings, selections and the
        // nickname are found by comparing with the last saved snapshot. Ten changes made earlier
        // in the frame cost one write.
        if (m_SavePending || CurrentChoices() != m_SavedChoices)
            StoreValues();
    }
}

bool Inventory::Choices::operator==(const Choices& o) const {
    // Presence is compared first: with one side empty the && stops before either optional is read,
    // and with both empty the !settings test does the same. Two snapshots without settings count
    // as equal.
    const bool sameSettings = settings.has_value() == o.settings.has_value() &&
                              (!settings || (settings->musicIsOn == o.settings->musicIsOn &&
                                             settings->soundIsOn == o.settings->soundIsOn &&
                                             settings->vibrationIsOn == o.settings->vibrationIsOn));
    return sameSettings && shownCharacter == o.shownCharacter && shownStyle == o.shownStyle &&
           chosenCharacter == o.chosenCharacter && chosenStyle == o.chosenStyle && nick == o.nick;
}

Inventory::Choices Inventory::CurrentChoices() const {
    Choices c;
    ProgressEvents::Of(GetEngine()).SettingsWanted.Raise(c.settings);
    if (Characters::Instance) {
        c.shownCharacter = Characters::Instance->CharacterIndex();
        c.shownStyle = Characters::Instance->StyleIndex();
        c.chosenCharacter = Characters::Instance->ChosenCharacterIndex();
        c.chosenStyle = Characters::Instance->ChosenStyleIndex();
    }
    c.nick = _chosenPlayerNickName;
    return c;
}

void Inventory::OnAppPause(bool paused) {
    // Before the load the members do not hold the stored progress, so a write then would overwrite
    // it. Pausing writes without looking at m_SavePending; resuming writes nothing.
    if (paused && !m_duplicate && m_Loaded)
        StoreValues();
}

void Inventory::OnAppQuit() {
    if (!m_duplicate && m_Loaded)
        StoreValues();
}

void Inventory::OnDestroy() {
    ReleaseSingleton(*this);
}

void Inventory::RequestSave() {
    // Changes made by the load come from the store itself. A repair found meanwhile sets
    // m_SavePending directly, or calls this after m_Loading is cleared.
    if (m_Loading)
        return;
    m_SavePending = true;
    // A change made after this frame's flush (a later end-of-frame routine) is saved at once.
    if (m_Loaded && m_FlushedFrame == GetEngine().GetTime().FrameCount())
        StoreValues();
}

void Inventory::SetBoostIcon(bool visible) {
    ProgressEvents::Of(GetEngine()).BoostIconShown.Raise(visible);
}

// --- properties -----------------------------------------------------------------------------------

void Inventory::SetCoins(int32_t value) {
    // Sets and announces but requests no save, which lets the load use it too; AddCoins and
    // RemoveCoins call RequestSave() themselves.
    _coins = value;
    ProgressEvents::Of(GetEngine()).CoinsChanged.Raise(value);
}

void Inventory::SetXP(int32_t value) {
    _xp = value;
    ProgressEvents::Of(GetEngine()).XPChanged.Raise(value);
}

// --- coins, XP, boosts ----------------------------------------------------------------------------

void Inventory::AddCoins(int32_t value) {
    SetCoins(Saturate(int64_t(Coins()) + value));
    RequestSave();
}

bool Inventory::RemoveCoins(int32_t value) {
    // Checked before anything changes: with 50 coins a price of 50 leaves 0 and returns true,
    // while 51 raises CoinsRefused with 51, the price asked, and leaves the balance at 50.
    if (Coins() < value) {
        engine::LogInfo(
            engine::Str("Inventory: a payment of ", value, " coins is refused, the balance is ", Coins()));
        ProgressEvents::Of(GetEngine()).CoinsRefused.Raise(value);
        return false;
    }
    SetCoins(Saturate(int64_t(Coins()) - value));
    RequestSave();
    return true;
}

void Inventory::AddXP(int32_t value) {
    SetXP(Saturate(int64_t(XP()) + value));
    RequestSave();
}

bool Inventory::AddBoost(int32_t id) {
    if (IsBoostAvailable(id))
        return false;
    boosts.push_back(id);
    // The HUD's icon is the rocket of boost 0, the one a match uses; the glove shows nothing there.
    if (id == kMatchBoost)
        SetBoostIcon(true);
    RequestSave();
    return true;
}

void Inventory::RemoveBoost(int32_t id) {
    auto it = std::find(boosts.begin(), boosts.end(), id);
    if (it != boosts.end()) {
        boosts.erase(it);
        RequestSave();
    }
    SetBoostIcon(false);
}

bool Inventory::IsBoostAvailable(int32_t id) const {
    return Contains(boosts, id);
}

// --- characters and styles ------------------------------------------------------------------------

void Inventory::AddCharacter(int32_t characterID, int32_t skinID) {
    // An owned character is left as it is, style list included: the skin passed here is not added
    // then. AddSkin is the way to give it another style.
    if (IsCharacterAvailable(characterID))
        return;
    CharacterData& data = charactersAndSkins.emplace_back(characterID);
    data.AddSkin(skinID);
    RequestSave();
}

void Inventory::AddSkin(int32_t characterID, int32_t skinID) {
    CharacterData* data = GetPurchasedCharacterSet(characterID);
    if (!data || data->HasSkin(skinID))
        return;
    data->AddSkin(skinID);
    RequestSave();
}

bool Inventory::IsCharacterAvailable(int32_t characterID) const {
    return GetPurchasedCharacterSet(characterID) != nullptr;
}

bool Inventory::IsSkinAvailable(int32_t characterID, int32_t skinID) const {
    const CharacterData* data = GetPurchasedCharacterSet(characterID);
    return data && data->HasSkin(skinID);
}

CharacterData* Inventory::GetPurchasedCharacterSet(int32_t characterID) {
    for (CharacterData& data : charactersAndSkins)
        if (data.characterID == characterID)
            return &data;
    return nullptr;
}

const CharacterData* Inventory::GetPurchasedCharacterSet(int32_t characterID) const {
    return const_cast<Inventory*>(this)->GetPurchasedCharacterSet(characterID);
}

std::vector<int32_t> Inventory::GetPurchasedCharactersIDs() const {
    std::vector<int32_t> ids;
    ids.reserve(charactersAndSkins.size());
    for (const CharacterData& data : charactersAndSkins)
        ids.push_back(data.characterID);
    return ids;
}

const std::vector<int32_t>* Inventory::GetPurchasedSkinsIDs(int32_t characterID) const {
    // The pointer is to the live list, not a copy. An unowned character gives null, which callers
    // have to test as Characters::GetPurchasedSkinsNames does.
    if (const CharacterData* data = GetPurchasedCharacterSet(characterID))
        return &data->skins;
    engine::LogInfo(Describe() + " GetPurchasedSkinsIDs() ID not found");
    return nullptr;
}

// Turns a catalogue ID into its position in the owned list. With characters 0, 4 and 2 owned in
// that order, ID 4 gives 1 and ID 2 gives 2. An unowned ID gives 0, the same as the first owned
// character, so ask IsCharacterAvailable when the difference matters.
int32_t Inventory::Character_generalToPurchasedID(int32_t generalID) const {
    for (size_t i = 0; i < charactersAndSkins.size(); ++i)
        if (charactersAndSkins[i].characterID == generalID)
            return static_cast<int32_t>(i);
    return 0;
}

// The reverse direction: with 0, 4 and 2 owned, position 1 gives ID 4, and a position out of
// range, such as -1 or 3, falls back to the first owned ID. The empty list is handled first
// because front() needs an element.
int32_t Inventory::Character_purchasedToGeneralID(int32_t purchasedID) const {
    if (charactersAndSkins.empty())
        return 0;
    if (!InRange(purchasedID, static_cast<int32_t>(charactersAndSkins.size())))
        return charactersAndSkins.front().characterID;
    return charactersAndSkins[purchasedID].characterID;
}

// The position in the character's own style list: with styles 0 and 2 owned, style 2 gives 1. An
// unowned character and an unowned style both give 0, so the result is no proof of ownership.
int32_t Inventory::Skin_generalToPurchasedIndex(int32_t characterID, int32_t skinID) const {
    const CharacterData* data = GetPurchasedCharacterSet(characterID);
    if (!data)
        return 0;
    for (size_t i = 0; i < data->skins.size(); ++i)
        if (data->skins[i] == skinID)
            return static_cast<int32_t>(i);
    return 0;
}

// --- arenas ---------------------------------------------------------------------------------------

bool Inventory::AddPlayground(int32_t id) {
    if (IsPlaygroundAvailable(id))
        return false;
    playgrounds.push_back(id);
    RequestSave();
    return true;
}

void Inventory::RemovePlayground(int32_t id) {
    auto it = std::find(playgrounds.begin(), playgrounds.end(), id);
    if (it != playgrounds.end())
        playgrounds.erase(it);
}

bool Inventory::IsPlaygroundAvailable(int32_t id) const {
    return Contains(playgrounds, id);
}

// Unlike the one-argument form this may change the progress: XP above the price adds the arena and
// requests a save. The XP is compared, not spent.
bool Inventory::IsPlaygroundAvailable(int32_t id, int32_t price) {
    if (!IsPlaygroundAvailable(id) && XP() > price)
        AddPlayground(id);
    return IsPlaygroundAvailable(id);
}

// --- stored form ----------------------------------------------------------------------------------

// Stored entries the load cannot use, reported on one line whatever their number: the first few
// distinct ones with how often each came, then how many more.
struct Inventory::Dropped {
    static constexpr size_t kListed = 16;
    std::vector<std::pair<std::string, size_t>> listed;
    size_t more = 0;

    // A repeat of a listed entry raises its count even when the list is full; a new one then just
    // raises more. However damaged the file is, at most 16 texts are kept.
    void Add(std::string entry) {
        for (auto& [text, times] : listed)
            if (text == entry) {
                ++times;
                return;
            }
        if (listed.size() < kListed)
            listed.emplace_back(std::move(entry), 1);
        else
            ++more;
    }
    bool Empty() const { return listed.empty(); }
    std::string Text() const {
        std::string text;
        for (const auto& [entry, times] : listed)
            text +=
                (text.empty() ? "" : ", ") + entry + (times > 1 ? engine::Str(" (", times, " times)") : "");
        if (more > 0)
            text += engine::Str(" and ", more, " more");
        return text;
    }
};

void Inventory::ProcessStoredData(std::string_view storedKeyword,
                                  const std::function<bool(int32_t)>& processingMethod) {
    for (const int32_t value : PrefsArrayCodec::GetIntArray(GetEngine().GetPrefs(), storedKeyword))
        processingMethod(value);
}

std::optional<std::vector<int32_t>> Inventory::ReadStoredArray(engine::Prefs& prefs, std::string_view key,
                                                               int32_t catalogueSize, Dropped& dropped) {
    // A valid list holds each ID of its catalogue at most once, so nothing past the catalogue's
    // size is decoded: the cost is bounded whatever the file holds.
    std::optional<PrefsArrayCodec::StoredIntArray> stored =
        PrefsArrayCodec::ReadIntArray(prefs, key, size_t(catalogueSize));
    if (!stored) {
        // Damaged: it reads as empty, and the file as loaded is kept so its text survives the repair.
        prefs.KeepCopy(engine::Str("\"", key, "\" is damaged"));
        // Set directly because RequestSave() ignores calls while m_Loading is on; the next end of
        // frame then writes the repaired list.
        m_SavePending = true;
        return std::nullopt;
    }
    // With nine characters in the catalogue and 12 IDs stored, the first nine are returned and the
    // rest are reported as one entry.
    if (stored->storedCount > stored->values.size())
        dropped.Add(engine::Str(key, " entries past the first ", catalogueSize, " (", stored->storedCount,
                                " stored)"));
    return std::move(stored->values);
}

void Inventory::GetStoredValues() {
    engine::Prefs& prefs = GetEngine().GetPrefs();
    m_Loading = true;
    // Entries an older or damaged store may hold that this catalogue cannot use; each is skipped
    // and all of them are reported on one line. Every pass below is linear in what is stored.
    Dropped dropped;

    SetCoins(prefs.GetInt(Config::COINS, Config::COINS_ON_START));
    SetXP(prefs.GetInt(Config::XP, Config::XP_ON_START));
    LoadCharacters(prefs, dropped);

    // A stored list holds each ID once; the defaults added before the load are no duplicates.
    auto loadList = [&](const char* key, const char* what, int32_t catalogueSize,
                        bool (Inventory::*add)(int32_t)) {
        std::vector<bool> seen(catalogueSize, false);
        // value_or returns a list of its own, which lives as long as the loop, while the temporary
        // optional may be gone before the first pass. A damaged list counts as empty here.
        for (const int32_t id : ReadStoredArray(prefs, key, catalogueSize, dropped).value_or(V{})) {
            if (!InRange(id, catalogueSize)) {
                dropped.Add(engine::Str(what, " ", id));
            } else if (seen[id]) {
                dropped.Add(engine::Str("duplicate ", what, " ", id));
            } else {
                seen[id] = true;
                (this->*add)(id);
            }
        }
    };
    loadList(Config::BOOSTS, "boost", kBoostCount, &Inventory::AddBoost);
    loadList(Config::PLAYGROUNDS, "arena", kPlaygroundCount, &Inventory::AddPlayground);

    // The settings are read only when a holder listens; it applies its start values first, so the
    // stored settings win.
    if (ProgressEvents& events = ProgressEvents::Of(GetEngine()); events.SettingsLoaded.Count() > 0)
        events.SettingsLoaded.Raise(Settings{.musicIsOn = prefs.GetInt(Config::MUSIC, 1) != 0,
                                             .soundIsOn = prefs.GetInt(Config::SOUND, 1) != 0,
                                             .vibrationIsOn = prefs.GetInt(Config::VIBRATIONS, 1) != 0});
    LoadSelection(prefs, dropped);

    // A stored nickname is held to what the field lets a player type.
    const std::string stored = prefs.GetString(Config::PLAYERS_NICK, kDefaultNick);
    std::string nick(engine::SanitizeTextInput(stored, kNickCharacterLimit));
    if (nick != stored)
        dropped.Add(engine::Str(Config::PLAYERS_NICK, " of ", stored.size(), " bytes cut to \"", nick, "\""));
    SetChosenPlayerNickName(std::move(nick));
    m_Loading = false;
    // Taken once selection, settings and nickname are in place, so the first end of frame finds no
    // difference and does not write back what was just read.
    m_SavedChoices = CurrentChoices();

    if (!dropped.Empty()) {
        engine::LogWarning(Describe() + " ignored invalid stored progress (" + dropped.Text() +
                           "); using the first owned character and style where needed");
        // The copy has to come before RequestSave(), which may write the repaired progress over
        // the stored one at once.
        prefs.KeepCopy("invalid stored progress");
        RequestSave(); // write the repaired progress back
    }
}

// Settles how many of the stored IDs count, then adds each valid one with its styles. IDs 0, 3, 3,
// 12 with a count of 4 leave characters 0 and 3: the second 3 is reported as a duplicate and 12 as
// outside the catalogue of nine.
void Inventory::LoadCharacters(engine::Prefs& prefs, Dropped& dropped) {
    std::optional<V> stored =
        ReadStoredArray(prefs, kObtainedCharactersIDs, Characters::kCharacterCount, dropped);
    V ids = stored.value_or(V{});
    int32_t count = 0;
    if (!stored) {
        // Style keys are written for owned characters only and never removed, so each one that
        // survives proves its character (in catalogue order: the acquisition order is lost).
        for (int32_t id = 0; id < Characters::kCharacterCount; ++id)
            if (prefs.HasKey(SkinsKey(id)))
                ids.push_back(id);
        count = static_cast<int32_t>(ids.size());
        dropped.Add(engine::Str(kObtainedCharactersIDs, " damaged, ", count,
                                " characters restored from their style keys"));
    } else if (const std::optional<int> storedCount = prefs.FindInt(kObtainedCharactersCount)) {
        count = *storedCount;
    } else {
        // Saves write the count with the IDs; without a usable count the IDs tell it.
        count = static_cast<int32_t>(ids.size());
        if (prefs.HasKey(kObtainedCharactersCount))
            dropped.Add(engine::Str(kObtainedCharactersCount, " of another type"));
    }
    // The count may shorten the list but not extend it: with three IDs, 2 loads the first two, 5
    // is reported and loads three, and -1 is reported and loads none. Without the clamp the loop
    // below could read past ids.
    if (count < 0 || count > static_cast<int32_t>(ids.size())) {
        dropped.Add(engine::Str(kObtainedCharactersCount, " ", count, " with ", ids.size(), " stored IDs"));
        count = std::clamp(count, 0, static_cast<int32_t>(ids.size()));
    }

    bool seen[Characters::kCharacterCount] = {};
    for (int32_t i = 0; i < count; ++i) {
        const int32_t id = ids[i];
        if (!InRange(id, Characters::kCharacterCount)) {
            dropped.Add(engine::Str("character ", id));
            continue;
        }
        if (seen[id]) {
            dropped.Add(engine::Str("duplicate character ", id));
            continue;
        }
        seen[id] = true;
        const V styles = ReadStoredArray(prefs, SkinsKey(id), Characters::kStyleCount, dropped).value_or(V{});
        // Style 0 comes with a stored character even when its style list is empty or damaged, and
        // it stands first: stored styles 2 and 0 end up as 0, 2. This must run before AddSkin,
        // which ignores a character that is not owned.
        AddCharacter(id, 0);
        bool seenStyle[Characters::kStyleCount] = {};
        for (const int32_t s : styles) {
            if (!InRange(s, Characters::kStyleCount)) {
                dropped.Add(engine::Str("style ", s, " of character ", id));
            } else if (seenStyle[s]) {
                dropped.Add(engine::Str("duplicate style ", s, " of character ", id));
            } else {
                seenStyle[s] = true;
                AddSkin(id, s);
            }
        }
    }
}

void Inventory::LoadSelection(const engine::Prefs& prefs, Dropped& dropped) {
    // With no catalogue there is nowhere to put the indices; StoreValues likewise leaves their
    // keys untouched while there is none.
    if (!Characters::Instance)
        return;
    Characters& c = *Characters::Instance;
    int32_t shown = prefs.GetInt(Config::CHARACTER_ID, 0);
    int32_t shownStyle = prefs.GetInt(Config::SKIN_ID, 0);
    int32_t chosen = prefs.GetInt(Config::CHOSEN_CHARACTER_ID, 0);
    int32_t chosenStyle = prefs.GetInt(Config::CHOSEN_SKIN_ID, 0);
    const int32_t firstID = charactersAndSkins.empty() ? 0 : charactersAndSkins.front().characterID;
    auto firstStyleOf = [this](int32_t id) {
        const CharacterData* data = GetPurchasedCharacterSet(id);
        return data && !data->skins.empty() ? data->skins.front() : 0;
    };
    // The store may show characters and styles not owned yet, but only ones of the catalogue.
    if (!InRange(shown, Characters::kCharacterCount)) {
        dropped.Add(engine::Str(Config::CHARACTER_ID, " ", shown));
        shown = firstID;
    }
    if (!InRange(shownStyle, Characters::kStyleCount)) {
        dropped.Add(engine::Str(Config::SKIN_ID, " ", shownStyle));
        shownStyle = firstStyleOf(firstID);
    }
    // The fighter to play must be owned, in an owned style.
    if (!IsCharacterAvailable(chosen)) {
        // An unowned fighter takes its style with it: with 5 stored but not owned, and character 0
        // owned first with styles 0 and 1, the choice becomes character 0 in style 0, whatever
        // style was stored.
        dropped.Add(engine::Str(Config::CHOSEN_CHARACTER_ID, " ", chosen));
        chosen = firstID;
        chosenStyle = firstStyleOf(firstID);
    }
    // The ownership test matters when nothing is owned at all: chosen is then 0 without being
    // available, and there is no style list to choose from.
    if (IsCharacterAvailable(chosen) && !IsSkinAvailable(chosen, chosenStyle)) {
        dropped.Add(engine::Str(Config::CHOSEN_SKIN_ID, " ", chosenStyle));
        chosenStyle = firstStyleOf(chosen);
    }
    c.SetCharacterIndex(shown);
    c.SetStyleIndex(shownStyle);
    c.SetChosenCharacterIndex(chosen);
    c.SetChosenStyleIndex(chosenStyle);
}

void Inventory::StoreValues() {
    m_SavePending = false;
    m_SavedChoices = CurrentChoices();
    engine::Prefs& prefs = GetEngine().GetPrefs();
    prefs.SetInt(Config::COINS, Coins());
    prefs.SetInt(Config::XP, XP());
    prefs.SetInt(kObtainedCharactersCount, static_cast<int32_t>(charactersAndSkins.size()));
    std::vector<int32_t> ids;
    // Styles go under each character's own key, while ids keeps the list's order, on which the
    // position lookups depend after the next load.
    for (const CharacterData& data : charactersAndSkins) {
        PrefsArrayCodec::SetIntArray(prefs, SkinsKey(data.characterID), data.GetSkins());
        ids.push_back(data.characterID);
    }
    PrefsArrayCodec::SetIntArray(prefs, kObtainedCharactersIDs, ids);
    PrefsArrayCodec::SetIntArray(prefs, Config::BOOSTS, boosts);
    PrefsArrayCodec::SetIntArray(prefs, Config::PLAYGROUNDS, playgrounds);
    // Empty when nothing answered SettingsWanted. The keys are then left alone, as writing
    // defaults here would undo the player's stored choice.
    if (m_SavedChoices.settings) {
        prefs.SetInt(Config::MUSIC, m_SavedChoices.settings->musicIsOn ? 1 : 0);
        prefs.SetInt(Config::SOUND, m_SavedChoices.settings->soundIsOn ? 1 : 0);
        prefs.SetInt(Config::VIBRATIONS, m_SavedChoices.settings->vibrationIsOn ? 1 : 0);
    }
    if (Characters::Instance) {
        prefs.SetInt(Config::CHARACTER_ID, Characters::Instance->CharacterIndex());
        prefs.SetInt(Config::SKIN_ID, Characters::Instance->StyleIndex());
        prefs.SetInt(Config::CHOSEN_CHARACTER_ID, Characters::Instance->ChosenCharacterIndex());
        prefs.SetInt(Config::CHOSEN_SKIN_ID, Characters::Instance->ChosenStyleIndex());
    }
    prefs.SetString(Config::PLAYERS_NICK, ChosenPlayerNickName());
    // Comes last so that it covers the values set above.
    prefs.Save();
}

void Inventory::LogPrefs() const {
    const engine::Prefs& prefs = GetEngine().GetPrefs();
    const int32_t count = prefs.GetInt(kObtainedCharactersCount, 0);
    const std::vector<int32_t> ids = PrefsArrayCodec::GetIntArray(prefs, kObtainedCharactersIDs);
    engine::LogDebug(engine::Str("Stored characters: ", count,
                                 count == static_cast<int32_t>(ids.size()) ? ", as many as stored IDs"
                                                                           : ", not as many as stored IDs"));
    // Bounded by both numbers because count and list are separate keys: a count of 5 with three
    // IDs prints three.
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(ids.size()); ++i) {
        std::string styles;
        for (const int32_t s : PrefsArrayCodec::GetIntArray(prefs, SkinsKey(ids[i])))
            styles += (styles.empty() ? "" : " ") + std::to_string(s);
        engine::LogDebug(
            engine::Str("Stored character ", ids[i], " with styles: ", styles.empty() ? "none" : styles));
    }
}

// Replaces the two balances alone, in the members and in their keys; the setters raise the change
// events as well. Characters, styles, boosts and arenas stay.
void Inventory::Dev_ResetValues() {
    engine::Prefs& prefs = GetEngine().GetPrefs();
    SetXP(10);
    prefs.SetInt(Config::XP, XP());
    SetCoins(10);
    prefs.SetInt(Config::COINS, Coins());
}

} // namespace game
