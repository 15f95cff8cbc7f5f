// The showcase scenes: "Gallery" (the 36 fighters in a grid) and "ArenaTour" (each arena in turn).
#pragma once

namespace engine {
class Engine;
class Scene;
} // namespace engine

namespace content {

inline constexpr const char* kGalleryScene = "Gallery";
inline constexpr const char* kArenaTourScene = "ArenaTour";

void BuildGallery(engine::Engine& engine, engine::Scene& scene);
void BuildArenaTour(engine::Engine& engine, engine::Scene& scene);

} // namespace content
