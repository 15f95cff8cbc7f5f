// The named layer table.
#include "engine/core/layers.h"

namespace engine {

// Keeps a fixed table of layer names in which an empty string marks a free slot; the built-in
// names are filled in first, so Define refuses their slots.
Layers::Layers() {
    m_names[kDefault] = "Default";
    m_names[kUI] = "UI";
}

int Layers::NameToLayer(std::string_view name) const {
    if (name.empty())
        return -1;
    for (int i = 0; i < kCount; ++i)
        if (m_names[i] == name)
            return i;
    return -1;
}

const std::string& Layers::LayerToName(int layer) const {
    static const std::string empty;
    return layer >= 0 && layer < kCount ? m_names[layer] : empty;
}

bool Layers::Define(int layer, std::string name) {
    // A slot is named once and a name is used once, which keeps NameToLayer unambiguous.
    if (layer < 0 || layer >= kCount || !m_names[layer].empty() || name.empty() || NameToLayer(name) >= 0)
        return false;
    m_names[layer] = std::move(name);
    return true;
}

} // namespace engine
