// Input fields: focus by click or Tab, a change event on every edit, UTF-8 editing at the caret,
// the character limit and its count, unsafe input dropped, characters the font lacks refused, a
// default selected on focus so typing replaces it, a long text shrunk to fit, and the end of an
// edit.
#include "engine/ui/font_glyphs.h"
#include "ui_fixture.h"

#include <SDL_keycode.h>
#include <string>
#include <vector>

namespace uitest {
namespace {

class InputFieldTest : public UiFixture {
protected:
    InputFieldTest() {
        SceneObject& o = Box("Nick", {640, 200}, {500, 80});
        o.AddComponent<ui::Image>();
        field = &o.AddComponent<ui::InputField>();
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
        Settle();
    }
    // The engine outlives these members: a field still focused at teardown ends its edit then.
    ~InputFieldTest() override {
        field->onValueChanged.RemoveAllListeners();
        field->onEndEdit.RemoveAllListeners();
    }
    void Type(std::string_view text) {
        ui.QueueText(text);
        h.Step();
    }
    void Key(int32_t key) {
        ui.QueueKey(key);
        h.Step();
    }

    ui::InputField* field = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ends;
};

TEST_F(InputFieldTest, EveryEditRaisesAChangeWithTheNewText) {
    Type("ignored"); // not focused yet
    EXPECT_TRUE(changes.empty());

    ui.Tap({640, 200});
    EXPECT_TRUE(field->IsFocused());
    EXPECT_TRUE(ui.WantsTextInput());
    Type("Bo");
    Type("b");
    Key(SDLK_BACKSPACE);
    Key(SDLK_LEFT);
    Type("x");
    EXPECT_EQ(changes, (std::vector<std::string>{"Bo", "Bob", "Bo", "Bxo"}));
    EXPECT_EQ(field->GetText(), "Bxo");

    Key(SDLK_RETURN);
    EXPECT_FALSE(field->IsFocused());
    EXPECT_FALSE(ui.WantsTextInput());
    EXPECT_EQ(ends, (std::vector<std::string>{"Bxo"}));
    Type("more"); // the edit has ended
    EXPECT_EQ(field->GetText(), "Bxo");
}

TEST_F(InputFieldTest, TypedTextAndKeysKeepTheirOrderWithinAFrame) {
    ui.Tap({640, 200});
    ui.QueueText("ab");
    ui.QueueKey(SDLK_BACKSPACE);
    ui.QueueText("c");
    h.Step();
    EXPECT_EQ(field->GetText(), "ac");
}

TEST_F(InputFieldTest, EditingStepsOverWholeCodePoints) {
    field->Focus();
    field->InsertText("Zo\xc3\xab"     // Zoë
                      "\xe2\x80\x99"); // a typographic apostrophe
    EXPECT_EQ(ui::CountCodePoints(field->GetText()), 4u);
    field->Backspace(); // removes the three-byte apostrophe
    EXPECT_EQ(field->GetText(), "Zo\xc3\xab");
    field->MoveCaretLeft(); // before the two-byte ë
    EXPECT_EQ(field->Caret(), 2u);
    field->Delete();
    EXPECT_EQ(field->GetText(), "Zo");
    field->MoveCaretHome();
    field->InsertText("\xf0\x9f\x90\xbb"); // a bear emoji
    EXPECT_EQ(field->GetText(), "\xf0\x9f\x90\xbbZo");
}

TEST_F(InputFieldTest, ControlCharactersAndBrokenSequencesAreDropped) {
    struct Case {
        std::string input;
        std::string kept;
    };
    const Case cases[] = {
        {"a\nb\tc\x7f"
         "d",
         "abcd"},
        {"ok\xc3", "ok"},           // cut short
        {"\xc0\xafx", "x"},         // overlong '/'
        {"\xed\xa0\x80y", "y"},     // a surrogate
        {"\xc2\x85z", "z"},         // a C1 control
        {"\xf4\x90\x80\x80w", "w"}, // beyond U+10FFFF
        {"caf\xc3\xa9 ok", "caf\xc3\xa9 ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        EXPECT_EQ(ui::SanitizeTextInput(c.input), c.kept);
    }
}

TEST_F(InputFieldTest, TheCharacterLimitCountsCodePoints) {
    field->characterLimit = 4;
    field->Focus();
    field->InsertText("\xc3\xa9\xc3\xa9\xc3\xa9"); // three é
    field->InsertText("abc");
    EXPECT_EQ(field->GetText(), "\xc3\xa9\xc3\xa9\xc3\xa9"
                                "a");
    const size_t before = changes.size();
    field->InsertText("z"); // full: no edit, no event
    EXPECT_EQ(changes.size(), before);
}

TEST_F(InputFieldTest, SettingTheTextCountsAsAnEditButAHandlerDoesNotLoop) {
    int calls = 0;
    field->onValueChanged.AddListener([&](const std::string& s) {
        ++calls;
        field->SetText(s); // writes the same value back, as a nickname handler does
    });
    field->SetText("Mammoth");
    field->SetText("Mammoth");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(changes, (std::vector<std::string>{"Mammoth", "Mammoth"}));
    field->SetText("");
    EXPECT_EQ(changes.back(), ""); // an empty text is a value too
    field->SetTextWithoutNotify("quiet");
    EXPECT_EQ(calls, 3);
}

TEST_F(InputFieldTest, AClickElsewhereOrDisablingEndsTheEdit) {
    ui.Tap({640, 200});
    Type("x");
    ui.Tap({100, 600}); // empty space
    EXPECT_FALSE(field->IsFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"x"}));

