// End-of-match scoreboard (see match_summary.h).
#include "game/ui/match_summary.h"

#include "engine/core/engine.h"
#include "engine/ui/ui.h"
#include "game/match/character.h"
#include "game/match/player_kills.h"
#include "game/match/scene_controller.h"
#include "game/progression/characters.h"
#include "game/ui/button_row.h"
#include "game/ui/menu_buttons.h"
#include "game/ui/orientation_layout.h"
#include "game/ui/ui_tuning.h"

#include <algorithm>
#include <cctype>

namespace game {

namespace ui = engine::ui;

namespace {

/// A colour per character for its badge, in catalogue order.
constexpr ui::Color kCharacterColors[] = {
    ui::ColorFromBytes(150, 96, 60),  ui::ColorFromBytes(170, 60, 50),   ui::ColorFromBytes(240, 170, 200),
    ui::ColorFromBytes(240, 140, 50), ui::ColorFromBytes(110, 110, 125), ui::ColorFromBytes(170, 120, 230),
    ui::ColorFromBytes(240, 190, 60), ui::ColorFromBytes(205, 160, 110), ui::ColorFromBytes(120, 150, 180),
};
// Shared dark ink: row outlines, place medals, names and kill counts here, and the button outlines
// that AddMatchSummary draws.
constexpr ui::Color kInk = ui::ColorFromBytes(34, 40, 74);

/// The character and style of the fighter model `templateName`; false when it is none of them.
bool LookOf(const std::string& templateName, FighterEntry& entry) {
    // Compares against each style of each character in the catalogue. The two indices become the
    // IDs in `entry`, so catalogue order has to agree with kCharacterColors and the name tables
    // LookName reads. On false, `entry` is left untouched, which lets FindLook keep trying other
    // objects.
    const Characters* catalogue = Characters::Instance.Get();
    if (!catalogue || templateName.empty())
        return false;
    for (size_t c = 0; c < catalogue->characters.size(); ++c)
        for (size_t s = 0; s < catalogue->characters[c].size(); ++s)
            if (catalogue->characters[c][s] == templateName) {
                entry.character = static_cast<int32_t>(c);
                entry.style = static_cast<int32_t>(s);
                return true;
            }
    return false;
}

/// The look of the model under `fighter`, found by its template name.
void FindLook(const engine::SceneObject& fighter, FighterEntry& entry) {
    // Depth-first walk with an explicit stack, starting at the fighter itself. The first template
    // name the catalogue knows ends the search; if none matches, the entry keeps its -1 IDs and
    // Track tries again on a later tick.
    std::vector<const engine::SceneObject*> open = {&fighter};
    while (!open.empty()) {
        const engine::SceneObject* o = open.back();
        open.pop_back();
        if (LookOf(o->TemplateName(), entry))
            return;
        for (size_t i = 0; i < o->ChildCount(); ++i)
            open.push_back(o->Child(i));
    }
}

engine::SceneObject& Rect(engine::Engine& e, engine::SceneObject& parent, const char* name,
                          engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size) {
    engine::SceneObject& o = e.CreateObject(name, &parent);
    // The position counts from the anchor point: {0, 0.5} is the middle of the parent's left edge,
    // {1, 0.5} the middle of its right edge.
    o.AddComponent<ui::RectTransform>().Place(anchor, position, size);
    return o;
}

// Returns the new text so that a caller can go on to set an outline or fitWidth on it.
ui::Text& Label(engine::SceneObject& o, const std::string& text, float size, ui::Color color,
                ui::TextAlign align) {
    auto& t = o.AddComponent<ui::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.color = color;
    t.alignment = align;
    return t;
}

// Gives an object a placement per orientation, adding the components it lacks and reusing an
// OrientationLayout it already has. A null object is accepted, so callers can pass a FindChild
// result straight in.
void Relayout(engine::SceneObject* object, const Placement& portrait, const Placement& landscape) {
    if (!object)
        return;
    if (!object->GetComponent<ui::RectTransform>())
        object->AddComponent<ui::RectTransform>();
    auto* layout = object->GetComponent<OrientationLayout>();
    if (!layout)
        layout = &object->AddComponent<OrientationLayout>();
    layout->portrait = portrait;
    layout->landscape = landscape;
    // Applied at once, so the new placement does not wait for the layout's own update.
    layout->Apply();
}

} // namespace

// Works on its own copy and returns it sorted. Take a winner, two standing fighters with 1 and 2
// kills, and two fallen with fallOrder 1 and 3: the result is the winner, the one with 2 kills,
// the one with 1, then fallen 3, then fallen 1.
std::vector<FighterEntry> RankFighters(std::vector<FighterEntry> entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const FighterEntry& a, const FighterEntry& b) {
        if (a.winner != b.winner)
            return a.winner;
        if (a.alive != b.alive)
            return a.alive;
        // Only reached when both have the same alive state, so testing `a` is enough. Standing
        // fighters skip this and are compared by kills.
        if (!a.alive && a.fallOrder != b.fallOrder)
            return a.fallOrder > b.fallOrder;
        // Equal kills leave both in their incoming order because the sort is stable; ties
        // therefore do not swap rows from one tick to the next.
        return a.kills > b.kills;
    });
    return entries;
}

