// The fighter models: nine characters in four styles each, in catalogue order (character IDs
// 0..8, style IDs 0..3). Each model is an object template whose root carries the collider, whose
// first child "Mesh" carries the visible mesh, the animator's target, and whose head bone is a
// descendant named "LK Head".
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace content {

inline constexpr std::array<std::string_view, 9> kCharacterNames = {
    "BEAR", "BULL", "BUNNY", "GINGER", "GORILLA", "KITTY", "LEO", "PUPPY", "RONNY"};
inline constexpr std::array<std::string_view, 4> kStyleNames = {"normal", "clothed", "ninja", "zombie"};
inline constexpr size_t kCharacterCount = kCharacterNames.size();
inline constexpr size_t kStyleCount = kStyleNames.size();

/// Template paths, [character][style]: "Characters/<CHARACTER>_<Style>".
inline constexpr std::array<std::array<std::string_view, 4>, 9> kFighterTemplates = {{
    {"Characters/BEAR_Normal", "Characters/BEAR_Clothed", "Characters/BEAR_Ninja", "Characters/BEAR_Zombie"},
    {"Characters/BULL_Normal", "Characters/BULL_Clothed", "Characters/BULL_Ninja", "Characters/BULL_Zombie"},
    {"Characters/BUNNY_Normal", "Characters/BUNNY_Clothed", "Characters/BUNNY_Ninja",
     "Characters/BUNNY_Zombie"},
    {"Characters/GINGER_Normal", "Characters/GINGER_Clothed", "Characters/GINGER_Ninja",
     "Characters/GINGER_Zombie"},
    {"Characters/GORILLA_Normal", "Characters/GORILLA_Clothed", "Characters/GORILLA_Ninja",
     "Characters/GORILLA_Zombie"},
    {"Characters/KITTY_Normal", "Characters/KITTY_Clothed", "Characters/KITTY_Ninja",
     "Characters/KITTY_Zombie"},
    {"Characters/LEO_Normal", "Characters/LEO_Clothed", "Characters/LEO_Ninja", "Characters/LEO_Zombie"},
    {"Characters/PUPPY_Normal", "Characters/PUPPY_Clothed", "Characters/PUPPY_Ninja",
     "Characters/PUPPY_Zombie"},
    {"Characters/RONNY_Normal", "Characters/RONNY_Clothed", "Characters/RONNY_Ninja",
     "Characters/RONNY_Zombie"},
}};

/// Name of the visible-mesh child and of the head bone.
inline constexpr std::string_view kMeshChild = "Mesh";
inline constexpr std::string_view kHeadBone = "LK Head";

/// Size of every model at scale 1 (world units): feet at y = 0, facing +Z.
inline constexpr float kFighterHeight = 2.0f;
inline constexpr float kFighterRadius = 0.65f;

} // namespace content

namespace engine {
class Engine;
}

namespace content {
/// Registers the 36 fighter templates.
void RegisterFighters(engine::Engine& engine);
} // namespace content
