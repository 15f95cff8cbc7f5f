// The six arenas in catalogue order (arena IDs 0..5): scene "Level<id>", the island's shape and
// size, its palette, and the preview template shown in the arena menu (first child the mesh,
// second child a stand that the menu hides).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace engine {
class Engine;
}

namespace content {

enum class IslandShape : uint8_t { Round, Hexagon, Square, Flower, Oval, Star };

struct ArenaPalette {
    uint32_t grass, grassDark, rim, cliff, cliffDark, water, waterShallow, skyTop, skyHorizon, accent;
};

struct ArenaInfo {
    int id;
    std::string_view name;    // catalogue name
    std::string_view scene;   // scene name
    std::string_view preview; // preview template path
    IslandShape shape;
    float radius;     // world units from the centre to the edge of the play surface
    float waterDepth; // water surface below the play surface (world units)
    ArenaPalette palette;
    uint32_t previewColor;          // "_Color" of the preview when unlocked (0xRRGGBBAA)
    uint32_t previewDarkColor;      // and when locked
    std::string_view sea = "WATER"; // what the fighters fall into, as the newcomer's hint names it
};

inline constexpr std::array<ArenaInfo, 6> kArenas = {{
    {0,
     "DISCORD",
     "Level0",
     "Playgrounds/DISCORD",
     IslandShape::Round,
     10.0f,
     2.2f,
     {0x7ed957, 0x5cb83c, 0xf3dfa2, 0xb07a4f, 0x7d5235, 0x1e90e0, 0x56d0f5, 0x3d9bff, 0xc5ecff, 0xff7b54},
     0xffffffff,
     0x3c3c46ff},
    {1,
     "MORTIS",
     "Level1",
     "Playgrounds/MORTIS",
     IslandShape::Hexagon,
     10.5f,
     2.4f,
     {0x9b8cc4, 0x7c6aa8, 0xd9d2ea, 0x5b4a75, 0x3c3052, 0x4a3f8f, 0x7b6fd0, 0x2b2455, 0xc59ad6, 0x9cff6e},
     0xffffffff,
     0x3c3c46ff},
    {2,
     "MASSA",
     "Level2",
     "Playgrounds/MASSA",
     IslandShape::Square,
     9.5f,
     2.0f,
     {0xf2c66d, 0xe0a94a, 0xfff0c9, 0xd08a4e, 0xa3623a, 0x13a8b8, 0x48e0d8, 0x52b8ff, 0xffe9c2, 0x2fbf71},
     0xffffffff,
     0x3c3c46ff},
    {3,
     "TERRA",
     "Level3",
     "Playgrounds/TERRA",
     IslandShape::Flower,
     10.5f,
     2.3f,
     {0x5fcf6a, 0x3fae55, 0xc7f0a0, 0x8a6a4a, 0x5d4631, 0x1b7fd1, 0x4cc3e8, 0x5fb4ff, 0xe0f6ff, 0xffd23f},
     0xffffffff,
     0x3c3c46ff},
    {4,
     "VITAL",
     "Level4",
     "Playgrounds/VITAL",
     IslandShape::Oval,
     11.0f,
     2.1f,
     {0xa6f0ff, 0x7fd8f0, 0xffffff, 0x8fb3d9, 0x6686b3, 0x2b74d6, 0x7fd0ff, 0x7cc4ff, 0xf0fbff, 0xff6fb5},
     0xffffffff,
     0x3c3c46ff},
    {5,
     "PYROFUZE",
     "Level5",
     "Playgrounds/PYROFUZE",
     IslandShape::Star,
     10.0f,
     2.6f,
     {0x6b4b45, 0x54362f, 0xffb347, 0x3d2a26, 0x2a1c19, 0xff5a1f, 0xffb03a, 0x5a1f2e, 0xffa36b, 0xff3d00},
     0xffffffff,
     0x3c3c46ff,
     "LAVA"},
}};

/// Registers the six arena scenes and their preview templates.
void RegisterArenas(engine::Engine& engine);

} // namespace content
