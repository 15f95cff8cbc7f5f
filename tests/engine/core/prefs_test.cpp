// Preference store: typed round trip through the file, atomic save, damage that costs only the
// damaged value, copies of damaged files that are never overwritten.
#include "engine/core/log.h"
#include "engine/core/prefs.h"

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class PrefsTest : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("splash-prefs-" + std::to_string(::getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "prefs.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    fs::path dir;
    std::string path;
};

TEST_F(PrefsTest, ValuesRoundTripWithTheirTypes) {
    engine::Prefs a;
    EXPECT_TRUE(a.Open(path)); // missing file: empty store
    a.SetInt("Coins", 1200);
    a.SetFloat("Volume", 0.25f);
    a.SetString("Nick", "Zebra \"quoted\" \xc3\xa9");
    a.SetInt("Gone", 1);
    a.DeleteKey("Gone");
    ASSERT_TRUE(a.Save());

    engine::Prefs b;
    EXPECT_TRUE(b.Open(path));
    EXPECT_EQ(b.GetInt("Coins"), 1200);
    EXPECT_FLOAT_EQ(b.GetFloat("Volume"), 0.25f);
    EXPECT_EQ(b.GetString("Nick"), "Zebra \"quoted\" \xc3\xa9");
    EXPECT_FALSE(b.HasKey("Gone"));
    // A key read as another type gives the fallback.
    EXPECT_EQ(b.GetInt("Nick", -1), -1);
    EXPECT_EQ(b.GetString("Coins", "x"), "x");
}

TEST_F(PrefsTest, SaveReplacesTheFileAtomicallyAndLeavesNoTemporary) {
    engine::Prefs p;
    p.Open(path);
    p.SetInt("A", 1);
    ASSERT_TRUE(p.Save());
    p.SetInt("A", 2);
    ASSERT_TRUE(p.Save());
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    // A stale temporary from a crashed save never shadows the real file.
    Write("{\"ints\":{\"A\":2}}");
    std::ofstream(path + ".tmp") << "{\"ints\":{\"A\":";
    engine::Prefs q;
    EXPECT_TRUE(q.Open(path));
    EXPECT_EQ(q.GetInt("A"), 2);
}

TEST_F(PrefsTest, SaveIntoAMissingFolderFailsAndSaysSo) {
    engine::Prefs p;
    p.Open((dir / "no" / "such" / "prefs.json").string());
    p.SetInt("A", 1);
    engine::LogCapture capture;
    EXPECT_FALSE(p.Save());
    EXPECT_TRUE(capture.Contains("Cannot write preference file"));
    EXPECT_EQ(p.GetInt("A"), 1); // memory is kept
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file reader against the corners of JSON a hand-edited or foreign file may hold.
TEST_F(PrefsTest, JsonIsReadToTheLetter) {
    Write(
        "\xEF\xBB\xBF { \"strings\" : {\"Esc\": \"q\\\"b\\\\s\\/n\\n t\\t\\u00e9\\ud83d\\ude00\\u0000z\",\r\n"
        "\"Plain\":\"\xc3\xa9\"}, \"ints\":{\"Neg\":-0,\"Big\":-2147483648, \"Twice\": 1, \"Twice\": 2},\n"
        "\"floats\":{\"E\":1E+2,\"Small\":-2.5e-3,\"Int\":7, \"Tiny\": 1e-400}}\n\t");
    engine::LogCapture capture;
    engine::Prefs p;
    EXPECT_TRUE(p.Open(path));
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(p.GetString("Esc"), std::string("q\"b\\s/n\n t\t\xc3\xa9\xf0\x9f\x98\x80\0z", 19));
    EXPECT_EQ(p.GetString("Plain"), "\xc3\xa9");
    EXPECT_EQ(p.GetInt("Neg", 5), 0);
    EXPECT_EQ(p.GetInt("Big"), INT_MIN);
    EXPECT_EQ(p.GetInt("Twice"), 2); // the last of a repeated key, as before
    EXPECT_FLOAT_EQ(p.GetFloat("E"), 100.0f);
    EXPECT_FLOAT_EQ(p.GetFloat("Small"), -0.0025f);
    EXPECT_FLOAT_EQ(p.GetFloat("Int"), 7.0f);
    EXPECT_EQ(p.GetFloat("Tiny", 1.0f), 0.0f);
    // What is read is written back the same.
    ASSERT_TRUE(p.Save());
    engine::Prefs again;
    EXPECT_TRUE(again.Open(path));
    EXPECT_EQ(again.GetString("Esc"), p.GetString("Esc"));
}

// Long strings are scanned many bytes at a time: an escape, a multi-byte character or a broken
// byte reads the same wherever in the string it falls.
TEST_F(PrefsTest, AStringReadsTheSameWhereverItsSpecialBytesFall) {
    struct Special {
        std::string written, read;
        bool valid;
    };
    const Special specials[] = {
        {"\\\"", "\"", true},          {"\\\\", "\\", true},           {"\\n", "\n", true},
        {"\\u00e9", "\xc3\xa9", true}, {"\xc3\xa9", "\xc3\xa9", true}, {"\xe2\x82\xac", "\xe2\x82\xac", true},
        {"\xff", "", false},
    };
    for (const Special& special : specials) {
        for (size_t at = 0; at < 40; ++at) {
            const std::string before(at, 'a'), after(37 - at % 7, 'b');
            Write("{\"strings\": {\"S\": \"" + before + special.written + after + "\"}}");
            engine::Prefs p;
            p.Open(path);
            if (special.valid) {
                EXPECT_EQ(p.GetString("S"), before + special.read + after) << special.written << " at " << at;
            } else {
                EXPECT_FALSE(p.HasKey("S")) << "broken byte at " << at;
            }
        }
    }
}

// Text that is not JSON ends the reading where it breaks: what came before is kept (nothing, for
// a file that is no JSON object at all), the rest takes its defaults, and the file is kept aside.
TEST_F(PrefsTest, TextThatStopsBeingJsonKeepsTheValuesBeforeItAndTheFileAside) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::pair<std::string, std::string> unreadable[] = {{"garbage", "garbage \x01\x02"},
                                                              {"array", "[1,2,3]"},
                                                              {"cut at once", "{\"ints\":{\"A\":"},
                                                              {"empty", ""}};
    const std::pair<std::string, std::string> cases[] = {
        {"cut short", R"({"ints": {"A": 1, "B": 2)"},
        {"trailing comma", R"({"ints": {"A": 1, "B": 2,}})"},
        {"bare word", R"({"ints": {"A": 1, "B": yes}})"},
        {"control character in a string", "{\"ints\": {\"A\": 1}, \"strings\": {\"S\": \"a\x01\"}}"},
        {"lone surrogate", R"({"ints": {"A": 1}, "strings": {"S": "\ud800"}})"},
        {"leading zero", R"({"ints": {"A": 1, "B": 012}})"},
        {"text after the end", R"({"ints": {"A": 1}} {"ints": {"A": 2}})"},
        {"nested beyond any use", R"({"ints": {"A": 1}, "later": )" + deep + "}"},
    };
    auto check = [&](const std::string& text, bool keepsA) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write(text);
        engine::LogCapture capture;
        engine::Prefs p;
        EXPECT_FALSE(p.Open(path));
        EXPECT_EQ(capture.Count("is damaged"), 1);
        EXPECT_EQ(p.HasKey("A"), keepsA);
        EXPECT_FALSE(p.HasKey("S"));
        EXPECT_TRUE(p.KeptCopies().empty()); // until a save the file itself is there
        p.SetInt("B", 3);
        ASSERT_TRUE(p.Save());
        ASSERT_EQ(p.KeptCopies().size(), 1u);
        EXPECT_EQ(ReadFile(p.KeptCopies().front()), text);
        engine::Prefs again;
        EXPECT_TRUE(again.Open(path));
        EXPECT_EQ(again.GetInt("A", -1), keepsA ? 1 : -1);
        EXPECT_EQ(again.GetInt("B"), 3);
        EXPECT_EQ(again.KeptCopies().size(), 1u); // the copy outlives the repair
    };
    for (const auto& [what, text] : unreadable) {
        SCOPED_TRACE(what);
        check(text, false);
    }
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        check(text, true);
    }
}

