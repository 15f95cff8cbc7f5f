// xoshiro256** seeded through splitmix64, with unbiased integer ranges.
#include "engine/core/random.h"

namespace engine {

namespace {
// Steps the caller's counter through the reference, so repeated calls on one variable yield a
// sequence.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

// SplitMix is one-to-one and its counter moves each time, so the words differ and the state can't
// be all zero, which would make Next return zero forever.
void Random::Seed(uint64_t seed) {
    for (auto& s : m_state)
        s = SplitMix(seed);
}

uint64_t Random::Next() {
    const uint64_t result = Rotl(m_state[1] * 5, 7) * 9;
    const uint64_t t = m_state[1] << 17;
    m_state[2] ^= m_state[0];
    m_state[3] ^= m_state[1];
    m_state[1] ^= m_state[2];
    m_state[0] ^= m_state[3];
    m_state[2] ^= t;
    m_state[3] = Rotl(m_state[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened first, because the distance between two ints can overflow an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // For span 10 the remainder is 5, so the top six values are redrawn and each result has
    // equally many sources.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span; // reject the biased tail
    uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Value() {
    // Keeps 24 bits, which a float holds exactly; the largest result, 16777215/16777216, stays
    // below 1.
    return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float unit = static_cast<float>(Next() >> 40) * (1.0f / 16777215.0f); // [0, 1]
    return minInclusive + (maxInclusive - minInclusive) * unit;
}

} // namespace engine
