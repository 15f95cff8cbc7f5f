// Images: a picture drawn in a colour. Pictures are either a texture (a GL texture name, for
// example one the renderer made) or a shape drawn in code (rounded boxes, circles, icons, striped
// flags), so menus need no image files.
#pragma once

#include "engine/ui/graphic.h"

#include <string>
#include <vector>

namespace engine::ui {

enum class Shape {
    Rect,
    RoundedRect, // corner radius = rounding x the shorter side
    Circle,      // the largest circle that fits the rectangle
    Ring,        // a circle outline, thickness = rounding x the shorter side
    Check,
    Cross,
    ArrowLeft,
    ArrowRight,
    Play,
    Pause, // two upright bars
    Star,
    Coin,
    Lock,
    Stripes, // bands of `bands` colours, across the rectangle (or down it when `vertical`)
    Pennant, // a swallow-tailed pennant hanging from a rod, in columns of `bands` colours
};

struct Picture {
    Shape shape = Shape::Rect;
    float rounding = 0.25f;
    uint64_t texture = 0; // GL texture name; 0 draws the shape instead
    Vec2 uv0{0.0f, 0.0f};
    Vec2 uv1{1.0f, 1.0f};
    std::vector<Color> bands; // Stripes and Pennant
    bool vertical = false;    // Stripes only
    std::string name;         // for logs and tests

    static Picture Solid() { return {}; }
    static Picture Rounded(float rounding = 0.25f) {
        Picture p;
        p.shape = Shape::RoundedRect;
        p.rounding = rounding;
        return p;
    }
    static Picture Icon(Shape shape, std::string name = {}) {
        Picture p;
        p.shape = shape;
        p.name = std::move(name);
        return p;
    }
    static Picture Flag(std::vector<Color> bands, bool vertical, std::string name) {
        Picture p;
        p.shape = Shape::Stripes;
        p.bands = std::move(bands);
        p.vertical = vertical;
        p.name = std::move(name);
        return p;
    }
    static Picture Pennant(std::vector<Color> bands, std::string name) {
        Picture p;
        p.shape = Shape::Pennant;
        p.bands = std::move(bands);
        p.name = std::move(name);
        return p;
    }
};

class Image : public Graphic {
public:
    Picture picture;
    /// Keeps the picture's square aspect by fitting it into the rectangle (icons).
    bool preserveAspect = false;
    /// Optional outline around the picture, in canvas units (0: none).
    float outlineWidth = 0.0f;
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.35f};

    void SetPicture(Picture p) { picture = std::move(p); }
    void Paint(const PaintContext& ctx) const override;
};

/// Draws a picture into a rectangle with a colour; shared by images and the joystick.
void PaintPicture(Painter& painter, const Picture& picture, Rect r, const Color& color, float outlineWidth,
                  const Color& outlineColor);

} // namespace engine::ui
