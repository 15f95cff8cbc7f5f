// The runners' result lines: names that could pass for fields or lines are quoted and escaped,
// every other name (the bots' nicknames with blanks and dots among them) stands as it is, and the
// online runner's board lines name each row's fighter, whether it is the player's, its kills and
// whether it is out.
#include "game/tools/headless_runner.h"
#include "game/tools/online_runner.h"
#include "game/tools/result_fields.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

/// The keys of a result line, read as a parser would: a field starts at a blank followed by a
/// lower-case word and '=', outside a quoted value.
std::vector<std::string> Keys(const std::string& line) {
    std::vector<std::string> keys;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            continue;
        }
        if (c != ' ')
            continue;
        size_t j = i + 1;
        while (j < line.size() && (std::islower(static_cast<unsigned char>(line[j])) || line[j] == '_'))
            ++j;
        if (j > i + 1 && j < line.size() && line[j] == '=')
            keys.push_back(line.substr(i + 1, j - i - 1));
    }
    return keys;
}

TEST(ResultFields, PlainNamesStandAsTheyAreAndOthersAreQuotedAndEscaped) {
    const struct {
        std::string name, printed;
    } cases[] = {
        {"Player", "Player"},
        {"X-Tra", "X-Tra"},
        {"Buzz Cut", "Buzz Cut"},
        {"Ci-Ci D.", "Ci-Ci D."},
        {"Surf\u2019s Up", "Surf\u2019s Up"},
        {"", "\"\""},
        {"x mine=1 y", "\"x mine=1 y\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"two\nlines", "\"two\\nlines\""},
        {"tab\there", "\"tab\\there\""},
        {std::string("bell\x07"), "\"bell\\x07\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game::FieldValue(c.name), c.printed) << c.name;
}

TEST(ResultFields, ANameCannotForgeAFieldOrALine) {
    const std::vector<std::string> forged = {"x mine=1 y", "a\nsummary matches=1", "\" human=1"};
    for (const std::string& name : forged) {
        SCOPED_TRACE(name);
        game::MatchResult match;
        match.winner = name;
        const std::string matchLine = game::FormatMatchLine(match);
        EXPECT_EQ(Keys(matchLine),
                  (std::vector<std::string>{"arena", "winner", "human", "kills", "seconds"}));
        EXPECT_EQ(matchLine.find('\n'), std::string::npos);

        game::OnlineResult online;
        online.winner = name;
        EXPECT_EQ(Keys(game::FormatOnlineLine(online)),
                  (std::vector<std::string>{"room", "arena", "players", "fighters", "winner", "mine",
                                            "too_late", "seconds"}));
        game::FighterEntry row;
        row.nickname = name;
        const std::vector<std::string> board = game::FormatBoardLines({row});
        ASSERT_EQ(board.size(), 1u);
        EXPECT_EQ(Keys(board[0]), (std::vector<std::string>{"name", "you", "kills", "out"}));
    }
}

TEST(ResultFields, BoardLinesFollowTheRowsInTheirOrder) {
    std::vector<game::FighterEntry> rows(3);
    rows[0].nickname = "ANNA";
    rows[0].winner = true;
    rows[0].kills = 2;
    rows[1].nickname = "Bobby B";
    rows[1].player = true;
    rows[1].alive = false;
    rows[1].kills = 1;
    rows[2].nickname = "Gecko";
    rows[2].alive = false;
    EXPECT_EQ(game::FormatBoardLines(rows), (std::vector<std::string>{
                                                "board 1 name=ANNA you=0 kills=2 out=0",
                                                "board 2 name=Bobby B you=1 kills=1 out=1",
                                                "board 3 name=Gecko you=0 kills=0 out=1",
                                            }));
}

} // namespace
