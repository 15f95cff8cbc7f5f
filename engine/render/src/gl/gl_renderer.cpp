// OpenGL passes: sky, opaque meshes (+ outlines), water, blob shadows, transparent meshes, then
// alpha and additive particles. Meshes are frustum-culled by bounding sphere; opaque draws are
// sorted front to back so the software rasteriser skips hidden pixels early.
#include "gl/gl_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/blob_shadow.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/water.h"
#include "gl/shaders.h"
#include "gl/water_grid.h"

#include "gl/gl_api.h"
#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace engine::render {

namespace {

// Writes bytes into the bound array buffer at offset. An empty range is skipped: WebGL 2 reads a
// source length of 0 as "to the end of the program's memory" and warns of a buffer overflow.
void UploadRange(size_t offset, size_t bytes, const void* data) {
    // The offset and size are in bytes, and the buffer must already be large enough for both,
    // since this call fills storage but does not allocate it.
    if (bytes > 0)
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset), GLsizeiptr(bytes), data);
}

// Returns the shader object even when compilation fails: the log gets the reason, linking then
// fails and is logged too, and the renderer carries on without a working program.
unsigned CompileShader(GLenum type, const char* source) {
    unsigned shader = glCreateShader(type);
    // GL joins the two strings in order, so the header comes first: a GLSL version line has to
    // precede the rest of the source. Null lengths mean both strings are zero-terminated.
    const char* parts[] = {shaders::kHeader, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    int ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        LogError(Str("render: shader compile failed: ", log));
    }
    return shader;
}

// Both stages are compiled, attached and linked here, and the caller owns the returned program id.
// It is non-zero even after a failed link, so a non-zero id does not prove that the program can
// draw.
unsigned LinkProgram(const char* vs, const char* fs) {
    unsigned v = CompileShader(GL_VERTEX_SHADER, vs);
    unsigned f = CompileShader(GL_FRAGMENT_SHADER, fs);
    unsigned p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        LogError(Str("render: program link failed: ", log));
    }
    // A shader still attached to a program is only marked for deletion here. GL frees it once the
    // program itself is deleted, so the destructor has no shaders to track.
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

// Writes to the program currently in use, so glUseProgram must come first. GL silently ignores a
// location of -1.
void SetVec3(int loc, const Vec3& v) {
    glUniform3f(loc, v.x, v.y, v.z);
}

/// A vertex array drawing the shared unit quad (attribute 0), with a fresh instance buffer bound
/// for the per-instance attributes that follow.
void InstancedQuad(unsigned quadVbo, unsigned& vao, unsigned& instanceVbo) {
    // The vertex array and the instance buffer are both left bound on return, because the
    // InstanceAttribute calls that follow record their layout into that pair.
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    // Attribute 0 keeps the default divisor of 0, so it advances per vertex while the instance
    // attributes stand still across the four corners.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &instanceVbo);
    // Binding another array buffer does not disturb attribute 0: glVertexAttribPointer has already
    // captured the quad's buffer for it.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
}

/// A float attribute read once per instance from the bound instance buffer.
void InstanceAttribute(unsigned index, int components, size_t stride, size_t offset) {
    // The pointer call captures whichever array buffer is bound at this moment, so this must run
    // straight after InstancedQuad or with the same buffers bound again.
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, GLsizei(stride),
                          reinterpret_cast<void*>(offset));
    // A divisor of 1 moves the attribute on by one record per instance. With 0 the four corners of
    // a quad would read four different records.
    glVertexAttribDivisor(index, 1);
}

} // namespace

int GlRenderer::Program::Uniform(const char* name) const {
    // A linear search over the names asked so far. A name the program does not use yields -1,
    // which is cached like any other location. The cache assumes that id is not relinked or
    // replaced after the first lookup.
    for (const auto& [known, location] : m_locations)
        if (known == name)
            return location;
    const int location = glGetUniformLocation(id, name);
    m_locations.emplace_back(name, location);
    return location;
}

