// The UI system: canvas registry, draw walk, hit testing, pointer and keyboard dispatch, joysticks,
// world-anchored labels, and the Dear ImGui frame with the debug GUI.
#include "engine/ui/ui_system.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/world_label.h"
#include "imgui_layer.h"
#include "page_probe.h"
#include "page_safe_area.h"
#include "page_text_input.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <optional>

namespace engine::ui {

namespace {

template <typename T> void Prune(std::vector<Ref<T>>& list) {
    std::erase_if(list, [](const Ref<T>& r) { return r == nullptr; });
}

// Registering an item twice keeps one entry, which matters because ScanOnce may find components
// that are already registered. New items go to the end, so list order is registration order.
template <typename T> void AddUnique(std::vector<Ref<T>>& list, T& item) {
    Prune(list);
    for (const auto& r : list)
        if (r.Get() == &item)
            return;
    list.emplace_back(&item);
}

template <typename T> void RemoveItem(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return r == nullptr || r.Get() == &item; });
}

/// A world label whose point is behind the camera hides its whole subtree.
bool HiddenByLabel(const SceneObject& o) {
    const WorldLabel* wl = o.GetComponent<WorldLabel>();
    return wl && wl->IsActiveAndEnabled() && !wl->IsVisible();
}

// Tests just the component's own switch; the tree walks check ActiveInHierarchy for the children
// they enter. A widget that is enabled but not interactable is still returned, so it goes on
// covering what lies behind it.
Selectable* EnabledSelectable(const SceneObject& o) {
    for (Selectable* s : o.GetComponents<Selectable>())
        if (s->Enabled())
            return s;
    return nullptr;
}

// A plain graphic with raycastTarget set is a target too, so a background picture stops the
// pointer without being a widget.
bool IsPointerTarget(const SceneObject& o) {
    for (Graphic* g : o.GetComponents<Graphic>())
        if (g->raycastTarget && g->Enabled())
            return true;
    return EnabledSelectable(o) != nullptr;
}

Layout PressedLayout(Layout l, const Selectable* s) {
    if (!s || !s->IsPressed() || s->pressedScale == 1.0f)
        return l;
    const Vec2 c = l.rect.Center();
    const float k = s->pressedScale;
    l.rect.min = c + (l.rect.min - c) * k;
    l.rect.max = c + (l.rect.max - c) * k;
    l.scale *= k;
    return l;
}

// A tint waiting for its graphic. The target may sit on a descendant of the widget, so entries
// stay on a stack while the widget's subtree is painted.
struct TintEntry {
    const Graphic* graphic;
    Color tint;
};

// Paints an object's own graphics in component order, then the widget overlay and selection ring,
// then the children in order, so later siblings cover earlier ones. HitObject walks the reverse of
// this order; change both together.
void PaintObject(const SceneObject& o, const Layout& layout, Painter& painter, double time,
                 std::vector<TintEntry>& tints) {
    const Selectable* sel = EnabledSelectable(o);
    const Layout l = PressedLayout(layout, sel);
    const size_t tintMark = tints.size();
    if (sel)
        if (const Graphic* target = sel->TintTarget())
            tints.push_back({target, sel->CurrentTint()});

    PaintContext ctx{painter, l.ScreenRect(), l.canvasScale * l.scale.y, kWhite, time};
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        const auto* g = dynamic_cast<const Graphic*>(o.ComponentAt(i));
        if (!g || !g->IsActiveAndEnabled())
            continue;
        // The context is shared by all the object's graphics, so the tint is reset for each. The
        // last match wins, which lets an inner widget override an outer one that targets the same
        // graphic.
        ctx.tint = kWhite;
        for (const TintEntry& t : tints)
            if (t.graphic == g)
                ctx.tint = t.tint;
        g->Paint(ctx);
    }
    if (sel) {
        ctx.tint = sel->CurrentTint();
        sel->PaintOverlay(ctx);
        if (sel->IsSelected()) {
            // The ring's sizes are in canvas units: at a scale of 1.5 it stands 6 pixels outside
            // the widget on each side.
            const float grow = 4.0f * ctx.scale;
            const Rect ring{ctx.rect.min - Vec2(grow), ctx.rect.max + Vec2(grow)};
            painter.StrokeRect(ring, Color(1.0f, 0.85f, 0.2f, 0.95f), 14.0f * ctx.scale, 4.0f * ctx.scale);
        }
    }
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        const SceneObject& child = *o.Child(i);
        if (!child.ActiveInHierarchy() || HiddenByLabel(child))
            continue;
        PaintObject(child, LayoutChild(l, child.GetComponent<RectTransform>(), child), painter, time, tints);
    }
    // Drops this widget's tint and leaves those of its ancestors, so siblings painted next do not
    // see it.
    tints.resize(tintMark);
}

