// The named layer table (32 layers) and the bit masks built from it. "Default" and "UI" are
// predefined; the game names the others it uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kUI = 5;

    Layers();
    /// Index of a named layer, or -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    /// Name of a layer index, or "" for an unnamed or out-of-range index.
    const std::string& LayerToName(int layer) const;
    /// Names a free layer index; returns false for a taken index, an out-of-range index or a used name.
    bool Define(int layer, std::string name);
    /// Mask with the bits of the named layers; unknown names add nothing.
    template <typename... Names> uint32_t Mask(const Names&... names) const {
        uint32_t mask = 0;
        ((mask |= Bit(NameToLayer(names))), ...);
        return mask;
    }
    static uint32_t Bit(int layer) { return layer >= 0 && layer < kCount ? (1u << layer) : 0u; }

private:
    std::array<std::string, kCount> m_names;
};

} // namespace engine
