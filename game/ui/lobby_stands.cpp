// The players of a friends' lobby as their fighters on stands (see lobby_stands.h).
#include "game/ui/lobby_stands.h"

#include "engine/core/engine.h"
#include "engine/core/utf8.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/progression/characters.h"
#include "game/ui/carousel_parts.h"
#include "game/ui/orientation_layout.h"
#include "game/ui/own_fighter_marker.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace game {

namespace {

/// `name` as a label `width` canvas units wide shows it at no less than `size`: whole, or cut short
/// with "..".
std::string FittedName(const std::string& name, float width, float size) {
    // The width is an estimate at the given size, so the label's own shrinking down to that size
    // is already allowed for before anything is cut.
    if (engine::ui::EstimateTextSize(name, size).x <= width)
        return name;
    // Works in code points rather than bytes, so a multi-byte character is not split. A name of
    // five tries 4, 3, 2 and then 1 characters plus the dots. A name of one character that does
    // not fit skips the loop and ends as the dots alone.
    for (size_t keep = engine::CountCodePoints(name); keep > 1; --keep) {
        std::string cut = engine::SanitizeTextInput(name, keep - 1) + "..";
        if (engine::ui::EstimateTextSize(cut, size).x <= width)
            return cut;
    }
    return "..";
}

std::string TagOf(const LobbyStands::Stand& stand) {
    if (stand.leader)
        return stand.own ? "LEADER (YOU)" : "LEADER";
    return stand.own ? "(YOU)" : "";
}

/// Where the ray through a screen pixel of `camera` meets the plane z = `z`.
std::optional<engine::Vec3> OnPlane(const engine::render::Camera& camera, engine::Vec2 pixel, float z) {
    const engine::render::Ray ray = camera.ScreenToRay(pixel);
    // A ray almost parallel to the plane would meet it absurdly far off, or divide by zero below.
    if (std::abs(ray.direction.z) < 1e-4f)
        return std::nullopt;
    // From an origin at z = -10 with direction z = 0.5, the plane z = 0 is reached at t = 20. A
    // zero or negative t means the plane is not in front of the camera.
    const float t = (z - ray.origin.z) / ray.direction.z;
    if (t <= 0.0f)
        return std::nullopt;
    return ray.At(t);
}

} // namespace

std::string LobbyStands::ModelTemplate(const std::string& look) {
    // Without a catalogue the path is empty, which Build takes as no model. The figure then has no
    // instance, so the next Show tries again.
    return Characters::Instance ? Characters::Instance->DressedTemplate(look) : std::string();
}

// --- who stands where -----------------------------------------------------------------------------

LobbyStands::Figure* LobbyStands::FigureOf(int player) {
    // The pointer goes into m_Figures and holds only until that list is replaced. Show also turns
    // it into an index by subtracting the start of the list.
    for (Figure& f : m_Figures)
        if (f.player == player)
            return &f;
    return nullptr;
}

engine::SceneObject* LobbyStands::ModelOf(int player) const {
    for (const Figure& f : m_Figures)
        if (f.player == player)
            return f.instance.Get();
    return nullptr;
}

void LobbyStands::Show(const std::vector<Stand>& stands) {
    // Clipping to the spots here is what lets PlaceSlots index spots by a shown player's position
    // without a check.
    std::vector<Stand> shown(stands.begin(), stands.begin() + std::min(stands.size(), spots.size()));
    std::vector<Figure> figures;
    // Marks which of the old figures were carried over. The new list is built apart from the old
    // one, so lookups by player still find the old figures while the order changes.
    std::vector<bool> kept(m_Figures.size(), false);
    for (const Stand& stand : shown) {
        const std::string path = ModelTemplate(stand.look);
        Figure figure;
        if (Figure* old = FigureOf(stand.player)) {
            // The copy refers to the same holder and model as the old entry, so that entry must be
            // marked as kept or the loop below would destroy what the copy still uses.
            figure = *old;
            kept[static_cast<size_t>(old - m_Figures.data())] = true;
        } else {
            figure.player = stand.player;
            // Sets neighbours swaying out of step. The phase is in cycles, so player 3 gets 1.11,
            // which sways like 0.11. Only the low three bits count, so player 8 moves with player
            // 0.
            figure.phase = 0.37f * float((stand.player & 7));
        }
        // A missing instance forces a build even when the look is the same, which covers a
        // template that could not be instantiated earlier.
        if (figure.model != path || !figure.instance)
            Build(figure, path);
        // The marker is looked up by name first, so repeated calls do not stack rings, while a
        // rebuilt model gets a new one.
        if (engine::SceneObject* model = figure.instance.Get();
            model && stand.own && !model->FindChild(OwnFighterMarker::kMarkerName))
            OwnFighterMarker::AddRing(*model);
        figures.push_back(figure);
    }
    for (size_t i = 0; i < m_Figures.size(); ++i)
        if (!kept[i])
            Drop(m_Figures[i]);
    m_Figures = std::move(figures);
    m_Shown = std::move(shown);
    // The slots must be laid out before the figures, whose boxes are read from the slot
    // rectangles. From here on a figure, its stand and its spot share one index.
    PlaceSlots();
    PlaceFigures();
}

