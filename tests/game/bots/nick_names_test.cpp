// The built-in nickname list: its size, its repeated names, where it begins and ends, and the
// characters its entries may use.
#include "game/bots/nick_names_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace {

// The two totals together fix the repeats: 778 - 743 = 35 names stand twice, since no name may
// stand three times. Adding a new name raises both totals by one, while repeating a listed name
// raises only the first.
TEST(NickNames, ListHas778EntriesOf743DistinctNamesWithRepeatsStandingTwice) {
    const auto& names = game::NickNamesList();
    ASSERT_EQ(names.size(), 778u);
    std::map<std::string, int> seen;
    for (const auto& n : names)
        ++seen[n];
    EXPECT_EQ(seen.size(), 743u);
    for (const auto& [name, count] : seen)
        EXPECT_LE(count, 2) << name;
}

TEST(NickNames, ListBeginsAndEndsWithTheFixedEntries) {
    const auto& names = game::NickNamesList();
    const std::vector<std::string> first = {"Mammoth",    "Lobster",     "Highlander", "Mastodon", "Slug",
                                            "Prawn",      "Canine",      "Spider",     "Taz",      "Ratman",
                                            "Snake",      "Sabre-Tooth", "Sabertooth", "Gecko",    "Bear",
                                            "Hammerhead", "Dragon",      "Yak",        "Viper",    "Vulture"};
    const std::vector<std::string> last = {
        "Ci-Ci D.",  "Lucy Locks", "Updog",      "Dream Devil", "Miss Gold", "Vams",
        "Egg Tease", "New Night",  "Wild Kitty", "Fry Starter", "Oldie",     "X-Tra",
        "Good Deal", "Pretty Sue", "Young B",    "High Top",    "Quirk",     "Zils Manils"};
    // Each std::equal call below reads as many entries as its expected list holds, 20 and 18,
    // without checking where names ends, so a shorter list has to stop the test here.
    ASSERT_GE(names.size(), first.size() + last.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), names.begin()));
    EXPECT_TRUE(std::equal(last.begin(), last.end(), names.end() - static_cast<long>(last.size())));
}

// Checks order, not adjacency: other entries may stand between two of these names, and each search
// starts just after the previous match.
TEST(NickNames, ThemedStretchesHoldTheirKnownEntriesInOrder) {
    const auto& names = game::NickNamesList();
    const std::vector<std::string> inOrder = {
        "Touchdown", "Knuckleball", "Grand Slam", "Hat Trick", "Southpaw",   "Professor", "Howitzer",
        "Platoon",   "Blitz",       "Baron",      "Sultan",    "Cheddar",    "Meatball",  "Piston",
        "Sparkplug", "Diesel",      "Cupcake",    "Caramel",   "Gummy Bear", "Chipmunk",  "Hedgehog",
        "Supernova", "Quasar",      "Light Year", "Banshee",   "Phantom",    "Specter"};
    auto from = names.begin();
    for (const auto& n : inOrder) {
        auto it = std::find(from, names.end(), n);
        // This has to end the test on a miss, because stepping past end() below would be
        // undefined.
        ASSERT_NE(it, names.end()) << n << " missing or out of order";
        from = it + 1;
    }
}

TEST(NickNames, EntriesAreShortPlainStrings) {
    for (const auto& n : game::NickNamesList()) {
        EXPECT_FALSE(n.empty());
        // The limit counts bytes, so a typographic quote uses three of the 24.
        EXPECT_LE(n.size(), 24u) << n;
        for (size_t i = 0; i < n.size(); ++i) {
            // Where char is signed, the byte E2 would be negative: it would never equal 0xE2, and
            // std::isalnum is undefined for such values.
            const unsigned char c = static_cast<unsigned char>(n[i]);
            const bool plain = std::isalnum(c) || c == ' ' || c == '-' || c == '.' || c == '/';
            // A typographic single quote is the UTF-8 sequence E2 80 98 or E2 80 99.
            const bool quote = c == 0xE2 && i + 2 < n.size() &&
                               static_cast<unsigned char>(n[i + 1]) == 0x80 &&
                               (static_cast<unsigned char>(n[i + 2]) == 0x98 ||
                                static_cast<unsigned char>(n[i + 2]) == 0x99);
            if (quote) {
                // Two here and one from the loop's own increment pass the whole three-byte quote;
                // otherwise 0x80 would be judged alone and fail.
                i += 2;
                continue;
            }
            EXPECT_TRUE(plain) << "'" << n << "' has character " << static_cast<int>(c);
        }
    }
}

} // namespace
