// The renderer, as an engine system that draws the loaded scenes in OnRender: a sky gradient, the
// opaque meshes with the toon shading (lambert bands, rim light, outlines), the animated water,
// blob shadows, transparent meshes and the particles. Without a window it is the null renderer:
// it draws nothing but still sizes the cameras, so world-to-screen math matches a real window.
#pragma once

#include "engine/core/math.h"
#include "engine/core/system.h"

#include <memory>
#include <string>

namespace engine::render {

class WindowSystem;
class GlRenderer;

struct RenderStats {
    int drawCalls = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int particles = 0;
    int shadows = 0;
};

class RenderSystem : public EngineSystem {
public:
    /// With a window that has a GL context, a GL renderer; with null, the null renderer whose
    /// target size is `nullSize` pixels.
    explicit RenderSystem(WindowSystem* window, Vec2 nullSize = Vec2(1280.0f, 720.0f));
    ~RenderSystem() override;

    bool IsNull() const { return m_gl == nullptr; }
    const RenderStats& Stats() const { return m_stats; }
    /// Pixel size of the target the cameras are sized to.
    Vec2 TargetSize() const;

    void OnRender(Engine& engine) override;
    void OnShutdown(Engine& engine) override;

private:
    WindowSystem* m_window;
    Vec2 m_nullSize;
    std::unique_ptr<GlRenderer> m_gl;
    RenderStats m_stats;
};

} // namespace engine::render
