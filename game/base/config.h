// Tuning numbers of the game and the preference keys its progress is stored under. Every member is
// a compile-time constant; other code reads them as Config::PLAYERS_COUNT and so on.
#pragma once

#include <cstdint>

namespace game {

struct Config {
    Config() = delete;

    /// Fighters per match, the local player included (single-player: 4 bots).
    static constexpr int32_t PLAYERS_COUNT = 5;
    /// Intensity of the scene's main light.
    static constexpr float LIGHT_DEVICE = 1.0f;
    static constexpr const char* COINS = "Coins";
    static constexpr const char* XP = "XP";
    static constexpr const char* BOOSTS = "Boosts";
    static constexpr const char* PLAYGROUNDS = "Playgrounds";
    static constexpr int32_t XP_ON_VICTORY = 5;
    static constexpr int32_t COINS_ON_VICTORY = 10;
    /// Balances of a first run (nothing stored yet).
    static constexpr int32_t COINS_ON_START = 100;
    static constexpr int32_t XP_ON_START = 10;
    static constexpr int32_t XP_ON_KILL = 1;
    /// Font sizes of the bots' name labels and of the kill counter.
    static constexpr int32_t PLAYER_NAME_SIZE = 30;
    static constexpr int32_t PLAYER_KILLS_SIZE = 60;
    static constexpr const char* SOUND = "Sound";
    static constexpr const char* MUSIC = "Music";
    static constexpr const char* VIBRATIONS = "Vibrations";
    static constexpr const char* CHARACTER_ID = "CharacterID";
    static constexpr const char* SKIN_ID = "SkinID";
    static constexpr const char* CHOSEN_CHARACTER_ID = "ChosenCharacterID";
    static constexpr const char* CHOSEN_SKIN_ID = "ChosenSkinID";
    static constexpr const char* PLAYERS_NICK = "PlayersNick";
    /// Seconds a multiplayer room waits for players before the match scene loads.
    static constexpr float MP_SEARCHING_PLAYERS_TIME = 4.0f;
};

} // namespace game
