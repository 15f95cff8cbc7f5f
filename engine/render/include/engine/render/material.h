// Materials: how a mesh is shaded. Every material has the colour property "_Color" (a tint that
// multiplies the mesh's vertex colours); more named colour and float properties can be added.
// Materials are plain values: each renderer holds its own copy, so changing one model's colour
// never changes another's or the template's.
#pragma once

#include "engine/render/color.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::render {

enum class Shading {
    Toon,  // lambert bands, rim light, directional light + ambient
    Unlit, // vertex colour x tint only (sky props, glows)
};

class Material {
public:
    static constexpr const char* kColor = "_Color";

    Material();
    explicit Material(std::string name, Shading shading = Shading::Toon, const Color& color = Color(1.0f));

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    bool HasProperty(std::string_view property) const;
    /// The colour property, or opaque white (and no change) when there is no such property.
    Color GetColor(std::string_view property = kColor) const;
    /// Sets (adding if needed) a colour property.
    void SetColor(std::string_view property, const Color& color);
    void SetColor(const Color& color) { SetColor(kColor, color); }
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    void SetFloat(std::string_view property, float value);

    Shading GetShading() const { return m_shading; }
    void SetShading(Shading shading) { m_shading = shading; }
    /// Width of the dark cartoon outline in world units (0: none).
    float OutlineWidth() const { return m_outline; }
    void SetOutlineWidth(float width) { m_outline = width; }
    /// Strength of the rim light 0..1.
    float RimStrength() const { return m_rim; }
    void SetRimStrength(float rim) { m_rim = rim; }
    /// Self-illumination 0..1: mixes toward the unlit colour (lava, crystals).
    float Emission() const { return m_emission; }
    void SetEmission(float emission) { m_emission = emission; }

private:
    std::string m_name;
    Shading m_shading = Shading::Toon;
    std::vector<std::pair<std::string, Color>> m_colors;
    std::vector<std::pair<std::string, float>> m_floats;
    float m_outline = 0.0f;
    float m_rim = 0.35f;
    float m_emission = 0.0f;
};

} // namespace engine::render