// Tries the last child first and the children before the object itself, so the topmost drawn
// target wins. A child is tested even when the point is outside its parent's rectangle.
SceneObject* HitObject(SceneObject& o, const Layout& l, Vec2 screen) {
    for (size_t i = o.ChildCount(); i-- > 0;) {
        SceneObject& child = *o.Child(i);
        if (!child.ActiveInHierarchy() || HiddenByLabel(child))
            continue;
        if (SceneObject* hit =
                HitObject(child, LayoutChild(l, child.GetComponent<RectTransform>(), child), screen))
            return hit;
    }
    if (IsPointerTarget(o) && l.ScreenRect().Contains(screen))
        return &o;
    return nullptr;
}

// Collects in hierarchy order, parent first, which becomes the Tab order. The children of a widget
// that does not qualify are still visited.
void CollectNavigable(const SceneObject& o, std::vector<Selectable*>& out) {
    if (Selectable* s = EnabledSelectable(o); s && s->IsInteractable() && s->Navigable())
        out.push_back(s);
    for (size_t i = 0; i < o.ChildCount(); ++i) {
        const SceneObject& child = *o.Child(i);
        if (child.ActiveInHierarchy() && !HiddenByLabel(child))
            CollectNavigable(child, out);
    }
}

} // namespace

UiSystem* FindUiSystem(Engine& engine) {
    return engine.GetSystem<UiSystem>();
}

UiSystem::UiSystem() = default;

UiSystem::~UiSystem() {
    // Reached with a layer just when OnShutdown has not released it already. The argument tells
    // the layer whether the window is open; here it is taken as gone.
    if (m_imgui)
        m_imgui->Shutdown(false);
}

// --- window ---------------------------------------------------------------------------------------

bool UiSystem::AttachWindow(render::WindowSystem& window) {
    if (m_imgui)
        return true;
    if (!window.IsOpen())
        return false;
    auto layer = std::make_unique<ImGuiLayer>();
    if (!layer->Init(window.Window(), window.GLContext(), window.DpiScale()))
        return false;
    // Members are set after Init has succeeded, so a failed attach leaves the system as it was.
    // The listener captures `this`, and OnShutdown removes it by the stored id.
    m_imgui = std::move(layer);
    m_window = &window;
    m_listenerId = window.AddEventListener([this](const SDL_Event& e) { return HandleSdlEvent(&e); });
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        LogWarning(Str("ui: no game controller support (", SDL_GetError(), ")"));
    // Text input (and a touch device's on-screen keyboard) stays off until a field wants it.
    SDL_StopTextInput();
    m_textInputOn = false;
    const glm::ivec2 size = window.WindowSize();
    m_screenSize = Vec2(float(size.x), float(size.y));
    return true;
}

void UiSystem::SetScreenSize(Vec2 size) {
    // A zero or negative size is ignored and the last good one stays.
    if (size.x > 0.0f && size.y > 0.0f)
        m_screenSize = size;
}

void UiSystem::SetSafeArea(SafeArea area) {
    // Negative, infinite and NaN insets become 0.
    const auto clamp = [](float v) { return std::isfinite(v) ? std::max(0.0f, v) : 0.0f; };
    m_safeArea = {clamp(area.left), clamp(area.top), clamp(area.right), clamp(area.bottom)};
}

// --- registry -------------------------------------------------------------------------------------

