// Dear ImGui set-up (context, SDL2 and OpenGL3 backends, DPI-scaled DejaVu fonts) and the painter
// that turns widget drawing into ImGui draw-list calls.
#include "imgui_layer.h"

#include "engine/core/log.h"
#include "engine/render/window.h"
#include "engine/ui/font_glyphs.h"
#ifdef __EMSCRIPTEN__
#include "web/imgui_gl_state.h"
#endif

#include <SDL.h>
#include <algorithm>
#include <array>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <imgui.h>
#include <iterator>
#include <vector>

namespace engine::ui {

namespace {

ImVec2 V(Vec2 v) {
    return ImVec2(v.x, v.y);
}
ImU32 C(const Color& c) {
    return PackColor(c);
}

// The font's glyph ranges as Dear ImGui takes them: pairs, then a 0.
constexpr auto kGlyphRanges = [] {
    std::array<ImWchar, std::size(kFontGlyphRanges) * 2 + 1> ranges{};
    size_t i = 0;
    for (const auto& range : kFontGlyphRanges) {
        ranges[i++] = static_cast<ImWchar>(range[0]);
        ranges[i++] = static_cast<ImWchar>(range[1]);
    }
    return ranges;
}();

// The GLSL version line of the backend's shaders: OpenGL 3.3 core, or WebGL 2 in the browser.
#ifdef __EMSCRIPTEN__
constexpr const char* kGlslVersion = "#version 300 es";
#else
constexpr const char* kGlslVersion = "#version 330 core";
#endif

// Base sizes of the three rasterised fonts, in window coordinates.
constexpr float kSmallPoints = 15.0f;
constexpr float kMediumPoints = 30.0f;
constexpr float kLargePoints = 72.0f;

bool FileExists(const char* path) {
    if (SDL_RWops* f = SDL_RWFromFile(path, "rb")) {
        SDL_RWclose(f);
        return true;
    }
    return false;
}

} // namespace

// --- painter --------------------------------------------------------------------------------------

void ImGuiPainter::FillRect(const Rect& r, const Color& c, float rounding) {
    if (c.a <= 0.0f)
        return;
    m_list->AddRectFilled(V(r.min), V(r.max), C(c), rounding);
}

void ImGuiPainter::StrokeRect(const Rect& r, const Color& c, float rounding, float thickness) {
    if (c.a <= 0.0f)
        return;
    m_list->AddRect(V(r.min), V(r.max), C(c), rounding, 0, thickness);
}

void ImGuiPainter::FillCircle(Vec2 center, float radius, const Color& c) {
    if (c.a <= 0.0f || radius <= 0.0f)
        return;
    m_list->AddCircleFilled(V(center), radius, C(c), 0);
}

void ImGuiPainter::StrokeCircle(Vec2 center, float radius, const Color& c, float thickness) {
    if (c.a <= 0.0f || radius <= 0.0f)
        return;
    m_list->AddCircle(V(center), radius, C(c), 0, thickness);
}

void ImGuiPainter::FillConvex(const Vec2* points, int count, const Color& c) {
    if (c.a <= 0.0f || count < 3)
        return;
    // Anti-aliased fills want clockwise points on screen (y down): positive signed area.
    float area = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % count];
        area += a.x * b.y - b.x * a.y;
    }
    std::vector<ImVec2> pts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        pts[size_t(i)] = V(points[area >= 0.0f ? i : count - 1 - i]);
    m_list->AddConvexPolyFilled(pts.data(), count, C(c));
}

void ImGuiPainter::Polyline(const Vec2* points, int count, const Color& c, float thickness, bool closed) {
    if (c.a <= 0.0f || count < 2)
        return;
    std::vector<ImVec2> pts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        pts[size_t(i)] = V(points[i]);
    m_list->AddPolyline(pts.data(), count, C(c), closed ? ImDrawFlags_Closed : ImDrawFlags_None, thickness);
    // Round the joints and ends so thick strokes look drawn with a marker.
    for (int i = 0; i < count; ++i)
        m_list->AddCircleFilled(pts[size_t(i)], thickness * 0.5f, C(c), 12);
}

