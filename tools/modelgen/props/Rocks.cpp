#include "tools/modelgen/props/Rocks.h"

#include <cmath>
#include <string>

#include "tools/modelgen/props/MeshBuilder.h"
#include "tools/modelgen/props/Noise.h"

namespace modelgen::props {

namespace {

struct RockStyle {
    std::string name;
    std::uint32_t seed;
    glm::vec3 size;  // bounding box of the finished rock, metres
    int cuts;        // flat faces cut into it
    glm::vec4 stone;
    float moss;  // share of the upward faces that carry moss, 0..1
};

Model make_rock(const RockStyle& s) {
    const Noise noise(s.seed);
    MeshBuilder mb;
    // 20 * 6^2 = 720 triangles: under the 800 a rock may have.
    const std::size_t first = mb.geosphere(6, s.stone);
    const std::size_t count = mb.mark();

    // Cut planes: random directions, more of them facing up and sideways than down.
    std::vector<std::pair<glm::vec3, float>> planes;
    for (int i = 0; i < s.cuts; ++i) {
        const float az = noise.hash01(i, 1) * 6.2831853f;
        const float el = -0.35f + noise.hash01(i, 2) * 1.2f;
        const glm::vec3 n(std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az));
        planes.emplace_back(n, 0.5f + 0.24f * noise.hash01(i, 3));
    }
    for (std::size_t i = first; i < count; ++i) {
        glm::vec3 p = mb.position(i);
        // Halfway to a cube: a boulder is blocky before weather rounds it.
        const glm::vec3 q = p * p * p * p;
        p = glm::mix(p, p / std::pow(q.x + q.y + q.z, 0.25f), 0.55f);
        // Lumps first, then the cuts flatten some of them away.
        p *= 1.0f + 0.22f * noise.fbm(p * 1.3f + 3.0f, 3);
        for (const auto& [n, d] : planes) {
            const float over = glm::dot(p, n) - d;
            if (over > 0.0f) p -= n * over;
        }
        // Fine grain so the cut faces are not glassy.
        p *= 1.0f + 0.025f * noise.value(p * 7.0f);
        mb.position(i) = p;
    }
    // Fit the box: the lowest 12% sinks into the ground and is flattened there.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (std::size_t i = first; i < count; ++i) {
        lo = glm::min(lo, mb.position(i));
        hi = glm::max(hi, mb.position(i));
    }
    const glm::vec3 extent = hi - lo;
    const float sink = 0.12f;
    for (std::size_t i = first; i < count; ++i) {
        glm::vec3 p = (mb.position(i) - (lo + hi) * 0.5f) / extent;  // unit box, centred
        p.y = (p.y + 0.5f) / (1.0f - sink) - sink / (1.0f - sink);   // bottom 12% below 0
        p *= s.size;
        p.y = std::max(p.y, 0.0f);
        mb.position(i) = p;
    }

    // Paint: mottled stone, darker low down and in the hollows, strata bands, moss on top.
    const std::vector<glm::vec3> normals = mb.smooth_normals();
    const glm::vec4 moss = srgb(92, 118, 52);
    const glm::vec4 moss_dark = srgb(58, 82, 38);
    const glm::vec4 lichen = srgb(176, 174, 138);
    const glm::vec4 warm = s.stone * glm::vec4(1.12f, 1.0f, 0.84f, 1.0f);  // iron-stained
    const glm::vec4 dirt = srgb(84, 70, 56);
    for (std::size_t i = first; i < count; ++i) {
        const glm::vec3 p = mb.position(i);
        const glm::vec3 n = normals[i];
        const float h = p.y / s.size.y;
        const float mottle = noise.fbm(p * 2.2f + 11.0f, 3);
        const float band = std::sin((p.y + 0.12f * noise.value(p * 3.0f)) * 19.0f);
        const float radial =
            glm::length(p - glm::vec3(0.0f, s.size.y * 0.45f, 0.0f)) / glm::length(s.size * 0.5f);
        glm::vec4 c = blend(s.stone, warm, noise.fbm(p * 0.9f + 31.0f, 2) + 0.3f);
        c = shade(c, 0.86f + 0.28f * mottle + 0.05f * band);
        // Hollows (points pulled in by the noise) collect shadow and grime.
        c = shade(c, 0.8f + 0.25f * glm::clamp(radial, 0.0f, 1.0f));
        c = blend(c, dirt, (0.28f - h) * 2.2f);
        const float up = glm::clamp((n.y - 0.35f) * 3.0f, 0.0f, 1.0f);
        const float patch = noise.fbm(p * 2.6f + 40.0f, 3) * 0.5f + 0.5f;
        const float moss_amount = up * glm::clamp((patch - (1.0f - s.moss)) * 5.0f, 0.0f, 1.0f);
        c = blend(c, blend(moss_dark, moss, patch), moss_amount);
        const float spot = noise.value(p * 9.0f + 70.0f);
        if (spot > 0.55f && moss_amount < 0.3f)
            c = blend(c, lichen, (spot - 0.55f) * 1.8f * (0.4f + 0.6f * up));
        mb.colour(i) = c;
    }
    Model m;
    m.name = s.name;
    // Faces meeting at more than 38 degrees keep a hard edge: the cuts read as facets.
    mb.emit(m, 32.0f);
    return m;
}

}  // namespace

std::vector<Model> make_rocks() {
    // Sizes: `rock` fills the scenes' rock collider (a 1.2 x 0.7 x 1.0 box from the ground up;
    // the scenes scale it 0.9 to 2.3); rock_2 stands taller, rock_3 lies low and wide.
    const std::vector<RockStyle> styles{
        {"rock", 7u, {1.25f, 0.75f, 1.05f}, 10, srgb(128, 124, 116), 0.55f},
        {"rock_2", 31u, {0.95f, 1.15f, 0.85f}, 11, srgb(122, 114, 104), 0.45f},
        {"rock_3", 57u, {1.5f, 0.5f, 1.15f}, 9, srgb(134, 132, 128), 0.5f},
    };
    std::vector<Model> out;
    for (const auto& s : styles) out.push_back(make_rock(s));
    return out;
}

}  // namespace modelgen::props