void LobbyStands::Build(Figure& figure, const std::string& model) {
    engine::Engine& eng = GetEngine();
    if (engine::SceneObject* old = figure.instance.Get()) {
        old->SetActive(false); // gone from this frame on, destroyed at its end
        eng.Destroy(*old);
    }
    figure.instance = nullptr;
    figure.model = model;
    // A change of look reuses the holder, so the new model takes over the place of the old one.
    engine::SceneObject* holder = figure.holder.Get();
    if (!holder) {
        holder = &eng.CreateObject("Stand " + std::to_string(figure.player));
        figure.holder = holder;
    }
    // Follows this component's own state, so a figure built while the stands are disabled stays
    // hidden until OnEnable shows the holders.
    holder->SetActive(IsActiveAndEnabled());
    engine::SceneObject* instance = model.empty() ? nullptr : eng.Instantiate(model);
    if (!instance)
        return;
    // A reused holder may still be turned by its sway, so it is straightened before the new model
    // is placed on it.
    holder->SetLocalEulerAngles(engine::Vec3(0.0f));
    carousel::PlaceModel(*instance, holder, 1.0f);
    carousel::DisableCollider(*instance);
    figure.instance = instance;
    figure.boundsMin = figure.boundsMax = engine::Vec3(0.0f);
    if (const auto* renderer = instance->GetComponentInChildren<engine::render::MeshRenderer>(true))
        if (const engine::render::MeshPtr& mesh = renderer->GetMesh()) {
            figure.boundsMin = mesh->LocalBounds().min;
            figure.boundsMax = mesh->LocalBounds().max;
        }
    // It arrives with the carousels' spin.
    figure.spinning = true;
    carousel::ResetSpin({figure.speed, figure.maxSpeed, figure.time, figure.turnUp});
}

void LobbyStands::Drop(Figure& figure) {
    if (engine::SceneObject* holder = figure.holder.Get())
        GetEngine().Destroy(*holder);
    figure.holder = nullptr;
    figure.instance = nullptr;
}

void LobbyStands::ShowFigures(bool shown) {
    for (Figure& f : m_Figures)
        if (engine::SceneObject* holder = f.holder.Get())
            holder->SetActive(shown);
}

void LobbyStands::OnEnable() {
    ShowFigures(true);
}

void LobbyStands::OnDisable() {
    ShowFigures(false);
}

// --- placing --------------------------------------------------------------------------------------

LobbyStands::SlotsFor LobbyStands::CurrentSlots() const {
    const engine::ui::Layout area = engine::ui::ResolveLayout(Object());
    return {area.rect, area.scale, OrientationLayout::IsPortrait(GetEngine())};
}

void LobbyStands::PlaceSlots() {
    // Remembers what this layout is for. OnLateTick compares against it and comes back here only
    // when the area, scale or orientation differs.
    m_SlotsFor = CurrentSlots();
    const engine::Vec2 size = m_SlotsFor.rect.Size() / m_SlotsFor.scale;
    const bool upright = m_SlotsFor.upright;
    // At least one slot a row, as the row count below divides by this.
    const int perRow = std::max(1, upright ? portraitRow : landscapeRow);
    const int count = static_cast<int>(m_Shown.size());
    // As few rows as hold everyone, as even as they come (five upright: three, then two), each
    // centred; the fewer in a row, the wider their slots, down to a fewest number of columns.
    const int rows = std::max(1, (count + perRow - 1) / perRow);
    // Five upright make two rows of three columns. One player upright gives one column, raised to
    // the fewest of two, so the slot is half the area's width. The inner minimum keeps the lower
    // bound from passing the upper one, which std::clamp requires.
    const int columns = std::clamp((count + rows - 1) / rows,
                                   std::min(upright ? portraitFewest : landscapeFewest, perRow), perRow);
    // A tall area does not stretch the slots past the height a fighter of the slot's width needs:
    // the rows stay together in its middle.
    engine::Vec2 slot{size.x / float(columns), size.y / float(rows)};
    // With the default values a slot 200 units wide is at most 200 * 1.3 + 84 = 344 high.
    slot.y = std::min(slot.y, slot.x * maxAspect + labelHeight);
    int index = 0;
    for (int row = 0; row < rows; ++row) {
        // The first rows take the remainder: seven players in three rows stand as 3, 2 and 2.
        const int inRow = count / rows + (row < count % rows ? 1 : 0);
        // Centres a short row. Two slots of 300 in an area of 900 start at 150.
        const float left = (size.x - float(inRow) * slot.x) * 0.5f;
        const float top = (size.y - float(rows) * slot.y) * 0.5f + float(row) * slot.y;
        for (int column = 0; column < inRow; ++column, ++index) {
            engine::SceneObject* object = spots[index].object.Get();
            auto* rect = object ? object->GetComponent<engine::ui::RectTransform>() : nullptr;
            if (!rect)
                continue;
            // With anchors and pivot all in the same corner, the position is simply the slot's
            // corner and sizeDelta its full size.
            rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f}).SetPivot({0.0f, 0.0f});
            rect->anchoredPosition = {left + float(column) * slot.x, top};
            rect->sizeDelta = slot;
            object->SetActive(true);
            // Comes after the slot's rectangle is set, because the name is cut to the width its
            // label resolves to now.
            Label(spots[index], m_Shown[index]);
        }
    }
    // Spots without a player are hidden. With nobody shown, the loops above place nothing and this
    // hides them all.
    for (size_t i = m_Shown.size(); i < spots.size(); ++i)
        if (engine::SceneObject* object = spots[i].object.Get())
            object->SetActive(false);
}

