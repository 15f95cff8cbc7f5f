// The UI system: lays out, hit-tests, dispatches and draws every canvas, and updates the joysticks
// and world-anchored labels. Add it after the renderer's systems so it draws over the 3D frame:
//
//   engine.AddSystem<engine::ui::UiSystem>();
//
// Frame by frame:
//   input step   pointer presses and releases (from engine Input), queued keys and text, the
//                gamepad stick, then every joystick publishes its axes
//   late step    world-anchored labels follow their points through the main camera
//   render step  (with a window) canvases in sortOrder, each joystick over its own canvas (or
//                over all of them when it is on none), then the debug GUI: each
//                component's OnDebugGui inside one Dear ImGui frame (write it with plain ImGui
//                calls, #include <imgui.h>; screen coordinates are window pixels from the top left)
//
// Without a window (headless runs, tests) everything but the drawing works: layout in a screen of
// ScreenSize() pixels, hit testing, clicks (PointerDown/PointerUp, Tap) and keyboard input
// (QueueKey, QueueText). With a window the system finds the renderer's WindowSystem by itself at
// the first input step and listens to its SDL events.
#pragma once

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/system.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {
class WindowSystem;
}

namespace engine::ui {

class Canvas;
class InputField;
class Joystick;
class Painter;
class Selectable;
class WorldLabel;
class ImGuiLayer;

/// Margins a screen keeps free of controls and text (a notch, rounded corners, a home bar), in
/// screen pixels.
struct SafeArea {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

class UiSystem : public EngineSystem {
public:
    /// Screen size used when there is no window.
    static constexpr Vec2 kDefaultScreenSize{1280.0f, 720.0f};

    UiSystem();
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // --- window and drawing -------------------------------------------------------------------
    /// Attaches to an open window: Dear ImGui with its SDL2 and OpenGL3 backends, the font and
    /// the event listener. Returns false (and stays headless) when the window is not open.
    bool AttachWindow(render::WindowSystem& window);
    bool HasWindow() const { return m_imgui != nullptr; }
    /// The screen (window) size in pixels the canvases lay out in.
    Vec2 ScreenSize() const { return m_screenSize; }
    /// Sets the headless screen size; an attached window overrides it every frame.
    void SetScreenSize(Vec2 size);
    /// The margins canvases keep (each clamped to a third of the screen); in the browser the
    /// page's safe-area insets set them every few frames.
    SafeArea GetSafeArea() const { return m_safeArea; }
    void SetSafeArea(SafeArea area);
    /// Paints every canvas (by sortOrder) and the joysticks through `painter`: a joystick right
    /// after the canvas it is on, one on no canvas last.
    void Paint(Painter& painter, double time) const;

    // --- pointer ------------------------------------------------------------------------------
    /// Object of the topmost pointer target (a graphic with raycastTarget, or a selectable) whose
    /// rectangle holds the screen point, or null.
    SceneObject* HitTest(Vec2 screen) const;
    /// The widget a press at `screen` reaches: the first selectable on the hit object or its
    /// ancestors, if it is interactable; otherwise null.
    Selectable* SelectableAt(Vec2 screen) const;
    void PointerDown(Vec2 screen);
    void PointerMove(Vec2 screen);
    void PointerUp(Vec2 screen);
    /// Press and release at one point. Returns the widget that took the click, or null.
    Selectable* Tap(Vec2 screen);
    /// Whether the press held now started on a UI element (widgets or pointer-target graphics).
    bool PointerOnUi() const { return m_pointerOnUi; }

    // --- keyboard -----------------------------------------------------------------------------
    /// Text typed by the player (UTF-8); goes to the focused input field.
    void QueueText(std::string_view utf8);
    /// A key press (SDL keycode): editing keys for the focused field, Tab / Shift+Tab to move the
    /// selection, Enter / Space to activate it, Escape to drop focus and selection.
    void QueueKey(int32_t keycode, bool shift = false);
    InputField* FocusedField() const;
    /// Makes `field` the one that receives typed text (null: none); the previous one ends its edit.
    /// InputField::Focus and Unfocus call this.
    void SetFocusedField(InputField* field);
    /// The widget the keyboard selected with Tab, or null.
    Selectable* SelectedWidget() const;
    void Select(Selectable* widget);
    /// Whether text input (and with it a touch device's on-screen keyboard) should be on.
    bool WantsTextInput() const;

