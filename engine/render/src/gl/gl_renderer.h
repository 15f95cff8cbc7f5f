// The OpenGL 3.3 core renderer behind RenderSystem: GPU copies of meshes keyed by mesh id, the
// programs, and the per-frame passes. Every per-frame buffer is kept between frames.
#pragma once

#include "engine/core/math.h"
#include "engine/render/mesh.h"
#include "engine/render/render_system.h"
#include "gl/water_grid.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace engine::render {

class Camera;
class MeshRenderer;
class ParticleSystem;
class WaterPlane;
class BlobShadow;
class DirectionalLight;

class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    /// Draws the scene seen by `camera` (or only clears when there is none) into the default
    /// framebuffer of `width` x `height` pixels.
    void Draw(Engine& engine, Camera* camera, int width, int height, RenderStats& stats);

private:
    struct Program {
        unsigned id = 0;
        /// The uniform's location, asked of GL once per name (in the browser each ask crosses into
        /// JavaScript and decodes the name).
        int Uniform(const char* name) const;

    private:
        mutable std::vector<std::pair<std::string, int>> m_locations;
    };
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        std::weak_ptr<const Mesh> source;
    };
    struct MeshDraw {
        const MeshRenderer* renderer;
        Mat4 model;
        float distance;
    };
    struct ShadowInstance {
        Vec4 center;
        float opacity;
    };
    struct ParticleInstance {
        Vec4 center;
        Vec4 color;
        Vec2 spin;
    };

    void Collect(Engine& engine, const Camera& camera);
    const GpuMesh* Upload(const MeshPtr& mesh);
    void PurgeDeadMeshes();
    void DrawSky(const Camera& camera, const Mat4& viewProj);
    void DrawMeshes(const std::vector<MeshDraw>& draws, const Camera& camera, const Mat4& viewProj,
                    bool blend, RenderStats& stats);
    void DrawWater(const Camera& camera, const Mat4& viewProj, RenderStats& stats);
    void DrawShadows(const Mat4& viewProj, RenderStats& stats);
    void DrawParticles(const Camera& camera, const Mat4& viewProj, RenderStats& stats);

    Program m_mesh, m_water, m_sky, m_shadow, m_particle;
    std::unordered_map<uint64_t, GpuMesh> m_gpuMeshes;
    unsigned m_emptyVao = 0;
    unsigned m_waterVao = 0, m_waterVbo = 0, m_waterIbo = 0;
    unsigned m_quadVbo = 0;
    unsigned m_shadowVao = 0, m_shadowVbo = 0;
    unsigned m_particleVao = 0, m_particleVbo = 0;
    size_t m_shadowCapacity = 0, m_particleCapacity = 0;
    int m_frame = 0;

    // Per-frame lists, reused.
    std::vector<MeshDraw> m_opaque;
    std::vector<MeshDraw> m_transparent;
    std::vector<const WaterPlane*> m_waters;
    std::vector<water_grid::Run> m_waterRuns;
    std::vector<ShadowInstance> m_shadows;
    std::vector<const ParticleSystem*> m_particleSystems;
    std::vector<ParticleInstance> m_particlesAlpha;
    std::vector<ParticleInstance> m_particlesAdd;
    Vec4 m_frustum[6];

    // Camera position and light of the frame.
    Vec3 m_camPos{0.0f};
    const DirectionalLight* m_light = nullptr;
    int m_culled = 0;
    Vec3 m_lightDir{0.0f, -1.0f, 0.0f};
    Vec3 m_lightColor{1.0f};
    Vec3 m_ambient{0.4f};
    float m_time = 0.0f;
};

} // namespace engine::render