void UiSystem::Register(Canvas& canvas) {
    AddUnique(m_canvases, canvas);
}
void UiSystem::Unregister(Canvas& canvas) {
    RemoveItem(m_canvases, canvas);
}
void UiSystem::Register(Joystick& joystick) {
    AddUnique(m_joysticks, joystick);
}
void UiSystem::Unregister(Joystick& joystick) {
    RemoveItem(m_joysticks, joystick);
}
void UiSystem::Register(WorldLabel& label) {
    AddUnique(m_labels, label);
}
void UiSystem::Unregister(WorldLabel& label) {
    RemoveItem(m_labels, label);
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> out;
    for (const auto& r : m_canvases)
        if (Canvas* c = r.Get(); c && c->IsActiveAndEnabled())
            out.push_back(c);
    // The sort is stable, so canvases with equal sortOrder keep their registration order. The last
    // one is topmost: Paint goes through the list forwards and HitTest backwards.
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return out;
}

void UiSystem::ScanOnce(Engine& engine) {
    if (m_scanned)
        return;
    // One scan picks up components that were active before the first OnInput; later ones have to
    // come through Register.
    m_scanned = true;
    engine.ForEachObject([this](SceneObject& o) {
        for (Canvas* c : o.GetComponents<Canvas>())
            if (c->IsActiveAndEnabled())
                Register(*c);
        for (Joystick* j : o.GetComponents<Joystick>())
            if (j->IsActiveAndEnabled())
                Register(*j);
        for (WorldLabel* w : o.GetComponents<WorldLabel>())
            if (w->IsActiveAndEnabled())
                Register(*w);
    });
}

// --- painting and hit testing ---------------------------------------------------------------------

void UiSystem::Paint(Painter& painter, double time) const {
    std::vector<TintEntry> tints;
    // A joystick on a canvas is drawn over that canvas, so canvases sorted above it (a loading
    // screen) cover it; one on no canvas is drawn over everything.
    const auto canvasOf = [](const Joystick& j) { return j.Object().GetComponentInParent<Canvas>(); };
    // Passing null paints the sticks that have no canvas. A stick whose canvas is missing from
    // Canvases() matches neither kind of call and is not drawn.
    const auto paintSticks = [&](const Canvas* canvas) {
        for (const auto& r : m_joysticks)
            if (Joystick* j = r.Get(); j && j->IsActiveAndEnabled() && canvasOf(*j) == canvas)
                j->Paint(painter, m_screenSize);
    };
    for (Canvas* canvas : Canvases()) {
        const SceneObject& root = canvas->Object();
        PaintObject(root, ResolveLayout(root), painter, time, tints);
        paintSticks(canvas);
    }
    paintSticks(nullptr);
}

SceneObject* UiSystem::HitTest(Vec2 screen) const {
    const std::vector<Canvas*> canvases = Canvases();
    for (size_t i = canvases.size(); i-- > 0;) {
        SceneObject& root = canvases[i]->Object();
        if (SceneObject* hit = HitObject(root, ResolveLayout(root), screen))
            return hit;
    }
    return nullptr;
}

// Climbs from the hit object to the nearest enabled widget, so a press on a button's label counts
// for the button. If that widget is not interactable the answer is null, and the climb does not go
// on to a widget further out.
Selectable* UiSystem::SelectableAt(Vec2 screen) const {
    for (SceneObject* o = HitTest(screen); o; o = o->Parent()) {
        if (Selectable* s = EnabledSelectable(*o))
            return s->IsInteractable() ? s : nullptr;
        // Tested after the canvas object's own widget, so a widget on the canvas itself is still
        // found.
        if (o->GetComponent<Canvas>())
            break;
    }
    return nullptr;
}

std::vector<Selectable*> UiSystem::NavigableWidgets() const {
    std::vector<Selectable*> out;
    for (Canvas* canvas : Canvases())
        CollectNavigable(canvas->Object(), out);
    return out;
}

// --- pointer --------------------------------------------------------------------------------------