void ImGuiPainter::Texture(const Rect& r, uint64_t texture, Vec2 uv0, Vec2 uv1, const Color& tint) {
    m_list->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)), V(r.min), V(r.max),
                     V(uv0), V(uv1), C(tint));
}

ImFont* ImGuiPainter::FontFor(float size) const {
    if (size <= kSmallPoints * 1.2f)
        return m_small;
    if (size <= kMediumPoints * 1.2f)
        return m_medium;
    return m_large;
}

Vec2 ImGuiPainter::MeasureText(std::string_view text, float size) const {
    ImFont* font = FontFor(size);
    const ImVec2 s = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

void ImGuiPainter::Text(const Rect& r, std::string_view text, const TextStyle& style) {
    if (text.empty() || style.size <= 0.5f)
        return;
    ImFont* font = FontFor(style.size);
    const float wrap = style.wrap ? std::max(1.0f, r.Width()) : 0.0f;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const ImVec2 size = font->CalcTextSizeA(style.size, FLT_MAX, wrap, begin, end);
    Vec2 pos = r.Aligned(Vec2(size.x, size.y), int(style.align));
    pos = glm::floor(pos * m_pixelRatio + 0.5f) / m_pixelRatio; // whole pixels keep glyphs crisp
    if (style.outlineWidth > 0.0f && style.outlineColor.a > 0.0f) {
        // The rim is the text drawn around itself: four diagonal copies close a thin rim, eight
        // (every 45 degrees) a thick one. Each copy costs a full text of overdraw, which software
        // GL feels, so thin rims take the cheaper four.
        const float o = style.outlineWidth;
        const ImU32 oc = C(Color(Vec3(style.outlineColor), style.outlineColor.a * style.color.a));
        const int copies = o < 2.5f ? 4 : 8;
        for (int i = 0; i < copies; ++i) {
            const float a = (copies == 4 ? 0.785398f : 0.0f) + float(i) * 6.283185f / float(copies);
            m_list->AddText(font, style.size, V(pos + Vec2(std::cos(a), std::sin(a)) * o), oc, begin, end,
                            wrap);
        }
    }
    m_list->AddText(font, style.size, V(pos), C(style.color), begin, end, wrap);
}

void ImGuiPainter::PushClip(const Rect& r) {
    m_list->PushClipRect(V(r.min), V(r.max), true);
}

void ImGuiPainter::PopClip() {
    m_list->PopClipRect();
}

// --- layer ----------------------------------------------------------------------------------------

ImGuiLayer::~ImGuiLayer() {
    Shutdown(false);
}

bool ImGuiLayer::Init(SDL_Window* window, void* glContext, float dpiScale) {
    if (!window || !glContext)
        return false;
    m_window = window;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    const glm::ivec2 drawable = render::DrawablePixels(window);
    m_pixelRatio = ww > 0 ? std::max(1.0f, float(drawable.x) / float(ww)) : 1.0f;
    // Sizes are in window coordinates; the content scale covers screens whose DPI is above 96
    // without a larger drawable (the pixel ratio is handled by rasterising the fonts larger).
    const float contentScale = std::clamp(dpiScale / m_pixelRatio, 1.0f, 4.0f);

    IMGUI_CHECKVERSION();
    m_context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini in the working directory
    io.LogFilename = nullptr;

    ImFontConfig config;
    config.OversampleH = 2;
    config.OversampleV = 1;
    const bool haveFont = FileExists(kUiFontPath);
    if (!haveFont)
        LogWarning(
            Str("ui: font ", kUiFontPath, " not found (install fonts-dejavu-core), using the built-in font"));
    auto load = [&](float points, int oversample) -> ImFont* {
        const float pixels = std::round(points * m_pixelRatio);
        if (!haveFont) {
            ImFontConfig fallback;
            fallback.SizePixels = pixels;
            return io.Fonts->AddFontDefault(&fallback);
        }
        ImFontConfig c = config;
        c.OversampleH = oversample;
        return io.Fonts->AddFontFromFileTTF(kUiFontPath, pixels, &c, kGlyphRanges.data());
    };
    m_small = load(kSmallPoints * contentScale, 2); // first font: the debug GUI's default
    m_medium = load(kMediumPoints, 1);
    m_large = load(kLargePoints, 1);
    if (!m_small || !m_medium || !m_large) {
        LogWarning("ui: font loading failed, using the built-in font");
        io.Fonts->Clear();
        m_small = m_medium = m_large = io.Fonts->AddFontDefault();
    }
    io.FontGlobalScale = 1.0f / m_pixelRatio;
    // Rasterise the atlas now rather than inside the first frame.
    const auto atlasStart = std::chrono::steady_clock::now();
    io.Fonts->Build();
    LogDebug(
        Str("ui: font atlas ", io.Fonts->TexWidth, "x", io.Fonts->TexHeight, " built in ",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - atlasStart).count(),
            " ms"));

    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 8.0f;
    style.FrameRounding = 5.0f;
    style.ScaleAllSizes(contentScale);

    m_sdlStarted = ImGui_ImplSDL2_InitForOpenGL(window, glContext);
    m_glStarted = m_sdlStarted && ImGui_ImplOpenGL3_Init(kGlslVersion);
    if (!m_glStarted) {
        LogWarning("ui: the ImGui backends did not start; the UI is not drawn");
        Shutdown(false);
        return false;
    }
    return true;
}