    ui.QueueKey(SDLK_TAB); // Tab focuses the field too
    h.Step();
    EXPECT_TRUE(field->IsFocused());
    field->Object().SetActive(false);
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_EQ(ui.FocusedField(), nullptr);
}

TEST_F(InputFieldTest, ADefaultIsSelectedOnFocusSoTypingReplacesIt) {
    field->replaceOnFocus = "YOUR NICK";
    field->SetText("YOUR NICK");
    ui.Tap({640, 200});
    EXPECT_TRUE(field->AllSelected());
    Type("A");
    EXPECT_EQ(field->GetText(), "A") << "the first letter replaces the default";
    EXPECT_FALSE(field->AllSelected());
    Type("nn");
    EXPECT_EQ(field->GetText(), "Ann");

    // Backspace clears a selected default at once; a caret move keeps it and ends the selection.
    Key(SDLK_RETURN);
    field->SetText("YOUR NICK");
    ui.Tap({640, 200});
    Key(SDLK_BACKSPACE);
    EXPECT_EQ(field->GetText(), "");
    Key(SDLK_RETURN);
    field->SetText("YOUR NICK");
    ui.Tap({640, 200});
    Key(SDLK_LEFT);
    Type("!");
    EXPECT_EQ(field->GetText(), "YOUR NIC!K");

    // A text of the player's own is not selected: typing goes on at its end.
    Key(SDLK_RETURN);
    field->SetText("Ann");
    ui.Tap({640, 200});
    EXPECT_FALSE(field->AllSelected());
    Type("e");
    EXPECT_EQ(field->GetText(), "Anne");
}

TEST_F(InputFieldTest, CharactersTheFontCannotDrawAreRefusedAsTheyAreTyped) {
    field->acceptCharacter = ui::FontDraws;
    field->replaceOnFocus = "YOUR NICK";
    field->SetText("YOUR NICK");
    ui.Tap({640, 200});
    Type("\xf0\x9f\x90\xbb"); // a bear emoji alone: refused, the default stays selected
    EXPECT_EQ(field->GetText(), "YOUR NICK");
    EXPECT_TRUE(field->AllSelected());
    Type("Zo\xc3\xab\xf0\x9f\x90\xbb\xe2\x80\x99s"); // Zoë, a bear, a typographic apostrophe, s
    EXPECT_EQ(field->GetText(), "Zo\xc3\xab\xe2\x80\x99s");
    EXPECT_FALSE(ui::FontDraws(0x4E2D)) << "no CJK glyphs in the UI font";
    EXPECT_TRUE(ui::FontDraws(U'\u00e9'));
}

/// Records the size of every text drawn.
struct TextSizes : ui::Painter {
    std::vector<std::pair<std::string, float>> texts;
    void FillRect(const ui::Rect&, const ui::Color&, float) override {}
    void StrokeRect(const ui::Rect&, const ui::Color&, float, float) override {}
    void FillCircle(Vec2, float, const ui::Color&) override {}
    void StrokeCircle(Vec2, float, const ui::Color&, float) override {}
    void FillConvex(const Vec2*, int, const ui::Color&) override {}
    void Polyline(const Vec2*, int, const ui::Color&, float, bool) override {}
    void Texture(const ui::Rect&, uint64_t, Vec2, Vec2, const ui::Color&) override {}
    void Text(const ui::Rect&, std::string_view text, const ui::TextStyle& style) override {
        texts.emplace_back(std::string(text), style.size);
    }
    Vec2 MeasureText(std::string_view text, float size) const override {
        return ui::EstimateTextSize(text, size);
    }
    void PushClip(const ui::Rect&) override {}
    void PopClip() override {}
};

TEST_F(InputFieldTest, TheCountShowsTheLimitAndALongTextShrinksToFit) {
    field->characterLimit = 16;
    field->showCount = true;
    field->fontSize = 38.0f;
    field->InsertText("WWWWWWWWWWWWWWWWWW"); // 18: the limit keeps 16
    EXPECT_EQ(field->GetText(), std::string(16, 'W'));
    EXPECT_EQ(field->CountLabel(), "16 / 16");
    TextSizes painter;
    ui.Paint(painter, 0.0);
    ASSERT_EQ(painter.texts.size(), 2u);
    EXPECT_EQ(painter.texts[0].first, "16 / 16");
    EXPECT_EQ(painter.texts[1].first, std::string(16, 'W'));
    EXPECT_LT(painter.texts[1].second, 38.0f) << "16 wide letters shrink to fit the field";
    field->SetText("Ann");
    painter.texts.clear();
    ui.Paint(painter, 0.0);
    EXPECT_EQ(painter.texts[0].first, "3 / 16");
    EXPECT_FLOAT_EQ(painter.texts[1].second, 38.0f);
}

// A soft keyboard's editor outside the game (the browser page's text input) hands over its whole
// text: it goes through the same checks as typing, and only a real change is an edit.
TEST_F(InputFieldTest, AWholeTextFromOutsideTakesTheTypingChecksAndRaisesOnlyRealChanges) {
    field->characterLimit = 5;
    ui.Tap({640, 200});
    field->ReplaceText("Bo\x07"
                       "b\xff");
    EXPECT_EQ(field->GetText(), "Bob") << "control characters and broken sequences dropped";
    EXPECT_EQ(field->Caret(), 3u);
    field->ReplaceText("Bob");
    field->ReplaceText("Bobby Tables");
    EXPECT_EQ(field->GetText(), "Bobby") << "the limit holds";
    field->ReplaceText("");
    EXPECT_EQ(changes, (std::vector<std::string>{"Bob", "Bobby", ""}));
}

} // namespace
} // namespace uitest
