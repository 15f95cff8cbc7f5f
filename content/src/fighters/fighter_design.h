// The shared body plan of every fighter (a chunky cartoon animal 2 units tall, feet at y = 0,
// facing +Z) and what each animal changes: colours, proportions and its own features (ears,
// horns, mane, muzzle, tail). Styles are applied on top by recolouring parts and adding clothes.
#pragma once

#include "engine/render/mesh.h"

#include <string_view>

namespace content::fighters {

using engine::Quat;
using engine::Vec3;
using engine::render::Color;
using engine::render::MeshBuilder;

struct FighterColors {
    Color fur;
    Color belly;
    Color muzzle;
    Color nose;
    Color earInner;
    Color feet;
    Color hands;
    Color accent; // horns, mane, stripes: the animal's second colour
};

struct FighterShape {
    float bodyWidth = 1.0f;  // multiplies the body's x/z radii
    float bodyHeight = 1.0f; // multiplies the body's y radius
    float headRadius = 0.52f;
    float armRadius = 0.14f;
    bool muzzle = true; // the default round muzzle and nose
    bool cheeks = true; // blush
    float eyeSpacing = 0.19f;
};

/// Key points of the built body, for the features to attach to.
struct FighterFrame {
    Vec3 headCenter;
    float headRadius;
    Vec3 bodyCenter;
    Vec3 bodyRadii;
    Vec3 muzzleCenter;
    Vec3 nose;
};

struct AnimalDesign {
    std::string_view name;
    FighterColors colors;
    FighterShape shape;
    Color shirt; // clothed style: shirt colour
    Color cap;   // clothed style: cap colour
    /// Adds the animal's own parts (ears, horns, tail...) to the head and body.
    void (*features)(MeshBuilder& mb, const FighterColors& c, const FighterFrame& f);
};

AnimalDesign BearDesign();
AnimalDesign BullDesign();
AnimalDesign BunnyDesign();
AnimalDesign GingerDesign();
AnimalDesign GorillaDesign();
AnimalDesign KittyDesign();
AnimalDesign LeoDesign();
AnimalDesign PuppyDesign();
AnimalDesign RonnyDesign();

/// Quaternion from Euler degrees (pitch about X, yaw about Y, roll about Z).
Quat Euler(float pitch, float yaw, float roll);

} // namespace content::fighters
