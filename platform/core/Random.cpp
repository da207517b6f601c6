/*
 * Turns a 64-bit seed into two state words. Ranges, floats and points are all built on the one
 * 32-bit draw. Each draw moves the state on, so results depend on the order of calls.
 */
#include "platform/core/Random.h"

namespace sk {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::reseed(std::uint64_t seed) {
    std::uint64_t x = seed;
    s_[0] = splitmix(x);
    s_[1] = splitmix(x);
}

std::uint32_t Random::next_u32() {
    // xoroshiro128+
    const std::uint64_t s0 = s_[0];
    std::uint64_t s1 = s_[1];
    const std::uint64_t result = s0 + s1;
    s1 ^= s0;
    s_[0] = ((s0 << 24) | (s0 >> 40)) ^ s1 ^ (s1 << 16);
    s_[1] = (s1 << 37) | (s1 >> 27);
    return static_cast<std::uint32_t>(result >> 32);
}

int Random::range(int a, int b) {
    if (a == b) return a;
    if (a < b) {
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
        // Scales the 32-bit draw by the span and keeps the high half, so n stays below b without a
        // modulo: for (0, 4) a draw of 0x80000000 gives 2.
        return static_cast<int>(a + static_cast<std::int64_t>((next_u32() * span) >> 32));
    }
    // Reversed bounds: b < n <= a.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(a) - b);
    return static_cast<int>(a - static_cast<std::int64_t>((next_u32() * span) >> 32));
}

float Random::value() { return static_cast<float>(next_u32() >> 8) / 16777215.0f; }

float Random::range(float a, float b) { return a + (b - a) * value(); }

Vec3 Random::inside_unit_sphere() {
    for (;;) {
        const Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}

}  // namespace sk