// Needs a current GL context, since it creates GL objects from the first line on. The storage of
// the shadow and particle instance buffers is left to the first draw that needs it.
GlRenderer::GlRenderer() {
    m_mesh.id = LinkProgram(shaders::kMeshVertex, shaders::kMeshFragment);
    m_water.id = LinkProgram(shaders::kWaterVertex, shaders::kWaterFragment);
    m_sky.id = LinkProgram(shaders::kSkyVertex, shaders::kSkyFragment);
    m_shadow.id = LinkProgram(shaders::kShadowVertex, shaders::kShadowFragment);
    m_particle.id = LinkProgram(shaders::kParticleVertex, shaders::kParticleFragment);
    // The core profile refuses to draw with no vertex array bound, even when the shader reads no
    // attributes. The sky's triangle is drawn with this empty one.
    glGenVertexArrays(1, &m_emptyVao);

    // Water grid: positions in -0.5..0.5, scaled and animated in the shader; indices chunk by chunk.
    const std::vector<float> grid = water_grid::Vertices();
    const std::vector<uint32_t> idx = water_grid::Indices();
    glGenVertexArrays(1, &m_waterVao);
    glBindVertexArray(m_waterVao);
    glGenBuffers(1, &m_waterVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_waterVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(grid.size() * sizeof(float)), grid.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &m_waterIbo);
    // The element buffer binding is stored in the vertex array, so it has to happen while
    // m_waterVao is bound. DrawWater then needs to bind the vertex array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_waterIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);

    // A unit quad as a triangle strip, shared by shadows and particles.
    const float quad[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f};
    glGenBuffers(1, &m_quadVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_quadVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);

    // Shadows and particles: the quad per vertex, one instance record per shadow or particle.
    InstancedQuad(m_quadVbo, m_shadowVao, m_shadowVbo);
    // Attribute 1 is the shadow's centre in xyz with its radius in w, and attribute 2 its opacity.
    // These layouts must match both the struct and the shader inputs.
    InstanceAttribute(1, 4, sizeof(ShadowInstance), 0);
    InstanceAttribute(2, 1, sizeof(ShadowInstance), offsetof(ShadowInstance, opacity));
    InstancedQuad(m_quadVbo, m_particleVao, m_particleVbo);
    // Attribute 1 holds position and size, 2 the colour, and 3 the rotation in radians with the
    // sprite number. DrawParticles sets these same three pointers again for its additive batch, so
    // a layout change must be made in both places.
    InstanceAttribute(1, 4, sizeof(ParticleInstance), 0);
    InstanceAttribute(2, 4, sizeof(ParticleInstance), offsetof(ParticleInstance, color));
    InstanceAttribute(3, 2, sizeof(ParticleInstance), offsetof(ParticleInstance, spin));
    // Unbinding keeps later buffer setup from altering the particle vertex array by accident.
    glBindVertexArray(0);
}

// The GL context must still be current here. Mesh copies are released whether or not their source
// mesh is still alive.
GlRenderer::~GlRenderer() {
    for (auto& [id, gpu] : m_gpuMeshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    unsigned vaos[] = {m_emptyVao, m_waterVao, m_shadowVao, m_particleVao};
    glDeleteVertexArrays(4, vaos);
    unsigned buffers[] = {m_waterVbo, m_waterIbo, m_quadVbo, m_shadowVbo, m_particleVbo};
    glDeleteBuffers(5, buffers);
    for (Program* p : {&m_mesh, &m_water, &m_sky, &m_shadow, &m_particle})
        glDeleteProgram(p->id);
}

// Returns the GPU copy of a mesh, creating it on first use. The mesh must not be null, which
// Collect ensures for its draws. A copy is looked up by id alone and is not refreshed once made.
// The returned pointer survives later insertions, as unordered_map does not move its elements, and
// ends when PurgeDeadMeshes erases the entry.
const GlRenderer::GpuMesh* GlRenderer::Upload(const MeshPtr& mesh) {
    auto it = m_gpuMeshes.find(mesh->Id());
    if (it != m_gpuMeshes.end())
        return &it->second;
    GpuMesh gpu;
    // Held as a weak pointer, so the cache does not keep the mesh alive and PurgeDeadMeshes can
    // tell when its last owner has gone.
    gpu.source = mesh;
    gpu.indexCount = int(mesh->Indices().size());
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh->Vertices().size() * sizeof(Vertex)),
                 mesh->Vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    // Colours are four bytes that GL normalises, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glGenBuffers(1, &gpu.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh->Indices().size() * sizeof(uint32_t)),
                 mesh->Indices().data(), GL_STATIC_DRAW);
    // The vertex array is released before anything else binds an element buffer, which would
    // otherwise replace this mesh's indices. It also means the caller must bind gpu.vao after this
    // call, not before.
    glBindVertexArray(0);
    return &m_gpuMeshes.emplace(mesh->Id(), gpu).first->second;
}