std::string LookName(const FighterEntry& entry) {
    // These bounds guard the name tables. An unknown character gives an empty name whatever the
    // style is, while a known character with an unknown style gives the character's name alone.
    if (entry.character < 0 || entry.character >= Characters::kCharacterCount)
        return "";
    std::string name = Characters::characterNames[entry.character];
    if (entry.style >= 0 && entry.style < Characters::kStyleCount) {
        // Shown in capitals like every other name on the screens.
        std::string style = Characters::skinNames[entry.style];
        // toupper is only defined for unsigned char values and EOF, so a plain char that is
        // negative must be cast first.
        for (char& c : style)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        name += " " + style;
    }
    return name;
}

std::vector<FighterEntry> MatchSummary::Ranked() const {
    std::vector<FighterEntry> entries;
    for (const Tracked& t : m_tracked)
        entries.push_back(t.entry);
    return RankFighters(std::move(entries));
}

// Has two passes: the first adds fighters the roster lists for the first time, the second
// refreshes every tracked line. Lines are never removed, which is how a fighter that left the
// roster stays on the board.
void MatchSummary::Track() {
    SceneController* ref = referee.Get();
    if (!ref)
        return;
    const Roster& roster = ref->AllWarriors();
    for (const RosterEntry& warrior : roster) {
        engine::SceneObject* fighter = warrior.fighter.Get();
        if (!fighter)
            continue;
        // `fighter` is not null here, so a line whose own reference has gone empty cannot be
        // mistaken for it.
        const bool known = std::any_of(m_tracked.begin(), m_tracked.end(),
                                       [fighter](const Tracked& t) { return t.fighter.Get() == fighter; });
        if (known)
            continue;
        Tracked t;
        t.fighter = fighter;
        m_tracked.push_back(std::move(t));
    }
    for (Tracked& t : m_tracked) {
        engine::SceneObject* fighter = t.fighter.Get();
        const bool present = fighter && !fighter->IsDestroyPending();
        // Once the match is decided its players go back to the menu in turn: a fighter that goes
        // then keeps its line as it was.
        if (!present && ref->winnerDetected)
            continue;
        // Assumed fallen until the roster says otherwise: a fighter that is gone, or present but
        // no longer listed, counts as fallen and keeps its last nickname and kills.
        bool alive = false;
        if (present) {
            const Character* character = fighter->GetComponent<Character>();
            if (const RosterEntry* listed = roster.Find(*fighter)) {
                // The look the roster names; a bot puts its look on after it registered.
                if (t.entry.character < 0 && !LookOf(listed->look, t.entry))
                    FindLook(*fighter, t.entry);
                // In a room every player's fighter is a Player: only this client's own is "(YOU)".
                t.entry.player = listed->own;
                t.entry.nickname = listed->nickname;
                t.entry.kills = listed->kills;
                alive = listed->alive && !(character && character->IsDead());
            }
            t.entry.winner = character && character->isWinner;
        }
        // Numbers a fall only on the change from standing to fallen. Entries start as alive, so a
        // fighter already down when first seen gets a number too. Two falling in the same tick are
        // numbered in tracking order.
        if (t.entry.alive && !alive)
            t.entry.fallOrder = ++m_fallen;
        t.entry.alive = alive;
    }
}

