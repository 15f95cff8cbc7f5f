// Preference store: typed round trip through the file, atomic save, damaged files kept aside.
#include "engine/core/log.h"
#include "engine/core/prefs.h"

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

TEST_F(PrefsTest, DamagedFilesAreKeptAsideAndTheStoreStartsEmpty) {
    const char* cases[] = {"garbage \x01\x02", "[1,2,3]", "{\"ints\":{\"A\":\"text\"}}", "{\"ints\":5}", ""};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Write(text);
        engine::LogCapture capture;
        engine::Prefs p;
        EXPECT_FALSE(p.Open(path));
        EXPECT_EQ(capture.Count("is damaged"), 1);
        EXPECT_FALSE(p.HasKey("A"));
        EXPECT_FALSE(fs::exists(path));
        std::ifstream aside(path + ".damaged", std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(aside)), {});
        EXPECT_EQ(kept, text);
        p.SetInt("A", 3);
        EXPECT_TRUE(p.Save());
        engine::Prefs again;
        EXPECT_TRUE(again.Open(path));
        EXPECT_EQ(again.GetInt("A"), 3);
        fs::remove(path);
    }
}

} // namespace
