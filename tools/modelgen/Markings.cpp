/*
 * Computes coat patterns as weights from 0 to 1 that depend only on position, the size arguments
 * and a seed, and converts sRGB colours to linear. spots and patches share one search over
 * jittered cells, while blotches and stripes sample the noise directly.
 */
#include "tools/modelgen/Markings.h"

#include <algorithm>
#include <cmath>

#include "tools/modelgen/props/Noise.h"

namespace modelgen {

glm::vec3 srgb(float r, float g, float b) {
    auto lin = [](float c) {
        return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
    };
    return {lin(r), lin(g), lin(b)};
}

namespace {

// Distances to the nearest and second-nearest jittered cell centres.
glm::vec2 cell_distances(glm::vec3 p, float cell, std::uint32_t seed) {
    const props::Noise n(seed);
    const glm::vec3 q = p / cell;
    const glm::ivec3 c(glm::floor(q));
    float d1 = 1e9f, d2 = 1e9f;
    for (int z = -1; z <= 1; ++z)
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x) {
                const glm::ivec3 k = c + glm::ivec3(x, y, z);
                const glm::vec3 centre =
                    glm::vec3(k) + glm::vec3(n.hash01(k.x, k.y, k.z), n.hash01(k.y, k.z, k.x),
                                             n.hash01(k.z, k.x, k.y));
                const float d = glm::distance(q, centre);
                // The old nearest distance must move to d2 before d1 is overwritten.
                if (d < d1)
                    d2 = d1, d1 = d;
                else if (d < d2)
                    d2 = d;
            }
    return {d1 * cell, d2 * cell};
}

}  // namespace

float spots(glm::vec3 p, float cell, float radius, std::uint32_t seed) {
    const float d = cell_distances(p, cell, seed).x;
    // Full inside 0.875 of the radius, one half at the radius and zero from 1.125 on.
    return 1.0f - std::clamp((d - radius) / (radius * 0.25f) + 0.5f, 0.0f, 1.0f);
}

float patches(glm::vec3 p, float cell, float line, std::uint32_t seed) {
    const glm::vec2 d = cell_distances(p, cell, seed);
    // The two distances are equal midway between centres, so the weight is 0 along cell borders
    // and reaches 1 once they differ by 1.5 * line.
    return std::clamp((d.y - d.x - line) / (line * 0.5f), 0.0f, 1.0f);
}

float blotches(glm::vec3 p, float cell, std::uint32_t seed) {
    const props::Noise n(seed);
    return std::clamp(0.5f + 0.5f * n.fbm(p / cell, 2), 0.0f, 1.0f);
}

float stripes(glm::vec3 p, glm::vec3 axis, float period, float width, std::uint32_t seed) {
    const props::Noise n(seed);
    // The noise term bends the stripes.
    const float x = glm::dot(p, axis) / period + 0.15f * n.value(p / (period * 2.0f));
    const float f = x - std::floor(x);
    // Centred on f = 0.5; width is roughly the share of the period covered.
    return std::clamp((width - std::abs(f - 0.5f) * 2.0f) * 6.0f + 0.5f, 0.0f, 1.0f);
}

}  // namespace modelgen
