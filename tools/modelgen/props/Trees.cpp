#include "tools/modelgen/props/Trees.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/modelgen/Sdf.h"
#include "tools/modelgen/props/MeshBuilder.h"
#include "tools/modelgen/props/Noise.h"

namespace modelgen::props {

namespace {

constexpr float kTau = 6.28318530718f;

struct Bark {
    glm::vec4 base;
    glm::vec4 dark;
    float streak_scale = 2.5f;  // streaks round the trunk per radian, roughly
};

// Bark: vertical streaks (noise stretched along the trunk), darker at the foot and in the
// furrows. Noise is sampled on the circle round the trunk so the seam does not show.
MeshBuilder::Paint bark_paint(const Noise& noise, const Bark& bark) {
    return [&noise, bark](glm::vec3 p, float t, float u) {
        const float a = u * kTau;
        const glm::vec3 q(std::cos(a) * bark.streak_scale, std::sin(a) * bark.streak_scale,
                          p.y * 0.7f);
        const float streak = noise.fbm(q + glm::vec3(3.0f, 0.0f, 0.0f), 3);
        glm::vec4 c = blend(bark.base, bark.dark, 0.5f - streak * 1.3f);
        c = shade(c, 0.92f + 0.16f * noise.value(p * 6.0f));
        return blend(c, bark.dark, (0.12f - t) * 5.0f);
    };
}

// A trunk or limb along `path` from radius r0 to r1; `flare` widens the foot into root lobes.
void limb(MeshBuilder& mb, const std::vector<glm::vec3>& path, float r0, float r1, int sides,
          const MeshBuilder::Paint& paint, float flare = 0.0f, int lobes = 5) {
    std::vector<Ring> rings;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(path.size() - 1);
        rings.push_back({path[i], r0 + (r1 - r0) * std::pow(t, 0.8f)});
    }
    const float root_len = 0.45f / glm::length(path.back() - path.front());
    mb.tube(rings, sides, false, paint, [flare, lobes, root_len](float t, float u) {
        if (flare <= 0.0f || t >= root_len) return 1.0f;
        const float k = 1.0f - t / root_len;
        return 1.0f +
               flare * k * k * (0.55f + 0.45f * std::cos(static_cast<float>(lobes) * u * kTau));
    });
}

// A path from the foot through the controls, resampled smooth.
std::vector<glm::vec3> path(const std::vector<glm::vec3>& controls, int per_span) {
    return catmull_rom(controls, per_span);
}

struct Lobe {
    glm::vec3 centre;
    glm::vec3 radii;
};

struct Foliage {
    glm::vec4 dark;  // deep inside and underneath
    glm::vec4 base;
    glm::vec4 light;  // sunlit tops
    glm::vec4 tint;   // a second hue the base drifts toward in patches
};

struct CanopyStyle {
    float blend = 0.6f;  // smooth-union width between lobes
    float lump = 0.18f;  // noise displacement, metres
    float lump_freq = 1.4f;
    float cell = 0.28f;
    float floor = -1e9f;  // cut flat below this height (acacia)
    int tufts = 0;        // leaf cards sticking out of the surface, breaking the outline
    float tuft_size = 0.3f;
};

// Leaf cards rooted in the canopy's surface and leaning out of it, so the outline is ragged
// like foliage rather than smooth like a cloud. Their normals lean toward the canopy's normal
// at the root (by less than the face normal, so they still agree with the winding), so they
// light like the mass they belong to.
void tufts(Model& m, std::size_t first, const CanopyStyle& st, const Noise& noise) {
    const std::size_t n = m.vertices.size() - first;
    if (n == 0) return;
    int made = 0;
    for (int k = 0; made < st.tufts && k < st.tufts * 4; ++k) {
        const auto pick = static_cast<std::size_t>(noise.hash01(k, 71) * static_cast<float>(n));
        const Vertex root = m.vertices[first + std::min(pick, n - 1)];
        if (root.normal.y < -0.25f) continue;  // none hanging underneath
        ++made;
        const glm::vec3 nrm = root.normal;
        const glm::vec3 any = std::abs(nrm.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
        const float a = noise.hash01(k, 72) * kTau;
        const glm::vec3 t1 = glm::normalize(glm::cross(nrm, any));
        const glm::vec3 t2 = glm::cross(nrm, t1);
        const glm::vec3 t = t1 * std::cos(a) + t2 * std::sin(a);
        const glm::vec3 w = glm::cross(nrm, t);
        const float size = st.tuft_size * (0.75f + 0.5f * noise.hash01(k, 73));
        const glm::vec3 base = root.position - nrm * 0.05f;
        // Leaning out only a little: the outer face then looks the way the canopy does and
        // lights like it; the inner one is seen only from inside.
        const glm::vec3 tip = root.position + nrm * (size * 0.3f) + t * (size * 0.8f);
        const glm::vec3 mid = (base + tip) * 0.5f;  // flat, so both triangles share `face`
        const glm::vec3 quad[4] = {base, mid + w * (size * 0.3f), tip, mid - w * (size * 0.3f)};
        const glm::vec3 face = glm::normalize(glm::cross(quad[1] - quad[0], quad[2] - quad[0]));
        const float k_light = 0.95f + 0.3f * noise.hash01(k, 74);
        for (int side = 0; side < 2; ++side) {
            const glm::vec3 fn = side == 0 ? face : -face;
            const auto at = static_cast<std::uint32_t>(m.vertices.size());
            // The inner face a hair further in, so a renderer that draws both shows the outer.
            const glm::vec3 off = glm::dot(fn, nrm) < 0.0f ? fn * 0.0015f : glm::vec3(0.0f);
            for (int i = 0; i < 4; ++i) {
                Vertex v;
                v.position = quad[i] + off;
                v.normal = glm::normalize(fn + nrm * 0.6f);  // still on the face's side
                v.color = shade(root.color, i == 2 ? k_light * 1.12f : k_light);
                m.vertices.push_back(v);
            }
            if (side == 0)
                m.indices.insert(m.indices.end(), {at, at + 1, at + 2, at, at + 2, at + 3});
            else
                m.indices.insert(m.indices.end(), {at, at + 2, at + 1, at, at + 3, at + 2});
        }
    }
}

// A canopy of leaf masses: lobes blended together, lumpy, painted from dark underneath to light
// on the sunlit top with patches of a second hue and clump-sized speckles.
void canopy(Model& m, const std::vector<Lobe>& lobes, const CanopyStyle& st, const Noise& noise,
            const Foliage& f) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& l : lobes) {
        lo = glm::min(lo, l.centre - l.radii);
        hi = glm::max(hi, l.centre + l.radii);
    }
    const float pad = st.lump + st.cell * 2.0f;
    const sdf::Field field = [&](glm::vec3 p) {
        float d = 1e9f;
        for (const auto& l : lobes)
            d = sdf::smooth_union(d, sdf::ellipsoid(p, l.centre, l.radii), st.blend);
        d += st.lump * noise.fbm(p * st.lump_freq + glm::vec3(5.0f), 3);
        if (st.floor > -1e8f) d = sdf::smooth_intersect(d, st.floor - p.y, 0.25f);
        return d;
    };
    const float y0 = lo.y, y1 = hi.y;
    const sdf::Paint paint = [&](glm::vec3 p, glm::vec3 n) {
        const float h = glm::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f);
        // Each leaf mass its own shade, and the creases where two meet in shadow: the clusters
        // read apart from a distance.
        float d1 = 1e9f, d2 = 1e9f;
        std::size_t nearest = 0;
        for (std::size_t i = 0; i < lobes.size(); ++i) {
            const float d = sdf::ellipsoid(p, lobes[i].centre, lobes[i].radii);
            if (d < d1) {
                d2 = d1;
                d1 = d;
                nearest = i;
            } else if (d < d2) {
                d2 = d;
            }
        }
        const float crease =
            lobes.size() > 1 ? 1.0f - glm::clamp((d2 - d1) / 0.35f, 0.0f, 1.0f) : 0.0f;
        const float own = noise.hash01(static_cast<std::int32_t>(nearest), 31);
        const float hue = noise.fbm(p * 0.7f + glm::vec3(21.0f), 2) * 0.5f + 0.5f;
        glm::vec4 c = blend(f.base, f.tint, (hue - 0.35f) * 1.2f + (own - 0.5f) * 0.8f);
        c = shade(c, 0.92f + 0.16f * own);
        const float sun = glm::clamp(n.y * 0.6f + 0.4f, 0.0f, 1.0f) * (0.35f + 0.65f * h);
        c = blend(c, f.light, (sun - 0.45f) * 1.5f);
        // Hollows between the lumps and the underside sit in the canopy's own shade.
        const float hollow =
            glm::clamp(-noise.fbm(p * st.lump_freq + glm::vec3(5.0f), 3) * 2.0f, 0.0f, 1.0f);
        c = blend(c, f.dark, std::max({(0.5f - sun) * 1.2f, hollow * 0.55f, crease * 0.6f}));
        return shade(c, 0.88f + 0.24f * noise.value(p * 4.5f + glm::vec3(9.0f)));
    };
    const sdf::Mesh mesh = sdf::polygonise(field, {lo - pad, hi + pad, st.cell}, paint);
    const std::size_t first = m.vertices.size();
    append_clean(m, mesh.vertices, mesh.indices);
    tufts(m, first, st, noise);
}

