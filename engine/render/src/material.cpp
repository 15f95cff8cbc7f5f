// Material properties: named colours and floats, "_Color" always present.
#include "engine/render/material.h"

namespace engine::render {

Material::Material() : Material("Default") {}

Material::Material(std::string name, Shading shading, const Color& color)
    : m_name(std::move(name)), m_shading(shading) {
    // The tint is stored through the same list as other colours, so HasProperty and GetColor find
    // it without a special case.
    m_colors.emplace_back(kColor, color);
}

bool Material::HasProperty(std::string_view property) const {
    for (const auto& [name, value] : m_colors)
        if (name == property)
            return true;
    // Colours and floats are separate lists, so one name can exist in both with unrelated values.
    for (const auto& [name, value] : m_floats)
        if (name == property)
            return true;
    return false;
}

Color Material::GetColor(std::string_view property) const {
    for (const auto& [name, value] : m_colors)
        if (name == property)
            return value;
    // White is the neutral factor when a missing colour is used as a multiplier.
    return Color(1.0f);
}

void Material::SetColor(std::string_view property, const Color& color) {
    for (auto& [name, value] : m_colors)
        if (name == property) {
            value = color;
            return;
        }
    // Reached when no entry matched, which keeps names unique. The name is copied, so the caller's
    // view may expire afterwards.
    m_colors.emplace_back(std::string(property), color);
}

float Material::GetFloat(std::string_view property, float fallback) const {
    for (const auto& [name, value] : m_floats)
        if (name == property)
            return value;
    // The fallback is returned without being stored.
    return fallback;
}

void Material::SetFloat(std::string_view property, float v) {
    for (auto& [name, value] : m_floats)
        if (name == property) {
            value = v;
            return;
        }
    m_floats.emplace_back(std::string(property), v);
}

} // namespace engine::render
