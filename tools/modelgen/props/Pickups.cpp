#include "tools/modelgen/props/Pickups.h"

#include <cmath>

#include "tools/modelgen/props/MeshBuilder.h"
#include "tools/modelgen/props/Noise.h"

namespace modelgen::props {

namespace {

constexpr float kTau = 6.28318530718f;

// A five-pointed star raised `height` from the face plane y = y0 (towards +Y when up > 0).
void star(MeshBuilder& mb, float y0, float up, float outer, float inner, float height,
          glm::vec4 top, glm::vec4 side) {
    std::vector<glm::vec3> rim;
    for (int i = 0; i < 10; ++i) {
        const float a = static_cast<float>(i) / 10.0f * kTau;
        const float r = i % 2 == 0 ? outer : inner;
        rim.push_back({r * std::sin(a), 0.0f, r * std::cos(a)});
    }
    const glm::vec3 lift(0.0f, up * height, 0.0f), base(0.0f, y0, 0.0f);
    const std::uint32_t c = mb.vertex(base + lift, top);
    std::vector<std::uint32_t> ids;
    for (const auto& p : rim) ids.push_back(mb.vertex(base + p + lift, top));
    for (std::size_t i = 0; i < 10; ++i) {
        if (up > 0)
            mb.triangle(c, ids[i], ids[(i + 1) % 10]);
        else
            mb.triangle(c, ids[(i + 1) % 10], ids[i]);
        const glm::vec3 a = base + rim[i], b = base + rim[(i + 1) % 10];
        const glm::vec3 mid = (a + b) * 0.5f;
        mb.facing_quad(a, b, b + lift, a + lift, side, glm::vec3(mid.x, 0.0f, mid.z));
    }
}

// The coin: 0.62 m across, 0.09 m thick, standing on its edge on y = 0 and facing +Z. The coin
// template draws it from a child 0.5 m up, so it turns round the trigger's centre (1 m up)
// give or take its own radius.
Model coin() {
    MeshBuilder mb;
    const glm::vec4 gold = srgb(236, 182, 52), rim_gold = srgb(250, 210, 90),
                    face = srgb(214, 156, 40);
    const std::vector<ProfilePoint> profile{
        {0.0f, -0.03f}, {0.245f, -0.03f}, {0.255f, -0.045f}, {0.295f, -0.045f}, {0.31f, -0.03f},
        {0.31f, 0.03f}, {0.295f, 0.045f}, {0.255f, 0.045f},  {0.245f, 0.03f},   {0.0f, 0.03f}};
    mb.revolve(profile, 20, [&](glm::vec3 p, float, float) {
        const float r = std::hypot(p.x, p.z);
        if (r < 0.25f) return blend(face, gold, r / 0.25f);
        return std::abs(p.y) > 0.04f ? rim_gold : gold;
    });
    star(mb, 0.03f, 1.0f, 0.17f, 0.075f, 0.014f, rim_gold, gold);
    star(mb, -0.03f, -1.0f, 0.17f, 0.075f, 0.014f, rim_gold, gold);
    mb.transform(0, place({0.0f, 0.31f, 0.0f}, {90.0f, 0.0f, 0.0f}));
    Model m;
    m.name = "coin";
    // The client turns it about Y, as the coins in the world always have.
    m.extras.emplace_back("spin", 1.0);
    mb.emit(m, 35.0f);
    return m;
}

// A cut gem: a point below, a girdle (set in a `band` of metal when its alpha is not 0), a crown
// up to a flat table; every facet its own shade of the colour, the point and the table lit
// toward white as if from inside.
void gem(MeshBuilder& mb, glm::mat4 at, int sides, float girdle_r, float table_r, float h_low,
         float h_girdle, float h_top, glm::vec4 colour, std::uint32_t seed,
         glm::vec4 band = glm::vec4(0.0f)) {
    const Noise noise(seed);
    const std::size_t first = mb.mark();
    auto ring = [&](float r, float y, float phase) {
        std::vector<glm::vec3> out;
        for (int i = 0; i < sides; ++i) {
            const float a = (static_cast<float>(i) + phase) / static_cast<float>(sides) * kTau;
            out.push_back({r * std::sin(a), y, r * std::cos(a)});
        }
        return out;
    };
    const auto g0 = ring(girdle_r, h_low, 0.0f), g1 = ring(girdle_r, h_girdle, 0.0f);
    const auto t = ring(table_r, h_top, 0.5f);
    const glm::vec3 tip(0.0f, 0.0f, 0.0f), table(0.0f, h_top, 0.0f);
    auto facet = [&](int i, float k) { return shade(colour, k * (0.8f + 0.4f * noise.hash01(i))); };
    for (int i = 0; i < sides; ++i) {
        const auto a = static_cast<std::size_t>(i), b = static_cast<std::size_t>((i + 1) % sides);
        const glm::vec3 out = glm::normalize(g0[a] + g0[b]);
        // Pavilion: from the point up to the girdle.
        {
            // Light caught inside gathers at the point: it glows toward white.
            const glm::vec4 c = facet(i, i % 2 == 0 ? 0.62f : 0.9f);
            const glm::vec4 glow = blend(colour, glm::vec4(1.0f), 0.55f);
            const std::uint32_t p = mb.vertex(tip, glow), q = mb.vertex(g0[a], c),
                                r = mb.vertex(g0[b], c);
            mb.triangle(p, r, q);
        }
        mb.facing_quad(
            g0[a], g0[b], g1[b], g1[a],
            band.a > 0.0f ? shade(band, 0.85f + 0.3f * noise.hash01(i, 20)) : facet(i + 20, 1.1f),
            out);
        // Crown: girdle edge up to the table, a kite between table corners.
        const glm::vec3 ta = t[a], tprev = t[(a + static_cast<std::size_t>(sides) - 1) %
                                             static_cast<std::size_t>(sides)];
        {
            const glm::vec4 c = facet(i + 40, i % 2 == 0 ? 1.35f : 1.05f);
            const std::uint32_t p = mb.vertex(g1[a], c), q = mb.vertex(g1[b], c),
                                r = mb.vertex(ta, c);
            mb.triangle(p, q, r);
            const glm::vec4 c2 = facet(i + 60, 1.0f);
            const std::uint32_t s = mb.vertex(g1[a], c2), u = mb.vertex(ta, c2),
                                v = mb.vertex(tprev, c2);
            mb.triangle(s, u, v);
        }
        {
            const glm::vec4 c = blend(colour, glm::vec4(1.0f), 0.4f);
            const std::uint32_t p = mb.vertex(table, c), q = mb.vertex(t[a], c),
                                r = mb.vertex(t[b], c);
            mb.triangle(p, q, r);
        }
    }
    mb.transform(first, at);
}

// The power-up: a green gem 0.7 m tall with three shards circling it, bottom point on y = 0.
// The template's sphere was 0.6 m across at 1 m; drawn from a child at 0.65 m the gem's middle
// sits at the trigger's centre.
Model power_up() {
    MeshBuilder mb;
    const glm::vec4 green = srgb(90, 235, 130);
    gem(mb, glm::mat4(1.0f), 8, 0.24f, 0.12f, 0.36f, 0.44f, 0.7f, green, 5u, srgb(236, 182, 52));
    for (int k = 0; k < 3; ++k) {
        const float a = static_cast<float>(k) / 3.0f * kTau + 0.4f;
        gem(mb,
            place({0.38f * std::sin(a), 0.22f + 0.12f * static_cast<float>(k), 0.38f * std::cos(a)},
                  {15.0f, a * 57.3f, 10.0f}),
            5, 0.055f, 0.025f, 0.08f, 0.1f, 0.17f, shade(green, 1.1f),
            9u + static_cast<std::uint32_t>(k));
    }
    Model m;
    m.name = "power_up";
    mb.emit(m, 0.0f);
    return m;
}

// The son's food: a bundle of hay tied with twine, an apple on top and a carrot beside it. It
// fills the food template's box, 0.36 x 0.30 x 0.30 m (x, y, z) from the ground up; the template
// centres its box on the object, so a child 0.15 m down draws it in place.
Model food() {
    const Noise noise(907u);
    MeshBuilder mb;
    const glm::vec4 hay = srgb(214, 184, 98), hay_dark = srgb(160, 128, 62),
                    twine = srgb(120, 84, 46);
    // The bundle lies along X; its ends are frayed into tufts.
    std::vector<Ring> rings;
    for (int i = 0; i <= 12; ++i) {
        const float x = -0.17f + 0.34f * static_cast<float>(i) / 12.0f;
        const float end = std::abs(x) > 0.15f ? 0.85f : 1.0f;
        rings.push_back({{x, 0.1f, 0.0f}, 0.1f * end});
    }
    rings.push_back({{0.175f, 0.1f, 0.0f}, 0.0f});
    mb.tube(
        rings, 16, false,
        [&](glm::vec3 p, float, float u) {
            const float a = u * kTau;
            const float s =
                noise.fbm(glm::vec3(std::cos(a) * 6.0f, std::sin(a) * 6.0f, p.x * 2.0f), 2);
            glm::vec4 c = blend(hay, hay_dark, 0.4f - s * 2.0f);
            // The twine bands.
            if (std::abs(std::abs(p.x) - 0.08f) < 0.018f) c = twine;
            return c;
        },
        [&](float t, float u) {
            const float a = u * kTau;
            const float tuft = 1.0f + 0.05f * noise.value(glm::vec3(std::cos(a) * 3.0f,
                                                                    std::sin(a) * 3.0f, t * 6.0f));
            const bool band = std::abs(std::abs(-0.17f + 0.34f * t) - 0.08f) < 0.018f;
            return band ? 0.92f : tuft;
        });
    // The foot of the bundle is the left end: close it too (the tube starts open).
    {
        std::vector<Ring> cap{{{-0.17f, 0.1f, 0.0f}, 0.085f}, {{-0.175f, 0.1f, 0.0f}, 0.0f}};
        mb.tube(cap, 16, false, [&](glm::vec3, float, float) { return hay_dark; });
    }
    // Flatten the underside onto the ground.
    for (std::size_t i = 0; i < mb.mark(); ++i) mb.position(i).y = std::max(mb.position(i).y, 0.0f);
    Model m;
    m.name = "food";
    mb.emit(m);
    mb = MeshBuilder();
    // Stalks sticking out of both ends.
    for (int k = 0; k < 16; ++k) {
        const float side = k % 2 == 0 ? 1.0f : -1.0f;
        const float a = noise.hash01(k, 1) * kTau, r = 0.07f * std::sqrt(noise.hash01(k, 2));
        const glm::vec3 s(side * 0.165f, 0.1f + r * std::sin(a), r * std::cos(a));
        const glm::vec3 e =
            s + glm::vec3(side * (0.006f + 0.009f * noise.hash01(k, 3)),
                          0.02f * (noise.hash01(k, 4) - 0.3f), 0.03f * (noise.hash01(k, 5) - 0.5f));
        const glm::vec3 w(0.0f, 0.004f, 0.004f);
        mb.card(s - w, s + w, e + w, e - w, shade(hay, 1.05f), hay_dark);
    }

    // The apple: a revolved profile with dimples at stem and base, red with a yellow blush.
    const glm::vec4 red = srgb(190, 36, 30), blush = srgb(226, 170, 60);
    const std::size_t apple = mb.mark();
    mb.revolve({{0.0f, 0.012f},
                {0.035f, 0.0f},
                {0.06f, 0.025f},
                {0.07f, 0.06f},
                {0.062f, 0.1f},
                {0.035f, 0.12f},
                {0.0f, 0.108f}},
               12, [&](glm::vec3 p, float, float u) {
                   return blend(
                       red, blush,
                       (std::sin(u * kTau) - 0.3f) * 0.6f + 0.15f * noise.value(p * 40.0f));
               });
    mb.transform(apple, place({0.05f, 0.16f, -0.01f}, {8.0f, 0.0f, -6.0f}));
    mb.beam({0.05f, 0.275f, -0.01f}, {0.056f, 0.292f, -0.01f}, glm::vec3(0, 0, 1), 0.008f, 0.008f,
            srgb(80, 56, 30));
    mb.card({0.056f, 0.285f, -0.01f}, {0.09f, 0.288f, 0.0f}, {0.1f, 0.298f, -0.015f},
            {0.066f, 0.296f, -0.02f}, srgb(80, 140, 50), srgb(60, 110, 40));

    // The carrot: an orange cone with rings, leaves at its top.
    const glm::vec4 orange = srgb(236, 120, 30);
    std::vector<Ring> carrot;
    for (int i = 0; i <= 5; ++i) {
        const float t = static_cast<float>(i) / 5.0f;
        carrot.push_back(
            {{0.13f - 0.24f * t, 0.034f, 0.115f + 0.01f * t}, 0.034f * (1.0f - t * 0.85f)});
    }
    carrot.push_back({{-0.125f, 0.034f, 0.126f}, 0.0f});
    mb.tube(carrot, 7, false, [&](glm::vec3 p, float, float) {
        return shade(orange, 0.85f + 0.25f * noise.value(p * 60.0f));
    });
    {
        std::vector<Ring> top{{{0.13f, 0.034f, 0.115f}, 0.034f}, {{0.131f, 0.034f, 0.115f}, 0.0f}};
        mb.tube(top, 7, false, [&](glm::vec3, float, float) { return shade(orange, 0.8f); });
    }
    for (int k = 0; k < 3; ++k) {
        const float a = (static_cast<float>(k) - 1.0f) * 0.5f;
        const glm::vec3 s(0.13f, 0.04f, 0.115f);
        const glm::vec3 e =
            s + glm::vec3(0.045f, 0.035f + 0.02f * static_cast<float>(k), 0.03f * a);
        const glm::vec3 w(0.0f, 0.0f, 0.012f);
        mb.card(s - w, s + w, e + w * 0.5f, e - w * 0.5f, srgb(70, 150, 50), srgb(50, 110, 40));
    }
    mb.emit(m, 50.0f);
    return m;
}

}  // namespace

std::vector<Model> make_pickups() {
    std::vector<Model> out;
    out.push_back(coin());
    out.push_back(power_up());
    out.push_back(food());
    return out;
}

}  // namespace modelgen::props