Model make_model(std::string name) {
    Model m;
    m.name = std::move(name);
    m.extras.emplace_back("sway", 1.0);
    return m;
}

// Broadleaf: the default tree of the meadows. About 5.6 m tall, the canopy 4.4 m across from
// 2.5 m up; the trunk stands in the scenes' capsule (radius 0.35, 3.4 m).
Model broadleaf() {
    const Noise noise(101u);
    Model m = make_model("tree");
    MeshBuilder wood;
    const Bark bark{srgb(112, 84, 60), srgb(62, 46, 34)};
    const auto paint = bark_paint(noise, bark);
    limb(wood,
         path({{0, 0, 0},
               {0.04f, 1.0f, 0.02f},
               {0.12f, 2.0f, -0.04f},
               {0.08f, 2.7f, 0.02f},
               {0.0f, 3.7f, 0.1f}},
              4),
         0.25f, 0.07f, 10, paint, 0.55f);
    // Three limbs from the top of the bole into the leaf masses.
    const glm::vec3 limbs[3][3] = {
        {{0.1f, 2.3f, 0.0f}, {0.6f, 2.9f, 0.3f}, {1.1f, 3.5f, 0.45f}},
        {{0.1f, 2.45f, -0.03f}, {-0.5f, 3.0f, -0.35f}, {-1.0f, 3.6f, -0.6f}},
        {{0.08f, 2.6f, 0.0f}, {-0.2f, 3.1f, 0.6f}, {-0.35f, 3.4f, 1.0f}}};
    for (const auto& l : limbs) limb(wood, path({l[0], l[1], l[2]}, 3), 0.11f, 0.035f, 6, paint);
    wood.emit(m);
    const Foliage leaves{srgb(30, 56, 24), srgb(64, 112, 42), srgb(142, 178, 72),
                         srgb(86, 120, 36)};
    // Leaf masses round a dome: a big one over the bole, a ring of smaller ones round it and a
    // few on top, so the outline breaks into clumps.
    std::vector<Lobe> lobes{{{0.0f, 4.0f, 0.0f}, {1.35f, 1.05f, 1.35f}}};
    for (int k = 0; k < 7; ++k) {
        const float a = (static_cast<float>(k) + 0.4f * noise.hash01(k, 11)) / 7.0f * kTau;
        const float r = 1.25f + 0.35f * noise.hash01(k, 12);
        const float s = 0.7f + 0.25f * noise.hash01(k, 13);
        lobes.push_back({{std::sin(a) * r, 3.45f + 0.5f * noise.hash01(k, 14), std::cos(a) * r},
                         {s, s * 0.8f, s}});
    }
    for (int k = 0; k < 3; ++k) {
        const float a = (static_cast<float>(k) + 0.5f) / 3.0f * kTau;
        lobes.push_back(
            {{std::sin(a) * 0.6f, 4.7f + 0.15f * static_cast<float>(k), std::cos(a) * 0.6f},
             {0.75f, 0.65f, 0.75f}});
    }
    CanopyStyle st;
    st.blend = 0.35f;
    st.lump = 0.2f;
    st.lump_freq = 1.2f;
    st.cell = 0.29f;
    st.tufts = 150;
    st.tuft_size = 0.42f;
    canopy(m, lobes, st, noise, leaves);
    return m;
}

