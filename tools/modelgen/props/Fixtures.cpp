#include "tools/modelgen/props/Fixtures.h"

#include <cmath>

#include "tools/modelgen/props/MeshBuilder.h"
#include "tools/modelgen/props/Noise.h"

namespace modelgen::props {

namespace {

constexpr float kTau = 6.28318530718f;
constexpr float kPi = 3.14159265359f;

// The cage: 1.7 x 1.8 x 1.7 m in model space; the cage template draws it at 1.2 times, which
// fills its 2 x 2.1 x 2 m collider. The door with the padlock faces +Z.
Model cage() {
    const Noise noise(1103u);
    MeshBuilder mb;
    const glm::vec4 iron = srgb(62, 62, 66), rust = srgb(120, 70, 44), wood = srgb(112, 80, 52),
                    brass = srgb(210, 160, 60);
    auto metal = [&](glm::vec3 p) {
        return blend(iron, rust, (noise.fbm(p * 3.0f, 3) - 0.1f) * 1.6f);
    };
    const float h = 0.85f;  // half width of the bar square
    // A floor of planks on two sleepers.
    for (int i = 0; i < 5; ++i) {
        const float z = -h + 0.05f + (2 * h - 0.1f) * (static_cast<float>(i) + 0.5f) / 5.0f;
        mb.box(place({0.0f, 0.1f, z}, {}, {2 * h + 0.06f, 0.06f, (2 * h - 0.1f) / 5.0f - 0.012f}),
               shade(wood, 0.8f + 0.35f * noise.hash01(i, 2)));
    }
    for (float x : {-h + 0.12f, h - 0.12f})
        mb.box(place({x, 0.035f, 0.0f}, {}, {0.14f, 0.07f, 2 * h}), shade(wood, 0.6f));
    const float y0 = 0.13f, y1 = 1.5f;
    // Corner posts, square.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            mb.box(place({sx * h, (y0 + y1) * 0.5f, sz * h}, {}, {0.08f, y1 - y0 + 0.04f, 0.08f}),
                   metal({sx * h, 1.0f, sz * h}));
    // Round bars between the corners, five to a side.
    for (int side = 0; side < 4; ++side)
        for (int i = 1; i <= 5; ++i) {
            const float t = -h + 2 * h * static_cast<float>(i) / 6.0f;
            const glm::vec3 at = side == 0   ? glm::vec3(t, 0, h)
                                 : side == 1 ? glm::vec3(t, 0, -h)
                                 : side == 2 ? glm::vec3(h, 0, t)
                                             : glm::vec3(-h, 0, t);
            const std::vector<Ring> bar{{at + glm::vec3(0, y0, 0), 0.022f},
                                        {at + glm::vec3(0, y1, 0), 0.022f}};
            mb.tube(bar, 6, false, [&](glm::vec3 p, float, float) { return metal(p); });
        }
    // Flat straps round the bars at the foot, the middle and the top.
    for (float y : {y0 + 0.03f, 0.8f, y1 - 0.02f})
        for (int side = 0; side < 4; ++side) {
            const float s = side % 2 == 0 ? 1.0f : -1.0f;
            const glm::vec3 c = side < 2 ? glm::vec3(0, y, s * h) : glm::vec3(s * h, y, 0);
            const glm::vec3 size =
                side < 2 ? glm::vec3(2 * h, 0.06f, 0.05f) : glm::vec3(0.05f, 0.06f, 2 * h);
            mb.box(place(c, {}, size), metal(c));
        }
    // A pyramid roof of iron plates with a lip, a ball and a ring on top.
    mb.revolve(
        {{0.0f, y1 + 0.02f},
         {h * 1.45f, y1 + 0.02f},
         {h * 1.45f, y1 + 0.06f},
         {0.08f, 1.74f},
         {0.0f, 1.75f}},
        4, [&](glm::vec3 p, float, float) { return metal(p * 1.3f); }, kPi * 0.25f);
    const std::size_t ball = mb.geosphere(1, iron);
    mb.transform(ball, place({0.0f, 1.78f, 0.0f}, {}, glm::vec3(0.05f)));
    std::vector<Ring> ring;
    for (int i = 0; i <= 10; ++i) {
        const float a = static_cast<float>(i) / 10.0f * kTau;
        ring.push_back({{0.0f, 1.89f + 0.07f * std::cos(a), 0.07f * std::sin(a)}, 0.014f});
    }
    mb.tube(ring, 5, false, [&](glm::vec3 p, float, float) { return metal(p); });
    // The door: hinges on the left bar, the padlock hanging on the right.
    for (float y : {0.45f, 1.2f})
        mb.box(place({-h * 0.66f, y, h + 0.03f}, {}, {0.12f, 0.05f, 0.03f}), shade(iron, 0.7f));
    const glm::vec3 lock(h * 0.66f, 0.72f, h + 0.06f);
    mb.box(place(lock, {}, {0.12f, 0.13f, 0.05f}), brass);
    mb.box(place(lock + glm::vec3(0.0f, -0.01f, 0.026f), {}, {0.02f, 0.045f, 0.004f}),
           srgb(30, 24, 16));
    std::vector<Ring> shackle;
    for (int i = 0; i <= 6; ++i) {
        const float a = static_cast<float>(i) / 6.0f * kPi;
        shackle.push_back(
            {lock + glm::vec3(0.04f * std::cos(a), 0.065f + 0.05f * std::sin(a), 0.0f), 0.01f});
    }
    mb.tube(shackle, 5, false, [&](glm::vec3, float, float) { return shade(iron, 1.4f); });
    Model m;
    m.name = "cage";
    mb.emit(m, 40.0f);
    return m;
}

// A triangular pennant from `root` (its edge on the pole, `drop` long down the pole) out along
// `out`, both faces, in three strips so it can ripple.
void pennant(MeshBuilder& mb, glm::vec3 root, glm::vec3 out, float drop, glm::vec4 colour,
             float ripple) {
    const glm::vec3 down(0.0f, -drop, 0.0f);
    const glm::vec3 side = glm::normalize(glm::cross(out, glm::vec3(0, 1, 0)));
    glm::vec3 prev_top = root, prev_bot = root + down;
    for (int i = 1; i <= 3; ++i) {
        const float t = static_cast<float>(i) / 3.0f;
        const glm::vec3 wave = side * (ripple * std::sin(t * kPi * 1.5f));
        const glm::vec3 mid = root + out * t + down * (0.5f * t) + wave;
        const glm::vec3 top = mid - down * (0.5f * (1.0f - t));
        const glm::vec3 bot = mid + down * (0.5f * (1.0f - t));
        const glm::vec4 c = shade(colour, 1.0f - 0.12f * t);
        if (i < 3)
            mb.card(prev_top, prev_bot, bot, top, c, shade(c, 0.8f));
        else {
            const std::uint32_t a = mb.vertex(prev_top, c), b = mb.vertex(prev_bot, c),
                                d = mb.vertex(mid, c);
            mb.triangle(a, b, d);
            const std::uint32_t a2 = mb.vertex(prev_top, shade(c, 0.8f)),
                                b2 = mb.vertex(prev_bot, shade(c, 0.8f)),
                                d2 = mb.vertex(mid, shade(c, 0.8f));
            mb.triangle(a2, d2, b2);
        }
        prev_top = top;
        prev_bot = bot;
    }
}

// The checkpoint: an arch 6 m wide and 6 m tall (the checkpoint's 6 x 6 m gate, and wide
// enough to span a course pad), posts on stone footings, the arch banded gold and red so it
// reads from far off, pennants on top and bunting hung under the arch. The way through is
// along Z.
Model checkpoint() {
    const Noise noise(1201u);
    MeshBuilder mb;
    const glm::vec4 gold = srgb(246, 196, 60), red = srgb(200, 52, 40), stone = srgb(140, 134, 124),
                    wood = srgb(120, 84, 54);
    const float half = 2.85f, spring = 3.0f;
    const float post_r = 0.17f;
    for (float sx : {-1.0f, 1.0f}) {
        mb.box(place({sx * half, 0.16f, 0.0f}, {0.0f, 12.0f * sx, 0.0f}, {0.62f, 0.32f, 0.62f}),
               stone);
        // Gold collars at the foot and the top, the shaft red; each its own tube so the colours
        // meet in a clean line.
        const float cuts[4] = {0.3f, 0.55f, spring - 0.35f, spring + 0.05f};
        for (int k = 0; k < 3; ++k)
            mb.tube({{{sx * half, cuts[k], 0.0f}, post_r * (k == 1 ? 1.0f : 1.12f)},
                     {{sx * half, cuts[k + 1], 0.0f}, post_r * (k == 1 ? 1.0f : 1.12f)}},
                    10, k == 2, [&](glm::vec3 p, float, float) {
                        return k == 1 ? shade(red, 0.9f + 0.15f * noise.value(p * 2.0f)) : gold;
                    });
    }
    // The arch: a half circle from one post top to the other.
    // Seven bands, each its own short tube so gold and red meet in a clean line.
    const int bands = 7, per_band = 3;
    for (int b = 0; b < bands; ++b) {
        std::vector<Ring> arch;
        for (int i = 0; i <= per_band; ++i) {
            const float a =
                kPi * (static_cast<float>(b) + static_cast<float>(i) / per_band) / bands;
            arch.push_back({{-half * std::cos(a), spring + half * std::sin(a), 0.0f}, 0.15f});
        }
        const glm::vec4 c = b % 2 == 0 ? gold : red;
        mb.tube(arch, 10, false, [&](glm::vec3 p, float, float) {
            return shade(c, 0.92f + 0.12f * noise.value(p * 3.0f));
        });
    }
    // Pennants: a tall one at the crown, one at each shoulder, streaming toward +X.
    const glm::vec4 flag_colours[3] = {srgb(220, 40, 40), srgb(40, 110, 210), srgb(40, 170, 80)};
    const float shoulders[3] = {0.5f, 0.22f, 0.78f};
    for (int k = 0; k < 3; ++k) {
        const float a = kPi * shoulders[k];
        const glm::vec3 base(-half * std::cos(a), spring + half * std::sin(a), 0.0f);
        const float pole = k == 0 ? 1.1f : 0.75f;
        mb.tube({{base, 0.035f},
                 {base + glm::vec3(0, pole, 0), 0.03f},
                 {base + glm::vec3(0, pole + 0.06f, 0), 0.0f}},
                5, false, [&](glm::vec3, float, float) { return wood; });
        pennant(mb, base + glm::vec3(0.03f, pole - 0.02f, 0.0f),
                glm::vec3(k == 0 ? 0.9f : 0.65f, -0.05f, 0.0f), k == 0 ? 0.45f : 0.34f,
                flag_colours[k], 0.08f);
    }
    // Bunting: a rope sagging between the shoulders with small flags of the four colours.
    const float ra = kPi * 0.2f;
    const glm::vec3 left(-half * std::cos(ra), spring + half * std::sin(ra) - 0.1f, 0.0f);
    const glm::vec3 right(half * std::cos(ra), left.y, 0.0f);
    std::vector<Ring> rope;
    const int links = 10;
    std::vector<glm::vec3> points;
    for (int i = 0; i <= links; ++i) {
        const float t = static_cast<float>(i) / links;
        const glm::vec3 p =
            glm::mix(left, right, t) - glm::vec3(0.0f, 0.6f * 4.0f * t * (1.0f - t), 0.0f);
        points.push_back(p);
        rope.push_back({p, 0.015f});
    }
    mb.tube(rope, 4, false, [&](glm::vec3, float, float) { return srgb(220, 210, 180); });
    const glm::vec4 bunting[4] = {srgb(220, 50, 40), srgb(250, 200, 50), srgb(50, 120, 220),
                                  srgb(60, 180, 90)};
    for (int i = 1; i < links; ++i) {
        const glm::vec3 a = glm::mix(points[static_cast<std::size_t>(i)],
                                     points[static_cast<std::size_t>(i) + 1], 0.1f);
        const glm::vec3 b = glm::mix(points[static_cast<std::size_t>(i)],
                                     points[static_cast<std::size_t>(i) + 1], 0.8f);
        const glm::vec3 tip = (a + b) * 0.5f + glm::vec3(0.0f, -0.32f, 0.02f);
        const glm::vec4 c = bunting[i % 4];
        const std::uint32_t f0 = mb.vertex(a, c), f1 = mb.vertex(tip, c), f2 = mb.vertex(b, c);
        mb.triangle(f0, f1, f2);
        const glm::vec4 cb = shade(c, 0.8f);
        const glm::vec3 back(0.0f, 0.0f, -0.0015f);  // a hair behind the front face
        const std::uint32_t b0 = mb.vertex(a + back, cb), b1 = mb.vertex(tip + back, cb),
                            b2 = mb.vertex(b + back, cb);
        mb.triangle(b0, b2, b1);
    }
    Model m;
    m.name = "checkpoint";
    mb.emit(m, 50.0f);
    return m;
}

// A stone for the pond's edge: a small geodesic sphere, lumpy and flattened, sat on the ground.
void stone(MeshBuilder& mb, const Noise& noise, int k, glm::vec3 at, glm::vec3 size) {
    const glm::vec4 grey = srgb(140, 136, 128), moss = srgb(96, 120, 56);
    const std::size_t first = mb.geosphere(2, grey);
    for (std::size_t i = first; i < mb.mark(); ++i) {
        glm::vec3 p = mb.position(i);
        p *= 1.0f + 0.22f * noise.fbm(p * 1.7f + glm::vec3(static_cast<float>(k) * 3.1f), 2);
        p.y = std::max(p.y, -0.3f);
        p = p * size + at;
        p.y = std::max(p.y, 0.0f);
        mb.position(i) = p;
        const float up = (mb.position(i).y - at.y) / size.y;
        glm::vec4 c =
            shade(grey, 0.8f + 0.35f * noise.value(p * 6.0f + glm::vec3(static_cast<float>(k))));
        c = blend(c, moss, (up - 0.3f) * 2.0f * (noise.value(p * 4.0f) * 0.5f + 0.5f));
        mb.colour(i) = c;
    }
}

// The drinking place: a pond 3.4 m across in a raised bank 4 m across (the drink trigger's
// 4 x 4 m), ringed by stones, with reeds and lily pads. The water lies 0.07 m up.
Model drinking_place() {
    const Noise noise(1301u);
    MeshBuilder mb;
    // The outline wobbles; the bank and the water share it, so the water's edge stays under the
    // bank's inner slope.
    auto outline = [&](float, float u) {
        const float a = u * kTau;
        return 1.0f + 0.08f * noise.value(glm::vec3(std::cos(a) * 1.3f, std::sin(a) * 1.3f, 0.5f));
    };
    const glm::vec4 grass = srgb(96, 134, 56), mud = srgb(102, 82, 58), wet = srgb(70, 58, 44);
    mb.revolve(
        {{1.92f, 0.0f}, {1.78f, 0.1f}, {1.66f, 0.15f}, {1.42f, 0.06f}, {1.1f, 0.0f}, {0.0f, 0.0f}},
        32,
        [&](glm::vec3 p, float t, float) {
            const float r = std::hypot(p.x, p.z);
            glm::vec4 c = t < 0.25f ? grass : blend(mud, wet, (1.6f - r) * 3.0f);
            c = blend(c, grass, (r - 1.62f) * 6.0f);
            return shade(c, 0.88f + 0.24f * noise.value(p * 3.0f));
        },
        0.0f, outline);
    const glm::vec4 deep = srgb(34, 84, 110), shallow = srgb(70, 140, 150);
    mb.revolve(
        {{1.56f, 0.07f}, {1.1f, 0.07f}, {0.55f, 0.07f}, {0.0f, 0.07f}}, 32,
        [&](glm::vec3 p, float, float) {
            const float r = std::hypot(p.x, p.z);
            glm::vec4 c = blend(shallow, deep, (1.5f - r) * 1.2f);
            return shade(c, 0.94f + 0.12f * noise.value(p * 5.0f));
        },
        0.0f, outline);
    // Stones round the rim, bigger on the far side.
    for (int k = 0; k < 9; ++k) {
        const float a = (static_cast<float>(k) + 0.4f * noise.hash01(k, 1)) / 9.0f * kTau;
        const float r = 1.7f * outline(0.0f, a / kTau);
        const float s = 0.16f + 0.12f * noise.hash01(k, 2);
        stone(mb, noise, k, {r * std::sin(a), 0.05f, r * std::cos(a)}, {s * 1.3f, s * 0.8f, s});
    }
    // Reeds in two clumps: blades as thin two-faced triangles, a few with brown heads.
    const glm::vec4 reed = srgb(90, 140, 60), reed_dark = srgb(64, 100, 44),
                    head = srgb(110, 72, 40);
    const glm::vec2 clumps[2] = {{-1.25f, -0.75f}, {1.05f, -1.05f}};
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 7; ++b) {
            const float a = noise.hash01(c, b, 1) * kTau;
            const float lean = 0.15f + 0.2f * noise.hash01(c, b, 2);
            const float hgt = 0.7f + 0.5f * noise.hash01(c, b, 3);
            const glm::vec3 foot(clumps[c].x + 0.12f * std::sin(a), 0.06f,
                                 clumps[c].y + 0.12f * std::cos(a));
            const glm::vec3 tip = foot + glm::vec3(lean * std::sin(a), hgt, lean * std::cos(a));
            const glm::vec3 w =
                glm::normalize(glm::cross(tip - foot, glm::vec3(std::sin(a), 0, std::cos(a)))) *
                0.025f;
            const std::uint32_t f0 = mb.vertex(foot - w, reed_dark),
                                f1 = mb.vertex(foot + w, reed_dark), f2 = mb.vertex(tip, reed);
            mb.triangle(f0, f1, f2);
            // The back face a hair behind the front (see MeshBuilder::card).
            const glm::vec3 back = -glm::normalize(glm::cross(w, tip - foot)) * 0.0015f;
            const std::uint32_t g0 = mb.vertex(foot - w + back, reed_dark),
                                g1 = mb.vertex(foot + w + back, reed_dark),
                                g2 = mb.vertex(tip + back, shade(reed, 0.8f));
            mb.triangle(g0, g2, g1);
            if (b % 3 == 0) {
                const glm::vec3 hp = foot + (tip - foot) * 0.78f;
                mb.tube({{hp, 0.025f}, {hp + (tip - foot) * 0.12f, 0.025f}}, 5, true,
                        [&](glm::vec3, float, float) { return head; });
            }
        }
    // Lily pads on the water, one with a pink flower.
    const glm::vec4 pad = srgb(70, 130, 50);
    const glm::vec3 pads[3] = {{0.5f, 0.075f, 0.6f}, {-0.3f, 0.075f, 0.9f}, {0.85f, 0.075f, 0.15f}};
    for (int k = 0; k < 3; ++k) {
        const std::size_t first = mb.mark();
        mb.revolve({{0.16f, 0.0f}, {0.0f, 0.004f}}, 9, [&](glm::vec3, float, float) {
            return shade(pad, 0.9f + 0.2f * noise.hash01(k, 7));
        });
        mb.transform(first, place(pads[k], {0.0f, 40.0f * static_cast<float>(k), 0.0f}));
    }
    const std::size_t flower = mb.mark();
    mb.revolve({{0.0f, 0.0f}, {0.06f, 0.02f}, {0.075f, 0.05f}, {0.0f, 0.03f}}, 6,
               [&](glm::vec3, float t, float) {
                   return blend(srgb(250, 240, 200), srgb(236, 130, 170), t * 1.5f);
               });
    mb.transform(flower, place(pads[0] + glm::vec3(0.02f, 0.0f, 0.0f)));
    Model m;
    m.name = "drinking_place";
    mb.emit(m, 50.0f);
    return m;
}

}  // namespace

std::vector<Model> make_fixtures() {
    std::vector<Model> out;
    out.push_back(cage());
    out.push_back(checkpoint());
    out.push_back(drinking_place());
    return out;
}

}  // namespace modelgen::props
