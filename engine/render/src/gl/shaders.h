// GLSL sources of the renderer's programs: toon meshes (and their outlines), water, sky, blob
// shadows and particles. Each is compiled after kHeader, the platform's version line (GLSL 3.30
// core on the desktop, GLSL ES 3.00 with precision lines in the browser); the bodies keep to
// what both languages accept.
#pragma once

namespace engine::render::shaders {

extern const char* const kHeader;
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
