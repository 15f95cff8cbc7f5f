// Internal: the Dear ImGui context with its SDL2 and OpenGL3 backends, the DejaVu fonts, and the
// painter that draws widgets into ImGui's background draw list. Only the UI system uses it.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/painter.h"

#include <memory>

union SDL_Event;
struct SDL_Window;
struct ImDrawList;
struct ImFont;
struct ImGuiContext;

namespace engine::ui {

/// Font file of every UI text (fonts-dejavu-core).
inline constexpr const char* kUiFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class ImGuiPainter : public Painter {
public:
    ImGuiPainter(ImDrawList* list, ImFont* small, ImFont* medium, ImFont* large, float pixelRatio)
        : m_list(list), m_small(small), m_medium(medium), m_large(large), m_pixelRatio(pixelRatio) {}

    void FillRect(const Rect& r, const Color& c, float rounding) override;
    void StrokeRect(const Rect& r, const Color& c, float rounding, float thickness) override;
    void FillCircle(Vec2 center, float radius, const Color& c) override;
    void StrokeCircle(Vec2 center, float radius, const Color& c, float thickness) override;
    void FillConvex(const Vec2* points, int count, const Color& c) override;
    void Polyline(const Vec2* points, int count, const Color& c, float thickness, bool closed) override;
    void Texture(const Rect& r, uint64_t texture, Vec2 uv0, Vec2 uv1, const Color& tint) override;
    void Text(const Rect& r, std::string_view text, const TextStyle& style) override;
    Vec2 MeasureText(std::string_view text, float size) const override;
    void PushClip(const Rect& r) override;
    void PopClip() override;

private:
    ImFont* FontFor(float size) const;
    ImDrawList* m_list;
    ImFont* m_small;
    ImFont* m_medium;
    ImFont* m_large;
    float m_pixelRatio;
};

class ImGuiLayer {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    /// Creates the context, loads the fonts for the DPI scale and starts both backends.
    bool Init(SDL_Window* window, void* glContext, float dpiScale);
    /// Stops the backends; `withGl` false when the GL context is already gone.
    void Shutdown(bool withGl);
    /// Passes an event to ImGui; true when ImGui wants it for itself (a debug window under the
    /// mouse, a debug text box with focus).
    bool ProcessEvent(const SDL_Event& event);
    void NewFrame();
    void Render();
    /// A painter on this frame's background draw list (valid between NewFrame and Render).
    ImGuiPainter BackgroundPainter() const;
    bool WantTextInput() const;

private:
    ImGuiContext* m_context = nullptr;
    SDL_Window* m_window = nullptr;
    ImFont* m_small = nullptr;
    ImFont* m_medium = nullptr;
    ImFont* m_large = nullptr;
    float m_pixelRatio = 1.0f;
    bool m_glStarted = false;
    bool m_sdlStarted = false;
    bool m_touchReleased = false;
    Vec2 m_touchReleasePos{0.0f};
};

} // namespace engine::ui