// Acacia: a leaning trunk that forks into spreading limbs under a flat, wide crown, for the
// savanna. About 5 m tall and 6 m across.
Model acacia() {
    const Noise noise(211u);
    Model m = make_model("tree_acacia");
    MeshBuilder wood;
    const Bark bark{srgb(118, 98, 78), srgb(70, 56, 44), 3.0f};
    const auto paint = bark_paint(noise, bark);
    const glm::vec3 fork(0.35f, 2.1f, 0.1f);
    limb(wood, path({{0, 0, 0}, {0.12f, 1.0f, 0.03f}, fork, {0.38f, 2.5f, 0.1f}}, 4), 0.2f, 0.13f,
         9, paint, 0.4f, 4);
    const glm::vec3 tips[4] = {
        {2.0f, 3.9f, 0.6f}, {-1.6f, 3.95f, 0.9f}, {-0.9f, 4.0f, -1.6f}, {1.0f, 4.05f, -1.5f}};
    for (const auto& t : tips) {
        const glm::vec3 mid =
            fork + (t - fork) * glm::vec3(0.45f, 0.6f, 0.45f) + glm::vec3(0, 0.1f, 0);
        limb(wood, path({fork - glm::vec3(0, 0.15f, 0), mid, t}, 3), 0.1f, 0.035f, 6, paint);
    }
    wood.emit(m);
    const Foliage leaves{srgb(40, 58, 26), srgb(88, 114, 46), srgb(150, 168, 78),
                         srgb(118, 124, 48)};
    CanopyStyle st;
    st.blend = 0.8f;
    st.lump = 0.14f;
    st.lump_freq = 1.6f;
    st.cell = 0.3f;
    st.floor = 3.75f;
    st.tufts = 140;
    st.tuft_size = 0.4f;
    canopy(m,
           {{{0.1f, 4.35f, 0.0f}, {1.9f, 0.45f, 1.7f}},
            {{2.0f, 4.15f, 0.6f}, {1.3f, 0.38f, 1.1f}},
            {{-1.6f, 4.2f, 0.9f}, {1.3f, 0.4f, 1.2f}},
            {{-0.9f, 4.25f, -1.6f}, {1.2f, 0.38f, 1.1f}},
            {{1.0f, 4.3f, -1.5f}, {1.2f, 0.4f, 1.1f}}},
           st, noise, leaves);
    return m;
}

