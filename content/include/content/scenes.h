// The showcase scenes: "Gallery" (the 36 fighters in a grid), "ArenaTour" (each arena in turn) and
// "AppIcon" (the web app's icon).
#pragma once

namespace engine {
class Engine;
class Scene;
} // namespace engine

namespace content {

inline constexpr const char* kGalleryScene = "Gallery";
inline constexpr const char* kArenaTourScene = "ArenaTour";
inline constexpr const char* kAppIconScene = "AppIcon";

void BuildGallery(engine::Engine& engine, engine::Scene& scene);
void BuildArenaTour(engine::Engine& engine, engine::Scene& scene);
void BuildAppIcon(engine::Engine& engine, engine::Scene& scene);

} // namespace content