void LobbyStands::Label(const Spot& spot, const Stand& stand) {
    if (engine::ui::Text* name = spot.name.Get()) {
        const float width = engine::ui::ResolveLayout(name->Object()).rect.Width();
        // Measured at the smallest size the label may shrink to, or at its own font size if that
        // is smaller still.
        name->SetText(FittedName(stand.nickname.empty() ? std::string("PLAYER") : stand.nickname, width,
                                 std::min(minNameSize, name->fontSize)));
    }
    if (engine::ui::Text* tag = spot.tag.Get())
        tag->SetText(TagOf(stand));
}

engine::ui::Rect LobbyStands::ModelBox(size_t index) const {
    engine::SceneObject* object = index < spots.size() ? spots[index].object.Get() : nullptr;
    if (!object)
        return {};
    const engine::ui::Layout layout = engine::ui::ResolveLayout(*object);
    engine::ui::Rect box = layout.ScreenRect();
    // Screen y grows downwards, so the label strip comes off the maximum: 84 units at a canvas
    // scale of 2 take 168 pixels. The outer maximum keeps a slot shorter than its labels from
    // giving an inverted box.
    box.max.y = std::max(box.min.y, box.max.y - labelHeight * layout.canvasScale * layout.scale.y);
    return box;
}

void LobbyStands::PlaceFigures() {
    engine::Engine& eng = GetEngine();
    const engine::render::Camera* camera = engine::render::Camera::Main(eng);
    const engine::ui::UiSystem* ui = engine::ui::FindUiSystem(eng);
    if (!camera || !ui)
        return;
    // The UI's screen pixels to the camera's own.
    const engine::Vec2 toCamera = camera->PixelSize() / ui->ScreenSize();
    const double now = eng.GetTime().UnscaledNow();
    const float dt = eng.GetTime().DeltaTime();
    for (size_t i = 0; i < m_Figures.size(); ++i) {
        Figure& f = m_Figures[i];
        engine::SceneObject* holder = f.holder.Get();
        engine::SceneObject* model = f.instance.Get();
        if (!holder || !model)
            continue;
        const engine::ui::Rect box = ModelBox(i);
        const engine::Vec2 c = box.Center();
        // Three rays, through the middle of the bottom edge, the middle of the top edge and the
        // bottom right corner, give the box's size in world units on the plane.
        const auto bottom = OnPlane(*camera, engine::Vec2(c.x, box.max.y) * toCamera, planeZ);
        const auto top = OnPlane(*camera, engine::Vec2(c.x, box.min.y) * toCamera, planeZ);
        const auto right = OnPlane(*camera, engine::Vec2(box.max.x, box.max.y) * toCamera, planeZ);
        if (!bottom || !top || !right || box.Height() < 1.0f || box.Width() < 1.0f)
            continue;
        // World units per screen pixel on the plane, up and across (the camera looks along +Z).
        const engine::Vec2 perPixel{(right->x - bottom->x) / (box.Width() * 0.5f),
                                    (top->y - bottom->y) / box.Height()};
        // A first guess by the box's height, then the screen box the model covers at the guess
        // (turned either way of its sway) tells the scale and the shift that put it inside the box,
        // standing on its bottom edge.
        const engine::Vec3 extent = f.boundsMax - f.boundsMin;
        float scale = (top->y - bottom->y) / std::max(extent.y, 1e-3f);
        engine::Vec3 at = *bottom;
        // The first pass corrects the scale only: a model covering 250 by 300 pixels of a 200 by
        // 300 box is multiplied by 0.9 * 0.8 = 0.72. The second measures again at that scale and
        // shifts the position. If the projection fails, the values reached so far stand.
        for (int pass = 0; pass < 2; ++pass) {
            const engine::ui::Rect covered = Projected(f, at, scale);
            if (covered.Width() <= 0.0f || covered.Height() <= 0.0f)
                break;
            if (pass == 0) {
                scale *= fill * std::min(box.Width() / covered.Width(), box.Height() / covered.Height());
                continue;
            }
            at.x += (c.x - covered.Center().x) * perPixel.x;
            at.y += (covered.max.y - box.max.y) * perPixel.y;
        }
        // Written as a negation so that a NaN scale is skipped too.
        if (!(scale > 0.0f))
            continue;
        // The scale and the arrival spin belong to the model, the position and the sway to its
        // holder, so the two turns add up without overwriting each other.
        model->SetLocalScale(engine::Vec3(scale));
        holder->SetPosition(at);
        const float sway =
            swayDegrees * float(std::sin((now * swaySpeed + f.phase) * 2.0 * 3.14159265358979));
        holder->SetLocalEulerAngles({0.0f, sway, 0.0f});
        // Once the spin reports its end, the model is set to exactly the half turn that Projected
        // assumes for a model at rest.
        if (f.spinning && carousel::SpinModel(*model, {f.speed, f.maxSpeed, f.time, f.turnUp}, dt)) {
            f.spinning = false;
            carousel::ResetSpin({f.speed, f.maxSpeed, f.time, f.turnUp});
            model->SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        }
    }
}