// Palm: a curved, ringed trunk with a crown of arching fronds and a few coconuts, for the sand
// island. About 6.5 m tall.
Model palm() {
    const Noise noise(307u);
    Model m = make_model("tree_palm");
    MeshBuilder mb;
    const std::vector<glm::vec3> spine = path({{0, 0, 0},
                                               {0.3f, 1.5f, 0.0f},
                                               {0.85f, 3.0f, 0.08f},
                                               {1.25f, 4.5f, 0.12f},
                                               {1.35f, 5.7f, 0.1f}},
                                              6);
    const glm::vec4 bark = srgb(136, 116, 92), ring_dark = srgb(84, 70, 56);
    const MeshBuilder::Paint trunk_paint = [&](glm::vec3 p, float t, float u) {
        glm::vec4 c = blend(bark, ring_dark, 0.2f - t * 0.2f);
        const float a = u * kTau;
        c = shade(c, 0.9f + 0.2f * noise.value(glm::vec3(std::cos(a) * 2.0f, std::sin(a) * 2.0f,
                                                         p.y * 3.0f)));
        return c;
    };
    // Every other ring a ridge left by an old frond, darker: the palm's banded trunk.
    std::vector<Ring> rings;
    for (std::size_t i = 0; i < spine.size(); ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(spine.size() - 1);
        rings.push_back({spine[i], (0.21f - 0.07f * t) * (i % 2 == 0 ? 1.07f : 1.0f)});
    }
    const int sides = 8;
    const std::size_t trunk = mb.mark();
    mb.tube(rings, sides, true, trunk_paint,
            [](float t, float) { return t < 0.05f ? 1.0f + (0.05f - t) * 6.0f : 1.0f; });
    for (std::size_t v = trunk; v < mb.mark(); ++v)
        if (((v - trunk) / sides) % 2 == 0) mb.colour(v) = blend(mb.colour(v), ring_dark, 0.3f);
    const glm::vec3 top = spine.back();

    // Fronds: a rachis arching out and down, leaflets folded into a shallow V on each side,
    // their edge serrated; two faces each, the underside darker.
    const glm::vec4 frond = srgb(58, 132, 46), frond_tip = srgb(132, 158, 58),
                    frond_back = srgb(40, 84, 34), rachis = srgb(112, 136, 58);
    const int fronds = 11, steps = 12;
    for (int f = 0; f < fronds; ++f) {
        const float az = (static_cast<float>(f) + 0.35f * noise.hash01(f, 1)) / fronds * kTau;
        const float el = glm::radians(18.0f + 36.0f * noise.hash01(f, 2));
        const float len = 3.0f + 0.8f * noise.hash01(f, 3);
        const glm::vec3 out(std::sin(az), 0.0f, std::cos(az));
        const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0, 1, 0), out));
        std::vector<std::uint32_t> c_id, l_id, r_id, cb, lb, rb;
        for (int i = 0; i <= steps; ++i) {
            const float s = static_cast<float>(i) / steps;
            const float d = s * len;
            const glm::vec3 c =
                top + out * (std::cos(el) * d) + glm::vec3(0, std::sin(el) * d - 0.2f * d * d, 0);
            float w = 0.62f * std::sin(3.14159f * std::min(1.0f, 0.12f + s * 0.92f));
            if (i % 2 == 1) w *= 0.6f;  // serrated edge: leaflets and the gaps between them
            if (i == 0) w = 0.05f;
            const glm::vec3 droop(0, -0.6f * w, 0);
            const glm::vec3 l = c + side * w + droop - out * 0.06f;
            const glm::vec3 r = c - side * w + droop - out * 0.06f;
            const glm::vec4 fc = shade(blend(frond, frond_tip, (s - 0.55f) * 2.0f),
                                       0.9f + 0.2f * noise.hash01(f, i, 4));
            c_id.push_back(mb.vertex(c, rachis));
            l_id.push_back(mb.vertex(l, fc));
            r_id.push_back(mb.vertex(r, fc));
            // The underside a hair below the top face (see MeshBuilder::card).
            const glm::vec3 under(0.0f, -0.0015f, 0.0f);
            cb.push_back(mb.vertex(c + under, shade(rachis, 0.7f)));
            lb.push_back(mb.vertex(l + under, frond_back));
            rb.push_back(mb.vertex(r + under, frond_back));
        }
        for (int i = 0; i < steps; ++i) {
            const auto a = static_cast<std::size_t>(i), b = a + 1;
            // Top faces (seen from above): rachis, then leaflet edge.
            mb.quad(c_id[a], l_id[a], l_id[b], c_id[b]);
            mb.quad(r_id[a], c_id[a], c_id[b], r_id[b]);
            mb.quad(cb[b], lb[b], lb[a], cb[a]);
            mb.quad(rb[b], cb[b], cb[a], rb[a]);
        }
    }
    // The crown's heart and coconuts under it.
    const glm::vec4 nut = srgb(104, 84, 40);
    std::size_t at = mb.geosphere(2, srgb(88, 96, 44));
    mb.transform(at, place(top + glm::vec3(0, 0.05f, 0), {}, glm::vec3(0.24f, 0.2f, 0.24f)));
    for (int k = 0; k < 4; ++k) {
        const float a = (static_cast<float>(k) + 0.3f) / 4.0f * kTau;
        at = mb.geosphere(1, shade(nut, 0.85f + 0.3f * noise.hash01(k, 9)));
        mb.transform(at, place(top + glm::vec3(std::sin(a) * 0.2f, -0.2f - 0.05f * (k % 2),
                                               std::cos(a) * 0.2f),
                               {}, glm::vec3(0.13f)));
    }
    mb.emit(m, 70.0f);
    return m;
}