void UiSystem::PointerDown(Vec2 screen) {
    m_pointer = screen;
    m_pointerDown = true;
    m_pointerOnUi = false;
    // A press ends the keyboard selection even when it lands on nothing.
    Select(nullptr);
    SceneObject* hit = HitTest(screen);
    Selectable* target = SelectableAt(screen);
    // Pressing the field that is being edited keeps its focus; a press anywhere else ends the
    // edit.
    if (InputField* field = FocusedField(); field && static_cast<Selectable*>(field) != target)
        field->Unfocus();
    // Any hit claims the pointer, with or without a widget, and the return keeps a joystick
    // beneath the UI from starting a drag.
    if (hit) {
        m_pointerOnUi = true;
        if (target) {
            m_pressTarget = target;
            target->m_pressed = true;
        }
        return;
    }
    // The first active stick in registration order whose region holds the point takes the drag.
    for (const auto& r : m_joysticks) {
        Joystick* j = r.Get();
        if (j && j->IsActiveAndEnabled() && j->InRegion(screen, m_screenSize)) {
            j->BeginDrag(screen);
            m_dragJoystick = j;
            break;
        }
    }
}

void UiSystem::PointerMove(Vec2 screen) {
    m_pointer = screen;
    Selectable* over = SelectableAt(screen);
    if (m_hovered.Get() != over) {
        if (Selectable* old = m_hovered.Get())
            old->m_hovered = false;
        m_hovered = over;
        if (over)
            over->m_hovered = true;
    }
    // The press target stays remembered until release. Sliding off the widget shows it unpressed,
    // and sliding back shows it pressed again.
    if (Selectable* target = m_pressTarget.Get())
        target->m_pressed = over == target;
    if (Joystick* j = m_dragJoystick.Get())
        j->Drag(screen, m_screenSize);
}

void UiSystem::PointerUp(Vec2 screen) {
    // Brings hover, press and stick up to the release point before any of them is ended.
    PointerMove(screen);
    m_pointerDown = false;
    m_pointerOnUi = false;
    m_lastClicked = nullptr;
    if (Selectable* target = m_pressTarget.Get()) {
        target->m_pressed = false;
        // The press is cleared before the click is delivered, because OnPointerClick may run code
        // that changes the UI or calls back into this system.
        m_pressTarget = nullptr;
        // A click needs the release to be over the same widget that was pressed, and that widget
        // must still be interactable.
        if (SelectableAt(screen) == target && target->IsInteractable()) {
            m_lastClicked = target;
            target->OnPointerClick();
        }
    }
    m_pressTarget = nullptr;
    // Touches leave no hover behind; a mouse gets it back on its next move.
    if (Selectable* old = m_hovered.Get())
        old->m_hovered = false;
    m_hovered = nullptr;
    if (Joystick* j = m_dragJoystick.Get())
        j->EndDrag();
    m_dragJoystick = nullptr;
}

// Returns the widget that was clicked, or null; PointerUp resets m_lastClicked first, so an
// earlier click is not reported again.
Selectable* UiSystem::Tap(Vec2 screen) {
    PointerDown(screen);
    PointerUp(screen);
    return m_lastClicked.Get();
}

void UiSystem::ReadPointer(Engine& engine) {
    const PointerState& p = engine.GetInput().Pointer();
    // Compared with the last input position, not m_pointer, because Tap and direct calls also
    // change m_pointer.
    const bool moved = p.position != m_lastInputPointer;
    m_lastInputPointer = p.position;
    // Press and release are found by comparing with the previous call's state. A move that arrives
    // with either needs no call of its own, since both handlers take the position.
    if (p.down && !m_prevDown) {
        PointerDown(p.position);
    } else if (!p.down && m_prevDown) {
        PointerUp(p.position);
    } else if (!p.down && p.pressed && p.released) {
        PointerDown(p.position); // pressed and released within one frame
        PointerUp(p.position);
    } else if (moved) {
        PointerMove(p.position);
    }
    m_prevDown = p.down;
}

// --- keyboard -------------------------------------------------------------------------------------

void UiSystem::QueueText(std::string_view utf8) {
    if (utf8.empty())
        return;
    // Key 0 marks a text entry. Neighbouring text is joined, while a key between two texts keeps
    // them apart: "ab", Backspace, "c" stays three entries and is replayed in that order.
    if (!m_queue.empty() && m_queue.back().key == 0)
        m_queue.back().text.append(utf8);
    else
        m_queue.push_back({0, false, std::string(utf8)});
}

void UiSystem::QueueKey(int32_t keycode, bool shift) {
    m_queue.push_back({keycode, shift, {}});
}

