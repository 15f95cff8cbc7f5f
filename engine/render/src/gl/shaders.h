// GLSL 3.30 sources of the renderer's programs: toon meshes (and their outlines), water, sky,
// blob shadows and particles.
#pragma once

namespace engine::render::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

} // namespace engine::render::shaders