engine::ui::Rect LobbyStands::Projected(const Figure& figure, const engine::Vec3& at, float scale) const {
    const engine::ui::UiSystem* ui = engine::ui::FindUiSystem(GetEngine());
    // Starts inside out, so the first projected corner sets both limits.
    engine::ui::Rect box{engine::Vec2(1e9f), engine::Vec2(-1e9f)};
    if (!ui)
        return {};
    // Taking both ends of the sway and its middle makes the fit independent of the current angle,
    // so the scale does not pulse as the model turns.
    for (const float turn : {-swayDegrees, 0.0f, swayDegrees}) {
        const engine::Quat facing = engine::QuatAngleAxis(180.0f + turn, engine::kUp);
        // Each bit of the corner number picks the minimum or maximum on one axis: 5, binary 101,
        // is maximum x, minimum y, maximum z.
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 local{corner & 1 ? figure.boundsMax.x : figure.boundsMin.x,
                                     corner & 2 ? figure.boundsMax.y : figure.boundsMin.y,
                                     corner & 4 ? figure.boundsMax.z : figure.boundsMin.z};
            engine::Vec2 screen(0.0f);
            // One corner that cannot be projected voids the whole box, and the empty result stops
            // the fitting in PlaceFigures.
            if (!ui->WorldToScreen(at + facing * (local * scale), screen))
                return {};
            box.min = glm::min(box.min, screen);
            box.max = glm::max(box.max, screen);
        }
    }
    return box;
}

// Unlike Projected, this goes through the renderer's actual transform, so it includes the sway and
// spin of the moment.
engine::ui::Rect LobbyStands::CoveredBox(const engine::SceneObject& model) const {
    const auto* renderer = model.GetComponentInChildren<engine::render::MeshRenderer>();
    const engine::ui::UiSystem* ui = engine::ui::FindUiSystem(GetEngine());
    if (!renderer || !renderer->GetMesh() || !ui)
        return {};
    const engine::render::Bounds& b = renderer->GetMesh()->LocalBounds();
    engine::ui::Rect box{engine::Vec2(1e9f), engine::Vec2(-1e9f)};
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 local{corner & 1 ? b.max.x : b.min.x, corner & 2 ? b.max.y : b.min.y,
                                 corner & 4 ? b.max.z : b.min.z};
        engine::Vec2 screen(0.0f);
        if (!ui->WorldToScreen(renderer->Object().TransformPoint(local), screen))
            return {};
        box.min = glm::min(box.min, screen);
        box.max = glm::max(box.max, screen);
    }
    return box;
}

void LobbyStands::OnLateTick() {
    // The slots go first, so the models are fitted to this frame's boxes after a resize or a
    // rotation.
    if (!(CurrentSlots() == m_SlotsFor))
        PlaceSlots();
    PlaceFigures(); // they sway
}

} // namespace game
