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

// A bounded read decodes only what it keeps: a value far longer than any catalogue costs as little
// as a short one, and the length it claims is still known.
TEST(PrefsArrayCodec, ABoundedReadDecodesOnlyTheElementsItKeeps) {
    std::vector<int32_t> values;
    for (int i = 0; i < 100000; ++i)
        values.push_back(i);
    engine::Prefs prefs;
    PrefsArrayCodec::SetIntArray(prefs, "Long", values);
    for (size_t bound : {0u, 1u, 2u, 3u, 9u}) {
        const auto read = PrefsArrayCodec::ReadIntArray(prefs, "Long", bound);
        ASSERT_TRUE(read) << bound;
        EXPECT_EQ(read->storedCount, values.size());
        EXPECT_EQ(read->values, std::vector<int32_t>(values.begin(), values.begin() + bound));
    }
    // Past the bound the text is not looked at.
    prefs.SetString("Tail",
                    PrefsArrayCodec::Encode(std::vector<int32_t>{4, 5, 6}).substr(0, 12) + "@@@@@@==");
    const auto tail = PrefsArrayCodec::ReadIntArray(prefs, "Tail", 2);
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->values, (std::vector<int32_t>{4, 5}));
    // Within it, damage is still damage.
    engine::LogCapture log;
    EXPECT_FALSE(PrefsArrayCodec::ReadIntArray(prefs, "Tail", 3));
    EXPECT_TRUE(log.Contains("Corrupt preference file for Tail"));
    // A short value under a large bound reads whole.
    PrefsArrayCodec::SetIntArray(prefs, "Short", std::vector<int32_t>{7, -8});
    EXPECT_EQ(PrefsArrayCodec::ReadIntArray(prefs, "Short", 9)->values, (std::vector<int32_t>{7, -8}));
}

TEST(PrefsArrayCodec, AValueStoredAsAnotherTypeIsRejectedNotMisread) {
    engine::LogCapture log;
    engine::Prefs prefs;
    prefs.SetInt("Playgrounds", 3);
    EXPECT_TRUE(PrefsArrayCodec::GetIntArray(prefs, "Playgrounds").empty());
    EXPECT_TRUE(log.Contains("Corrupt preference file for Playgrounds"));
}

} // namespace
