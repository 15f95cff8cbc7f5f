// LobbyStands: who is in a friends' room, shown in its lobby as the players' own fighters. Each
// player stands in a slot of this object's rectangle, dressed in its look (the fighter model the
// room's host dresses it in, built and placed as the menus' carousels build theirs), with its
// nickname under it and a tag for the own player (who also gets the ring of the own fighter) and
// for the room's leader. The slots fill centred rows (three a row on a screen held upright, five on
// a wide one; fewer players stand in wider slots); each frame every model is fitted into its slot above the
// labels, through the menu camera, so it stands there at any screen shape, and sways gently. A model that
// appears (a player joins, or changes look) spins in as a carousel's new model does; one whose player left
// goes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

#include <string>
#include <vector>

namespace engine::ui {
class Text;
}

namespace game {

class LobbyStands : public engine::Component {
public:
    /// One player as the stands show it.
    struct Stand {
        int player = 0;
        std::string nickname;
        /// The look the player told (a fighter template's name); one the catalogue does not know
        /// shows the fighter the host dresses such a player in.
        std::string look;
        bool own = false;
        bool leader = false;
    };
    /// A place on the stands: a UI object (placed by this component) with the nickname and the tag.
    struct Spot {
        engine::ObjectRef object;
        engine::Ref<engine::ui::Text> name;
        engine::Ref<engine::ui::Text> tag;
    };

    /// One per place of the room, made by the scene.
    std::vector<Spot> spots;
    /// Slots a row holds on a screen held upright and on a wide one, and the fewest columns a row
    /// is divided into (one or two players are shown larger, but not blown up).
    int portraitRow = 3;
    int landscapeRow = 5;
    int portraitFewest = 2;
    int landscapeFewest = 4;
    /// Canvas units at the bottom of a slot kept for the nickname and the tag.
    float labelHeight = 84.0f;
    /// The tallest a slot's model box gets, as a multiple of its width.
    float maxAspect = 1.3f;
    /// The smallest size a nickname is shrunk to before it is shortened ("NAME..").
    float minNameSize = 26.0f;
    /// The world plane the models stand on (z), and the share of their slot they fill.
    float planeZ = 0.0f;
    float fill = 0.9f;
    /// The sway of each model about the vertical, degrees and cycles per second.
    float swayDegrees = 16.0f;
    float swaySpeed = 0.12f;

    /// Shows `stands` in this order (up to the slots there are): a player already shown keeps its
    /// model unless its look changed.
    void Show(const std::vector<Stand>& stands);
    const std::vector<Stand>& Shown() const { return m_Shown; }
    /// The fighter model standing for `player`, or null.
    engine::SceneObject* ModelOf(int player) const;
    /// The template the model of a player who told `look` is made of.
    static std::string ModelTemplate(const std::string& look);
    /// The screen rectangle (UI pixels) slot `index` keeps for its model, as laid out now.
    engine::ui::Rect ModelBox(size_t index) const;
    /// The screen rectangle (UI pixels) a model covers now, from its mesh's bounds.
    engine::ui::Rect CoveredBox(const engine::SceneObject& model) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnLateTick() override;

private:
    struct Figure {
        int player = 0;
        std::string model;        // the template it is made of
        engine::ObjectRef holder; // the swaying point it stands on
        engine::ObjectRef instance;
        engine::Vec3 boundsMin{0.0f}, boundsMax{0.0f}; // of its mesh at scale 1
        float phase = 0.0f;
        // The spin it arrives with (the carousels' spin fields).
        bool spinning = false;
        float speed = 0.0f, maxSpeed = 0.0f, time = 0.0f;
        bool turnUp = true;
    };

    Figure* FigureOf(int player);
    void Build(Figure& figure, const std::string& model);
    void Drop(Figure& figure);
    void Label(const Spot& spot, const Stand& stand);
    void PlaceSlots();
    void PlaceFigures();
    /// The screen box (UI pixels) `figure` covers standing at `at` at `scale`, turned either way.
    engine::ui::Rect Projected(const Figure& figure, const engine::Vec3& at, float scale) const;
    void ShowFigures(bool shown);

    std::vector<Stand> m_Shown;
    std::vector<Figure> m_Figures; // in the order of m_Shown
    // The stands' area and shape the slots were last laid out for: they and their names change
    // with the roster or the screen, not every frame.
    struct SlotsFor {
        engine::ui::Rect rect;
        engine::Vec2 scale{0.0f};
        bool upright = false;
        bool operator==(const SlotsFor& o) const {
            return rect.min == o.rect.min && rect.max == o.rect.max && scale == o.scale &&
                   upright == o.upright;
        }
    } m_SlotsFor;
    SlotsFor CurrentSlots() const;
};

} // namespace game