    // --- gamepad ------------------------------------------------------------------------------
    /// Left stick of the first game controller, x right and y up, -1..1 (0 without one).
    Vec2 GamepadStick() const { return m_gamepadStick; }
    /// Overrides the stick until the next real controller reading (tests, other sources).
    void SetGamepadStick(Vec2 stick) { m_gamepadStick = stick; }

    // --- what the player steers with ----------------------------------------------------------
    enum class Controls { Keys, Touch, Gamepad };
    /// A touch screen when the platform has one, else a game controller when one is attached,
    /// else keys (and a mouse). Headless: keys, unless set.
    Controls PlayerControls() const;
    /// Fixes the answer of PlayerControls() (tests).
    void SetPlayerControls(Controls controls) {
        m_controlsSet = controls;
        m_controlsFixed = true;
    }

    // --- world to screen ----------------------------------------------------------------------
    /// Maps a world point to screen pixels (top left origin); false when it is behind the camera.
    using Projector = std::function<bool(const Vec3& world, Vec2& screen)>;
    /// Replaces the projection of world-anchored labels (by default the main camera's).
    void SetProjector(Projector projector) { m_projector = std::move(projector); }
    /// Through the projector if one is set, else the renderer's main camera; false without one.
    bool WorldToScreen(const Vec3& world, Vec2& screen) const;

    // --- registry (the components call these) ------------------------------------------------
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);
    void Register(Joystick& joystick);
    void Unregister(Joystick& joystick);
    void Register(WorldLabel& label);
    void Unregister(WorldLabel& label);
    /// Canvases in draw order (sortOrder, then registration order).
    std::vector<Canvas*> Canvases() const;

    // --- engine hooks -------------------------------------------------------------------------
    void OnInput(Engine& engine) override;
    void OnLateUpdate(Engine& engine, float dt) override;
    void OnRender(Engine& engine) override;
    void OnShutdown(Engine& engine) override;

private:
    struct QueuedInput {
        int32_t key = 0; // 0: `text` holds typed text
        bool shift = false;
        std::string text;
    };
    void ScanOnce(Engine& engine);
    void ReadPointer(Engine& engine);
    void ProcessQueue();
    void HandleKey(int32_t key, bool shift);
    void MoveSelection(int direction);
    void UpdateJoysticks(Engine& engine);
    void UpdateTextInput();
    /// The browser page's text input (a soft keyboard's text) into the focused field.
    void ReadPageTextInput();
    void ReadGamepad();
    bool HandleSdlEvent(const void* sdlEvent);
    std::vector<Selectable*> NavigableWidgets() const;

    Vec2 m_screenSize = kDefaultScreenSize;
    SafeArea m_safeArea;
    int m_safeAreaAge = 0; // frames since the page's insets were read
    bool m_scanned = false;
    bool m_attachTried = false;
    std::vector<Ref<Canvas>> m_canvases;
    std::vector<Ref<Joystick>> m_joysticks;
    std::vector<Ref<WorldLabel>> m_labels;

    // pointer
    bool m_prevDown = false;
    bool m_pointerDown = false;
    bool m_pointerOnUi = false;
    Vec2 m_pointer{0.0f};
    Ref<Selectable> m_pressTarget;
    Ref<Selectable> m_hovered;
    Ref<Joystick> m_dragJoystick;
    Ref<Selectable> m_lastClicked;
    Vec2 m_lastInputPointer{-1.0f};

    // keyboard
    std::vector<QueuedInput> m_queue;
    Ref<Selectable> m_selected;
    Ref<InputField> m_focused;
    bool m_textInputOn = false;

    Vec2 m_gamepadStick{0.0f};
    void* m_controller = nullptr; // SDL_GameController*
    Controls m_controlsSet = Controls::Keys;
    bool m_controlsFixed = false;
    Projector m_projector;

    render::WindowSystem* m_window = nullptr;
    int m_listenerId = 0;
    std::unique_ptr<ImGuiLayer> m_imgui;
    Engine* m_engine = nullptr;
};

/// The UI system of an engine, or null when it has none.
UiSystem* FindUiSystem(Engine& engine);

} // namespace engine::ui