// Pine: a straight trunk in tiers of drooping, jagged-edged skirts of needles, dark blue-green
// with lighter tips. About 7.5 m tall, 4.2 m across at the lowest tier.
Model pine() {
    const Noise noise(401u);
    Model m = make_model("tree_pine");
    MeshBuilder mb;
    const Bark bark{srgb(104, 74, 56), srgb(58, 40, 30), 3.0f};
    limb(mb, path({{0, 0, 0}, {0.02f, 2.5f, 0.0f}, {-0.03f, 5.0f, 0.02f}, {0.0f, 7.4f, 0.0f}}, 3),
         0.22f, 0.03f, 8, bark_paint(noise, bark), 0.5f);
    const glm::vec4 needles = srgb(40, 84, 52), tip = srgb(96, 140, 70), under = srgb(22, 44, 32);
    const int tiers = 6, segments = 22;
    for (int i = 0; i < tiers; ++i) {
        const float k = static_cast<float>(i) / (tiers - 1);
        const float R = 2.1f - 1.5f * k;
        const float y = 1.45f + 4.8f * k - 0.5f * k * k;
        const float h = 1.5f - 0.3f * k + (i == tiers - 1 ? 0.7f : 0.0f);
        const float droop = 0.25f * R;
        const std::vector<ProfilePoint> profile{{0.16f, y + 0.45f},
                                                {R, y},
                                                {R * 0.72f, y + droop * 0.9f + h * 0.18f},
                                                {R * 0.38f, y + h * 0.58f},
                                                {0.0f, y + h}};
        const MeshBuilder::Paint paint = [&](glm::vec3 p, float t, float) {
            glm::vec4 c = t < 0.32f ? blend(under, needles, (t - 0.1f) * 3.0f)
                                    : blend(tip, needles, (t - 0.36f) * 3.5f);
            return shade(c,
                         0.86f + 0.28f * noise.value(p * 3.0f + glm::vec3(static_cast<float>(i))));
        };
        const std::size_t first = mb.mark();
        mb.revolve(profile, segments, paint, noise.hash01(i, 7) * kTau, [&](float t, float u) {
            // Branch tips stick out every other segment; the inner rings stay round.
            const int s = static_cast<int>(std::lround(u * segments));
            const float jag = (s % 2 == 0 ? 1.0f : 0.76f) * (0.9f + 0.2f * noise.hash01(i, s, 3));
            return t < 0.05f || t > 0.9f ? 1.0f : jag;
        });
        // Tips droop a little more where they stick out.
        for (std::size_t v = first; v < mb.mark(); ++v) {
            glm::vec3& p = mb.position(v);
            const float r = std::hypot(p.x, p.z);
            if (r > R * 0.8f) p.y -= (r - R * 0.8f) * 0.35f;
        }
    }
    mb.emit(m, 60.0f);
    return m;
}