void MatchSummary::OnLateTick() {
    // Runs before the early return below, on every tick of the match. Falls have to be noted as
    // they happen, since their order cannot be worked out once the fighters are gone.
    Track();
    bool anyShown = false;
    // Asks the parent screen, not the board: the board is itself switched off until the reveal, so
    // testing it would keep it hidden for good.
    for (const engine::ObjectRef& board : boards)
        anyShown = anyShown || (board && board->Parent() && board->Parent()->ActiveInHierarchy());
    if (!anyShown) {
        // Forgetting the time makes the delay start afresh if a screen shows again.
        m_shownAt = -1.0;
        return; // nothing more to do while the match runs
    }
    // The title and the crowned winner show alone for a moment; then the scoreboard comes up.
    const double now = GetEngine().GetTime().UnscaledNow();
    if (m_shownAt < 0.0)
        m_shownAt = now;
    const bool reveal = now - m_shownAt >= ui_tuning::kBoardDelay;
    // Both boards follow the same flag, but only the one under an active screen can be seen. Until
    // the delay is over this also hides boards that were created active.
    for (const engine::ObjectRef& board : boards)
        if (engine::SceneObject* b = board.Get(); b && b->ActiveSelf() != reveal)
            b->SetActive(reveal);
    if (reveal && !m_killPopOff) {
        // The "+1" kill pop floats over the winner until then; it would show through the board.
        for (PlayerKills* kills : GetEngine().FindObjectsOfType<PlayerKills>())
            if (engine::SceneObject* label = kills->killLabel.Get())
                label->SetActive(false);
        m_killPopOff = true;
    }
    // Done once, as soon as an end screen is up, without waiting for the reveal.
    if (!m_sticksOff) {
        // The match is over for the player: the stick would only cover the buttons.
        for (ui::Joystick* stick : GetEngine().FindObjectsOfType<ui::Joystick>())
            stick->SetEnabled(false);
        m_sticksOff = true;
    }
    const std::vector<FighterEntry> ranked = Ranked();
    // One string stands for all lines in ranked order, for example "ANN|2+W;BOB|0-;". A new kill,
    // fall, winner, nickname or change of order alters it, and only then are the rows rebuilt.
    std::string signature;
    for (const FighterEntry& e : ranked)
        signature +=
            e.nickname + '|' + std::to_string(e.kills) + (e.alive ? "+" : "-") + (e.winner ? "W" : "") + ';';
    if (signature == m_shown)
        return;
    m_shown = signature;
    for (const engine::ObjectRef& board : boards)
        if (engine::SceneObject* b = board.Get())
            Fill(*b, ranked);
}