// Asks the field as well as the reference, since the reference can outlast the field's focus.
InputField* UiSystem::FocusedField() const {
    InputField* f = m_focused.Get();
    return f && f->IsFocused() ? f : nullptr;
}

void UiSystem::SetFocusedField(InputField* field) {
    InputField* previous = m_focused.Get();
    if (previous == field)
        return;
    // The new field is stored before the old one is unfocused, so a lookup made during Unfocus no
    // longer finds the old one.
    m_focused = field;
    if (previous)
        previous->Unfocus();
}

Selectable* UiSystem::SelectedWidget() const {
    Selectable* s = m_selected.Get();
    return s && s->IsSelected() ? s : nullptr;
}

void UiSystem::Select(Selectable* widget) {
    // The old flag is cleared before the new one is set, so selecting the same widget again leaves
    // it selected.
    if (Selectable* old = m_selected.Get())
        old->m_selected = false;
    m_selected = widget;
    if (widget)
        widget->m_selected = true;
}

void UiSystem::MoveSelection(int direction) {
    const std::vector<Selectable*> widgets = NavigableWidgets();
    if (widgets.empty())
        return;
    const Selectable* current = SelectedWidget();
    // Without a selected widget, Tab goes on from the field being edited.
    if (!current)
        current = FocusedField();
    auto it = std::find(widgets.begin(), widgets.end(), current);
    size_t next = 0;
    // With no starting point, forward takes the first widget and backward the last. Otherwise the
    // index wraps; stepping back adds size - 1 so the unsigned sum stays above zero. Of 4 widgets,
    // back from 0 gives (0 + 4 + 3) % 4 = 3, and forward from 3 gives 0.
    if (it == widgets.end())
        next = direction > 0 ? 0 : widgets.size() - 1;
    else
        next =
            (size_t(it - widgets.begin()) + widgets.size() + size_t(direction > 0 ? 1 : widgets.size() - 1)) %
            widgets.size();
    Selectable* widget = widgets[next];
    Select(widget);
    if (auto* field = dynamic_cast<InputField*>(widget))
        field->Focus();
}

void UiSystem::HandleKey(int32_t key, bool shift) {
    // While a field is focused, every key ends in this switch, so Enter closes the edit instead of
    // submitting a widget, and Space reaches the field just as text.
    if (InputField* field = FocusedField()) {
        switch (key) {
        case SDLK_BACKSPACE:
            field->Backspace();
            return;
        case SDLK_DELETE:
            field->Delete();
            return;
        case SDLK_LEFT:
            field->MoveCaretLeft();
            return;
        case SDLK_RIGHT:
            field->MoveCaretRight();
            return;
        case SDLK_HOME:
            field->MoveCaretHome();
            return;
        case SDLK_END:
            field->MoveCaretEnd();
            return;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_ESCAPE:
            field->Unfocus();
            return;
        case SDLK_TAB:
            MoveSelection(shift ? -1 : 1);
            return;
        default:
            return;
        }
    }
    switch (key) {
    case SDLK_TAB:
        MoveSelection(shift ? -1 : 1);
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        // Interactability is asked again, because it may have changed since the widget was
        // selected.
        if (Selectable* s = SelectedWidget(); s && s->IsInteractable())
            s->OnSubmit();
        break;
    case SDLK_ESCAPE:
        Select(nullptr);
        break;
    default:
        break;
    }
}

void UiSystem::ProcessQueue() {
    // The queue is taken out first, so input queued by a handler waits for the next call and does
    // not disturb this loop.
    std::vector<QueuedInput> queue = std::move(m_queue);
    m_queue.clear();
    for (const QueuedInput& q : queue) {
        // The focused field is looked up for each entry, so text queued after a Tab goes to the
        // newly focused field. Text with no field focused is dropped.
        if (q.key != 0)
            HandleKey(q.key, q.shift);
        else if (InputField* field = FocusedField())
            field->InsertText(q.text);
    }
}

bool UiSystem::WantsTextInput() const {
    return FocusedField() != nullptr || (m_imgui && m_imgui->WantTextInput());
}

