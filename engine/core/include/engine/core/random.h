// The seedable random source behind every random draw of the game (xoshiro256** with our own
// range mapping, so a seed gives the same sequence on every platform and standard library).
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Uniform float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Uniform float in [0, 1).
    float Value();

private:
    uint64_t m_state[4];
};

} // namespace engine