// Bush: a low mound of leaf masses with a few red berries. 1.6 m across, 1.1 m tall.
Model bush() {
    const Noise noise(503u);
    Model m = make_model("bush");
    const Foliage leaves{srgb(28, 54, 24), srgb(58, 104, 40), srgb(132, 168, 70),
                         srgb(80, 112, 40)};
    CanopyStyle st;
    st.blend = 0.2f;
    st.lump = 0.07f;
    st.lump_freq = 3.0f;
    st.cell = 0.14f;
    st.tufts = 60;
    st.tuft_size = 0.2f;
    st.floor = -1e9f;
    std::vector<Lobe> lobes{{{0.0f, 0.5f, 0.0f}, {0.55f, 0.45f, 0.55f}}};
    for (int k = 0; k < 6; ++k) {
        const float a = (static_cast<float>(k) + 0.3f * noise.hash01(k, 1)) / 6.0f * kTau;
        const float s = 0.3f + 0.1f * noise.hash01(k, 2);
        lobes.push_back(
            {{0.48f * std::sin(a), 0.35f + 0.15f * noise.hash01(k, 3), 0.45f * std::cos(a)},
             {s, s * 0.9f, s}});
    }
    lobes.push_back({{0.1f, 0.78f, -0.05f}, {0.34f, 0.3f, 0.34f}});
    lobes.push_back({{-0.2f, 0.72f, 0.2f}, {0.3f, 0.28f, 0.3f}});
    canopy(m, lobes, st, noise, leaves);
    // Rest it on the ground: the lowest point to y = 0, flattened beneath.
    float lowest = 1e9f;
    for (const auto& v : m.vertices) lowest = std::min(lowest, v.position.y);
    const float cut = lowest + 0.1f;
    for (auto& v : m.vertices) {
        v.position.y = std::max(v.position.y, cut) - cut;
    }
    MeshBuilder berries;
    const glm::vec4 red = srgb(178, 30, 36);
    for (int k = 0; k < 9; ++k) {
        const float az = (static_cast<float>(k) + noise.hash01(k, 1)) / 9.0f * kTau;
        const float el = 0.15f + 0.7f * noise.hash01(k, 2);
        const glm::vec3 dir(std::cos(el) * std::sin(az), std::sin(el), std::cos(el) * std::cos(az));
        // The surface point along dir from the heart of the bush: the last vertex near that ray.
        const glm::vec3 heart(0.0f, 0.45f - cut, 0.0f);
        float best = -1.0f;
        glm::vec3 at = heart;
        for (const auto& v : m.vertices) {
            const glm::vec3 d = v.position - heart;
            const float along = glm::dot(d, dir);
            if (along <= 0.0f) continue;
            if (glm::length(d - dir * along) < 0.12f && along > best) {
                best = along;
                at = v.position;
            }
        }
        const std::size_t first =
            berries.geosphere(1, shade(red, 0.85f + 0.3f * noise.hash01(k, 5)));
        berries.transform(first, place(at, {}, glm::vec3(0.055f)));
    }
    berries.emit(m);
    return m;
}

}  // namespace

std::vector<Model> make_plants() {
    std::vector<Model> out;
    out.push_back(broadleaf());
    out.push_back(acacia());
    out.push_back(palm());
    out.push_back(pine());
    out.push_back(bush());
    // A leaning foot's rings dip a little under the ground; the ground cuts them off.
    for (Model& m : out)
        for (Vertex& v : m.vertices) v.position.y = std::max(v.position.y, 0.0f);
    return out;
}

}  // namespace modelgen::props