void UiSystem::UpdateTextInput() {
    if (!m_imgui)
        return;
    const bool want = WantsTextInput();
    // Acts on changes alone, so the keyboard is not started or stopped again on each frame.
    if (want == m_textInputOn)
        return;
    m_textInputOn = want;
    if (want) {
        // When the debug GUI is what wants text, there is no field to place the page's input over,
        // and just SDL's text input is started.
        if (InputField* field = FocusedField()) {
            const Rect r = field->Object().GetComponent<RectTransform>()
                               ? field->Object().GetComponent<RectTransform>()->ScreenRect()
                               : Rect{};
            SDL_Rect area{int(r.min.x), int(r.min.y), int(r.Width()), int(r.Height())};
            SDL_SetTextInputRect(&area);
            PageTextInputStart(r, field->GetText(), field->AllSelected());
        }
        SDL_StartTextInput();
    } else {
        PageTextInputStop();
        SDL_StopTextInput();
    }
}

void UiSystem::ReadPageTextInput() {
    InputField* field = FocusedField();
    // Before UpdateTextInput has turned input on, the page's input does not yet belong to an edit,
    // so reading waits.
    if (!field || !m_textInputOn)
        return;
    if (std::optional<std::string> value = PageTextInputTake())
        field->ReplaceText(*value);
    // Shown after ReplaceText, so whatever the field refused or altered is put back into the
    // page's input.
    PageTextInputShow(field->GetText());
}

bool UiSystem::HandleSdlEvent(const void* raw) {
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    // ImGui sees the event first, but a focused field takes text and keys below even when ImGui
    // has claimed them.
    bool consumed = m_imgui ? m_imgui->ProcessEvent(e) : false;
    const bool typing = FocusedField() != nullptr;
    switch (e.type) {
    case SDL_TEXTINPUT:
        if (typing) {
            QueueText(e.text.text);
            consumed = true;
        }
        break;
    case SDL_KEYDOWN: {
        const SDL_Keycode key = e.key.keysym.sym;
        const bool shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        // While typing, every key but F11 is queued and consumed. Otherwise just the five
        // navigation keys are queued, without repeats and unless ImGui took them, and they are not
        // marked consumed, so other listeners can still have them.
        if (typing) {
            if (key != SDLK_F11) {
                QueueKey(key, shift); // repeats included, so a held Backspace keeps deleting
                consumed = true;
            }
        } else if (!consumed && !e.key.repeat &&
                   (key == SDLK_TAB || key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE ||
                    key == SDLK_ESCAPE)) {
            QueueKey(key, shift);
        }
        break;
    }
    default:
        break;
    }
    return consumed;
}

// --- gamepad and joysticks ------------------------------------------------------------------------

void UiSystem::ReadGamepad() {
    if (!m_imgui || SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0)
        return;
    auto* controller = static_cast<SDL_GameController*>(m_controller);
    // An unplugged controller is closed, and the search below looks for a replacement in the same
    // call.
    if (controller && !SDL_GameControllerGetAttached(controller)) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    if (!controller) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i) && (controller = SDL_GameControllerOpen(i)))
                break;
    }
    m_controller = controller;
    if (!controller)
        return;
    // SDL reports -32768 to 32767, so full deflection is 1.0 one way and a hair past -1.0 the
    // other.
    auto axis = [&](SDL_GameControllerAxis a) {
        return float(SDL_GameControllerGetAxis(controller, a)) / 32767.0f;
    };
    // SDL's vertical axis grows downwards; the sign is turned so that up is positive.
    m_gamepadStick = Vec2(axis(SDL_CONTROLLER_AXIS_LEFTX), -axis(SDL_CONTROLLER_AXIS_LEFTY));
}

UiSystem::Controls UiSystem::PlayerControls() const {
    // A fixed choice wins, and the set value also serves when no window is attached. After that a
    // touch device is preferred over a gamepad, and a gamepad over keys.
    if (m_controlsFixed || !m_imgui)
        return m_controlsSet;
    if (SDL_GetNumTouchDevices() > 0)
        return Controls::Touch;
    return m_controller ? Controls::Gamepad : Controls::Keys;
}

void UiSystem::UpdateJoysticks(Engine& engine) {
    // Keys typed into a field must not steer a stick.
    const bool keysAllowed = FocusedField() == nullptr;
    Prune(m_joysticks);
    for (const auto& r : m_joysticks)
        if (Joystick* j = r.Get(); j && j->IsActiveAndEnabled())
            j->Update(engine.GetInput(), m_gamepadStick, keysAllowed, m_screenSize);
}