void MatchSummary::Fill(engine::SceneObject& board, const std::vector<FighterEntry>& ranked) {
    engine::Engine& e = GetEngine();
    // The loop relies on DestroyImmediate taking the child out at once, so that ChildCount falls
    // with each pass. The old rows must be gone before new ones are added.
    while (board.ChildCount() > 0)
        e.DestroyImmediate(*board.Child(board.ChildCount() - 1));
    // Heights are fractions of the board. Three fighters still get rows of 1/5, filling the top
    // three fifths, while eight get 1/8 each; the minimum of 5 keeps a small match from having
    // huge rows.
    const float rowHeight = 1.0f / static_cast<float>(std::max<size_t>(ranked.size(), 5));
    for (size_t i = 0; i < ranked.size(); ++i) {
        const FighterEntry& f = ranked[i];
        engine::SceneObject& row = e.CreateObject("Row" + std::to_string(i + 1), &board);
        row.AddComponent<ui::RectTransform>()
            .SetAnchors({0.0f, rowHeight * float(i)}, {1.0f, rowHeight * float(i + 1)})
            .SetPivot({0.5f, 0.5f});
        // Added to the height the anchors span, which leaves a gap of 8 between rows. With five
        // rows on the 520 high portrait board, each is 520 / 5 - 8 = 96 high.
        row.GetComponent<ui::RectTransform>()->sizeDelta = {0.0f, -8.0f};
        auto& face = row.AddComponent<ui::Image>();
        face.SetPicture(ui::Picture::Rounded(0.35f));
        // The winner's gold goes before the player's blue, so a player who won gets a gold row.
        // Other fallen fighters get a slightly see-through row.
        face.color = f.winner   ? ui::ColorFromBytes(255, 214, 80)
                     : f.player ? ui::ColorFromBytes(160, 215, 255)
                                : ui::ColorFromBytes(255, 248, 228, f.alive ? 255 : 200);
        face.outlineWidth = 3.0f;
        face.outlineColor = kInk;
        face.raycastTarget = false;

        engine::SceneObject& rank = Rect(e, row, "Rank", {0.0f, 0.5f}, {10.0f, 0.0f}, {52.0f, 52.0f});
        auto& medal = rank.AddComponent<ui::Image>();
        medal.SetPicture(ui::Picture::Icon(f.winner ? ui::Shape::Star : ui::Shape::Circle));
        medal.color = f.winner ? ui::ColorFromBytes(255, 150, 30) : kInk;
        medal.preserveAspect = true;
        medal.raycastTarget = false;
        // The winner has the star in place of a number; the next row therefore reads 2.
        if (!f.winner)
            Label(Rect(e, rank, "Place", {0.5f, 0.5f}, {0.0f, 0.0f}, {52.0f, 52.0f}), std::to_string(i + 1),
                  28.0f, ui::kWhite, ui::TextAlign::MiddleCenter);

        engine::SceneObject& badge = Rect(e, row, "Look", {0.0f, 0.5f}, {74.0f, 0.0f}, {52.0f, 52.0f});
        auto& swatch = badge.AddComponent<ui::Image>();
        swatch.SetPicture(ui::Picture::Rounded(0.3f));
        // The 9 is the length of kCharacterColors and has to change with it. An unknown look gets
        // a white badge.
        swatch.color = f.character >= 0 && f.character < 9 ? kCharacterColors[f.character] : ui::kWhite;
        swatch.outlineWidth = 2.0f;
        swatch.outlineColor = kInk;
        swatch.raycastTarget = false;
        // May be empty; substr(0, 1) is still valid then and gives an empty initial.
        const std::string look = LookName(f);
        Label(Rect(e, badge, "Initial", {0.5f, 0.5f}, {0.0f, 0.0f}, {52.0f, 52.0f}), look.substr(0, 1), 30.0f,
              ui::kWhite, ui::TextAlign::MiddleCenter)
            .outlineWidth = 2.0f;

        // The names end before the kills (with the SPLASHED tag under them); a long name shrinks
        // to fit.
        engine::SceneObject& names = e.CreateObject("Names", &row);
        // The left inset of 136 clears the badge, which ends at 74 + 52 = 126. The right inset of
        // 140 clears the kills column, which reaches 14 + 124 = 138 in from the edge.
        names.AddComponent<ui::RectTransform>().Stretch(136.0f, 4.0f, 140.0f, 4.0f);
        std::string nick = f.nickname + (f.player ? "  (YOU)" : "");
        engine::SceneObject& nickLine = e.CreateObject("Nickname", &names);
        nickLine.AddComponent<ui::RectTransform>()
            .SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f})
            .SetPivot({0.5f, 0.0f});
        nickLine.GetComponent<ui::RectTransform>()->sizeDelta = {0.0f, 34.0f};
        Label(nickLine, nick, 28.0f, kInk, ui::TextAlign::MiddleLeft).fitWidth = true;
        engine::SceneObject& lookLine = e.CreateObject("LookName", &names);
        lookLine.AddComponent<ui::RectTransform>()
            .SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f})
            .SetPivot({0.5f, 1.0f});
        lookLine.GetComponent<ui::RectTransform>()->sizeDelta = {0.0f, 30.0f};
        Label(lookLine, look, 26.0f, ui::ColorFromBytes(70, 76, 110), ui::TextAlign::MiddleLeft).fitWidth =
            true;

        // A fallen fighter's kills move up by 15 to make room for the tag centred 17 below the
        // middle.
        engine::SceneObject& kills =
            Rect(e, row, "Kills", {1.0f, 0.5f}, {-14.0f, f.alive ? 0.0f : -15.0f}, {124.0f, 36.0f});
        Label(kills, std::to_string(f.kills) + (f.kills == 1 ? " KILL" : " KILLS"), 26.0f, kInk,
              ui::TextAlign::MiddleRight);
        if (!f.alive)
            Label(Rect(e, row, "Fell", {1.0f, 0.5f}, {-14.0f, 17.0f}, {124.0f, 30.0f}), "SPLASHED", 25.0f,
                  ui::ColorFromBytes(30, 100, 180), ui::TextAlign::MiddleRight)
                .fitWidth = false;
    }
}

