// Integer arrays in the preference store: the exact stored text, the round trip, and blocks that
// must be rejected with their log lines.
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "game/progression/prefs_array_codec.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

using game::PrefsArrayCodec;

struct Example {
    std::vector<int32_t> values;
    const char* text;
};

TEST(PrefsArrayCodec, WritesTheKnownTextsByteForByte) {
    const Example examples[] = {
        {{}, "AQ=="},
        {{0}, "AQAAAAA="},
        {{0, 3}, "AQAAAAADAAAA"},
        {{0, 1, 2}, "AQAAAAABAAAAAgAAAA=="},
        {{-1}, "Af////8="},
        {{0x01020304}, "AQQDAgE="}, // least significant byte first
    };
    for (const Example& e : examples) {
        engine::Prefs prefs;
        EXPECT_TRUE(PrefsArrayCodec::SetIntArray(prefs, "K", e.values));
        EXPECT_EQ(prefs.GetString("K"), e.text);
        EXPECT_EQ(PrefsArrayCodec::GetIntArray(prefs, "K"), e.values) << e.text;
    }
}

TEST(PrefsArrayCodec, RoundTripsExtremeValuesAndLongArrays) {
    std::vector<int32_t> values = {INT32_MIN, INT32_MAX, 0, -2, 255, 256, 65536};
    for (int i = 0; i < 1000; ++i)
        values.push_back(i * 7919 - 3000000);
    engine::Prefs prefs;
    PrefsArrayCodec::SetIntArray(prefs, "Big", values);
    EXPECT_EQ(PrefsArrayCodec::GetIntArray(prefs, "Big"), values);
}

TEST(PrefsArrayCodec, AbsentKeyReadsEmptyWithoutLogging) {
    engine::LogCapture log;
    engine::Prefs prefs;
    EXPECT_TRUE(PrefsArrayCodec::GetIntArray(prefs, "Boosts").empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST(PrefsArrayCodec, RejectsDamagedBlocksWithOneErrorNamingTheKey) {
    struct Bad {
        const char* text;
        const char* message;
    };
    const Bad cases[] = {
        {"AAAAAA==", "Corrupt preference file for Boosts"}, // 4 bytes: 1 + 4n cannot be 4
        {"", "Corrupt preference file for Boosts"},         // empty block
        {"AQAA", "Corrupt preference file for Boosts"},     // 3 bytes
        {"not base64!", "Corrupt preference file for Boosts"},
        {"AQ=", "Corrupt preference file for Boosts"}, // bad padding
        {"AgAAAAA=", "Boosts is not a Int32 array"},   // type code 2
    };
    for (const Bad& c : cases) {
        engine::LogCapture log;
        engine::Prefs prefs;
        prefs.SetString("Boosts", c.text);
        EXPECT_TRUE(PrefsArrayCodec::GetIntArray(prefs, "Boosts").empty()) << c.text;
        ASSERT_EQ(log.Lines().size(), 1u) << c.text;
        EXPECT_EQ(log.Lines()[0].text, c.message);
        EXPECT_EQ(log.Lines()[0].level, engine::LogLevel::Error);
    }
}

TEST(PrefsArrayCodec, AValueStoredAsAnotherTypeIsRejectedNotMisread) {
    engine::LogCapture log;
    engine::Prefs prefs;
    prefs.SetInt("Playgrounds", 3);
    EXPECT_TRUE(PrefsArrayCodec::GetIntArray(prefs, "Playgrounds").empty());
    EXPECT_TRUE(log.Contains("Corrupt preference file for Playgrounds"));
}

} // namespace