TEST_F(PrefsTest, StringsThatAreNotUtf8AreLeftOut) {
    Write("{\"strings\": {\"Bad\": \"\xff\xfe\", \"Good\": \"ok\", \"\xc0\xaf\": \"key\"},"
          " \"later\": {\"X\": \"\xed\xa0\x80\"}}");
    engine::LogCapture capture;
    engine::Prefs p;
    EXPECT_FALSE(p.Open(path));
    EXPECT_FALSE(p.HasKey("Bad"));
    EXPECT_EQ(p.GetString("Good"), "ok");
    EXPECT_EQ(capture.Count("not valid UTF-8"), 3);
    ASSERT_TRUE(p.Save()); // nothing left that the writer could not write
    engine::Prefs again;
    EXPECT_TRUE(again.Open(path));
    EXPECT_EQ(again.GetString("Good"), "ok");
}

// One damaged spot per row in an otherwise valid file: only that value is lost, with one log line
// naming it, and the file as read is kept before anything is rewritten.
TEST_F(PrefsTest, ADamagedValueCostsOnlyThatValue) {
    const std::string ints = R"("A": 1, "Coins": 555)";
    const std::string strings = R"("Nick": "Walrus", "Boosts": "AQAAAAA=")";
    auto file = [&](const std::string& i, const std::string& s, const std::string& extra = "") {
        return "{\"ints\": {" + i + "}, \"floats\": {\"Volume\": 0.5}, \"strings\": {" + s + "}" + extra +
               "}";
    };
    struct Case {
        const char* what;
        std::string text;
        const char* lostKey;
        const char* logged;
    };
    const Case cases[] = {
        {"int as text", file(R"("A": 1, "Coins": "777")", strings), "Coins", "\"Coins\" holds a string"},
        {"int as fraction", file(R"("A": 1, "Coins": 1.5)", strings), "Coins", "\"Coins\" holds a fraction"},
        {"int as null", file(R"("A": 1, "Coins": null)", strings), "Coins", "\"Coins\" holds null"},
        {"int as true", file(R"("A": 1, "Coins": true)", strings), "Coins", "\"Coins\" holds a boolean"},
        {"string as array", file(ints, R"("Nick": "Walrus", "Boosts": [1, 0])"), "Boosts",
         "\"Boosts\" holds an array"},
        {"float as text",
         R"({"ints": {"A": 1, "Coins": 555}, "floats": {"Volume": "loud"}, "strings": {)" + strings + "}}",
         "Volume", "\"Volume\" holds a string"},
        {"section not an object",
         R"({"ints": {"A": 1, "Coins": 555}, "floats": 7, "strings": {)" + strings + "}}", "Volume",
         "section \"floats\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directories(dir);
        Write(c.text);
        engine::LogCapture capture;
        engine::Prefs p;
        EXPECT_FALSE(p.Open(path));
        EXPECT_EQ(capture.Count(c.logged), 1);
        EXPECT_FALSE(p.HasKey(c.lostKey));
        const std::pair<const char*, int> survivingInts[] = {{"A", 1}, {"Coins", 555}};
        for (const auto& [key, value] : survivingInts) {
            if (std::string_view(key) != c.lostKey) {
                EXPECT_EQ(p.GetInt(key, -1), value) << key;
            }
        }
        if (std::string_view(c.lostKey) != "Volume") {
            EXPECT_FLOAT_EQ(p.GetFloat("Volume"), 0.5f);
        }
        EXPECT_EQ(p.GetString("Nick"), "Walrus");
        if (std::string_view(c.lostKey) != "Boosts") {
            EXPECT_EQ(p.GetString("Boosts"), "AQAAAAA=");
        }
        // What is written back reads cleanly, and the file as read is kept.
        ASSERT_TRUE(p.Save());
        ASSERT_EQ(p.KeptCopies().size(), 1u);
        EXPECT_EQ(ReadFile(p.KeptCopies().front()), c.text);
        engine::Prefs again;
        EXPECT_TRUE(again.Open(path));
        EXPECT_EQ(again.GetString("Nick"), "Walrus");
    }
}

TEST_F(PrefsTest, UnknownSectionsAreKeptAsTheyAre) {
    Write(R"({"ints": {"A": 1}, "later": {"X": [1, {"y": null}]}, "note": "hi"})");
    engine::LogCapture capture;
    engine::Prefs p;
    EXPECT_TRUE(p.Open(path));
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_TRUE(p.KeptCopies().empty());
    p.SetInt("A", 2);
    ASSERT_TRUE(p.Save());
    const std::string saved = ReadFile(path);
    EXPECT_NE(saved.find(R"("later": {)"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("note": "hi")"), std::string::npos) << saved;
    engine::Prefs again;
    EXPECT_TRUE(again.Open(path));
    EXPECT_EQ(again.GetInt("A"), 2);
    ASSERT_TRUE(again.Save());
    EXPECT_EQ(ReadFile(path), saved);
}

TEST_F(PrefsTest, NumbersBeyondTheirTypeAreClampedWithALogLine) {
    Write(R"({"ints": {"Big": 99999999999, "Low": -99999999999, "Huge": 18446744073709551615,
                       "Max": 2147483647, "Min": -2147483648},
             "floats": {"F": 1e300, "G": -1e300, "H": 3.5}})");
    engine::LogCapture capture;
    engine::Prefs p;
    EXPECT_FALSE(p.Open(path));
    EXPECT_EQ(p.GetInt("Big"), INT_MAX);
    EXPECT_EQ(p.GetInt("Low"), INT_MIN);
    EXPECT_EQ(p.GetInt("Huge"), INT_MAX);
    EXPECT_EQ(p.GetInt("Max"), INT_MAX);
    EXPECT_EQ(p.GetInt("Min"), INT_MIN);
    EXPECT_EQ(p.GetFloat("F"), FLT_MAX);
    EXPECT_EQ(p.GetFloat("G"), -FLT_MAX);
    EXPECT_EQ(p.GetFloat("H"), 3.5f);
    for (const char* key : {"\"Big\" = 99999999999", "\"Low\"", "\"Huge\"", "\"F\"", "\"G\""})
        EXPECT_EQ(capture.Count(key), 1) << key;
    EXPECT_EQ(capture.Count("out of range"), 5);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(p.KeptCopies().size(), 1u);
}

TEST_F(PrefsTest, EveryDamagedStartKeepsACopyOfItsOwnAndOnlyTheNewestFewAreKept) {
    std::ofstream(path + ".damaged") << "an older build's copy";
    std::vector<std::string> texts;
    for (int start = 0; start < engine::Prefs::kKeptCopies + 2; ++start) {
        texts.push_back("{\"ints\": {\"Coins\": \"start " + std::to_string(start) + "\"}}");
        Write(texts.back());
        engine::Prefs p;
        p.Open(path);
        p.KeepCopy("again"); // asking again during the same start keeps no second copy
        ASSERT_TRUE(p.Save());
        ASSERT_TRUE(p.Save());
        const std::vector<std::string> kept = p.KeptCopies();
        ASSERT_EQ(kept.size(), std::min<size_t>(texts.size(), engine::Prefs::kKeptCopies));
        // Oldest first, each holding its own start's file.
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_EQ(ReadFile(kept[i]), texts[texts.size() - kept.size() + i]) << kept[i];
    }
    EXPECT_EQ(ReadFile(path + ".damaged"), "an older build's copy");
}

// The copy holds the file as it was read, also when something else replaced the file since.
TEST_F(PrefsTest, TheCopyHoldsTheFileAsReadEvenWhenItWasReplacedSince) {
    const std::string damaged = R"({"ints": {"A": "one"}})";
    Write(damaged);
    engine::Prefs p;
    p.Open(path);
    std::ofstream(path + ".other") << R"({"ints": {"A": 9}})";
    fs::rename(path + ".other", path);
    ASSERT_TRUE(p.Save());
    ASSERT_EQ(p.KeptCopies().size(), 1u);
    EXPECT_EQ(ReadFile(p.KeptCopies().front()), damaged);
}

TEST_F(PrefsTest, AValueOfAnotherTypeReadsAsTheFallbackAndIsKeptBeforeItIsReplaced) {
    Write(R"({"strings": {"Coins": "777"}, "ints": {"A": 1}})");
    engine::Prefs p;
    EXPECT_TRUE(p.Open(path)); // valid JSON of valid types: the store cannot know Coins is an int
    engine::LogCapture capture;
    EXPECT_EQ(p.GetInt("Coins", 100), 100);
    EXPECT_EQ(p.GetInt("Coins", 100), 100);
    EXPECT_EQ(capture.Count("\"Coins\" is not an int"), 1);
    EXPECT_TRUE(p.KeptCopies().empty());
    p.SetInt("Coins", 100);
    ASSERT_TRUE(p.Save());
    ASSERT_EQ(p.KeptCopies().size(), 1u);
    EXPECT_NE(ReadFile(p.KeptCopies().front()).find("\"777\""), std::string::npos);
}

} // namespace