void ImGuiLayer::Shutdown(bool withGl) {
    if (!m_context)
        return;
    ImGui::SetCurrentContext(m_context);
    if (m_glStarted && withGl)
        ImGui_ImplOpenGL3_Shutdown();
    if (m_sdlStarted)
        ImGui_ImplSDL2_Shutdown();
    m_glStarted = m_sdlStarted = false;
    ImGui::DestroyContext(m_context);
    m_context = nullptr;
}

bool ImGuiLayer::ProcessEvent(const SDL_Event& e) {
    if (!m_context)
        return false;
    ImGui::SetCurrentContext(m_context);
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) {
            // After a touch ends SDL may forget the position; ImGui needs it for one more frame
            // to see the release over the button and fire it.
            m_touchReleased = true;
            m_touchReleasePos = Vec2(float(e.button.x), float(e.button.y));
        }
        return io.WantCaptureMouse;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_TEXTINPUT:
        return io.WantCaptureKeyboard;
    default:
        return false;
    }
}

void ImGuiLayer::NewFrame() {
    ImGui::SetCurrentContext(m_context);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The SDL backend takes the framebuffer scale from SDL's drawable size, which in the browser
    // is in CSS pixels; the real back buffer is larger by the device pixel ratio.
    ImGuiIO& io = ImGui::GetIO();
    const glm::ivec2 drawable = render::DrawablePixels(m_window);
    if (io.DisplaySize.x > 0.0f && io.DisplaySize.y > 0.0f)
        io.DisplayFramebufferScale =
            ImVec2(float(drawable.x) / io.DisplaySize.x, float(drawable.y) / io.DisplaySize.y);
    if (m_touchReleased) {
        ImGui::GetIO().MousePos = V(m_touchReleasePos);
        m_touchReleased = false;
    }
    ImGui::NewFrame();
}

void ImGuiLayer::Render() {
    ImGui::SetCurrentContext(m_context);
    ImGui::Render();
#ifdef __EMSCRIPTEN__
    const glm::ivec2 drawable = render::DrawablePixels(m_window);
    const KnownGlState known(drawable.x, drawable.y);
#endif
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

ImGuiPainter ImGuiLayer::BackgroundPainter() const {
    return ImGuiPainter(ImGui::GetBackgroundDrawList(), m_small, m_medium, m_large, m_pixelRatio);
}

bool ImGuiLayer::WantTextInput() const {
    if (!m_context)
        return false;
    ImGui::SetCurrentContext(m_context);
    return ImGui::GetIO().WantTextInput;
}

} // namespace engine::ui
