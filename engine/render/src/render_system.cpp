// RenderSystem: sizes the cameras to the target every frame and, with a GL context, draws.
#include "engine/render/render_system.h"

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/window.h"
#include "gl/gl_renderer.h"

namespace engine::render {

RenderSystem::RenderSystem(WindowSystem* window, Vec2 nullSize) : m_window(window), m_nullSize(nullSize) {
    if (m_window && m_window->IsOpen() && m_window->GLContext())
        m_gl = std::make_unique<GlRenderer>();
}

RenderSystem::~RenderSystem() {
    // Without an OnShutdown the window's context may be gone already: never touch GL then.
    (void)m_gl.release();
}

Vec2 RenderSystem::TargetSize() const {
    if (m_gl) {
        glm::ivec2 size = m_window->DrawableSize();
        return Vec2(float(size.x), float(size.y));
    }
    return m_nullSize;
}

void RenderSystem::OnRender(Engine& engine) {
    const Vec2 size = TargetSize();
    // Cameras work in window coordinates (what the pointer reports), which differ from drawable
    // pixels on high-DPI screens.
    Vec2 cameraSize = size;
    if (m_gl) {
        glm::ivec2 w = m_window->WindowSize();
        cameraSize = Vec2(float(w.x), float(w.y));
    }
    // One walk sizes every camera and finds the main one (the first enabled camera marked main);
    // the lambda captures one pointer so the walk allocates nothing.
    struct Walk {
        Vec2 size;
        Camera* main = nullptr;
    } walk{cameraSize};
    Walk* w = &walk;
    engine.ForEachObject([w](SceneObject& object) {
        for (size_t i = 0; i < object.ComponentCount(); ++i)
            if (auto* camera = dynamic_cast<Camera*>(object.ComponentAt(i))) {
                if (camera->IsDestroyed())
                    continue;
                camera->SetPixelSize(w->size);
                if (!w->main && camera->IsMain() && camera->IsActiveAndEnabled())
                    w->main = camera;
            }
    });
    if (!m_gl)
        return;
    m_gl->Draw(engine, walk.main, int(size.x), int(size.y), m_stats);
}

void RenderSystem::OnShutdown(Engine&) {
    m_gl.reset(); // GL objects go before the window's context
}

} // namespace engine::render