// Needs the referee's screens to be set already. Each call creates new boards and buttons, so it
// is meant to run once per referee.
void AddMatchSummary(engine::Engine& engine, SceneController& referee) {
    engine::SceneObject* screens[] = {referee.victoryScreen.Get(), referee.gameoverScreen.Get()};
    engine::SceneObject* host = nullptr;
    std::vector<engine::ObjectRef> boards;
    for (engine::SceneObject* screen : screens) {
        if (!screen)
            continue;
        // The first screen found supplies the host. The summary sits on that parent and not on a
        // screen, because it has to track fighters while both screens are hidden.
        host = host ? host : screen->Parent();
        Relayout(screen->FindChild("Title"), Placement::At({0.5f, 0.0f}, {0.0f, 150.0f}, {520.0f, 130.0f}),
                 // Sideways no wider than the word, so its banners stand clear of the counters'
                 // gains at the top left.
                 Placement::At({0.5f, 0.0f}, {0.0f, 18.0f}, {540.0f, 120.0f}));
        engine::SceneObject& board = engine.CreateObject("Scoreboard", screen);
        board.AddComponent<ui::RectTransform>();
        auto& layout = board.AddComponent<OrientationLayout>();
        layout.portrait = Placement::At({0.5f, 0.5f}, {0.0f, -30.0f}, {680.0f, 520.0f});
        layout.landscape = Placement::At({0.5f, 0.5f}, {0.0f, -4.0f}, {820.0f, 400.0f});
        layout.Apply();
        boards.emplace_back(board);

        engine::SceneObject* next = screen->FindChild("Continue");
        if (auto* nextFace = next ? next->GetComponent<ui::Image>() : nullptr) {
            nextFace->SetPicture(ui::Picture::Rounded(0.32f));
            nextFace->outlineWidth = 4.0f;
            nextFace->outlineColor = kInk;
        }
        // In landscape CONTINUE sits at +170 and HOME at -170, each 320 wide, so they span 10 to
        // 330 and -330 to -10 with a gap of 20. In portrait they are stacked, CONTINUE above HOME.
        Relayout(next, Placement::At({0.5f, 1.0f}, {0.0f, -190.0f}, {420.0f, 110.0f}),
                 Placement::At({0.5f, 1.0f}, {170.0f, -24.0f}, {320.0f, 100.0f}));
        // Home: back to the main menu at once, as the referee does.
        engine::SceneObject& home = engine.CreateObject("HomeButton", screen);
        home.AddComponent<ui::RectTransform>();
        auto& homeLayout = home.AddComponent<OrientationLayout>();
        homeLayout.portrait = Placement::At({0.5f, 1.0f}, {0.0f, -60.0f}, {420.0f, 100.0f});
        homeLayout.landscape = Placement::At({0.5f, 1.0f}, {-170.0f, -24.0f}, {320.0f, 100.0f});
        homeLayout.Apply();
        auto& face = home.AddComponent<ui::Image>();
        face.SetPicture(ui::Picture::Rounded(0.32f));
        face.color = ui::ColorFromBytes(255, 112, 102);
        face.outlineWidth = 4.0f;
        face.outlineColor = kInk;
        auto& button = home.AddComponent<ui::Button>();
        // The listener holds a Ref and looks it up at each click, so a click does nothing if the
        // referee no longer exists.
        engine::Ref<SceneController> target(referee);
        button.onClick.AddListener([target] {
            if (SceneController* r = target.Get())
                r->BackToMenu();
        });
        auto& caption = Label(Rect(engine, home, "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, {300.0f, 90.0f}),
                              "HOME", 46.0f, ui::kWhite, ui::TextAlign::MiddleCenter);
        caption.outlineWidth = 3.0f;
        caption.outlineColor = kInk;
        home.AddComponent<HomeButton>();
        // Side by side they stay centred as a pair, and CONTINUE alone (online, no HOME) centred.
        auto& row = screen->AddComponent<ButtonRow>();
        row.buttons = {&home};
        if (next)
            row.buttons.emplace_back(*next);
    }
    // Without a host there is nothing to carry the component, so no summary is created.
    if (!host)
        return;
    auto& summary = host->AddComponent<MatchSummary>();
    summary.referee = &referee;
    summary.boards = std::move(boards);
}

} // namespace game
