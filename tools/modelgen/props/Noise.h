#pragma once
// Seeded lattice noise for sculpting and painting props: the same seed and point always give
// the same value on every run (integer hashing only, no global state), so the written models
// are the same bytes every time.
#include <cstdint>

#include <glm/glm.hpp>

namespace modelgen::props {

class Noise {
public:
    explicit Noise(std::uint32_t seed) : seed_(seed) {}

    // Smooth value noise in [-1, 1], one feature per unit.
    float value(glm::vec3 p) const;
    // Octaves of value(), each twice the frequency and half the amplitude; about [-1, 1].
    float fbm(glm::vec3 p, int octaves) const;
    // A hashed number in [0, 1) for integer keys, for per-part choices (a tile's shade...).
    float hash01(std::int32_t a, std::int32_t b = 0, std::int32_t c = 0) const;

private:
    std::uint32_t seed_;
};

}  // namespace modelgen::props
