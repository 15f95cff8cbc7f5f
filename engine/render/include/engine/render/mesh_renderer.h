// MeshRenderer: draws a mesh with the object's world transform and the renderer's own material.
#pragma once

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::render {

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr mesh, Material material)
        : m_mesh(std::move(mesh)), m_material(std::move(material)) {}

    const MeshPtr& GetMesh() const { return m_mesh; }
    void SetMesh(MeshPtr mesh) { m_mesh = std::move(mesh); }
    /// This renderer's own material; edits affect this renderer only.
    Material& GetMaterial() { return m_material; }
    const Material& GetMaterial() const { return m_material; }
    /// Replaces the material with a copy of `material`.
    void SetMaterial(const Material& material) { m_material = material; }

    /// Drawn after the opaque pass with alpha blending when the tint's alpha is below 1.
    bool IsTransparent() const { return m_material.GetColor().a < 0.999f; }

private:
    MeshPtr m_mesh;
    Material m_material;
};

} // namespace engine::render