// Frees the GPU copies of meshes that no longer exist. Draw calls it after its passes, when no
// GpuMesh pointer from Upload is still in use.
void GlRenderer::PurgeDeadMeshes() {
    for (auto it = m_gpuMeshes.begin(); it != m_gpuMeshes.end();) {
        if (it->second.source.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // erase returns the next entry, so the iterator advances here or in the other branch,
            // but not in both.
            it = m_gpuMeshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Walks the scene once and sorts its enabled components into the lists the passes read. Draw must
// have filled m_frustum for this view beforehand. The lists hold plain pointers to components, so
// they are good for the current frame and are rebuilt on the next. Clearing a vector keeps its
// memory, which avoids allocating again.
void GlRenderer::Collect(Engine& engine, const Camera& camera) {
    m_opaque.clear();
    m_transparent.clear();
    m_waters.clear();
    m_shadows.clear();
    m_particleSystems.clear();
    m_camPos = camera.Object().Position();
    m_light = nullptr;
    m_culled = 0;
    // The lambda captures only `this`, so the walk allocates nothing.
    engine.ForEachObject([this](SceneObject& object) {
        if (!object.ActiveInHierarchy())
            return;
        for (size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* c = object.ComponentAt(i);
            if (c->IsDestroyed() || !c->Enabled())
                continue;
            if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
                // A renderer without a mesh, or with no indices, is left out without counting as
                // culled. This also lets DrawMeshes pass the mesh to Upload without a null check.
                if (!r->GetMesh() || r->GetMesh()->Indices().empty())
                    continue;
                Mat4 model = object.LocalToWorld();
                const Mesh& mesh = *r->GetMesh();
                Vec3 center = Vec3(model * Vec4(mesh.LocalBounds().Center(), 1.0f));
                // The columns' lengths are the scales along the three axes. The largest is used so
                // that the sphere still encloses an unevenly scaled mesh: with scales 1, 3 and 2,
                // a radius of 0.5 becomes 1.5.
                float scale = std::max(
                    {glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
                // The outline width is added after scaling, so an outlined mesh is kept while just
                // its rim is in view.
                float radius = mesh.Radius() * scale + r->GetMaterial().OutlineWidth();
                bool visible = true;
                // The planes face inwards and have unit normals, so the dot product plus w is a
                // signed distance. The sphere is rejected when it lies wholly behind one plane:
                // with radius 1.5, a centre at -1.4 stays and one at -1.6 goes.
                for (const Vec4& plane : m_frustum)
                    if (glm::dot(Vec3(plane), center) + plane.w < -radius) {
                        visible = false;
                        break;
                    }
                if (!visible) {
                    ++m_culled;
                    continue;
                }
                // The distance runs from the camera to the centre of the bounds, not to the
                // nearest surface, and both sorts below rely on it.
                MeshDraw d{r, model, glm::length(center - m_camPos)};
                (r->IsTransparent() ? m_transparent : m_opaque).push_back(d);
            } else if (auto* w = dynamic_cast<WaterPlane*>(c)) {
                m_waters.push_back(w);
            } else if (auto* s = dynamic_cast<BlobShadow*>(c)) {
                Vec3 p = object.Position();
                float height = p.y - s->GroundHeight();
                if (height < -0.05f)
                    continue; // sunk below the ground: over water or falling
                // The shadow fades and widens as the object rises, reaching nothing 3 units up. At
                // height 1.5 the fade is 0.5, which halves the opacity and multiplies the radius
                // by 1.15. The clamp keeps heights between -0.05 and 0 at full strength.
                float fade = std::clamp(1.0f - height / 3.0f, 0.0f, 1.0f);
                float scale = object.LossyScale().x;
                // The quad sits 0.02 above the ground height so that it does not coincide with the
                // ground surface.
                m_shadows.push_back({Vec4(p.x, s->GroundHeight() + 0.02f, p.z,
                                          s->Radius() * scale * (1.0f + 0.3f * (1.0f - fade))),
                                     s->Opacity() * fade});
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
                if (!ps->Particles().empty())
                    m_particleSystems.push_back(ps);
            } else if (auto* l = dynamic_cast<DirectionalLight*>(c)) {
                // The first enabled directional light met in the walk lights the frame, and later
                // ones are ignored.
                if (!m_light)
                    m_light = l;
            }
        }
    });
    const DirectionalLight* light = m_light;
    if (light) {
        m_lightDir = light->Direction();
        m_lightColor = Vec3(light->GetColor()) * light->Intensity();
        m_ambient = Vec3(light->Ambient());
    } else {
        // With no light in the scene, a fixed downward light and a bluish ambient keep meshes
        // visible.
        m_lightDir = Normalized(Vec3(0.3f, -1.0f, 0.5f));
        m_lightColor = Vec3(1.0f);
        m_ambient = Vec3(0.45f, 0.5f, 0.6f);
    }
    std::sort(m_opaque.begin(), m_opaque.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.distance < b.distance; });
    // Blended surfaces must be drawn farthest first, because each one mixes with what is already
    // in the framebuffer. The order is per mesh, so intersecting meshes are not resolved.
    std::sort(m_transparent.begin(), m_transparent.end(),
              [](const MeshDraw& a, const MeshDraw& b) { return a.distance > b.distance; });
}

// Renders one frame. Every pass reads what Collect gathered, and most of them switch GL state and
// put it back, so the state set up before the first pass holds between passes.
void GlRenderer::Draw(Engine& engine, Camera* camera, int width, int height, RenderStats& stats) {
    stats = RenderStats{};
    glViewport(0, 0, width, height);
    // glClear obeys the depth mask, so depth writes must be on before either clear below.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Without a camera there is no view to collect for. The frame ends here, with the stats at
    // zero and m_frame not advanced.
    if (!camera) {
        glClearColor(0.2f, 0.5f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    m_time = float(engine.GetTime().Now());
    const Mat4 viewProj = camera->ViewProjection();
    // The planes come before Collect, which tests meshes against them, and DrawWater uses them
    // again to choose chunks.
    water_grid::FrustumPlanes(viewProj, m_frustum);

    Collect(engine, *camera);
    stats.meshesCulled = m_culled;

    // Colour is not cleared, since the sky later fills the pixels that geometry leaves open. Depth
    // has to be reset for that to work.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // the view mirrors the engine's left-handed axes
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Meshes and water write depth before the sky tests against it. Shadows, transparent meshes
    // and particles blend, so they come after everything they must show through to, the sky
    // included.
    DrawMeshes(m_opaque, *camera, viewProj, false, stats);
    DrawWater(*camera, viewProj, stats);
    DrawSky(*camera, viewProj);
    DrawShadows(viewProj, stats);
    DrawMeshes(m_transparent, *camera, viewProj, true, stats);
    DrawParticles(*camera, viewProj, stats);

    // Culling, depth testing and blending are switched off again, and the bindings dropped, so
    // that drawing outside this class does not inherit them.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
    glUseProgram(0);
    // Scanning for dead meshes every 300 frames, about five seconds at 60 frames per second,
    // spares the other frames a walk over the whole cache.
    if (++m_frame % 300 == 0)
        PurgeDeadMeshes();
}

void GlRenderer::DrawSky(const Camera& camera, const Mat4&) {
    // Drawn after the opaque geometry and the water at the far plane, so only the pixels they
    // left uncovered are shaded.
    glDepthMask(GL_FALSE);
    // Less-or-equal lets the sky pass where depth still holds the cleared value of 1. A strict
    // less-than would reject it there too.
    glDepthFunc(GL_LEQUAL);
    glUseProgram(m_sky.id);
    const Quat rot = camera.Object().Rotation();
    // Half the view's height at distance 1. With a 90 degree field of view this is 1, and an
    // aspect of 2 makes the right vector 2 long, so forward plus or minus right and up points at
    // the corners of the screen.
    const float tanY = std::tan(glm::radians(camera.FieldOfView()) * 0.5f);
    SetVec3(m_sky.Uniform("uForward"), rot * kForward);
    SetVec3(m_sky.Uniform("uRight"), rot * kRight * (tanY * camera.Aspect()));
    SetVec3(m_sky.Uniform("uUp"), rot * kUp * tanY);
    SetVec3(m_sky.Uniform("uTop"), Vec3(camera.SkyTop()));
    SetVec3(m_sky.Uniform("uHorizon"), Vec3(camera.SkyHorizon()));
    // The light direction points away from the sun, hence the sign.
    SetVec3(m_sky.Uniform("uSunDir"), -m_lightDir);
    glBindVertexArray(m_emptyVao);
    glDisable(GL_CULL_FACE);
    // Three vertices with no buffer behind them: the vertex shader has to derive the positions
    // itself.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawMeshes(const std::vector<MeshDraw>& draws, const Camera& camera, const Mat4& viewProj,
                            bool blend, RenderStats& stats) {
    if (draws.empty())
        return;
    glUseProgram(m_mesh.id);
    glUniformMatrix4fv(m_mesh.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    SetVec3(m_mesh.Uniform("uLightDir"), m_lightDir);
    SetVec3(m_mesh.Uniform("uLightColor"), m_lightColor);
    SetVec3(m_mesh.Uniform("uAmbient"), m_ambient);
    SetVec3(m_mesh.Uniform("uCamPos"), camera.Object().Position());
    SetVec3(m_mesh.Uniform("uFogColor"), Vec3(camera.SkyHorizon()));
    glUniform2f(m_mesh.Uniform("uFog"), camera.FogStart(), camera.FogEnd());
    // Looked up once before the loop, because Uniform compares strings on each call.
    const int uModel = m_mesh.Uniform("uModel"), uNormal = m_mesh.Uniform("uNormalMat"),
              uTint = m_mesh.Uniform("uTint"), uMode = m_mesh.Uniform("uMode"), uRim = m_mesh.Uniform("uRim"),
              uEmission = m_mesh.Uniform("uEmission"), uOutline = m_mesh.Uniform("uOutline");
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Transparent meshes still test depth but do not write it, so one does not hide another
        // that should show through it.
        glDepthMask(GL_FALSE);
    }
    for (const MeshDraw& d : draws) {
        const Material& m = d.renderer->GetMaterial();
        const GpuMesh* gpu = Upload(d.renderer->GetMesh());
        glBindVertexArray(gpu->vao);
        glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(d.model));
        // Normals need the inverse transpose to stay perpendicular under uneven scaling. A scale
        // of (2, 1, 1) stretches positions by 2 along x but multiplies the normal's x by 0.5. The
        // model matrix must be invertible, so no axis may have zero scale.
        glm::mat3 normalMat = glm::inverseTranspose(glm::mat3(d.model));
        glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normalMat));
        Color tint = m.GetColor();
        glUniform4f(uTint, tint.r, tint.g, tint.b, tint.a);
        // Mode 0 is lit, 1 unlit, and 2 the outline pass below. Mode and outline are set for every
        // draw, which also undoes what the previous mesh's outline left behind.
        glUniform1i(uMode, m.GetShading() == Shading::Unlit ? 1 : 0);
        glUniform1f(uRim, m.RimStrength());
        glUniform1f(uEmission, m.Emission());
        glUniform1f(uOutline, 0.0f);
        glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        ++stats.meshesDrawn;
        // The hull is drawn after the body, whose depth hides all but the rim. A blended body
        // writes no depth, so its hull would paint over it, and it gets no outline. An outlined
        // mesh counts as two draw calls but one mesh.
        if (m.OutlineWidth() > 0.0f && !blend) {
            // Inverted hull: the back faces of a slightly inflated copy.
            glCullFace(GL_FRONT);
            glUniform1i(uMode, 2);
            glUniform1f(uOutline, m.OutlineWidth());
            glDrawElements(GL_TRIANGLES, gpu->indexCount, GL_UNSIGNED_INT, nullptr);
            glCullFace(GL_BACK);
            ++stats.drawCalls;
        }
    }
    if (blend) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void GlRenderer::DrawWater(const Camera& camera, const Mat4& viewProj, RenderStats& stats) {
    if (m_waters.empty())
        return;
    glUseProgram(m_water.id);
    glUniformMatrix4fv(m_water.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    SetVec3(m_water.Uniform("uLightDir"), m_lightDir);
    SetVec3(m_water.Uniform("uLightColor"), m_lightColor);
    SetVec3(m_water.Uniform("uCamPos"), camera.Object().Position());
    SetVec3(m_water.Uniform("uFogColor"), Vec3(camera.SkyHorizon()));
    glUniform2f(m_water.Uniform("uFog"), camera.FogStart(), camera.FogEnd());
    glBindVertexArray(m_waterVao);
    // With culling off, the surface shows from below as well as from above. Blending stays off and
    // depth is written, so the sky skips the pixels water covers.
    glDisable(GL_CULL_FACE);
    for (const WaterPlane* w : m_waters) {
        const WaterStyle& s = w->Style();
        SetVec3(m_water.Uniform("uOrigin"), w->Object().Position());
        glUniform1f(m_water.Uniform("uSize"), w->Size());
        glUniform1f(m_water.Uniform("uWaveHeight"), s.waveHeight);
        // The speed scales the time itself, so planes with different styles animate at their own
        // pace from one clock.
        glUniform1f(m_water.Uniform("uTime"), m_time * s.waveSpeed);
        SetVec3(m_water.Uniform("uDeep"), Vec3(s.deep));
        SetVec3(m_water.Uniform("uShallow"), Vec3(s.shallow));
        SetVec3(m_water.Uniform("uFoam"), Vec3(s.foam));
        glUniform1f(m_water.Uniform("uFoamRadius"), s.foamRadius);
        // Only the chunks in view: the rest of the sea would be clipped away anyway.
        water_grid::VisibleRuns(m_frustum, w->Object().Position(), w->Size(), s.waveHeight, m_waterRuns);
        for (const water_grid::Run& run : m_waterRuns) {
            // With an element buffer bound, the last argument is a byte offset into it. A run
            // starting at chunk 3 with count 2 skips three chunks of indices and draws the next
            // two in one call.
            glDrawElements(GL_TRIANGLES, run.count * water_grid::kIndicesPerChunk, GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(size_t(run.firstChunk) * water_grid::kIndicesPerChunk *
                                                   sizeof(uint32_t)));
            ++stats.drawCalls;
        }
    }
    glEnable(GL_CULL_FACE);
}

void GlRenderer::DrawShadows(const Mat4& viewProj, RenderStats& stats) {
    if (m_shadows.empty())
        return;
    stats.shadows = int(m_shadows.size());
    glUseProgram(m_shadow.id);
    glUniformMatrix4fv(m_shadow.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(m_shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_shadowVbo);
    const size_t bytes = m_shadows.size() * sizeof(ShadowInstance);
    // The buffer grows to twice the need, and to at least 16 records, so a slowly rising count
    // does not reallocate every frame: 5 shadows reserve 16, 17 reserve 34. The null pointer
    // allocates without filling.
    if (m_shadows.size() > m_shadowCapacity) {
        m_shadowCapacity = std::max<size_t>(m_shadows.size() * 2, 16);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_shadowCapacity * sizeof(ShadowInstance)), nullptr,
                     GL_STREAM_DRAW);
    }
    UploadRange(0, bytes, m_shadows.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Shadows leave depth untouched, so overlapping ones blend together and later passes are not
    // blocked by the quads.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative offsets pull the quads slightly towards the viewer in depth, which keeps them from
    // flickering against the ground at distances where the 0.02 lift is too small to resolve.
    glPolygonOffset(-1.0f, -4.0f);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(m_shadows.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++stats.drawCalls;
}

// Flattens all particle systems into two instance lists, one per blend mode, and draws each with a
// single call however many systems there are.
void GlRenderer::DrawParticles(const Camera& camera, const Mat4& viewProj, RenderStats& stats) {
    if (m_particleSystems.empty())
        return;
    m_particlesAlpha.clear();
    m_particlesAdd.clear();
    const Vec3 camPos = camera.Object().Position();
    for (const ParticleSystem* ps : m_particleSystems) {
        const ParticleSettings& s = ps->Settings();
        // Additive particles are kept apart because their sum does not depend on order, so they
        // need no sorting.
        auto& out = s.blend == ParticleBlend::Additive ? m_particlesAdd : m_particlesAlpha;
        // Particles in local space follow the object through its matrix. Just their position is
        // transformed: the size below ignores the object's scale.
        const Mat4 world = s.worldSpace ? Mat4(1.0f) : ps->Object().LocalToWorld();
        const float sprite = float(static_cast<int>(s.sprite));
        for (const Particle& p : ps->Particles()) {
            // The age as a fraction of the lifetime, so the lifetime must not be zero.
            float t = p.age / p.lifetime;
            Vec4 color = p.color * Mix(Color(1.0f), s.endColor, t);
            // Fade in over the first 10% so puffs do not pop.
            color.a *= std::min(1.0f, t * 10.0f);
            // Moves linearly from the starting size to endSize times it: with an endSize of 3, a
            // particle halfway through its life is drawn at twice its size.
            float size = p.size * (1.0f + (s.endSize - 1.0f) * t);
            Vec3 pos = s.worldSpace ? p.position : Vec3(world * Vec4(p.position, 1.0f));
            out.push_back({Vec4(pos, size), color, Vec2(glm::radians(p.rotation), sprite)});
        }
    }
    // Alpha-blended particles back to front.
    std::sort(m_particlesAlpha.begin(), m_particlesAlpha.end(),
              [&](const ParticleInstance& a, const ParticleInstance& b) {
                  return glm::length(Vec3(a.center) - camPos) > glm::length(Vec3(b.center) - camPos);
              });
    stats.particles = int(m_particlesAlpha.size() + m_particlesAdd.size());
    const Quat rot = camera.Object().Rotation();
    glUseProgram(m_particle.id);
    glUniformMatrix4fv(m_particle.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    SetVec3(m_particle.Uniform("uCamRight"), rot * kRight);
    SetVec3(m_particle.Uniform("uCamUp"), rot * kUp);
    glBindVertexArray(m_particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
    size_t total = m_particlesAlpha.size() + m_particlesAdd.size();
    // Both batches share one buffer, so room is made for their total. This must precede the
    // uploads, as glBufferData discards the old contents.
    if (total > m_particleCapacity) {
        m_particleCapacity = std::max<size_t>(total * 2, 256);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_particleCapacity * sizeof(ParticleInstance)), nullptr,
                     GL_STREAM_DRAW);
    }
    UploadRange(0, m_particlesAlpha.size() * sizeof(ParticleInstance), m_particlesAlpha.data());
    UploadRange(m_particlesAlpha.size() * sizeof(ParticleInstance),
                m_particlesAdd.size() * sizeof(ParticleInstance), m_particlesAdd.data());
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (!m_particlesAlpha.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(m_particlesAlpha.size()));
        ++stats.drawCalls;
    }
    if (!m_particlesAdd.empty()) {
        // Instances of the additive batch start after the alpha batch in the buffer.
        const GLintptr base = GLintptr(m_particlesAlpha.size() * sizeof(ParticleInstance));
        // The draw call always starts at instance 0, and neither OpenGL 3.3 nor ES 3.0 has a base
        // instance to shift it. The pointers are moved instead: after 100 alpha particles, base is
        // 100 records in. m_particleVbo must still be bound here.
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(base));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(base + GLintptr(offsetof(ParticleInstance, color))));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(base + GLintptr(offsetof(ParticleInstance, spin))));
        // Adds the colour, weighted by its alpha, to what is there without darkening it.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(m_particlesAdd.size()));
        // The offsets are stored in the vertex array, so they are put back to the buffer's start.
        // Otherwise the next frame's alpha batch would read from the old base.
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                              reinterpret_cast<void*>(offsetof(ParticleInstance, spin)));
        ++stats.drawCalls;
    }
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace engine::render