// --- world to screen ------------------------------------------------------------------------------

bool UiSystem::WorldToScreen(const Vec3& world, Vec2& screen) const {
    // A projector replaces the camera entirely, including the test for points behind it.
    if (m_projector)
        return m_projector(world, screen);
    if (!m_engine)
        return false;
    const render::Camera* camera = render::Camera::Main(*m_engine);
    if (!camera)
        return false;
    const Vec3 p = camera->WorldToScreen(world);
    // Written as a negated comparison so that a NaN depth is refused too. `screen` is left
    // unchanged on this path.
    if (!(p.z > camera->NearClip()))
        return false; // behind the camera (or on it)
    // The camera measures in its own pixel size (set by the renderer); map to the UI's screen.
    const Vec2 size = camera->PixelSize();
    // With a camera 1600 pixels wide and a UI 800 wide, x = 400 becomes 200. A camera size of zero
    // leaves the value unscaled.
    screen = Vec2(p) * Vec2(size.x > 0.0f ? m_screenSize.x / size.x : 1.0f,
                            size.y > 0.0f ? m_screenSize.y / size.y : 1.0f);
    return true;
}

// --- engine hooks ---------------------------------------------------------------------------------

void UiSystem::OnInput(Engine& engine) {
    m_engine = &engine;
    if (!m_imgui && !m_attachTried) {
        // Attaching is tried once; a window opened later has to be passed to AttachWindow.
        m_attachTried = true;
        PublishPageProbe(engine);
        if (auto* window = engine.GetSystem<render::WindowSystem>(); window && window->IsOpen())
            AttachWindow(*window);
    }
    if (m_window && m_window->IsOpen()) {
        const glm::ivec2 size = m_window->WindowSize();
        if (size.x > 0 && size.y > 0)
            m_screenSize = Vec2(float(size.x), float(size.y));
        // The insets are read on the first pass and then on every 31st, as the counter runs from
        // 30 down to 0. A page that gives none leaves the earlier insets in place.
        if (m_safeAreaAge-- <= 0) {
            m_safeAreaAge = 30;
            if (const std::optional<SafeArea> page = ReadPageSafeArea())
                SetSafeArea(*page);
        }
    }
    // The order matters: the pointer settles focus before queued keys and text are delivered, the
    // gamepad is read before the sticks use it, and UpdateTextInput comes last to see the focus
    // all this left.
    ScanOnce(engine);
    ReadPointer(engine);
    ProcessQueue();
    ReadPageTextInput();
    ReadGamepad();
    UpdateJoysticks(engine);
    UpdateTextInput();
}

void UiSystem::OnLateUpdate(Engine& engine, float) {
    m_engine = &engine;
    Prune(m_labels);
    // Works on a copy, so a label registered or removed during Follow does not upset the loop.
    const std::vector<Ref<WorldLabel>> labels = m_labels;
    for (const auto& r : labels)
        if (WorldLabel* label = r.Get(); label && label->IsActiveAndEnabled())
            label->Follow(*this);
}

void UiSystem::OnRender(Engine& engine) {
    if (!m_imgui)
        return;
    // Painting and the debug GUI must both fall between NewFrame and Render. The UI goes to the
    // background painter, so debug windows appear over it.
    m_imgui->NewFrame();
    ImGuiPainter painter = m_imgui->BackgroundPainter();
    Paint(painter, engine.GetTime().UnscaledNow());
    engine.RunDebugGui();
    m_imgui->Render();
}

void UiSystem::OnShutdown(Engine&) {
    // The listener goes first, so no event arrives while the layer is being taken down. Resetting
    // m_imgui also keeps the destructor from shutting it down a second time.
    if (m_window && m_listenerId)
        m_window->RemoveEventListener(m_listenerId);
    m_listenerId = 0;
    if (m_controller)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(m_controller));
    m_controller = nullptr;
    if (m_imgui)
        m_imgui->Shutdown(m_window && m_window->IsOpen());
    m_imgui.reset();
    m_window = nullptr;
}

} // namespace engine::ui
