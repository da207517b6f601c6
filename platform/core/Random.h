#pragma once
// The seeded random source. Same seed, same sequence, on every machine (no std distributions,
// whose output is implementation-defined).
#include <cstdint>

#include "platform/core/Math.h"

namespace sk {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);

    std::uint32_t next_u32();
    // a <= n < b; for b < a it gives b < n <= a, so (0, -4) gives -3..0; a == b gives a.
    int range(int a, int b);
    // Both ends included, in either order.
    float range(float a, float b);
    // Uniform in 0..1, both ends included.
    float value();
    // A uniformly distributed point inside the unit sphere.
    Vec3 inside_unit_sphere();

private:
    std::uint64_t s_[2] = {0, 0};
};

}  // namespace sk
