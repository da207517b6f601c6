/*
 * Hashes integer lattice points to numbers and blends them into continuous noise. fbm() sums
 * octaves of value(), which interpolates hash01() over the eight corners of a cell. The seed is
 * only read, so call order does not matter.
 */
#include "tools/modelgen/props/Noise.h"

#include <cmath>

namespace modelgen::props {

namespace {

std::uint32_t mix(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// The slope is zero at t = 0 and 1, so neighbouring cells join without a crease.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

float Noise::hash01(std::int32_t a, std::int32_t b, std::int32_t c) const {
    std::uint32_t h = mix(seed_ ^ 0x9e3779b9U);
    h = mix(h ^ static_cast<std::uint32_t>(a));
    h = mix(h ^ (static_cast<std::uint32_t>(b) * 0x85ebca6bU));
    h = mix(h ^ (static_cast<std::uint32_t>(c) * 0xc2b2ae35U));
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

float Noise::value(glm::vec3 p) const {
    // Floor rather than truncation keeps t non-negative: -0.3 gives cell -1 and t = 0.7.
    const glm::vec3 f = glm::floor(p);
    const auto x = static_cast<std::int32_t>(f.x);
    const auto y = static_cast<std::int32_t>(f.y);
    const auto z = static_cast<std::int32_t>(f.z);
    const glm::vec3 t = p - f;
    const float u = smooth(t.x), v = smooth(t.y), w = smooth(t.z);
    auto corner = [&](int dx, int dy, int dz) { return hash01(x + dx, y + dy, z + dz); };
    const float x00 = glm::mix(corner(0, 0, 0), corner(1, 0, 0), u);
    const float x10 = glm::mix(corner(0, 1, 0), corner(1, 1, 0), u);
    const float x01 = glm::mix(corner(0, 0, 1), corner(1, 0, 1), u);
    const float x11 = glm::mix(corner(0, 1, 1), corner(1, 1, 1), u);
    const float r = glm::mix(glm::mix(x00, x10, v), glm::mix(x01, x11, v), w);
    return r * 2.0f - 1.0f;
}

float Noise::fbm(glm::vec3 p, int octaves) const {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // Each octave is shifted so the lattice points of successive octaves do not line up.
        sum += amp * value(p + glm::vec3(17.3f, 5.1f, 11.7f) * static_cast<float>(i));
        norm += amp;
        p *= 2.03f;
        amp *= 0.5f;
    }
    // Dividing by the summed weights (0.75 for two octaves) keeps value()'s range; octaves must be
    // at least 1, or norm is 0.
    return sum / norm;
}

}  // namespace modelgen::props
